// Face smoothing: the entry point and the per-face methods (bilateral luma
// smoothing inside the face ellipse, box-mean luma smoothing, box-mean HSI
// smoothing). The whole-frame method is in BeautyWholeFrame.cc.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "base/Pixels.h"
#include "face/beauty/BeautyLog.h"
#include "face/beauty/BoxMeans.h"
#include "face/beauty/CFaceBeauty.h"
#include "face/beauty/FaceGeometry.h"
#include "face/records/FaceAxis.h"
#include "face/util/PixelHelpers.h"
#include "face/records/LandmarkRoles.h"

namespace {

// Smooths skin in place, on the luma plane or on the stored HSI image. DoFaceSmoothing picks a
// method from the effect, mode and selector; the frame-level methods here accept the frame, store
// its size, then run a per-face worker on each usable face. The workers share one pattern: fit an
// ellipse, measure the mean and deviation of sampled pixels, leave the face alone if the mean is
// outside 81 to 209, then blend pixels towards a local average. That blend weakens as a pixel
// departs from the face mean and also follows a positional weight. Masks and averages must be
// built before the loops that read them.
constexpr int kLargeFrameArea = 2088960;  // 1920 x 1088


// Label 0 and the three ranges 21-29, 71-79 and 96-104 are rejected, both ends included; every
// other label passes. The HSI sampling and isInsideSmoothMask both depend on this test, so a
// changed range shifts the face mean as well as the mask.
bool SkinLabel(int label) {
  return label != 0 && !(label >= 96 && label <= 104) && !(label >= 21 && label <= 29) &&
         !(label >= 71 && label <= 79);
}

// A count of 0 means no sample qualified; mean and sigma are then plain zeros, so callers have to
// test count before using them.
struct PatchStatistics {
  int count = 0;
  int mean = 0;
  int sigma = 0;
};

// Mean and deviation (integer means, integer division before the root) of the
// samples on rows yc - half .. yc + half - 1 and the same columns, every step.
PatchStatistics Sample(int xc, int yc, int half, int step, int width, int height,
                  const std::function<int(int, int)>& value,
                  const std::function<bool(int, int)>& counts) {
  PatchStatistics st;
  long long sum = 0;
  for (int y = yc - half; y < yc + half; y += step) {
    for (int x = xc - half; x < xc + half; x += step) {
      // The bounds are tested before counts, and value runs after both, so neither callback sees a
      // coordinate outside the frame. Callers rely on this to index their images directly.
      if (x < 0 || y < 0 || x >= width || y >= height || !counts(x, y)) continue;
      sum += value(x, y);
      ++st.count;
    }
  }
  // Guards both divisions by st.count below.
  if (st.count == 0) return st;
  st.mean = static_cast<int>(sum / st.count);
  // The second pass repeats the same grid and filter as the first, so st.count still fits as the
  // divisor. Both callbacks must therefore give the same answers on both passes.
  long long squares = 0;
  for (int y = yc - half; y < yc + half; y += step) {
    for (int x = xc - half; x < xc + half; x += step) {
      if (x < 0 || y < 0 || x >= width || y >= height || !counts(x, y)) continue;
      const long long d = value(x, y) - st.mean;
      squares += d * d;
    }
  }
  // The variance is cut to a whole number before the root and the root is cut again. Samples 100
  // and 101 have mean 100 and squares summing to 1, and 1 / 2 is 0, so sigma is 0 although the
  // samples differ.
  st.sigma = static_cast<int>(std::sqrt(static_cast<double>(squares / st.count)));
  return st;
}

// Share of a pixel's deviation from the face mean in units of `spread`
// deviations; a face without deviation smooths only pixels at its mean.
float Deviation(int value, int mean, int sigma, float spread) {
  // The 2.0 lies above the limit of 1 that callers test, so such a pixel falls into their branch
  // without smoothing. The early return also avoids dividing by zero.
  if (sigma == 0) return value == mean ? 0.0f : 2.0f;
  // With mean 100, sigma 10 and spread 3.5, a value of 120 gives 20 / 35, about 0.57; the result
  // reaches 1 at 35 levels from the mean.
  return static_cast<float>(std::abs(value - mean) / (sigma * spread));
}

// Brightening gain of the box methods: g from the box size, h from the face
// mean intensity.
float SizeGain(int M) {
  // This works out to 2 * M * M. M = 70 gives 9800 and no gain, M = 100 gives 20000 and a gain of
  // about 0.19, and from M = 177 (62658) the gain is 1.
  const int u = (2 * M) * (2 * M) / 2;
  if (u >= 62501) return 1.0f;
  if (u >= 10001) return (u - 10000) / 52500.0f;
  return 0.0f;
}

// Falls linearly above 150: a mean of 180 gives 0.5 and 209 gives about 0.017. It would turn
// negative above 210, but both callers have already turned away means over 209.
float IntensityGain(int mean) { return mean <= 150 ? 1.0f : 1.0f - (mean - 150) / 60.0f; }

// Rows and columns skipped by a step of 2 take the rounded mean of their
// updated neighbours (odd rows first, then odd columns). The plane holds one
// byte every `pixelStep` bytes, rows `rowStride` bytes apart.
void FillSkipped(unsigned char* plane, size_t pixelStep, size_t rowStride, int x0, int y0, int x1,
                 int y1, const std::function<bool(int, int)>& updated) {
  const auto at = [&](int x, int y) -> unsigned char& { return plane[y * rowStride + x * pixelStep]; };
  // The bound y + 1 < y1 keeps the lower neighbour inside the processed range, so a last row
  // without one is left as it is.
  for (int y = y0 + 1; y + 1 < y1; y += 2) {
    for (int x = x0; x < x1; x += 2) {
      if (updated(x, y - 1) || updated(x, y + 1)) {
        // Adding 1 before the shift rounds halves up: neighbours 100 and 103 give 102.
        at(x, y) = static_cast<unsigned char>((at(x, y - 1) + at(x, y + 1) + 1) >> 1);
      }
    }
  }
  // This pass visits every row, including the odd ones filled above, so it has to run second: the
  // pixels at odd row and odd column average values that the first pass produced.
  for (int y = y0; y < y1; ++y) {
    for (int x = x0 + 1; x + 1 < x1; x += 2) {
      // The callback is asked about rows the main loop visited, so an odd row borrows the answer
      // of the even row just above it. With y0 = 10, row 13 maps to row 12.
      const int row = y0 + ((y - y0) & ~1);
      if (updated(x - 1, row) || updated(x + 1, row)) {
        at(x, y) = static_cast<unsigned char>((at(x - 1, y) + at(x + 1, y) + 1) >> 1);
      }
    }
  }
}

}  // namespace

// Passes every argument on unchanged, so it shares the dispatch and return codes of
// DoFaceSmoothing.
int CFaceBeauty::DoFaceSmoothingJoinSnapshot(unsigned char* frame, int width, int height,
                                             face_frame_metadata_t* faces, BEAUTYSHOT_EFFECT_t effect,
                                             int strength, int brighteningStrength,
                                             FACE_SMOOTH_MODE_t mode, int selector,
                                             BEAUTYSHOT_EXEC_MODE_t execMode) {
  return DoFaceSmoothing(frame, width, height, faces, effect, strength, brighteningStrength, mode,
                         selector, execMode);
}

int CFaceBeauty::DoFaceSmoothing(unsigned char* frame, int width, int height,
                                 face_frame_metadata_t* faces, BEAUTYSHOT_EFFECT_t effect,
                                 int strength, int brighteningStrength, FACE_SMOOTH_MODE_t mode,
                                 int selector, BEAUTYSHOT_EXEC_MODE_t execMode) {
  ZLOGD(beauty::FaceProcessLog(), "DoFaceSmoothing +  nStrength=%d", strength);
  // Stored before any dispatch, so whichever method runs next finds the mode of this call in the
  // object.
  m_nExecMode = execMode;
  // Any effect other than frame smoothing takes the HSI route, where mode and selector play no
  // part.
  if (effect != BEAUTYSHOT_EFFECT_FRAME_SMOOTHING) {
    return DoFaceSmoothing_HSI(frame, width, height, faces, strength, brighteningStrength, 0);
  }
  if (mode == FACE_SMOOTH_MODE_BILATERAL) {
    // The cast turns a negative selector into a large number, so negatives join the values above 1
    // on the per-face route with lightening on. Just 0 and 1 reach the whole-image method.
    if (static_cast<unsigned>(selector) > 1) {
      return DoFaceSmoothing_YUV_BF(frame, width, height, faces, strength, brighteningStrength, mode,
                                    true);
    }
    return DoFaceSmoothing_YUV_BF_TEST_WholeImage(frame, width, height, faces, strength,
                                                  brighteningStrength, mode);
  }
  ZLOGD(beauty::FaceProcessLog(), "DoFaceSmoothing_YUV +  nStrength=%d  Tovar  1129_0940", strength);
  if (strength == 0) return 0;
  return DoFaceSmoothing_YUV_Box(frame, width, height, faces, strength, 0);
}

// Same work as the last branch of DoFaceSmoothing, but m_nExecMode is left as it was. The two
// unnamed parameters have no effect.
int CFaceBeauty::DoFaceSmoothing_YUV(unsigned char* frame, int width, int height,
                                     face_frame_metadata_t* faces, int strength, int,
                                     FACE_SMOOTH_MODE_t) {
  ZLOGD(beauty::FaceProcessLog(), "DoFaceSmoothing_YUV +  nStrength=%d  Tovar  1129_0940", strength);
  if (strength == 0) return 0;
  return DoFaceSmoothing_YUV_Box(frame, width, height, faces, strength, 0);
}

int CFaceBeauty::DoFaceSmoothing_YUV_BF(unsigned char* frame, int width, int height,
                                        face_frame_metadata_t* faces, int strength, int,
                                        FACE_SMOOTH_MODE_t, bool lightening) {
  ZLOGD(beauty::FaceProcessLog(),
        "DoFaceSmoothing_YUV_BF BF  nStrength=%d  Tovar  0115_0420_2  Lightening=%d", strength,
        lightening ? 1 : 0);
  // Tested before the frame is, so a strength below 1 returns 0 even for a frame that AcceptFrame
  // would refuse.
  if (strength < 1) return 0;
  if (!AcceptFrame(frame, width, height, "DoFaceSmoothing_YUV_BF")) return -1;
  // The size has to be stored before the loop, because UsableFace is given m_nWidth and m_nHeight
  // and the worker reads its dimensions from them.
  StoreSize(width, height);
  if (faces == nullptr || faces->faces == nullptr) return 0;
  int result = 0;
  // Masks exist for the first ten face slots only.
  const int count = beauty::FaceCount(faces);
  for (int i = 0; i < count; ++i) {
    if (!beauty::UsableFace(faces, i, m_nWidth, m_nHeight)) continue;
    // A failing face turns the result into -1 but does not stop the loop, so the remaining faces
    // are still smoothed.
    if (SmoothFaceBilateral(frame, faces->faces[i], i, strength, lightening) != 0) result = -1;
  }
  ZLOGD(beauty::FaceProcessLog(), "DoFaceSmoothing -");
  return result;
}

// Works in three stages: statistics from a patch around the centre, a filtered copy of the box
// around the ellipse, then a per-pixel blend written back into luma. Returns 0 also when the face
// is left untouched, and -1 when memory or the filter fails; luma is unchanged in both cases.
int CFaceBeauty::SmoothFaceBilateral(unsigned char* luma, FACE_INFO_t& face, int slot, int strength,
                                     bool lightening) {
  strength = beauty::SmoothStrength(strength);
  const int width = m_nWidth, height = m_nHeight;
  fpf_point p1, p2, p3, p4;
  m_faceUtil.SetImageSize(width, height);
  m_faceUtil.GetFaceBoundaryForEllipse(face, p1, p2, p3, p4, 0.7f);
  const float phi = beauty::AxisAngle(p1, p2);
  int xc, yc;
  // The centre takes x from the pair of points that spans the horizontal direction and y from the
  // other pair, so the roles of the two pairs swap with the axis angle.
  if (faceaxis::IsHorizontal(phi)) {
    xc = (p1.x + p2.x) / 2;
    yc = (p3.y + p4.y) / 2;
  } else {
    xc = (p3.x + p4.x) / 2;
    yc = (p1.y + p2.y) / 2;
  }
  // The distance is cut to a whole number, halved as an integer and then enlarged by a tenth:
  // 201.7 becomes 201, then 100, then 110.
  const int a = static_cast<int>((static_cast<int>(beauty::Distance(p1, p2)) / 2) * 1.1);
  const int b = static_cast<int>((static_cast<int>(beauty::Distance(p3, p4)) / 2) * 1.1);
  static const int kExcluded[] = {1, 2, 3, 5, 6};
  // The groups must be built for this slot before Sample runs, since its filter queries them. They
  // keep pixels out of the mean and deviation; the blending loop does not consult them.
  for (int g : kExcluded) BuildMaskGroup(g, slot, face);
  const std::vector<int> r2Table = beauty::SquaredRadiusTable(a, b);
  const unsigned short* falloff = beauty::SmoothFalloff();

  // Taken from the unscaled axis: a length of 200 gives 80, a square 160 pixels wide. With a = 110
  // it is sampled every 3 pixels, and the max with 1 keeps the step from becoming 0, which would
  // loop forever, when a is under 30.
  const int half = static_cast<int>(beauty::Distance(p1, p2) * 0.4);
  const PatchStatistics st = Sample(
      xc, yc, half, std::max(1, a / 30), width, height,
      [luma, width](int x, int y) { return luma[static_cast<size_t>(y) * width + x]; },
      [this, slot](int x, int y) {
        for (int g : kExcluded) {
          if (InsideMaskGroup(g, slot, x, y)) return false;
        }
        return true;
      });
  if (st.count == 0) {
    ZLOGD(beauty::FaceProcessLog(), "nCount=0");
    return 0;
  }
  ZLOGD(beauty::FaceProcessLog(), "Soothing nAveI=%d", st.mean);
  // Means from 81 to 209 inclusive go on; a darker or brighter face is skipped and still counts as
  // success.
  if (st.mean < 81 || st.mean > 209) return 0;

  const int M = std::max(a, b);
  // The limits are exclusive in the loops, so the last frame column and row are never visited. The
  // interpolation further down relies on this when it reads row y + 1.
  const int left = std::max(0, xc - M), right = std::min(xc + M, width - 1);
  const int top = std::max(0, yc - M), bottom = std::min(yc + M, height - 1);
  const int boxW = right - left, boxH = bottom - top;
  const int gridW = boxW / 4, gridH = boxH / 4;
  ZLOGD(beauty::FaceProcessLog(), "nW=%d nH=%d", gridW, gridH);
  // Catches boxes under 4 pixels on a side and also negative sizes, which arise when the centre
  // lies far outside the frame. It must stay ahead of the resize calls, where a negative size
  // would convert to a huge one.
  if (gridW < 1 || gridH < 1) return 0;
  std::vector<unsigned> grid;
  std::vector<unsigned*> gridRows;
  std::vector<unsigned char> filtered;
  std::vector<unsigned char*> rows;
  // All buffers are allocated before luma is written, so running out of memory leaves the face
  // whole.
  try {
    grid.resize(static_cast<size_t>(gridW) * gridH);
    filtered.resize(static_cast<size_t>(boxW) * boxH);
    gridRows.resize(gridH);
    rows.resize(boxH);
  } catch (const std::bad_alloc&) {
    ZLOGE(beauty::FaceProcessLog(), "DoFaceSmoothing_YUV_BF: no memory for a %dx%d box", boxW, boxH);
    return -1;
  }
  for (int i = 0; i < gridH; ++i) {
    gridRows[i] = grid.data() + static_cast<size_t>(i) * gridW;
    // Each cell takes the single luma sample at its top left corner, not an average: cell (2, 3)
    // reads row top + 8, column left + 12.
    for (int j = 0; j < gridW; ++j) gridRows[i][j] = luma[static_cast<size_t>(top + 4 * i) * width + left + 4 * j];
  }
  // Box pixels beyond the last whole grid cell keep their own luma as F.
  for (int y = 0; y < boxH; ++y) {
    rows[y] = filtered.data() + static_cast<size_t>(y) * boxW;
    std::memcpy(rows[y], luma + static_cast<size_t>(top + y) * width + left, boxW);
  }
  // The filter is set to the normal execution mode here whatever m_nExecMode holds. Its output
  // goes to a separate buffer, so the in-place writes below do not feed back into F.
  CBilateralFilter filter;
  if (filter.Init(gridH, gridW, width, boxW, boxH, top, left, 8, BEAUTYSHOT_EXEC_MODE_NORMAL) != 0 ||
      filter.PerformFilter(rows.data(), luma, gridRows.data(), 0.03f, 0.06f, 4) != 0) {
    ZLOGE(beauty::FaceProcessLog(), "DoFaceSmoothing_YUV_BF: the bilateral filter failed");
    return -1;
  }

  const int area = width * height;
  const int G = (2 * M) * (2 * M);
  const int areaShare = static_cast<int>(area * 0.15);
  // Scales the effect by the share of the frame that the face box fills, with full weight once it
  // exceeds 15 percent. In a 1920 x 1080 frame that is about 311040 pixels, so M = 200 gives
  // 160000 / 311040, about 0.51.
  const float fPixBrightW = areaShare < G ? 1.0f : static_cast<float>(G) / areaShare;
  // Truncated twice: a strength of 60 gives 9, and with the weight 0.51 above this becomes 4.
  const int nBrightStrength =
      lightening ? static_cast<int>(static_cast<float>(static_cast<int>(strength / 100.0 * 15.0)) * fPixBrightW) : 0;
  ZLOGD(beauty::FaceProcessLog(), "Lightening  nMaxAddValue=%d  fPixBrightW=%f  nBrightStrength=%d", 15,
        fPixBrightW, nBrightStrength);
  const float fNorStrength = static_cast<float>(strength / 100.0 * fPixBrightW);
  ZLOGD(beauty::FaceProcessLog(), "fNorStrength=%f  nStrength=%d  fPixBrightW=%f", fNorStrength, strength,
        fPixBrightW);
  // Large faces in large frames compute every second pixel in both directions, a quarter of the
  // work; the interpolation at the end supplies the rest.
  const int step = area > kLargeFrameArea && M >= 300 ? 2 : 1;
  ZLOGD(beauty::FaceProcessLog(), "nGlobalLonestR=%d  nDS_Size=%d", M, step);

  for (int y = top; y < bottom; y += step) {
    for (int x = left; x < right; x += step) {
      const int dx = x - xc, dy = y - yc;
      const long long d2 = static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy;
      const int r2 = r2Table[beauty::RadiusIndex(x, y, xc, yc, phi)];
      // Besides dropping pixels outside the ellipse, this also skips a radius of 0, which would be
      // a zero divisor in the falloff index.
      if (d2 >= r2) continue;
      unsigned char& Y = luma[static_cast<size_t>(y) * width + x];
      const int F = rows[y - top][x - left];
      const float dev = Deviation(Y, st.mean, st.sigma, 3.5f);
      // The factors s and t add up to 1. At dev 0 the smoothed value counts fully; from dev 1 on
      // the original luma does, which preserves strong features and edges.
      const float s = dev <= 1.0f ? 1.0f - dev * dev : 0.0f;
      const float t = dev <= 1.0f ? dev * dev : 1.0f;
      // Keeps part of the local detail Y - F. With Y = 140, F = 120, a brightening of 4 and
      // fNorStrength 0.31, this adds the whole part of 4 + 20 * 0.69, which is 17, and gives 137.
      const int base = F + static_cast<int>(nBrightStrength + (Y - F) * (1.0f - fNorStrength));
      const int v = pixels::ClampByte(static_cast<int>(base * s + Y * t));
      // The squared distance ratio is mapped to entries 0 to 78, and the min stops rounding from
      // going past 78.
      const unsigned W = falloff[std::min(78, static_cast<int>(static_cast<float>(d2) / r2 * 78))];
      // The product stays within 32 bits because v is clamped to a byte. The weights add up to
      // 65535 while the shift divides by 65536, so blending 140 with 140 gives 139.
      Y = static_cast<unsigned char>((Y * (65535 - W) + v * W) >> 16);
    }
  }
  if (step == 2) {
    ZLOGD(beauty::FaceProcessLog(), "=====Interpolation=====");
    for (int y = top + 1; y < bottom; ++y) {
      // The column limits keep x - 1 and x + 1 inside the frame.
      for (int x = std::max(left, 2); x < right && x <= width - 3; ++x) {
        const bool oddRow = ((y - top) & 1) != 0, oddCol = ((x - left) & 1) != 0;
        if (!oddRow && !oddCol) continue;
        const auto L = [&](int xx, int yy) { return static_cast<int>(luma[static_cast<size_t>(yy) * width + xx]); };
        int v;
        // Each case reads pixels at even offsets from top and left, which this loop never writes,
        // so the scan order does not matter. The sums are truncated: 100 and 103 give 101, where
        // FillSkipped would give 102.
        if (oddRow && !oddCol) v = (L(x, y - 1) + L(x, y + 1)) >> 1;
        else if (!oddRow) v = (L(x - 1, y) + L(x + 1, y)) >> 1;
        else v = (L(x - 1, y - 1) + L(x + 1, y - 1) + L(x - 1, y + 1) + L(x + 1, y + 1)) >> 2;
        luma[static_cast<size_t>(y) * width + x] = static_cast<unsigned char>(v);
      }
    }
  }
  return 0;
}

int CFaceBeauty::DoFaceSmoothing_YUV_Box(unsigned char* frame, int width, int height,
                                         face_frame_metadata_t* faces, int strength, int mode) {
  if (!AcceptFrame(frame, width, height, "DoFaceSmoothing_YUV_Box")) return -1;
  StoreSize(width, height);
  // Both callers in this class file pass 0; any other mode fails before a face is touched.
  if (mode != 0) {
    ZLOGE(beauty::FaceProcessLog(), "DoFaceSmoothing_YUV_Box: mode %d is not available", mode);
    return -1;
  }
  if (faces == nullptr || faces->faces == nullptr) return 0;
  int result = 0;
  const int count = beauty::FaceCount(faces);
  for (int i = 0; i < count; ++i) {
    if (!beauty::UsableFace(faces, i, m_nWidth, m_nHeight)) continue;
    if (SmoothFaceBox(frame, faces->faces[i], i, strength) != 0) result = -1;
  }
  ZLOGD(beauty::FaceProcessLog(), "DoFaceSmoothing_YUV -");
  return result;
}

// Unlike the bilateral worker, it takes the shape of the face from mask group 0 instead of an
// ellipse table, and its local average from BoxMeans.
int CFaceBeauty::SmoothFaceBox(unsigned char* luma, FACE_INFO_t& face, int slot, int strength) {
  strength = beauty::SmoothStrength(strength);
  const int width = m_nWidth, height = m_nHeight;
  fpf_point p1, p2, p3, p4;
  m_faceUtil.SetImageSize(width, height);
  m_faceUtil.GetFaceBoundaryForEllipse(face, p1, p2, p3, p4, 0.7f);
  const float phi = beauty::AxisAngle(p1, p2);
  int xc, yc;
  if (faceaxis::IsHorizontal(phi)) {
    xc = (p1.x + p2.x) / 2;
    yc = (p3.y + p4.y) / 2;
  } else {
    xc = (p3.x + p4.x) / 2;
    yc = (p1.y + p2.y) / 2;
  }
  const int a = static_cast<int>(beauty::Distance(p1, p2) / 2 * 1.2);
  const int b = static_cast<int>(beauty::Distance(p3, p4) / 2 * 1.2);
  static const int kGroups[] = {0, 1, 2, 3, 5, 6};
  for (int g : kGroups) BuildMaskGroup(g, slot, face);
  const auto Luma = [luma, width](int x, int y) { return static_cast<int>(luma[static_cast<size_t>(y) * width + x]); };
  const PatchStatistics st = Sample(xc, yc, static_cast<int>(beauty::Distance(p1, p2) * 0.4), std::max(1, a / 30), width,
                               height, Luma, [this, slot](int x, int y) {
                                 // A sample has to lie in group 0 and outside the five other
                                 // groups, so those regions do not shift the face mean.
                                 if (!InsideMaskGroup(0, slot, x, y)) return false;
                                 for (int g : {1, 2, 3, 5, 6}) {
                                   if (InsideMaskGroup(g, slot, x, y)) return false;
                                 }
                                 return true;
                               });
  if (st.count == 0 || st.mean < 81 || st.mean > 209) return 0;
  const int M = std::max(a, b);
  beauty::BoxMeans means;
  // Build has to come before the loop, which overwrites the same plane that Luma reads.
  if (!means.Build(xc - M, yc - M, M, width, height, Luma,
                   [this, slot](int x, int y) { return InsideMaskGroup(0, slot, x, y); })) {
    ZLOGE(beauty::FaceProcessLog(), "DoFaceSmoothing_YUV_Box: no memory for a box of %d", M);
    return -1;
  }
  const float h = IntensityGain(st.mean);
  // The gain is cut to a whole number first. M = 100 with a mean up to 150 gives 0.19 * 25, cut to
  // 4, and a strength of 50 then leaves 2.
  const int nBright = static_cast<int>((strength / 100.0f) * static_cast<int>(SizeGain(M) * h * 25));
  const int step = width * height > kLargeFrameArea && M >= 300 ? 2 : 1;
  const int f = means.f();
  // Keeps the loop at least f pixels away from every frame edge, f being the margin reported by
  // the box means.
  const int x0 = std::max(xc - M, f), x1 = std::min(xc + M, width - f);
  const int y0 = std::max(yc - M, f), y1 = std::min(yc + M, height - f);
  static const int kRestoring[] = {2, 3, 5, 6};
  for (int y = y0; y < y1; y += step) {
    for (int x = x0; x < x1; x += step) {
      const int B = means.MeanAt(x, y);
      const unsigned W = MaskGroupWeight(0, slot, x, y);
      // Pixels without a positive mean or without group 0 weight are left exactly as they were.
      if (B <= 0 || W == 0) continue;
      unsigned char& Y = luma[static_cast<size_t>(y) * width + x];
      const int Y0 = Y;
      const float dev = Deviation(Y0, st.mean, st.sigma, 3.5f);
      const float s = dev <= 1.0f ? 1.0f - dev * dev : 0.0f;
      const float t = dev <= 1.0f ? dev * dev : 1.0f;
      const int v = pixels::ClampByte(static_cast<int>(
          (B + static_cast<int>(nBright + (Y0 - B) * (1 - strength / 100.0f))) * s + Y0 * t));
      int out = static_cast<int>(((65535 - W) * static_cast<unsigned>(Y0) + static_cast<unsigned>(v) * W) >> 16);
      // Moves the result back towards the original luma inside these groups. With w = 0.75, Y0 =
      // 140 and out = 132 the pixel becomes 138. The break lets the first matching group decide,
      // so the array order matters where groups overlap.
      for (int g : kRestoring) {
        if (!InsideMaskGroup(g, slot, x, y)) continue;
        const float w = MaskGroupWeight(g, slot, x, y) / 65535.0f;
        out = static_cast<int>(w * Y0 + out * (1 - w));
        break;
      }
      Y = static_cast<unsigned char>(out);
    }
  }
  if (step == 2) {
    FillSkipped(luma, 1, width, x0, y0, x1, y1, [&](int x, int y) { return means.MeanAt(x, y) > 0; });
  }
  return 0;
}

int CFaceBeauty::DoFaceSmoothing_HSI(unsigned char* frame, int width, int height,
                                     face_frame_metadata_t* faces, int strength, int, int mode) {
  ZLOGD(beauty::FaceProcessLog(), "DoFaceSmoothing_HSI +  nMode=%d 1128_0300 Strength=%d", mode, strength);
  if (strength == 0) return 0;
  if (!AcceptFrame(frame, width, height, "DoFaceSmoothing_HSI")) return -1;
  StoreSize(width, height);
  if (mode != 0) {
    ZLOGE(beauty::FaceProcessLog(), "DoFaceSmoothing_HSI: mode %d is not available", mode);
    return -1;
  }
  // Without an HSI image or faces there is nothing to do, which counts as success.
  if (!HasHSI() || faces == nullptr || faces->faces == nullptr) return 0;
  bool stop = false;
  int result = 0;
  for (int i = 0; i < beauty::FaceCount(faces) && !stop; ++i) {
    if (!beauty::UsableFace(faces, i, m_nWidth, m_nHeight)) continue;
    // This worker returns true for success, the reverse of the luma workers' 0. Once stop is set,
    // later faces are not visited, while faces already smoothed keep their changes.
    if (!SmoothFaceHSI(faces->faces[i], strength, &stop)) result = -1;
  }
  if (!stop) ZLOGD(beauty::FaceProcessLog(), "DoFaceSmoothing_HSI -");
  return result;
}

// False when memory is short; *stop when the face mean ends the whole call.
bool CFaceBeauty::SmoothFaceHSI(FACE_INFO_t& face, int strength, bool* stop) {
  strength = beauty::SmoothStrength(strength);
  const int width = m_nWidth, height = m_nHeight;
  const beauty::LandmarkEllipse e = beauty::MakeLandmarkEllipse(face);
  int a = e.a, b = e.b;
  // The ellipse grows by a tenth for positive strengths; otherwise the landmark size is used as it
  // is.
  if (strength > 0) {
    a = static_cast<int>(a * 1.1);
    b = static_cast<int>(b * 1.1);
  }
  const int M = std::max(a, b);
  const auto Intensity = [this](int x, int y) { return static_cast<int>(HSIAt(x, y)[2]); };
  const PatchStatistics st = Sample(e.cx, e.cy, M, std::max(1, a / 30), width, height, Intensity,
                               [this](int x, int y) { return SkinLabel(HSIAt(x, y)[3]); });
  if (st.count == 0) return true;
  if (st.mean < 81 || st.mean > 209) {
    *stop = true;
    return true;
  }
  beauty::BoxMeans means;
  // The means accept any nonzero label, a wider set than the SkinLabel test used for the
  // statistics.
  if (!means.Build(e.cx - M, e.cy - M, M, width, height, Intensity,
                   [this](int x, int y) { return HSIAt(x, y)[3] != 0; })) {
    ZLOGE(beauty::FaceProcessLog(), "DoFaceSmoothing_HSI: no memory for a box of %d", M);
    return false;
  }
  const std::vector<int> r2Table = beauty::SquaredRadiusTable(a, b);
  const unsigned short* falloff = beauty::SmoothFalloff();
  const float gh = SizeGain(M) * IntensityGain(st.mean);
  // At full gain the brightening is 20 scaled by strength, or a fixed 10 when the strength is not
  // positive.
  const int nBright = strength > 0 ? static_cast<int>(static_cast<float>(static_cast<int>(gh * 20)) * strength / 100)
                                   : static_cast<int>(gh * 10);
  const int satDrop = static_cast<int>(gh * 7);
  // The face size alone decides here; the frame area is not considered as it is in the luma
  // methods.
  const int step = M >= 300 ? 2 : 1;
  const int f = means.f();
  const int x0 = std::max(e.cx - M, f), x1 = std::min(e.cx + M, width - f);
  const int y0 = std::max(e.cy - M, f), y1 = std::min(e.cy + M, height - f);
  for (int y = y0; y < y1; y += step) {
    for (int x = x0; x < x1; x += step) {
      const int B = means.MeanAt(x, y);
      if (B <= 0) continue;
      const int dx = x - e.cx, dy = y - e.cy;
      const long long d2 = static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy;
      const int r2 = r2Table[beauty::RadiusIndex(x, y, e.cx, e.cy, e.phi)];
      if (r2 <= 0 || d2 > r2) continue;
      unsigned char* px = HSIAt(x, y);
      const int I = px[2], S = px[1];
      // An offset from B, not a full intensity; B is added when v is formed. A strength that is
      // not positive keeps a quarter of the local detail, so a difference of 20 leaves 5.
      const int base = strength > 0 ? static_cast<int>(nBright + (I - B) * (1 - strength / 100.0f))
                                    : nBright + ((I - B) >> 2);
      const float dev = Deviation(I, st.mean, st.sigma, 1.8f);
      const float first = dev <= 1.0f ? dev : 1.0f;
      const float second = dev <= 1.0f ? 1.0f - dev : 0.0f;
      // For I = 140, B = 120, strength 50, nBright 1, mean 130 and sigma 20, base is 11 and dev
      // about 0.28, so the mix is 133 and v is 134.
      const int v = pixels::ClampByte(static_cast<int>(I * first + (base + B) * second) + nBright);
      const unsigned W = falloff[std::min(78, static_cast<int>(static_cast<float>(d2) / r2 * 78))];
      px[2] = static_cast<unsigned char>((I * (65535 - W) + v * W) >> 16);
      // The max with 0 matters because W is unsigned: a negative saturation would wrap to a huge
      // value in the product.
      px[1] = static_cast<unsigned char>((S * (65535 - W) + std::max(0, S - satDrop) * W) >> 16);
      px[0] = beauty::RequantiseHue(px[0]);
    }
  }
  if (step == 2) {
    const size_t stride = static_cast<size_t>(m_nGPUStride) * 4;
    const auto updated = [&](int x, int y) { return means.MeanAt(x, y) > 0; };
    // Offsets 1 and 2 are saturation and intensity within the 4-byte pixels. Hue is not
    // interpolated, so skipped pixels keep theirs.
    FillSkipped(m_pHSIImage + 1, 4, stride, x0, y0, x1, y1, updated);
    FillSkipped(m_pHSIImage + 2, 4, stride, x0, y0, x1, y1, updated);
  }
  return true;
}

// Uses the best source at hand: labels of the HSI image, then the CPU masks of the slot, then
// shapes spanned by landmarks. The four points and the face matter just for the last of these.
bool CFaceBeauty::isInsideSmoothMask(int x, int y, int slot, FACE_INFO_t& face, fpf_point A,
                                     fpf_point B, fpf_point Q, fpf_point T) {
  // Must come first, since the label and mask lookups take the coordinates as they are.
  if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return false;
  if (HasHSI()) {
    const int label = HSIAt(x, y)[3];
    return SkinLabel(label) && !(label >= 150 && label <= 158);
  }
  if (CheckMaskByCPUGlobalMode(slot)) {
    if (!InsideMaskGroup(0, slot, x, y)) return false;
    for (int g : {1, 2, 3, 4}) {
      if (InsideMaskGroup(g, slot, x, y)) return false;
    }
    return true;
  }
  const auto inside = [x, y](const fpf_point& p1, const fpf_point& p2, const fpf_point& p3,
                             const fpf_point& p4) {
    return check_value(x, y, p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, p4.x, p4.y);
  };
  const fpf_point* l = face.landmarks;
  // Mirrors the brow top across the brow bottom to get a fourth point below the brow: top 100 and
  // bottom 110 give y = 120.
  const fpf_point underLeftBrow{l[landmark::kLeftBrowBottom].x, 2 * l[landmark::kLeftBrowBottom].y - l[landmark::kLeftBrowTop].y, 0.0f};
  const fpf_point underRightBrow{l[landmark::kRightBrowBottom].x, 2 * l[landmark::kRightBrowBottom].y - l[landmark::kRightBrowTop].y, 0.0f};
  const fpf_point betweenBrows{(l[landmark::kLeftBrowTop].x + l[landmark::kRightBrowTop].x) / 2, (l[landmark::kLeftBrowTop].y + l[landmark::kRightBrowTop].y) / 2, 0.0f};
  return inside(A, B, Q, T) && !inside(face.leftMouth, face.rightMouth, face.upperLip, face.lowerLip) &&
         !inside(l[landmark::kLeftBrowOuter], l[landmark::kLeftBrowInner], l[landmark::kLeftBrowTop], underLeftBrow) && !inside(l[landmark::kRightBrowOuter], l[landmark::kRightBrowInner], l[landmark::kRightBrowTop], underRightBrow) &&
         !inside(l[landmark::kLeftFaceSide], l[landmark::kRightFaceSide], betweenBrows, l[landmark::kNoseBottom]);
}

// Averages the stored HSI image over a window clipped to the frame; the buffer argument is unused.
// All three outputs are zeroed first, so they are defined on the early returns too.
int CFaceBeauty::GetSmoothHSI(unsigned char*, int x, int y, int& hue, int& saturation,
                              int& intensity, int size) {
  hue = saturation = intensity = 0;
  if (!HasHSI()) return 0;
  // The window runs from -half to +half inclusive, so sizes 4 and 5 both cover 5 x 5 pixels.
  const int half = size / 2;
  long long h = 0, s = 0, i = 0, n = 0;
  for (int yy = std::max(0, y - half); yy <= std::min(m_nHeight - 1, y + half); ++yy) {
    for (int xx = std::max(0, x - half); xx <= std::min(m_nWidth - 1, x + half); ++xx) {
      const unsigned char* px = HSIAt(xx, yy);
      // Turning the hue by 180 degrees moves the wrap-around away from red, so 350 and 10 become
      // 170 and 190 and average to 180 instead of falling on opposite ends.
      h += (px[0] * 360 / 256 + 180) % 360;
      s += px[1];
      i += px[2];
      ++n;
    }
  }
  // A window wholly outside the frame has nothing to average.
  if (n == 0) return 0;
  // Undoes the turn. The remainder keeps its sign, so hues come out from -180 to 179: a window of
  // 350 degrees yields -10.
  hue = static_cast<int>((h / n - 180) % 360);
  saturation = static_cast<int>(s / n);
  intensity = static_cast<int>(i / n);
  return intensity;
}
