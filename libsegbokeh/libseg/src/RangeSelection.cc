// The object's raw depth range at the region-of-interest point, decided the
// way the bokeh engine places its sharp band: the raw map at 640 x 360, the
// object mask of the nearest hill, the raw range around the point, a band on
// the 8-bit distance scale (widened off the mask) and back to raw values.
#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "SegCommon.h"
#include "clamp/clamp.h"

namespace {

using seg::Log;

constexpr int kGridW = 640;
constexpr int kGridH = 360;
// Both ends of the band are clamped to 0..255 on this scale, where a larger level is nearer.
constexpr int kLevelTop = 255;
constexpr int kOffMaskMinimumRange = 12;  // a half range of 11 or less off the mask
// Added after the minimum has been applied, so off the mask the half range is at least 12 + 15 =
// 27.
constexpr int kOffMaskWidening = 15;

}  // namespace

namespace seg {

// Each target pixel copies one source sample, so no depth is ever blended from two surfaces. The
// truncated index is capped at the last row or column in case float rounding reaches the size.
// From 720 to 360 rows the ratio is 2 and target row 5 reads source row 10. All sizes must be
// positive.
void ResampleNearest(const uint16_t* src, int srcW, int srcH, uint16_t* dst, int dstW, int dstH) {
  const float rowRatio = static_cast<float>(srcH) / static_cast<float>(dstH);
  const float colRatio = static_cast<float>(srcW) / static_cast<float>(dstW);
  for (int i = 0; i < dstH; ++i) {
    const int row = std::min(static_cast<int>(static_cast<float>(i) * rowRatio), srcH - 1);
    const uint16_t* in = src + static_cast<size_t>(row) * srcW;
    uint16_t* out = dst + static_cast<size_t>(i) * dstW;
    for (int j = 0; j < dstW; ++j) out[j] = in[std::min(static_cast<int>(static_cast<float>(j) * colRatio), srcW - 1)];
  }
}

// The centre is the truncated midpoint and the half range reaches the two ends. For 200 and 180
// this gives centre 190 and half range 10; off the mask that is raised to 12 and widened to 27.
ObjectBand ObjectBandOf(int disMax, int disMin, bool onMask) {
  const int depth2 = (disMax + disMin) / 2;
  ZLOGE(Log(), "[Dual] nObjectDetph2 = %d\n", depth2);
  ObjectBand band{std::min(depth2, kLevelTop), 0};
  // A midpoint truncated to 0 would lose the near end: for 1 and 0 the plain formula gives half
  // range 0, while this branch gives 1.
  if (band.depth == 0 && disMax != 0) {
    band.halfRange = disMax;
  } else if (band.depth == kLevelTop) {
    // With the centre capped at 255 only the lower side matters. For 300 and 240 the midpoint 270
    // becomes 255 and the half range 15, which puts the lower end back at 240.
    band.halfRange = kLevelTop - disMin;
  } else {
    band.halfRange = (disMax - disMin) / 2;
  }
  if (!onMask) {
    if (band.halfRange < kOffMaskMinimumRange) {
      ZLOGI(Log(), "[Dual]Not on the mask. Reset nRange to 12 from %d.\n", band.halfRange);
      band.halfRange = kOffMaskMinimumRange;
    }
    band.halfRange += kOffMaskWidening;
    ZLOGI(Log(), "[Dual][Mask]Not on a mask, enlarge a range delta %d\n", kOffMaskWidening);
  }
  return band;
}

}  // namespace seg

// Returns 1 with the band's raw ends in maxRaw and minRaw, or 0 when there is no result. The
// output pointers also go to the range search, so after a 0 the caller must not read them as a
// range. avgRaw is not adjusted to the band.
int CObjectSegment::RangeSelection(seg_input_data_t* input, int roiX, int roiY, int* maxRaw, int* minRaw,
                                   int* avgRaw) {
  if (!input || !input->rawDepth || !maxRaw || !minRaw || !avgRaw) return 0;
  std::vector<uint16_t> working;
  std::vector<uint16_t> grid;
  try {
    working.resize(seg::Pixels(m_width, m_height));
    grid.resize(seg::Pixels(kGridW, kGridH));
  } catch (const std::bad_alloc&) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    return 0;
  }
  // The grid is sampled from the working-size map, not straight from the raw map, so it holds only
  // samples that survived the first step.
  seg::ResampleNearest(input->rawDepth, m_rawWidth, m_rawHeight, working.data(), m_width, m_height);
  seg::ResampleNearest(working.data(), m_width, m_height, grid.data(), kGridW, kGridH);

  int x = 0;
  int y = 0;
  // Only the pair -1, -1 asks for the default point. Face and centre are in working coordinates
  // and are therefore scaled by m_width and m_height below.
  if (roiX == -1 && roiY == -1) {
    if (m_faces.faceNum > 0 && m_faces.faceInfo) {
      // The face rectangle may be the caller's: its centre is found wide.
      const int* r = m_faces.faceInfo[0].rect;
      x = clamp::Saturate<int>(int64_t{r[0]} + r[2] / 2);
      y = clamp::Saturate<int>(int64_t{r[1]} + r[3] / 2);
    } else {
      x = m_width / 2;
      y = m_height / 2;
    }
    x = static_cast<int>(static_cast<long long>(x) * kGridW / m_width);
    y = static_cast<int>(static_cast<long long>(y) * kGridH / m_height);
  } else {
    // A given point is in source image coordinates. Each axis falls back on the working size by
    // itself when the image or its size is absent.
    const int imageW = input->srcImage && input->srcImage->width > 0 ? input->srcImage->width : m_width;
    const int imageH = input->srcImage && input->srcImage->height > 0 ? input->srcImage->height : m_height;
    x = static_cast<int>(static_cast<long long>(roiX) * kGridW / imageW);
    y = static_cast<int>(static_cast<long long>(roiY) * kGridH / imageH);
  }
  ZLOGE(Log(), "[Dual][seg] bokehInRoiXY=%d,%d, bokehRoiXY=%d,%d\n", roiX, roiY, x, y);

  ResetDepthRangeState();
  uint8_t* raw = reinterpret_cast<uint8_t*>(grid.data());
  CreateObjMaskByRawDepthHistogram(raw, kGridW, kGridH, nullptr);
  int variance = 0;
  int maskCode = 0;
  GetObjectRangeByRawDepthMap(raw, x, y, kGridW, kGridH, avgRaw, maxRaw, minRaw, &variance, &maskCode);
  // Done before the variance test so that the masks are released on both ways out.
  ReleaseObjectMasks();
  if (variance == -1) {
    ZLOGI(Log(), "[Dual] Range selection variance is too big; cannot use range selection result\n");
    return 0;
  }

  int longest = 0;
  int nearest = 0;
  // The same two ends serve both directions, from raw to the 8-bit scale and back. Different ends
  // would shift the band.
  ProcessDepthMap(raw, kGridW, kGridH, &longest, &nearest);
  // The smaller disparity is the farther end.
  const int disMax = TransformRawDepth(*minRaw, longest, nearest);
  const int disMin = TransformRawDepth(*maxRaw, longest, nearest);
  ZLOGI(Log(), "[Dual] nDisMax=%d, nDisMin=%d, nLongest=%d, nNearest=%d \n", disMax, disMin, longest, nearest);
  const seg::ObjectBand band = seg::ObjectBandOf(disMax, disMin, maskCode != 0);
  const int nObjectDetph = band.depth;
  const int nRange = band.halfRange;
  // Centre plus or minus half range can leave the scale, for example 250 + 27 = 277, which becomes
  // 255. The upper level then yields the smaller raw value.
  const int upper = std::clamp(nObjectDetph + nRange, 0, kLevelTop);
  const int lower = std::clamp(nObjectDetph - nRange, 0, kLevelTop);
  *minRaw = TransformBokehDepth(upper, longest, nearest);
  *maxRaw = TransformBokehDepth(lower, longest, nearest);
  ZLOGI(Log(),
        "[Dual][seg] end of RangeSelection(): nObjectDetph=%d, nRange=%d, bokehMax/bokehMin=%d/%d, max/min=%d/%d \n",
        nObjectDetph, nRange, nObjectDetph + nRange, nObjectDetph - nRange, *maxRaw, *minRaw);
  return 1;
}
