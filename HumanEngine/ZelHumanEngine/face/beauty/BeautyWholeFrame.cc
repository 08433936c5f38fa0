// Whole-frame lightening and bilateral smoothing of the luma plane.
#include <emmintrin.h>

#include <exportguard/export_guard.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/Pixels.h"
#include "face/beauty/BeautyLog.h"
#include "face/beauty/CFaceBeauty.h"
#include "face/beauty/FaceGeometry.h"
#include "face/beauty/ForkJoin.h"
#include "face/beauty/QuarterWorkers.h"

namespace beauty {

// Cuts the plane into four parts that do not overlap, so the workers can write in place without
// locks. Halves round down and the right and bottom parts take the odd line: a width of 641 splits
// into 320 and 321.
void SplitIntoQuarters(unsigned char* plane, int width, int height, QuarterRecord out[4]) {
  const int hw = width / 2, hh = height / 2;
  const int x0[4] = {0, hw, 0, hw}, x1[4] = {hw, width, hw, width};
  const int y0[4] = {0, 0, hh, hh}, y1[4] = {hh, hh, height, height};
  for (int i = 0; i < 4; ++i) {
    // Each record keeps the full plane size, the margins on the four sides and a pointer to the
    // part's first pixel.
    out[i] = {width, height, x0[i], width - x1[i], y0[i], height - y1[i],
              plane + static_cast<size_t>(y0[i]) * width + x0[i]};
  }
}

}  // namespace beauty

namespace {

using beauty::BlendRecord;
using beauty::BrightRecord;
using beauty::QuarterRecord;

constexpr int kWholeFrameFullResolutionArea = 307200;  // 640 x 480
constexpr int kFullHdArea = 2073600;         // 1920 x 1080

// SmoothWholeFrame casts these values to BEAUTYSHOT_EXEC_MODE_t for the bilateral filter, so the
// numbers must stay in step with that enum.
enum Variant { kNormal = 0, kQE = 1, kQC = 2 };

int QuarterRows(const QuarterRecord& q) { return q.height - q.top - q.bottom; }
int QuarterCols(const QuarterRecord& q) { return q.width - q.left - q.right; }


// Blend factor out of 256, bounded so that k x 255 cannot overflow.
int BlendFactor(double share) {
  // The share is the part taken from the filtered image, and the factor is what remains of the
  // original detail: share 0 gives 256, 0.5 gives 128, 1 gives 0. A share above 1 makes it
  // negative.
  const double k = (1.0 - share) * 256.0;
  return static_cast<int>(std::min(256.0, std::max(-65536.0, k)));
}

}  // namespace

// Worker for one quarter: replaces each luma byte by its table entry. The four workers share the
// table and only read it.
void* thread_func_bright(void* arg) try {
  const BrightRecord& r = *static_cast<const BrightRecord*>(arg);
  const int rows = QuarterRows(r.quarter), cols = QuarterCols(r.quarter);
  for (int y = 0; y < rows; ++y) {
    // Rows are a full plane width apart, not a quarter's width, because the quarter lies inside
    // the larger plane.
    unsigned char* row = r.quarter.first + static_cast<size_t>(y) * r.quarter.width;
    for (int x = 0; x < cols; ++x) row[x] = r.table[row[x]];
  }
  return nullptr;
} EXPORT_GUARD(nullptr)

// Y' = F + T[Y - F + 256], eight pixels a step; the 16-bit sums are packed
// with unsigned saturation, so no strength can wrap a byte.
void* thread_func_blend(void* arg) try {
  const BlendRecord& r = *static_cast<const BlendRecord*>(arg);
  const int rows = QuarterRows(r.quarter), cols = QuarterCols(r.quarter);
  const __m128i zero = _mm_setzero_si128();
  // Y - F runs from -255 to 255, so adding 256 gives table indexes from 1 to 511 and none is
  // negative.
  const __m128i bias = _mm_set1_epi16(256);
  // SSE2 has no table lookup by vector index, so the indexes go out to memory and the results come
  // back. The aligned load and store need these arrays on 16-byte boundaries.
  alignas(16) int16_t index[8];
  alignas(16) int16_t delta[8];
  for (int y = 0; y < rows; ++y) {
    unsigned char* Y = r.quarter.first + static_cast<size_t>(y) * r.quarter.width;
    const unsigned char* F = r.filteredFirst + static_cast<size_t>(y) * r.quarter.width;
    int x = 0;
    for (; x + 8 <= cols; x += 8) {
      const __m128i y16 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(Y + x)), zero);
      const __m128i f16 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(F + x)), zero);
      _mm_store_si128(reinterpret_cast<__m128i*>(index), _mm_add_epi16(_mm_sub_epi16(y16, f16), bias));
      // The table is held to +/-512, so each entry fits in 16 bits and F plus the entry cannot
      // overflow the lane.
      for (int j = 0; j < 8; ++j) delta[j] = static_cast<int16_t>(r.blendTable[index[j]]);
      const __m128i sum = _mm_add_epi16(f16, _mm_load_si128(reinterpret_cast<const __m128i*>(delta)));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(Y + x), _mm_packus_epi16(sum, sum));
    }
    // Handles the last columns when the quarter's width is not a multiple of 8, with the same
    // formula and clamping as the vector loop.
    for (; x < cols; ++x) Y[x] = static_cast<unsigned char>(pixels::ClampByte(F[x] + r.blendTable[Y[x] - F[x] + 256]));
  }
  return nullptr;
} EXPORT_GUARD(nullptr)

int CFaceBeauty::DoLightening_WholeImage(unsigned char* luma, int width, int height, int strength) {
  // The strength is halved before the dispatch, so a caller's 50 arrives in LightenPlane as 25.
  strength /= 2;
  switch (m_nExecMode) {
    case BEAUTYSHOT_EXEC_MODE_NORMAL: return DoLightening_WholeImage_Normal(luma, width, height, strength);
    case BEAUTYSHOT_EXEC_MODE_QE: return DoLightening_WholeImage_QE(luma, width, height, strength);
    case BEAUTYSHOT_EXEC_MODE_QC: return DoLightening_WholeImage_QC(luma, width, height, strength);
  }
  // An execution mode outside the three leaves the plane unchanged and still reports success.
  return 0;
}

int CFaceBeauty::DoLightening_WholeImage_Normal(unsigned char* luma, int width, int height, int strength) {
  ZLOGD(beauty::FaceProcessLog(), "DoLightening_WholeImage_Normal w=%d h=%d  nStrength=%d", m_nWidth,
        m_nHeight, strength);
  return LightenPlane(luma, width, height, strength, kNormal);
}

// QE and QC go the same way through LightenPlane, over four quarters in parallel; Normal walks the
// plane in one loop.
int CFaceBeauty::DoLightening_WholeImage_QE(unsigned char* luma, int width, int height, int strength) {
  ZLOGD(beauty::FaceProcessLog(), "DoLightening_WholeImage_QE w=%d h=%d  nStrength=%d", m_nWidth,
        m_nHeight, strength);
  return LightenPlane(luma, width, height, strength, kQE);
}

int CFaceBeauty::DoLightening_WholeImage_QC(unsigned char* luma, int width, int height, int strength) {
  ZLOGD(beauty::FaceProcessLog(), "DoLightening_WholeImage_QC w=%d h=%d  nStrength=%d", m_nWidth,
        m_nHeight, strength);
  return LightenPlane(luma, width, height, strength, kQC);
}

// Samples the mean luma, derives one shift on the exposure curve from it, and applies that shift
// to the whole plane through a 256-entry table.
int CFaceBeauty::LightenPlane(unsigned char* luma, int width, int height, int strength, int variant) {
  if (!AcceptFrame(luma, width, height, "DoLightening_WholeImage")) return -1;
  // Lightening does not read the filtered rows, but SmoothWholeFrame uses this same test to decide
  // whether they fit. Storing a new size without remaking them would make it work with rows of the
  // old size.
  if (width != m_nWidth || height != m_nHeight || m_ppFiltered == nullptr) {
    StoreSize(width, height);
    if (!MakeFilteredRows(width, height)) return -1;
  }
  if (strength < 1) return 0;
  // Scales a strength of 100 to 20 luma levels, so 25 gives 5. Below 5 the value is cut to 0, the
  // shift becomes 0 and the plane is left as it is.
  const int add = static_cast<int>(strength / 100.0 * 20.0);
  if (variant == kNormal) {
    ZLOGD(beauty::FaceProcessLog(), "DoLightening_WholeImage   nAddValueY=%d ", add);
  } else {
    ZLOGD(beauty::FaceProcessLog(), "nAddValueY=%d ", add);
  }
  // Samples about 50 columns whatever the width, using the same spacing for rows; a width of 1920
  // gives a step of 38.
  const int step = std::max(1, width / 50);
  long long sum = 0, count = 0;
  for (int y = 0; y < height; y += step) {
    for (int x = 0; x < width; x += step) {
      sum += luma[static_cast<size_t>(y) * width + x];
      ++count;
    }
  }
  // The first pixel is always sampled, so a non-empty plane has a count of at least 1.
  const int mean = static_cast<int>(sum / count);
  const int diff = m_nLogit100[std::min(mean + add, 255)] - m_nLogit100[mean];
  // Happens when add is 0, when the mean is already 255, or when the rounded curve is flat between
  // the two levels.
  if (diff <= 0) {
    ZLOGD(beauty::FaceProcessLog(), "nDiffY<=0");
    return 0;
  }
  unsigned char table[256];
  // Working out the curve once per byte value leaves a single lookup per pixel. m_nLogit100
  // already counts in table steps, so the values add up without scaling.
  for (int v = 0; v < 256; ++v) {
    table[v] = static_cast<unsigned char>(m_nSigmoid[m_nSigmoidCentre + diff + m_nLogit100[v]]);
  }
  if (variant == kNormal) {
    const size_t area = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < area; ++i) luma[i] = table[luma[i]];
    return 0;
  }
  QuarterRecord quarters[4];
  beauty::SplitIntoQuarters(luma, width, height, quarters);
  // The records and the lookup table live on this stack frame, so the workers must be finished
  // when ForkJoin returns.
  BrightRecord records[4];
  void* args[4];
  for (int i = 0; i < 4; ++i) {
    records[i] = {quarters[i], table};
    args[i] = &records[i];
  }
  beauty::ForkJoin(thread_func_bright, args, 4);
  return 0;
}

int CFaceBeauty::DoFaceSmoothing_YUV_BF_TEST_WholeImage(unsigned char* frame, int width, int height,
                                                        face_frame_metadata_t* faces, int strength,
                                                        int brighteningStrength, FACE_SMOOTH_MODE_t mode) {
  switch (m_nExecMode) {
    case BEAUTYSHOT_EXEC_MODE_NORMAL:
      return DoFaceSmoothing_YUV_BF_TEST_WholeImage_Normal(frame, width, height, faces, strength,
                                                           brighteningStrength, mode);
    case BEAUTYSHOT_EXEC_MODE_QE:
      return DoFaceSmoothing_YUV_BF_TEST_WholeImage_QE(frame, width, height, faces, strength,
                                                       brighteningStrength, mode);
    case BEAUTYSHOT_EXEC_MODE_QC:
      return DoFaceSmoothing_YUV_BF_TEST_WholeImage_QC(frame, width, height, faces, strength,
                                                       brighteningStrength, mode);
  }
  return 0;
}

// The face list, brightening strength and mode are ignored: the whole luma plane is smoothed,
// faces or not.
int CFaceBeauty::DoFaceSmoothing_YUV_BF_TEST_WholeImage_Normal(unsigned char* frame, int width, int height,
                                                               face_frame_metadata_t*, int strength, int,
                                                               FACE_SMOOTH_MODE_t) {
  ZLOGD(beauty::FaceProcessLog(),
        "DoFaceSmoothing_YUV_BF_TEST_WholeImage_Normal nStrength=%d  Tovar  0122_0400_4", strength);
  return SmoothWholeFrame(frame, width, height, strength, kNormal);
}

int CFaceBeauty::DoFaceSmoothing_YUV_BF_TEST_WholeImage_QE(unsigned char* frame, int width, int height,
                                                           face_frame_metadata_t*, int strength, int,
                                                           FACE_SMOOTH_MODE_t) {
  ZLOGD(beauty::FaceProcessLog(),
        "DoFaceSmoothing_YUV_BF_TEST_WholeImage_QE  nStrength=%d  Tovar  0122_0400_4", strength);
  return SmoothWholeFrame(frame, width, height, strength, kQE);
}

int CFaceBeauty::DoFaceSmoothing_YUV_BF_TEST_WholeImage_QC(unsigned char* frame, int width, int height,
                                                           face_frame_metadata_t*, int strength, int,
                                                           FACE_SMOOTH_MODE_t) {
  return SmoothWholeFrame(frame, width, height, strength, kQC);
}

// Samples a coarse grid from the luma, runs the bilateral filter with it, fills the uncovered
// edges and blends the filtered plane back over the luma. A strength of 0 after mapping returns 0
// before the frame is even checked.
int CFaceBeauty::SmoothWholeFrame(unsigned char* luma, int width, int height, int strength, int variant) {
  strength = beauty::SmoothStrength(strength);
  if (strength <= 0) return 0;
  if (!AcceptFrame(luma, width, height, "DoFaceSmoothing_YUV_BF_TEST_WholeImage")) return -1;
  if (width != m_nWidth || height != m_nHeight || m_ppFiltered == nullptr) {
    StoreSize(width, height);
    if (!MakeFilteredRows(width, height)) return -1;
  }
  const long long area = static_cast<long long>(width) * height;
  int ds;
  int gridWidth, gridHeight;
  // Sets the spacing of the grid samples. A 1280 x 720 frame gets 8 in QC, a 160 x 90 grid, and 4
  // in the other variants, a 320 x 180 grid. Up to 640 x 480 each pixel is sampled.
  if (variant == kQC) {
    if (area <= kWholeFrameFullResolutionArea) ds = 1;
    else if (area == kFullHdArea) ds = strength < 80 ? 12 : 8;
    else if (area > kFullHdArea) ds = 12;
    else ds = 8;
    // QC rounds up, so a partial cell at the edge still has a grid point. For a width of 1366 that
    // gives 171 columns at spacing 8, the last one sampled at column 1360 and so inside the frame.
    gridWidth = (width + ds - 1) / ds;
    gridHeight = (height + ds - 1) / ds;
  } else {
    ds = area <= kWholeFrameFullResolutionArea ? 1 : 4;
    // Rounds down here: a width of 1366 at spacing 4 gives 341 cells covering 1364 columns, and
    // the last two are filled in after filtering.
    gridWidth = width / ds;
    gridHeight = height / ds;
    ZLOGD(beauty::FaceProcessLog(), "nW=%d nH=%d  nDS_Size=%d", gridWidth, gridHeight, ds);
  }
  // The grid is kept between calls and remade when its dimensions change, for instance when
  // strength moves QC from spacing 12 to 8.
  if (gridWidth != m_nGridWidth || gridHeight != m_nGridHeight || m_ppGrid == nullptr) {
    if (!MakeGridRows(gridWidth, gridHeight)) return -1;
  }
  for (int i = 0; i < gridHeight; ++i) {
    const unsigned char* row = luma + static_cast<size_t>(i) * ds * width;
    for (int j = 0; j < gridWidth; ++j) m_ppGrid[i][j] = row[j * ds];
  }
  // The grid layout belongs to the variant that sampled it.
  const BEAUTYSHOT_EXEC_MODE_t filterMode = static_cast<BEAUTYSHOT_EXEC_MODE_t>(variant);
  // Init has to succeed before PerformFilter runs. A failure of either returns before the blend
  // below writes to the luma.
  if (m_bilateralFilter.Init(gridHeight, gridWidth, width, width, height, 0, 0, 8, filterMode) != 0 ||
      m_bilateralFilter.PerformFilter(m_ppFiltered, luma, m_ppGrid, 0.03f, 0.06f, ds) != 0) {
    ZLOGE(beauty::FaceProcessLog(), "whole-frame smoothing skipped: the bilateral filter failed");
    return -1;
  }
  // A grid of whole cells covers width - width % ds columns (Normal, QE); the
  // rest keep their own luma so the blend leaves them as they are.
  const int coveredWidth = variant == kQC ? width : gridWidth * ds;
  const int coveredHeight = variant == kQC ? height : gridHeight * ds;
  for (int y = 0; y < height; ++y) {
    // Rows below the covered area are copied whole, the others from coveredWidth on. In QC the
    // start equals the width, so nothing is copied.
    const int from = y < coveredHeight ? coveredWidth : 0;
    std::memcpy(m_ppFiltered[y] + from, luma + static_cast<size_t>(y) * width + from, width - from);
  }

  // QC stops at 90 percent of the filtered image, so strength 100 still keeps a little detail,
  // with k = 25. In the other variants strength 100 gives k = 0 and the filtered plane replaces
  // the luma.
  const float share = variant == kQC ? static_cast<float>(strength / 100.0 * 0.9)
                                     : static_cast<float>(strength / 100.0);
  const int k = BlendFactor(share);
  if (variant == kNormal) {
    for (int y = 0; y < height; ++y) {
      unsigned char* Y = luma + static_cast<size_t>(y) * width;
      const unsigned char* F = m_ppFiltered[y];
      // Keeps k/256 of the detail above the filtered value: with Y = 140, F = 120 and k = 128 the
      // result is 120 + 10 = 130.
      for (int x = 0; x < width; ++x) Y[x] = static_cast<unsigned char>(pixels::ClampByte(F[x] + ((k * (Y[x] - F[x])) >> 8)));
    }
    return 0;
  }
  int table[512];
  // Holds the same product as the Normal loop for each difference d - 256. The limit of 512 does
  // not alter the output, since F plus or minus 512 is beyond the byte range anyway, and it keeps
  // the entries within the worker's 16-bit lanes.
  for (int d = 0; d < 512; ++d) table[d] = std::min(512, std::max(-512, (k * (d - 256)) >> 8));
  QuarterRecord quarters[4];
  beauty::SplitIntoQuarters(luma, width, height, quarters);
  BlendRecord records[4];
  void* args[4];
  for (int i = 0; i < 4; ++i) {
    // The luma offset is reused for the filtered image, which requires its rows to be one
    // contiguous block with the same row width.
    const size_t offset = static_cast<size_t>(quarters[i].first - luma);
    records[i] = {quarters[i], m_ppFiltered[0] + offset, k, table};
    args[i] = &records[i];
  }
  beauty::ForkJoin(thread_func_blend, args, 4);
  return 0;
}
