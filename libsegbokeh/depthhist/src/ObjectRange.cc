// The depth range of the object under a point: raw statistics of a square
// window, refined from its eight neighbour windows when it is noisy or empty,
// widened to the first object when the point lies on the object mask; and the
// point of the nearest depth band without a refocus.
#include "depthhist/ObjectRange.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "cvext/LibraryLog.h"
#include "depthhist/ContourTools.h"

namespace depthhist {
namespace {

// A bound is the first bin where the running count exceeds this share. With 1000 samples the limit
// is 920, so upper is the bin of the 921st sample from below and lower that of the 921st from
// above, which is the 80th from below. Stray samples at either end are cut off this way.
constexpr float kBoundShare = 0.92f;
constexpr int kMinWindowSamples = 200;
constexpr int kNoisyVariance = 200;
constexpr int kFarAverage = 80;
constexpr float kSpanShare = 0.95f;


// An empty window keeps the inverted defaults, upper 0 and lower 65535, with avg 0. Callers
// therefore have to look at count or avg before they use the bounds as a range.
struct WindowStats {
  int count = 0;
  int avg = 0;
  int var = 0;
  int upper = 0;      // 92 % point from below
  int lower = 65535;  // 92 % point from above
  bool invalid = false;  // a sample above 1023 was met (and skipped)
  std::vector<int> hist = std::vector<int>(kOtsuBins, 0);
};

// Statistics of the valid samples of rows top..bottom-1, columns left..right-1
// (clipped to the image).
WindowStats Measure(const Profile& p, const uint8_t* raw, int w, int h, int left, int top, int right, int bottom) {
  WindowStats s;
  long long sum = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, h); ++y) {
    for (int x = std::max(left, 0); x < std::min(right, w); ++x) {
      const int v = RawSample(p, raw, static_cast<size_t>(y) * w + x);
      // Holes and larger values must be dropped before hist is indexed, and they stay out of
      // count. Only values above kHole set invalid, so an ordinary hole does not mark the window.
      if (v >= kHole) {
        s.invalid = s.invalid || v > kHole;
        continue;
      }
      ++s.count;
      sum += v;
      ++s.hist[v];
    }
  }
  if (s.count == 0) return s;
  s.avg = static_cast<int>(sum / s.count);
  long long squares = 0;
  // The variance is taken from the histogram around the already truncated average, which saves a
  // second pass over the pixels. The products are 64-bit because a squared distance times a bin
  // count can outgrow an int.
  for (int v = 0; v < kOtsuBins; ++v) squares += static_cast<long long>(s.hist[v]) * (v - s.avg) * (v - s.avg);
  s.var = static_cast<int>(squares / s.count);
  const float share = kBoundShare * static_cast<float>(s.count);
  int running = 0;
  for (int v = 0; v < kOtsuBins; ++v) {
    running += s.hist[v];
    if (static_cast<float>(running) > share) {
      s.upper = v;
      break;
    }
  }
  running = 0;
  for (int v = kOtsuBins - 1; v >= 0; --v) {
    running += s.hist[v];
    if (static_cast<float>(running) > share) {
      s.lower = v;
      break;
    }
  }
  return s;
}

// Half the side of the square window, chosen by the height of the depth map. Since the right and
// bottom edges are exclusive, 13 gives 26 x 26 = 676 samples, 20 gives 1600 and 10 gives 400 when
// nothing is clipped or missing.
int HalfWindow(int height) {
  if (height == 480) return 13;
  if (height == 720) return 20;
  return 10;
}
// Changes only the square and its sizes. The centre and the statistics stay, so the second attempt
// with a doubled window still compares its neighbours with the average of the first window.
void SetRegion(Rect_Region_Info& r, int cx, int cy, int half) {
  r.nLeft = cx - half;
  r.nTop = cy - half;
  r.nRight = cx + half;
  r.nBottom = cy + half;
  r.nRoiWidth = 2 * half;
  r.nRoiHeight = 2 * half;
  r.nArea = 4 * half * half;
}

bool OnMask(const IplImage* mask, int x, int y) {
  return mask && x >= 0 && y >= 0 && x < mask->width && y < mask->height &&
         reinterpret_cast<const uint8_t*>(mask->imageData)[static_cast<size_t>(y) * mask->widthStep + x] == 255;
}

// Histogram of the valid samples inside [lo, hi]; returns their count.
int BandHistogram(const Profile& p, const uint8_t* raw, size_t samples, int lo, int hi, std::vector<int>& hist) {
  std::fill(hist.begin(), hist.end(), 0);
  int count = 0;
  for (size_t i = 0; i < samples; ++i) {
    const int v = RawSample(p, raw, i);
    if (v >= kHole || v < lo || v > hi) continue;
    ++hist[v];
    ++count;
  }
  return count;
}

// The 5 % and 95 % points of the band's samples; a bound never reached stays.
void SpanOfBand(const std::vector<int>& hist, int count, int& lo, int& hi) {
  const float share = kSpanShare * static_cast<float>(count);
  long long running = 0;
  for (int k = 0; k < kOtsuBins; ++k) {
    running += hist[k];
    if (static_cast<float>(running) > share) {
      hi = k;
      break;
    }
  }
  running = 0;
  for (int k = kOtsuBins - 1; k >= 0; --k) {
    running += hist[k];
    if (static_cast<float>(running) > share) {
      lo = k;
      break;
    }
  }
}

}  // namespace

// The window is measured first, then refined from its neighbours if it is poor and the check is
// on, and last widened by the object mask. A var of -1 tells the caller that there is no usable
// depth, even though max and min may hold values. The mask output is only ever set to 1 here and
// is also read for the log, so the caller must initialise it.
void GetObjectRangeByRawDepthMap(const Profile& p, RangeState& st, const uint8_t* raw, int x, int y, int w, int h,
                                 int* avg, int* max, int* min, int* var, int* mask) {
  Say(p.rangeStart, static_cast<const void*>(raw), x, y, w, h);
  const int b = HalfWindow(h);
  WindowStats s = Measure(p, raw, w, h, x - b, y - b, x + b, y + b);
  if (s.count <= kMinWindowSamples) {
    s.avg = 0;
    s.var = -1;
  }
  *avg = s.avg;
  *max = s.upper;
  *min = s.lower;
  *var = s.var;
  Say(p.rangeRaw, *avg, *var, *max, *min, s.count);
  // The count needs its own test because a sparse window has just had its variance set to -1,
  // which would pass as quiet.
  const bool poor = s.count < kMinWindowSamples || s.var > kNoisyVariance;
  if (st.objRangeCheck && poor) {
    Say(p.rangeTrigger);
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
    // Recomputes the average from the bins between the Otsu threshold and the upper bound, so that
    // background in a mixed window does not pull it down. With no threshold, t becomes 0 and all
    // bins up to the upper bound count. An empty window has nothing to weigh and keeps the average
    // 0. The neighbour choice compares against this average.
    int t = OtsuAlgorithm_4_OnRawDepth(s.hist.data(), s.count, s.lower, s.upper, 1);
    if (t == -1) t = 0;
    if (t <= s.upper && t >= 0) {
      long long weighted = 0;
      long long counted = 0;
      for (int v = t; v <= s.upper && v < kOtsuBins; ++v) {
        weighted += static_cast<long long>(v) * s.hist[v];
        counted += s.hist[v];
      }
      if (counted > 0) region.nAvg = static_cast<int>(weighted / counted);
    }
    ZLOGI(cvext::LibraryLog(), "fgDepthAvg:%d, otsu:%d, min:%d, max:%d\n", region.nAvg, t, s.lower, s.upper);
    // A result of 0 leads to one more attempt with windows twice as wide, for example 52 instead
    // of 26 pixels on a 480-row map. If that finds nothing either, region still holds the values
    // of the original window.
    if (!GetObjectRangeBySquareROI(p, st, raw, region)) {
      Say(p.rangeTriggerAgain);
      SetRegion(region, x, y, 2 * b);
      GetObjectRangeBySquareROI(p, st, raw, region);
    }
    *avg = region.nAvg;
    *max = region.nMax;
    *min = region.nMin;
    *var = region.nVar;
    GetDepthRangeByObjDetection(st, x, y, *max, *min, *mask);
    if (*avg == 0 || *max == 0) {
      Say(p.rangeAbnormal);
      *var = -1;
    }
    Say(p.rangeRefined, *avg, *var, *max, *min, region.nPtNum);
  } else {
    GetDepthRangeByObjDetection(st, x, y, *max, *min, *mask);
    if (*avg == 0 || *max == 0) *var = -1;
  }
  Say(p.rangeEnd, *max, *avg, *min, *var, *mask);
}

// Returns the eight equally large squares around the region, row by row from the top left. A
// square that touches or crosses the image border stays zeroed, and its nArea of 0 tells the
// caller to skip it. For a region spanning columns 87 to 113, the left neighbour spans 61 to 87,
// and as right edges are exclusive they share no pixel.
std::vector<Rect_Region_Info> GetROINeighborRegions(const Rect_Region_Info& region) {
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

// Replaces the region's statistics with those of one suitable neighbour, leaving its position
// alone. The result is 1 when the variance or the sample count changed; average and bounds are not
// compared.
int GetObjectRangeBySquareROI(const Profile& p, RangeState& st, const uint8_t* raw, Rect_Region_Info& region) {
  const auto start = std::chrono::steady_clock::now();
  const int oldVar = region.nVar;
  const int oldCount = region.nPtNum;
  std::vector<Rect_Region_Info> neighbours = GetROINeighborRegions(region);
  for (Rect_Region_Info& n : neighbours) {
    if (n.nArea <= 0) continue;
    const int left = n.nCenterX - n.nRoiWidth / 2;
    const int top = n.nCenterY - n.nRoiHeight / 2;
    const WindowStats s =
        Measure(p, raw, n.nImgWidth, n.nImgHeight, left, top, left + n.nRoiWidth, top + n.nRoiHeight);
    // The message text doubles as a switch: a profile that has it gives up at the first neighbour
    // with an invalid sample, leaving region untouched and the call uncounted. Without it, such
    // samples are merely left out of the statistics.
    if (s.invalid && p.squareInvalidSample.text) {
      Say(p.squareInvalidSample);
      return 0;
    }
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
    // A candidate needs more than half its window filled, over 338 samples for a 26-pixel square,
    // and a low variance. The strict comparisons below keep the earlier neighbour on a tie. A
    // variance of 0 cannot win minVar, so if all candidates are perfectly flat nothing is chosen.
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
    // A far or empty centre takes the neighbour with the highest average. Otherwise the closest
    // average wins, unless the steadiest neighbour is also the highest. With a centre of 300 and
    // neighbours of 310 (variance 50) and 500 (variance 20), 500 is chosen; with the variances
    // swapped it is 310.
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
  ZLOGI(cvext::LibraryLog(), "min var:%d,max avg:%d,min avg:%d,min diff:%d,max diff:%d +++ Final decision:%d +++\n",
        number(minVar), number(maxAvg), number(minAvg), number(minDiff), number(maxDiff), number(chosen));
  if (st.squareRoiCalls && st.squareRoiMs) {
    ++*st.squareRoiCalls;
    *st.squareRoiMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  return (region.nVar != oldVar || region.nPtNum != oldCount) ? 1 : 0;
}

// Only widens the range: 250 to 300 with a hill of 200 to 400 becomes 200 to 400 and sets mask to
// 1. A range that already encloses the hill leaves mask alone. The second mask affects nothing but
// the log.
void GetDepthRangeByObjDetection(RangeState& st, int x, int y, int& max, int& min, int& mask) {
  if (!st.objMask) {
    ZLOGE(cvext::LibraryLog(), "[Dual][Mask]Null mask!!");
    return;
  }
  ZLOGI(cvext::LibraryLog(), "[Dual][Mask]orig max:%d, min:%d, mask:%d\n", max, min, mask);
  if (CheckInputXYonMask(st, x, y)) {
    if (max < st.hill1Right) {
      max = st.hill1Right;
      mask = 1;
    }
    if (min > st.hill1Left) {
      min = st.hill1Left;
      mask = 1;
    }
    ZLOGI(cvext::LibraryLog(), "[Dual][Mask]1st object mateched, max:%d, min:%d, mask:%d\n", max, min, mask);
  } else if (!OnMask(st.secondMask, x, y)) {
    ZLOGI(cvext::LibraryLog(), "[Dual][Mask]no mask matched, max:%d, min:%d, mask:%d\n", max, min, mask);
  }
}

int CheckInputXYonMask(const RangeState& st, int x, int y) {
  if (!st.objMask) {
    ZLOGE(cvext::LibraryLog(), "[Dual][Mask] CheckInputXYonMask(): Null mask!!");
    return 0;
  }
  // A point off the mask image is not on the mask.
  const bool inside = x >= 0 && y >= 0 && x < st.objMask->width && y < st.objMask->height;
  if (inside &&
      reinterpret_cast<const uint8_t*>(st.objMask->imageData)[static_cast<size_t>(y) * st.objMask->widthStep + x] ==
          255) {
    ZLOGI(cvext::LibraryLog(), "[Dual][Mask] input (%d,%d) on mask\n", x, y);
    return 1;
  }
  ZLOGI(cvext::LibraryLog(), "[Dual][Mask] input (%d,%d) not on mask\n", x, y);
  return 0;
}


// Runs nIter + 1 passes, so 0 still gives one. When there is no depth or no image, x and y keep
// the caller's values.
void RefineROIbyNoRefocus(const Profile& p, const uint8_t* raw, int w, int h, int& x, int& y, int nIter) {
  if (!raw || w <= 0 || h <= 0) {
    ZLOGE(cvext::LibraryLog(), "[Dual][Bokeh] RefineROIbyNoRefocus: no depth\n");
    return;
  }
  const size_t samples = static_cast<size_t>(w) * h;
  std::vector<int> hist(kOtsuBins);
  int lo = 0;
  int hi = kOtsuBins - 1;
  for (int pass = 0; pass <= nIter; ++pass) {
    const int count = BandHistogram(p, raw, samples, lo, hi, hist);
    if (pass == 0) {
      // The first pass trims both ends, but its threshold search still uses the histogram of the
      // full range. Later passes recount inside the band; from then on hi is fixed and only lo
      // moves, to each threshold found.
      SpanOfBand(hist, count, lo, hi);
      Say(p.refineBefore0, hi, lo, -1);
    }
    Say(p.refineBefore, hi, lo, -1);
    const int t = OtsuAlgorithm_4_OnRawDepth(hist.data(), count, lo, hi, 1);
    if (t != -1) lo = t;
    Say(p.refineAfter, hi, lo, t);
  }
  const auto start = std::chrono::steady_clock::now();
  // Rows exactly w bytes apart, as the point search reads them.
  std::vector<uint8_t> band(samples);
  IplImage* image = cvCreateImageHeader(cvSize(w, h), IPL_DEPTH_8U, 1);
  if (!image) {
    Say(p.refineNoImage);
    return;
  }
  // The header borrows the vector's memory, so band must outlive it, and only the header may be
  // released at the end.
  cvSetData(image, band.data(), w);
  for (size_t i = 0; i < samples; ++i) {
    const int v = RawSample(p, raw, i);
    band[i] = v < kHole && v >= lo && v <= hi ? 255 : 0;
  }
  FilterMaxContourByCV(p, image);
  GetMaxComponentXYByCV(p, image, &x, &y, w, h);
  cvReleaseImageHeader(&image);
  Say(p.refineTime, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

}  // namespace depthhist
