// The depth range of the object under a focus point: raw statistics of a
// square window, refined from its eight neighbour windows when it is noisy or
// empty, widened to the first object when the point lies on the object mask.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "BokehCommon.h"

namespace {

constexpr int kWindowBins = 2048;
constexpr float kBoundShare = 0.92f;
constexpr int kMinWindowSamples = 200;
constexpr int kNoisyVariance = 200;
constexpr int kFarAverage = 80;

struct WindowStats {
  int count = 0;
  int avg = 0;
  int var = 0;
  int upper = 0;      // 92 % point from below
  int lower = 65535;  // 92 % point from above
  std::vector<int> hist = std::vector<int>(kWindowBins, 0);
};

// Statistics of the valid samples of rows top..bottom-1, columns left..right-1
// (clipped to the image).
WindowStats Measure(const uchar* raw, int w, int h, int left, int top, int right, int bottom) {
  WindowStats s;
  long long sum = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, h); ++y) {
    for (int x = std::max(left, 0); x < std::min(right, w); ++x) {
      const int v = bokeh::RawDepthAt(raw, static_cast<size_t>(y) * w + x);
      if (v == bokeh::kHole) continue;
      ++s.count;
      sum += v;
      ++s.hist[v];
    }
  }
  if (s.count == 0) return s;
  s.avg = static_cast<int>(sum / s.count);
  long long squares = 0;
  for (int v = 0; v < kWindowBins; ++v) squares += static_cast<long long>(s.hist[v]) * (v - s.avg) * (v - s.avg);
  s.var = static_cast<int>(squares / s.count);
  const float share = kBoundShare * static_cast<float>(s.count);
  int running = 0;
  for (int v = 0; v < kWindowBins; ++v) {
    running += s.hist[v];
    if (static_cast<float>(running) > share) {
      s.upper = v;
      break;
    }
  }
  running = 0;
  for (int v = kWindowBins - 1; v >= 0; --v) {
    running += s.hist[v];
    if (static_cast<float>(running) > share) {
      s.lower = v;
      break;
    }
  }
  return s;
}

int HalfWindow(int height) {
  if (height == 480) return 13;
  if (height == 720) return 20;
  return 10;
}

void SetRegion(Rect_Region_Info& r, int cx, int cy, int half) {
  r.nLeft = cx - half;
  r.nTop = cy - half;
  r.nRight = cx + half;
  r.nBottom = cy + half;
  r.nRoiWidth = 2 * half;
  r.nRoiHeight = 2 * half;
  r.nArea = 4 * half * half;
}

}  // namespace

void CObjectBokeh::GetObjectRangeByRawDepthMap(uchar* raw, int x, int y, int w, int h, int* avg, int* max, int* min,
                                               int* var, int* mask) {
  ZLOGI(bokeh::Log(),
        "[Dual][Bokeh] GetObjectRangeByRawDepthMap: pDepthMapBuf:%p, nFocusX=%d, nFocusY=%d, nImgWidth=%d, "
        "nImgHeight=%d\n",
        static_cast<void*>(raw), x, y, w, h);
  const int b = HalfWindow(h);
  WindowStats s = Measure(raw, w, h, x - b, y - b, x + b, y + b);
  if (s.count <= kMinWindowSamples) {
    s.avg = 0;
    s.var = -1;
  }
  *avg = s.avg;
  *max = s.upper;
  *min = s.lower;
  *var = s.var;
  ZLOGI(bokeh::Log(), "[Dual][Bokeh]Raw: avg(%d), var(%d), max(%d), min(%d), pt#(%d)\n", *avg, *var, *max, *min,
        s.count);
  const bool poor = s.count < kMinWindowSamples || s.var > kNoisyVariance;
  if (mObjRangeCheck && poor) {
    ZLOGI(bokeh::Log(), "[Dual][Bokeh] Trigger 3x3 square ROI +++\n");
    Rect_Region_Info region{};
    region.nCenterX = x;
    region.nCenterY = y;
    SetRegion(region, x, y, b);
    region.nImgWidth = w;
    region.nImgHeight = h;
    region.nAvg = s.avg;
    region.nMax = s.upper;
    region.nMin = s.lower;
    region.nVar = s.var;
    region.nPtNum = s.count;
    int t = OtsuAlgorithm_4_OnRawDepth(s.hist.data(), s.count, s.lower, s.upper, 1);
    if (t == -1) t = 0;
    if (t <= s.upper && t >= 0) {
      long long weighted = 0;
      long long counted = 0;
      for (int v = t; v <= s.upper && v < kWindowBins; ++v) {
        weighted += static_cast<long long>(v) * s.hist[v];
        counted += s.hist[v];
      }
      if (counted > 0) region.nAvg = static_cast<int>(weighted / counted);
    }
    ZLOGI(bokeh::Log(), "fgDepthAvg:%d, otsu:%d, min:%d, max:%d\n", region.nAvg, t, s.lower, s.upper);
    if (!GetObjectRangeBySquareROI(raw, region)) {
      ZLOGI(bokeh::Log(), "[Dual][Bokeh]+++ Trigger 3x3 square ROI again +++\n");
      SetRegion(region, x, y, 2 * b);
      GetObjectRangeBySquareROI(raw, region);
    }
    *avg = region.nAvg;
    *max = region.nMax;
    *min = region.nMin;
    *var = region.nVar;
    GetDepthRangeByObjDetection(x, y, *max, *min, *mask);
    if (*avg == 0 || *max == 0) {
      ZLOGI(bokeh::Log(), "[Dual][Bokeh]abnormal avg or max! Set variance as -1\n");
      *var = -1;
    }
    ZLOGI(bokeh::Log(), "[Dual][Bokeh]Refined: avg(%d), var(%d), max(%d), min(%d), pt#(%d)\n", *avg, *var, *max,
          *min, region.nPtNum);
  } else {
    GetDepthRangeByObjDetection(x, y, *max, *min, *mask);
    if (*avg == 0 || *max == 0) *var = -1;
  }
  ZLOGE(bokeh::Log(), "[Dual][Mask] end of GetObjectRangeByRawDepthMap(), max/avg/min=%d/%d/%d, var=%d, mask=%d \n",
        *max, *avg, *min, *var, *mask);
}

std::vector<Rect_Region_Info> CObjectBokeh::GetROINeighborRegions(const Rect_Region_Info& region) {
  std::vector<Rect_Region_Info> neighbours(8, Rect_Region_Info{});
  const int w = region.nRoiWidth;
  const int h = region.nRoiHeight;
  int k = 0;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (dx == 0 && dy == 0) continue;
      Rect_Region_Info& n = neighbours[k++];
      const int left = region.nLeft + dx * w;
      const int top = region.nTop + dy * h;
      const int right = region.nRight + dx * w;
      const int bottom = region.nBottom + dy * h;
      n.nRoiWidth = w;
      n.nRoiHeight = h;
      n.nImgWidth = region.nImgWidth;
      n.nImgHeight = region.nImgHeight;
      if (left > 0 && top > 0 && right < region.nImgWidth && bottom < region.nImgHeight) {
        n.nLeft = left;
        n.nTop = top;
        n.nRight = right;
        n.nBottom = bottom;
        n.nCenterX = left + w / 2;
        n.nCenterY = top + h / 2;
        n.nArea = region.nArea;
      }
    }
  }
  return neighbours;
}

int CObjectBokeh::GetObjectRangeBySquareROI(uchar* raw, Rect_Region_Info& region) {
  const int oldVar = region.nVar;
  const int oldCount = region.nPtNum;
  std::vector<Rect_Region_Info> neighbours = GetROINeighborRegions(region);
  for (Rect_Region_Info& n : neighbours) {
    if (n.nArea <= 0) continue;
    const int left = n.nCenterX - n.nRoiWidth / 2;
    const int top = n.nCenterY - n.nRoiHeight / 2;
    const WindowStats s =
        Measure(raw, n.nImgWidth, n.nImgHeight, left, top, left + n.nRoiWidth, top + n.nRoiHeight);
    n.nPtNum = s.count;
    if (s.count == 0) continue;
    n.nAvg = s.avg;
    n.nMax = s.upper;
    n.nMin = s.lower;
    n.nVar = s.var;
  }
  const int enough = static_cast<int>(0.5 * region.nRoiWidth * region.nRoiHeight);
  int minVar = -1, maxAvg = -1, minAvg = -1, minDiff = -1, maxDiff = -1;
  for (int k = 0; k < 8; ++k) {
    const Rect_Region_Info& n = neighbours[k];
    if (n.nPtNum <= enough || n.nVar >= kNoisyVariance) continue;
    if (n.nVar != 0 && (minVar < 0 || n.nVar < neighbours[minVar].nVar)) minVar = k;
    if (n.nAvg == 0) continue;
    const int diff = std::abs(n.nAvg - region.nAvg);
    if (maxAvg < 0 || n.nAvg > neighbours[maxAvg].nAvg) maxAvg = k;
    if (minAvg < 0 || n.nAvg < neighbours[minAvg].nAvg) minAvg = k;
    if (minDiff < 0 || diff < std::abs(neighbours[minDiff].nAvg - region.nAvg)) minDiff = k;
    if (maxDiff < 0 || diff > std::abs(neighbours[maxDiff].nAvg - region.nAvg)) maxDiff = k;
  }
  int chosen = -1;
  if (maxAvg >= 0 && minVar >= 0 && minDiff >= 0) {
    if (region.nAvg < kFarAverage) {
      chosen = maxAvg;
    } else {
      chosen = minVar == maxAvg ? minVar : minDiff;
    }
    const Rect_Region_Info& n = neighbours[chosen];
    region.nAvg = n.nAvg;
    region.nMax = n.nMax;
    region.nMin = n.nMin;
    region.nVar = n.nVar;
    region.nPtNum = n.nPtNum;
  }
  auto number = [](int k) { return k < 0 ? -1 : k + 1; };
  ZLOGI(bokeh::Log(), "min var:%d,max avg:%d,min avg:%d,min diff:%d,max diff:%d +++ Final decision:%d +++\n",
        number(minVar), number(maxAvg), number(minAvg), number(minDiff), number(maxDiff), number(chosen));
  return (region.nVar != oldVar || region.nPtNum != oldCount) ? 1 : 0;
}

void CObjectBokeh::GetDepthRangeByObjDetection(int x, int y, int& max, int& min, int& mask) {
  if (!mObjMaskImg) {
    ZLOGE(bokeh::Log(), "[Dual][Mask]Null mask!!");
    return;
  }
  ZLOGI(bokeh::Log(), "[Dual][Mask]orig max:%d, min:%d, mask:%d\n", max, min, mask);
  if (CheckInputXYonMask(x, y)) {
    if (max < m1stHillRightIdx) {
      max = m1stHillRightIdx;
      mask = 1;
    }
    if (min > m1stHillLeftIdx) {
      min = m1stHillLeftIdx;
      mask = 1;
    }
    ZLOGI(bokeh::Log(), "[Dual][Mask]1st object mateched, max:%d, min:%d, mask:%d\n", max, min, mask);
  } else {
    ZLOGI(bokeh::Log(), "[Dual][Mask]no mask matched, max:%d, min:%d, mask:%d\n", max, min, mask);
  }
}

void CObjectBokeh::GetDepthRangeByHistogram(int& avg, int& max, int& min, int& mask) {
  ZLOGI(bokeh::Log(), "[Dual][Hist]orig avg:%d, max:%d, min:%d\n", avg, max, min);
  if (mObjMaskImg && m1stHillLeftIdx < avg && avg < m1stHillRightIdx) {
    min = std::min(min, m1stHillLeftIdx);
    max = std::max(max, m1stHillRightIdx);
    mask = 2;
    ZLOGI(bokeh::Log(), "[Dual][Hist]avg located in 1st object, avg:%d, max:%d, min:%d, mask:%d\n", avg, max, min,
          mask);
  }
}

int CObjectBokeh::CheckInputXYonMask(int x, int y) {
  if (!mObjMaskImg) {
    ZLOGE(bokeh::Log(), "[Dual][Mask] CheckInputXYonMask(): Null mask!!");
    return 0;
  }
  // A point off the mask image is not on the mask.
  const bool inside = x >= 0 && y >= 0 && x < mObjMaskImg->width && y < mObjMaskImg->height;
  if (inside &&
      reinterpret_cast<const uchar*>(mObjMaskImg->imageData)[static_cast<size_t>(y) * mObjMaskImg->widthStep + x] ==
          255) {
    ZLOGI(bokeh::Log(), "[Dual][Mask] input (%d,%d) on mask\n", x, y);
    return 1;
  }
  ZLOGI(bokeh::Log(), "[Dual][Mask] input (%d,%d) not on mask\n", x, y);
  return 0;
}

int CObjectBokeh::GetInputXYRange(face_rect_data_t* /*faces*/, uchar* raw, CvSize size, bokeh_range_t* out, int x,
                                  int y, bool /*unused*/, bokeh_range_debug_t* dbg) {
  int avg = 0, max = 0, min = 0, var = 0, mask = 0;
  GetObjectRangeByRawDepthMap(raw, x, y, size.width, size.height, &avg, &max, &min, &var, &mask);
  if (var == -1) {
    out->nObjectDetph = -1;
    out->nRange = -1;
    return 0;
  }
  ZLOGI(bokeh::Log(), "[Dual][Bokeh] avg=%d, max=%d, min=%d, variance=%d, mask=%d\n", avg, max, min, var, mask);
  const int disMax = TransformRawDepth(min, nLongest, nNearest);
  const int disMin = TransformRawDepth(max, nLongest, nNearest);
  const int depth2 = (disMax + disMin) / 2;
  ZLOGE(bokeh::Log(), "[Dual][Bokeh] nObjectDetph2 = %d\n", depth2);
  ZLOGI(bokeh::Log(), "[Dual][Bokeh] nDisMax=%d, nDisMin=%d, nLongest=%d, nNearest=%d \n", disMax, disMin, nLongest,
        nNearest);
  const int objectDepth = std::min(depth2, 255);
  const int range = bokeh::SharpBandHalfRange(objectDepth, disMax, disMin, min, mask);
  ZLOGE(bokeh::Log(), "[Dual][Bokeh] Final nObjectDetph = %d, nRange = %d\n", objectDepth, range);
  out->nObjectDetph = objectDepth;
  out->nRange = range;
  if (dbg) {
    dbg->nDisMax = disMax;
    dbg->nDisMin = disMin;
    dbg->nAvg = avg;
    dbg->nMax = max;
    dbg->nMin = min;
    dbg->nVariance = var;
    dbg->nMask = mask;
  }
  return 1;
}

namespace bokeh {

int SharpBandHalfRange(int objectDepth, int far, int near, int rawMin, int mask) {
  int range = 0;
  if (objectDepth == 0 && far != 0) {
    range = far;
  } else if (objectDepth == 255) {
    range = 255 - near;
  } else {
    range = (far - near) / 2;
  }
  const int minimum = MinimumHalfRange(rawMin);
  if (range < minimum) {
    ZLOGI(Log(), "[Dual][Range]Reset nRange from %d to %d for depth min %d.\n", range, minimum, rawMin);
    range = minimum;
  } else {
    ZLOGI(Log(), "[Dual][Range]nRange %d larger than min_range %d for depth min %d.\n", range, minimum, rawMin);
  }
  if (mask == 0 || mask == 2) {
    range += kRangeWidening;
    ZLOGI(Log(), "[Dual][Range]enlarge a range delta(%d) for mask %d\n", kRangeWidening, mask);
  } else {
    ZLOGI(Log(), "[Dual][Range]no range change for mask %d\n", mask);
  }
  return range;
}

}  // namespace bokeh
