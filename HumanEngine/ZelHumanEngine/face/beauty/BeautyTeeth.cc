// Teeth whitening: raises the intensity of the bright pixels of an open mouth
// in the HSI working image, weighted toward the mouth centre.
#include <algorithm>
#include <cmath>

#include "face/beauty/BeautyLog.h"
#include "face/beauty/CFaceBeauty.h"
#include "face/beauty/FaceGeometry.h"
#include "face/records/FaceAxis.h"
#include "face/util/PixelHelpers.h"
#include "face/records/LandmarkRoles.h"

// Checks the frame and stores its size, then leaves the work to DoTeethWhiteningUsingYOnly, which
// edits the HSI image and ignores the frame bytes. Returns -1 for a refused frame, and 0
// otherwise, even when no tooth pixel changed.
int CFaceBeauty::DoTeethWhitening(unsigned char* frame, int width, int height,
                                  face_frame_metadata_t* faces, int strength) {
  if (!AcceptFrame(frame, width, height, "DoTeethWhitening")) return -1;
  StoreSize(width, height);
  return DoTeethWhiteningUsingYOnly(frame, faces, strength);
}

// Reads the label in the fourth byte of the HSI pixel and ignores the mouth points. x and y are
// not checked here, so callers must clip them to the frame first, as WhitenTeeth does in its loop
// bounds.
bool CFaceBeauty::isInsideTeethWhiteningMask(int x, int y, int, fpf_point, fpf_point, fpf_point,
                                             fpf_point) {
  if (!HasHSI()) return false;
  const int label = HSIAt(x, y)[3];
  return label >= 96 && label <= 104;
}

int CFaceBeauty::DoTeethWhiteningUsingYOnly(unsigned char*, face_frame_metadata_t* faces,
                                            int strength) {
  // A missing HSI image or face list means there is nothing to do, which counts as success.
  if (!HasHSI() || faces == nullptr || faces->faces == nullptr) return 0;
  for (int i = 0; i < beauty::FaceCount(faces); ++i) {
    if (!beauty::UsableFace(faces, i, m_nWidth, m_nHeight)) continue;
    if (!WhitenTeeth(faces->faces[i], i, strength)) break;
  }
  return 0;
}

// False when the mouth is closed, which ends the call for the later faces too.
bool CFaceBeauty::WhitenTeeth(FACE_INFO_t& face, int slot, int strength) {
  const fpf_point c1 = face.landmarks[landmark::kLeftMouth], c2 = face.landmarks[landmark::kRightMouth];
  const fpf_point u = face.landmarks[landmark::kUpperMouthOpening], d = face.landmarks[landmark::kLowerMouthOpening];
  const double mouthWidth = beauty::Distance(c1, c2), opening = beauty::Distance(u, d);
  const float phi = beauty::AxisAngle(c1, c2);
  int xc, yc;
  // Upright, the corners fix the centre along x and the lip opening fixes it along y. For a face
  // on its side the two pairs of points swap roles.
  if (faceaxis::IsHorizontal(phi)) {
    xc = (c1.x + c2.x) / 2;
    yc = (u.y + d.y) / 2;
  } else {
    xc = (u.x + d.x) / 2;
    yc = (c1.y + c2.y) / 2;
  }
  const int N = static_cast<int>(opening) / 2;
  const int O = static_cast<int>(mouthWidth) / 2;
  // A mouth without width has no opening ratio; it counts as closed.
  if (O == 0 || N < 0.2 * O) return false;
  // The larger semi-axis gives a square that holds the ellipse at any tilt. The loops clip that
  // square to the frame.
  const int P = std::max(N, O);
  // A member value from 0 to 255 overrides the caller's strength and is used as it is; otherwise
  // the argument goes through LiftStrength.
  const int s = m_nAddTeethW >= 0 && m_nAddTeethW <= 255 ? m_nAddTeethW : beauty::LiftStrength(strength);
  // The boost shrinks as the mouth opens: with s = 50, N = 10 and O = 40 it is 50 * 0.75, cut to
  // 37.
  const int amount = static_cast<int>(s * (1.0f - static_cast<float>(N) / O));
  // Semi-axis O runs along the mouth axis and N across it.
  const std::vector<int> radius = beauty::RadiusTable(O, N);
  const float* falloff = beauty::QuadraticFalloff();
  // Counts pixels that pass the brightness and label tests, including those the ellipse test then
  // drops. It feeds the log line and nothing else.
  int candidates = 0;
  for (int y = std::max(0, yc - P); y <= std::min(m_nHeight - 1, yc + P); ++y) {
    for (int x = std::max(0, xc - P); x <= std::min(m_nWidth - 1, xc + P); ++x) {
      if (m_bHalfFace && x > xc) continue;
      unsigned char* px = HSIAt(x, y);
      const int I = px[2];
      // Dark pixels are dropped before the label test, so the gaps and the throat inside an open
      // mouth are not lifted.
      if (I <= 49 || !isInsideTeethWhiteningMask(x, y, slot, c1, c2, u, d)) continue;
      ++candidates;
      const int dx = x - xc, dy = y - yc;
      const int dist = static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
      const int r = radius[beauty::RadiusIndex(x, y, xc, yc, phi)];
      // Besides clipping to the ellipse, this rejects a radius of 0, because dist is never
      // negative. The division below depends on that, and it keeps the falloff index under 100.
      if (dist >= r) continue;
      const float w = falloff[static_cast<int>(static_cast<float>(dist) / r * 100)];
      // Mixes the lifted and the old intensity by w. With I = 120, amount = 37 and w = 0.75 the
      // sum is 117.75 + 30, stored as 147. The cap at 255 comes before the mix, so the lifted part
      // cannot wrap the byte.
      px[2] = static_cast<unsigned char>(static_cast<int>(std::min(I + amount, 255) * w + I * (1 - w)));
      px[0] = beauty::RequantiseHue(px[0]);
    }
  }
  ZLOGD(beauty::FaceProcessLog(), " ====> nNumInTeethMask = %d", candidates);
  return true;
}

// Finds the luma threshold for teeth from a histogram of the frame's luma inside a tilted ellipse
// over the mouth. Bad input, a flat ellipse, an empty histogram or a negative Otsu result gives
// the default.
int CFaceBeauty::OtsuAlgorithmForTeethWhitening(unsigned char* frame, face_frame_metadata_t* faces,
                                                int slot) {
  constexpr int kDefaultThreshold = 70;
  if (frame == nullptr || !beauty::UsableFace(faces, slot, m_nWidth, m_nHeight)) return kDefaultThreshold;
  const FACE_INFO_t& face = faces->faces[slot];
  const fpf_point c1 = face.landmarks[landmark::kLeftMouth], c2 = face.landmarks[landmark::kRightMouth];
  const fpf_point u = face.landmarks[landmark::kUpperMouthOpening], d = face.landmarks[landmark::kLowerMouthOpening];
  const int mouthWidth = std::abs(c2.x - c1.x);
  const int reach = mouthWidth >> 1;
  // Cuts 11 percent of the mouth width from each end of the scan, so a width of 200 loses 22
  // columns per side and the lip corners stay out of the histogram.
  const int inset = static_cast<int>(mouthWidth * 0.11);
  const float xc = (c1.x + c2.x) / 2.0f, yc = (u.y + d.y) / 2.0f;
  const float angle = std::atan2(static_cast<float>(face.leftMouth.y - face.rightMouth.y),
                                 static_cast<float>(mouthWidth));
  // The ellipse takes 0.8 of each half extent to keep clear of the lips. A width of 100 gives
  // reach 50 and along 40.
  const float along = 0.8f * reach, across = 0.8f * (std::abs(d.y - u.y) >> 1);
  // Both values are divisors in the ellipse test, so a closed or zero-width mouth has to leave
  // here.
  if (along <= 0.0f || across <= 0.0f) return kDefaultThreshold;
  const float c = std::cos(angle), s = std::sin(angle);
  int histogram[256] = {0};
  int n = 0;
  for (int y = std::max(0, u.y - reach); y <= std::min(m_nHeight - 1, d.y + reach); ++y) {
    for (int x = std::max(0, face.leftMouth.x + inset); x <= std::min(m_nWidth - 1, face.rightMouth.x - inset); ++x) {
      if (m_bHalfFace && x > xc) continue;
      const float dx = x - xc, dy = y - yc;
      // Turns the offset into the mouth's own axes: rx runs along the line between the corners and
      // ry across it.
      const float rx = dx * c - dy * s, ry = dx * s + dy * c;
      if ((rx / along) * (rx / along) + (ry / across) * (ry / across) > 1.0f) continue;
      ++histogram[frame[static_cast<size_t>(y) * m_nWidth + x]];
      ++n;
    }
  }
  if (n == 0) return kDefaultThreshold;
  const int t = OtsuAlgorithm(histogram, n, 20, 200, 10);
  return t < 0 ? kDefaultThreshold : t;
}

// Works on the frame itself: HSI hue and intensity pick the pixels, then luma is raised and chroma
// neutralised. It uses the stored size and does not set it, so the size must already match this
// frame.
int CFaceBeauty::DoTeethWhiteningbyRemoveColor(unsigned char* frame, face_frame_metadata_t* faces,
                                               int strength) {
  if (!AcceptFrame(frame, m_nWidth, m_nHeight, "DoTeethWhiteningbyRemoveColor")) return -1;
  if (!HasHSI() || faces == nullptr || faces->faces == nullptr) return 0;
  const size_t area = static_cast<size_t>(m_nWidth) * m_nHeight;
  for (int i = 0; i < beauty::FaceCount(faces); ++i) {
    if (!beauty::UsableFace(faces, i, m_nWidth, m_nHeight)) continue;
    const FACE_INFO_t& face = faces->faces[i];
    // The threshold has to be taken before the loop below, which changes the same luma the
    // histogram is built from.
    const int t = OtsuAlgorithmForTeethWhitening(frame, faces, i);
    const int s = m_nAddTeethW >= 0 && m_nAddTeethW <= 255 ? m_nAddTeethW : beauty::LiftStrength(strength);
    const fpf_point c1 = face.landmarks[landmark::kLeftMouth], c2 = face.landmarks[landmark::kRightMouth];
    const fpf_point u = face.landmarks[landmark::kUpperMouthOpening], d = face.landmarks[landmark::kLowerMouthOpening];
    const int v = static_cast<int>(beauty::Distance(c1, c2)) / 2;
    const int w = static_cast<int>(beauty::Distance(u, d)) / 2;
    // Half the diagonal of the mouth box, so the scanned square still holds the mouth when it is
    // tilted.
    const int B = static_cast<int>(std::sqrt(static_cast<double>(v) * v + static_cast<double>(w) * w));
    const int xc = (c1.x + c2.x) / 2, yc = (u.y + d.y) / 2;
    for (int y = std::max(0, yc - B); y <= std::min(m_nHeight - 1, yc + B); ++y) {
      for (int x = std::max(0, xc - B); x <= std::min(m_nWidth - 1, xc + B); ++x) {
        if (m_bHalfFace && x > xc) continue;
        // Chroma follows the luma plane as interleaved pairs at half resolution. Pixel (101, 51)
        // uses chroma row 25 and the pair starting at column 100, shared by a 2 x 2 block of luma.
        unsigned char* pair = frame + area + static_cast<size_t>(y / 2) * m_nWidth + (x & ~1);
        if (check_value(x, y, face.leftMouth.x, face.leftMouth.y, face.rightMouth.x, face.rightMouth.y, u.x, u.y,
                        d.x, d.y)) {
          pair[0] = 0;
          continue;
        }
        const unsigned char* px = HSIAt(x, y);
        const int degrees = px[0] * 360 / 256;
        // Hue bytes 1 to 213 pass, since 213 maps to 299 degrees and 214 to 300. Intensity may
        // fall up to 10 below the luma threshold.
        if (degrees < 1 || degrees > 299 || px[2] < t - 10) continue;
        unsigned char& luma = frame[static_cast<size_t>(y) * m_nWidth + x];
        luma = static_cast<unsigned char>(std::min(luma + s, 255));
        // Near-neutral chroma takes the colour out. The pair is shared, so one accepted pixel also
        // greys its neighbours in the block.
        pair[0] = pair[1] = 127;
      }
    }
  }
  return 0;
}
