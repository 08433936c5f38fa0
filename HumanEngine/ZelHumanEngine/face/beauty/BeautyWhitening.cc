// Face whitening (intensity through the exposure curves) and reddening
// (saturation) on the HSI working image.
#include <algorithm>
#include <cmath>

#include <clamp/clamp.h>

#include "base/Pixels.h"
#include "face/beauty/BeautyLog.h"
#include "face/beauty/CFaceBeauty.h"
#include "face/beauty/FaceGeometry.h"
#include "face/records/FaceAxis.h"
#include "face/records/LandmarkRoles.h"

namespace {

// The radius scale of the circle method when DoFaceWhitening runs it.
constexpr float kCircleScale = 1.0f;

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Holds sums, not means: callers divide by count and must rule out a count of 0 first. The 64-bit
// sums leave room for large squares.
struct FaceMeans {
  int count = 0;
  long long intensity = 0;
  long long saturation = 0;
};

// Sums intensity and saturation over every step-th pixel of the square
// [cx - half, cx + half) x [cy - half, cy + half) that lies in the frame.
template <typename PixelAt>
FaceMeans SampleSquare(int cx, int cy, int half, int step, int width, int height, PixelAt pixelAt) {
  FaceMeans means;
  for (int y = cy - half; y < cy + half; y += step) {
    for (int x = cx - half; x < cx + half; x += step) {
      // Points off the frame are left out of count as well as the sums, so a face cut by the
      // border does not get a darker mean.
      if (x < 0 || y < 0 || x >= width || y >= height) continue;
      const unsigned char* px = pixelAt(x, y);
      ++means.count;
      means.intensity += px[2];
      means.saturation += px[1];
    }
  }
  return means;
}

// Saturation raised by `red`, blended in by `weight`.
unsigned char Reddened(int saturation, int red, float weight) {
  // With saturation 100, red 20 and weight 0.5 the result is 60 + 50 = 110. A negative red lowers
  // saturation, and the clamp covers both ends.
  return pixels::ClampByte(static_cast<int>(weight * (saturation + red) + saturation * (1 - weight)));
}

}  // namespace

// Picks the strengths and the shape. The members win over the arguments when in range, and the red
// one may be negative. The effect argument reaches the ellipse method alone; the circle method is
// run with whitening and reddening both on.
int CFaceBeauty::DoFaceWhitening(unsigned char* frame, int width, int height,
                                 face_frame_metadata_t* faces, BEAUTYSHOT_EFFECT_t effect,
                                 bool useEllipse, int whiteningStrength, int redStrength) {
  if (!AcceptFrame(frame, width, height, "DoFaceWhitening")) return -1;
  StoreSize(width, height);
  const int whiten = InRange(m_nAddFaceW, 0, 255) ? m_nAddFaceW : whiteningStrength;
  const int red = InRange(m_nAddRed, -255, 255) ? m_nAddRed : redStrength;
  if (useEllipse) return DoFaceWhiteningUsingEllipse(frame, faces, whiten, red, effect);
  return DoFaceWhiteningUsingCircle(frame, faces, whiten, red, kCircleScale,
                                    BEAUTYSHOT_EFFECT_WHITENING_SMOOTHING);
}

// Raises one HSI pixel along the exposure curve: its intensity is taken to a logit, the offset is
// added, and the sigmoid table turns the sum back into an intensity. Does nothing off the frame or
// without an HSI image.
void CFaceBeauty::DoFaceWhiteningAtPixel(unsigned char*, int& x, int& y, float& logitOffset,
                                         float& weight) {
  if (!HasHSI() || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return;
  unsigned char* px = HSIAt(x, y);
  const int I = px[2];
  // A caller's offset may be any float: the step is held to the table.
  const int step = clamp::Truncate<int>((static_cast<double>(logitOffset) + m_fLogit[I]) * 100);
  // The table has 100 entries per logit unit around its centre. An offset of 0.5 on a logit of
  // 0.25 gives step 75, read at centre + 75; larger steps stop at the table's ends.
  const int index = std::clamp(step, -m_nSigmoidCentre, SIGMOID_TABLE_SIZE - 1 - m_nSigmoidCentre) + m_nSigmoidCentre;
  // Weight 1 takes the curve's value whole and weight 0 keeps the old intensity, which lets the
  // effect fade out toward the edge of the face.
  px[2] = static_cast<unsigned char>(static_cast<int>(weight * m_nSigmoid[index] + I * (1 - weight)));
  px[0] = beauty::RequantiseHue(px[0]);
}

// The saturation counterpart of DoFaceWhiteningAtPixel, with the same bounds test. It maps red
// through RedStrength itself before blending.
void CFaceBeauty::DoFaceRedderAtPixel(unsigned char*, int& x, int& y, int& red, float& weight) {
  if (!HasHSI() || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return;
  unsigned char* px = HSIAt(x, y);
  const int S = px[1];
  px[1] = Reddened(S, beauty::RedStrength(red), weight);
  px[0] = beauty::RequantiseHue(px[0]);
}

// Turns the effect into two switches: V3 whitens, V4 reddens, WHITENING_SMOOTHING does both, and
// other effects return before a face is touched.
int CFaceBeauty::DoFaceWhiteningUsingEllipse(unsigned char*, face_frame_metadata_t* faces,
                                             int whiteningStrength, int redStrength,
                                             BEAUTYSHOT_EFFECT_t effect) {
  if (!HasHSI() || faces == nullptr || faces->faces == nullptr) return 0;
  whiteningStrength = beauty::LiftStrength(whiteningStrength);
  redStrength = beauty::RedStrength(redStrength);
  const bool whiten = effect == BEAUTYSHOT_EFFECT_WHITENING_V3 ||
                      effect == BEAUTYSHOT_EFFECT_WHITENING_SMOOTHING;
  const bool redden = effect == BEAUTYSHOT_EFFECT_WHITENING_V4 ||
                      effect == BEAUTYSHOT_EFFECT_WHITENING_SMOOTHING;
  if (!whiten && !redden) return 0;
  bool stop = false;
  // A face that fails its measurements sets stop, which ends the call for the later faces too. An
  // unusable face is merely skipped.
  for (int i = 0; i < beauty::FaceCount(faces) && !stop; ++i) {
    if (!beauty::UsableFace(faces, i, m_nWidth, m_nHeight)) continue;
    WhitenFaceEllipse(faces->faces[i], i, whiteningStrength, redStrength, whiten, redden, &stop);
  }
  return 0;
}

// Measures the face first and edits it afterwards. Each test that sets stop comes before the pixel
// loop, so a rejected face is left unchanged, never half done.
void CFaceBeauty::WhitenFaceEllipse(FACE_INFO_t& face, int, int whiteningStrength, int redStrength,
                                    bool whiten, bool redden, bool* stop) {
  const beauty::LandmarkEllipse e = beauty::MakeLandmarkEllipse(face);
  // Spaces the samples by face size: a distance of 180 between A and B gives a step of 3. Below 60
  // the quotient is 0, and the lower bound of 1 keeps the sampling loops moving.
  const int step = std::max(1, static_cast<int>(beauty::Distance(e.A, e.B)) / 60);
  const FaceMeans means =
      SampleSquare(e.cx, e.cy, e.a, step, m_nWidth, m_nHeight, [this](int x, int y) { return HSIAt(x, y); });
  if (means.count == 0) {
    *stop = true;
    return;
  }
  float delta = 0.0f;
  if (whiten) {
    const int m = static_cast<int>(means.intensity / means.count);
    // Faces whose mean is too dark or too bright are refused, and the range keeps m a valid table
    // index.
    if (!InRange(m, 81, 209)) {
      *stop = true;
      return;
    }
    // The offset is the distance on the logit curve from the mean to the mean plus strength. For a
    // mean of 120 and a strength of 30 it is logit[150] - logit[120], and each pixel is then
    // shifted by that same amount.
    delta = m_fLogit[std::min(m + whiteningStrength, 255)] - m_fLogit[m];
    // A lifted strength of 0 gives an offset of 0 and ends here.
    if (delta <= 0.0f) {
      *stop = true;
      return;
    }
  }
  // The mean of bytes cannot pass 255, so the lower bound decides: a nearly grey face is not
  // reddened. When both effects are on, its whitening is dropped as well.
  if (redden && !InRange(static_cast<int>(means.saturation / means.count), 51, 255)) {
    *stop = true;
    return;
  }
  const std::vector<int> radius = beauty::RadiusTable(e.a, e.b);
  const float* falloff = beauty::QuadraticFalloff();
  const int R = std::max(e.a, e.b);
  for (int y = std::max(0, e.cy - R); y < std::min(m_nHeight, e.cy + R); ++y) {
    for (int x = std::max(0, e.cx - R); x < std::min(m_nWidth, e.cx + R); ++x) {
      // Label 0 in the fourth byte excludes a pixel from both effects, even inside the ellipse.
      if (HSIAt(x, y)[3] == 0) continue;
      const int dx = x - e.cx, dy = y - e.cy;
      const int d = static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
      const int r = radius[beauty::RadiusIndex(x, y, e.cx, e.cy, e.phi)];
      // Also drops a radius of 0, which would otherwise be divided by on the next line.
      if (d >= r) continue;
      float w = falloff[static_cast<int>(static_cast<float>(d) / r * 100)];
      // The pixel methods take non-const references, so they get copies and cannot disturb the
      // loop counters.
      int px = x, py = y;
      if (whiten) DoFaceWhiteningAtPixel(nullptr, px, py, delta, w);
      if (redden) DoFaceRedderAtPixel(nullptr, px, py, redStrength, w);
    }
  }
}

// Same switches and stop rule as the ellipse method, but the shape is a circle whose radius comes
// from the face rectangle and scale.
int CFaceBeauty::DoFaceWhiteningUsingCircle(unsigned char*, face_frame_metadata_t* faces,
                                            int whiteningStrength, int redStrength, float scale,
                                            BEAUTYSHOT_EFFECT_t effect) {
  if (!HasHSI() || faces == nullptr || faces->faces == nullptr) return 0;
  whiteningStrength = beauty::LiftStrength(whiteningStrength);
  redStrength = beauty::RedStrength(redStrength);
  const bool whiten = effect == BEAUTYSHOT_EFFECT_WHITENING_V3 ||
                      effect == BEAUTYSHOT_EFFECT_WHITENING_SMOOTHING;
  const bool redden = effect == BEAUTYSHOT_EFFECT_WHITENING_V4 ||
                      effect == BEAUTYSHOT_EFFECT_WHITENING_SMOOTHING;
  if (!whiten && !redden) return 0;
  bool stop = false;
  for (int i = 0; i < beauty::FaceCount(faces) && !stop; ++i) {
    if (!beauty::UsableFace(faces, i, m_nWidth, m_nHeight)) continue;
    WhitenFaceCircle(faces->faces[i], whiteningStrength, redStrength, scale, whiten, redden, &stop);
  }
  return 0;
}

// Measures and gates the face as WhitenFaceEllipse does, then edits the pixels inline. It does not
// look at the label byte, so everything in the circle is affected, and it honours the half-face
// switch.
void CFaceBeauty::WhitenFaceCircle(FACE_INFO_t& face, int whiteningStrength, int redStrength,
                                   float scale, bool whiten, bool redden, bool* stop) {
  const fpf_point* l = face.landmarks;
  const beauty::LandmarkEllipse e = beauty::MakeLandmarkEllipse(face);
  const float phi = static_cast<float>(std::atan2(static_cast<double>(l[landmark::kLeftFaceSide].y - l[landmark::kRightFaceSide].y),
                                                  static_cast<double>(e.B.x - e.A.x)));
  int xc, yc;
  // Upright, the centre lies midway between the outer brows and the nose bottom in y, and midway
  // between A and B in x. On a sideways face the axes swap.
  if (faceaxis::IsHorizontal(phi)) {
    yc = ((l[landmark::kLeftBrowOuter].y + l[landmark::kRightBrowOuter].y) / 2 + l[landmark::kNoseBottom].y) / 2;
    xc = (e.A.x + e.B.x) / 2;
  } else {
    yc = (l[landmark::kLeftFaceSide].y + l[landmark::kRightFaceSide].y) / 2;
    xc = (l[landmark::kNoseBottom].x + (l[landmark::kLeftBrowOuter].x + l[landmark::kRightBrowOuter].x) / 2) / 2;
  }
  // Takes the larger of 0.75 of the rectangle's height and half its width. At scale 1, a rectangle
  // 100 wide and 120 high gives max(90, 50) = 90.
  const int R0 = std::max(static_cast<int>(face.faceRect.height * 1.5f * scale) / 2,
                          static_cast<int>(face.faceRect.width * scale) / 2);
  // A half side of 0.7 puts the square's corners at about 0.99 of R0, so the samples stay inside
  // the circle of that radius.
  const int half = static_cast<int>(R0 * 0.7f);
  const int step = std::max(1, R0 / 30);
  const FaceMeans means =
      SampleSquare(xc, yc, half, step, m_nWidth, m_nHeight, [this](int x, int y) { return HSIAt(x, y); });
  if (means.count == 0) {
    *stop = true;
    return;
  }
  float delta = 0.0f;
  if (whiten) {
    const int m = static_cast<int>(static_cast<float>(means.intensity) / means.count);
    if (!InRange(m, 81, 209)) {
      *stop = true;
      return;
    }
    delta = m_fLogit[std::min(m + whiteningStrength, 255)] - m_fLogit[m];
    if (delta <= 0.0f) {
      *stop = true;
      return;
    }
  }
  if (redden && !InRange(static_cast<int>(static_cast<float>(means.saturation) / means.count), 51, 255)) {
    *stop = true;
    return;
  }
  const int R = static_cast<int>(R0 * scale);
  // A tiny face rectangle can give a radius of 0, which the weight below divides by. Stop is not
  // set, so later faces still run.
  if (R < 1) return;
  for (int y = std::max(0, yc - R); y < std::min(m_nHeight, yc + R); ++y) {
    for (int x = std::max(0, xc - R); x < std::min(m_nWidth, xc + R); ++x) {
      if (m_bHalfFace && x > xc) continue;
      const int dx = x - xc, dy = y - yc;
      const int d = static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
      if (d > R) continue;
      // The weight is 1 at the centre, 0.75 at half the radius and 0 on the rim, so the circle
      // leaves no visible edge.
      const float w = 1.0f - (static_cast<float>(d) / R) * (static_cast<float>(d) / R);
      unsigned char* px = HSIAt(x, y);
      const int I = px[2], S = px[1];
      if (whiten) {
        // Same curve lookup as DoFaceWhiteningAtPixel, with the index held inside the table.
        const int index = std::min(SIGMOID_TABLE_SIZE - 1,
                                   std::max(0, m_nSigmoidCentre + static_cast<int>((delta + m_fLogit[I]) * 100)));
        px[2] = static_cast<unsigned char>(static_cast<int>(w * m_nSigmoid[index] + I * (1 - w)));
      }
      if (redden) {
        px[1] = Reddened(S, redStrength, w);
      }
      // Hue is requantised once per pixel here, after whichever of the two effects ran.
      px[0] = beauty::RequantiseHue(px[0]);
    }
  }
}
