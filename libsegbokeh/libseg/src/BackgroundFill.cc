// Depth for the background's holes: one fused depth per watershed region from
// its own and its neighbours' dominant depths, and the background fill that
// uses it after a block-median pass.
#include <algorithm>
#include <new>
#include <vector>

#include "SegCommon.h"

namespace {

using seg::Log;

// Depths 1 to 1023 are counted; 0 stands for a hole and larger values fall outside the histogram,
// so both are skipped.
constexpr int kHistBins = 1024;
constexpr int kLargeRegion = 3000;      // a neighbour above this many pixels is large
constexpr int kSmallRegionMax = 2999;   // regions up to this many pixels follow a large neighbour
constexpr float kMinValidShare = 0.2f;
constexpr float kFarthestShare = 0.05f;
constexpr float kSparseHoleShare = 0.2f;
constexpr int kFewHoles = 1499;

}  // namespace

// Three passes: the most frequent depth of each region, an average with its neighbours, then small
// regions overwritten from one neighbour. A result can stay 0, which BackgroundHoleFill takes as
// no depth found. The caller passes regionNum zeroed entries, because entries that are not written
// keep what they held.
void CObjectSegment::NeightborRegionDepthFusion(uint16_t* depth, uint32_t* fused) {
  const int n = m_regionList.regionNum;
  if (!depth || !fused || n <= 0 || !m_regionList.regionInfo) return;
  std::vector<uint32_t> hist, dominant, copy;
  try {
    hist.assign(kHistBins, 0);
  } catch (const std::bad_alloc&) {
    ZLOGE(Log(), "[Dual][BackgroundHoleFill]: depthHist Alocate Memory Fail \n");
    return;
  }
  try {
    dominant.assign(n, 0);
  } catch (const std::bad_alloc&) {
    ZLOGE(Log(), "[Dual][BackgroundHoleFill]: maxProb_tmp Allocate Memory Fail!\n");
    return;
  }
  const REGION_Info_t* r = m_regionList.regionInfo;
  for (int i = 0; i < n; ++i) {
    if (r[i].pixels.empty()) continue;
    std::fill(hist.begin(), hist.end(), 0);
    for (const CvPoint& p : r[i].pixels) {
      if (!seg::InImage(p, m_width, m_height)) continue;
      const int v = depth[static_cast<size_t>(p.y) * m_width + p.x];
      if (v >= 1 && v < kHistBins) hist[v]++;
    }
    uint32_t best = 0;
    // The strict comparison from the low end gives ties to the smaller depth: equal counts at 300
    // and 700 yield 300. A region without a countable depth keeps 0.
    for (int v = 1; v < kHistBins; ++v)
      if (hist[v] > best) {
        best = hist[v];
        dominant[i] = static_cast<uint32_t>(v);
      }
  }
  // A region with a single neighbour copies that neighbour's fused depth, so it waits until the
  // regions with several neighbours have theirs.
  std::vector<int> pending;
  for (int i = 0; i < n; ++i) {
    const std::vector<int>& nb = r[i].neighbors;
    if (nb.empty()) {
      fused[i] = dominant[i];
    } else if (nb.size() == 1) {
      pending.push_back(i);
    } else {
      // Human neighbours stay out of the average, and a neighbour without depth adds to neither
      // sum nor count. With own depth 400 and neighbours 500, 0 and 600 the result is (1100 + 400)
      // / 3 = 500; with own depth 0 it is 1100 / 2 = 550. A nonzero sum implies a nonzero count.
      uint32_t sum = 0, count = 0;
      for (int j : nb) {
        if (j < 0 || j >= n || r[j].regionType == REGION_TYPE_HUMAN) continue;
        sum += dominant[j];
        if (dominant[j]) ++count;
      }
      const uint32_t own = dominant[i];
      if (own)
        fused[i] = sum ? (sum + own) / (count + 1) : own;
      else
        fused[i] = sum ? sum / count : 0;
    }
  }
  for (int i : pending) {
    const int j = r[i].neighbors[0];
    if (j >= 0 && j < n) fused[i] = fused[j];
  }
  // The small-region pass reads fused and writes copy, so the values it spreads are those from
  // before the pass, whatever the index order. If the allocation fails, fused still holds the
  // averaged depths.
  try {
    copy.assign(fused, fused + n);
  } catch (const std::bad_alloc&) {
    ZLOGE(Log(), "[Dual][BackgroundHoleFill]: refine_AvgNB_local Allocate Memory Fail!\n");
    return;
  }
  for (int i = 0; i < n; ++i) {
    if (r[i].regionType == REGION_TYPE_HUMAN || r[i].pixelNum > kSmallRegionMax || r[i].neighbors.empty()) continue;
    int source = -1;
    // The first large non-human neighbour in list order is taken, not the largest one. Without
    // any, the first neighbour serves, whatever its size or type.
    for (int j : r[i].neighbors)
      if (j >= 0 && j < n && r[j].pixelNum > kLargeRegion && r[j].regionType != REGION_TYPE_HUMAN) {
        source = j;
        break;
      }
    if (source < 0) source = r[i].neighbors[0];
    if (source >= 0 && source < n) copy[i] = fused[source];
  }
  std::copy(copy.begin(), copy.end(), fused);
}

// A nonzero objMask pixel belongs to the object; background pixels with depth 0 are the holes. The
// depth is filled in place, while the block scan works on the copy in refined, so the region means
// written to depth do not feed back into the fusion.
void CObjectSegment::BackgroundHoleFill(uint8_t* objMask) {
  if (!objMask || !m_raw_depth_SDE2 || !m_imgRegionIdx || !m_regionList.regionInfo) return;
  const double start = seg::NowMs();
  const size_t pixels = seg::Pixels(m_width, m_height);
  uint16_t* depth = m_raw_depth_SDE2;
  std::vector<uint16_t> refined;
  try {
    refined.assign(depth, depth + pixels);
  } catch (const std::bad_alloc&) {
    ZLOGE(Log(), "[Dual][BackgroundHoleFill]: m_raw_depth_SDE2_refine_by_region Allocate Memory Fail.\n");
    return;
  }
  const int regions = m_regionList.regionNum;
  std::vector<std::vector<CvPoint>> holes(regions);
  long background = 0, holeCount = 0;
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x) {
      const size_t i = static_cast<size_t>(y) * m_width + x;
      if (objMask[i]) continue;
      ++background;
      if (depth[i]) continue;
      ++holeCount;
      const int label = m_imgRegionIdx[i];
      if (label >= 0 && label < regions) holes[label].push_back(cvPoint(x, y));
    }
  if (holeCount == 0) {
    ZLOGI(Log(), "[Dual][BackgroundHoleFill]: No Background Depth Hole! RETURN! \n");
    return;
  }
  // At least one hole was counted, so background is above 0 and the division is defined. With
  // 85000 holes in 100000 background pixels valid is 0.15, which selects the farthest-depth fill.
  const float valid = 1.0f - static_cast<float>(holeCount) / static_cast<float>(background);
  if (valid < kMinValidShare) {
    ZLOGI(Log(), "[Dual][BackgroundHoleFill]: Background Valid Depth Ratio = %f < %f is too low, Filling with Farthest Depth \n",
          valid, kMinValidShare);
    std::vector<uint32_t> hist;
    try {
      hist.assign(kHistBins, 0);
    } catch (const std::bad_alloc&) {
      ZLOGE(Log(), "[Dual][BackgroundHoleFill]: rawdepthHist Allocate Memory Fail.\n");
      return;
    }
    long n = 0;
    for (size_t i = 0; i < pixels; ++i)
      if (depth[i] && depth[i] < kHistBins) {
        hist[depth[i]]++;
        ++n;
      }
    int farthest = 0;
    long sum = 0;
    // Summing down from the largest depth stops at the first bin that lifts the total above 5
    // percent: with 1000 counted pixels, the bin of the 51st farthest. A few extreme values
    // therefore don't decide the fill.
    for (int v = kHistBins - 1; v >= 0 && n > 0; --v) {
      sum += hist[v];
      if (static_cast<float>(sum) / static_cast<float>(n) > kFarthestShare) {
        farthest = v;
        break;
      }
    }
    // This branch ignores objMask: zero depths inside the object are filled too.
    for (size_t i = 0; i < pixels; ++i)
      if (!depth[i]) depth[i] = static_cast<uint16_t>(farthest);
  } else {
    std::vector<uint32_t> fused;
    std::vector<CvPoint> leftover;
    try {
      fused.assign(regions, 0);
    } catch (const std::bad_alloc&) {
      ZLOGE(Log(), "[Dual][BackgroundHoleFill]: refine_AvgNB Allocate Memory Fail!\n");
      return;
    }
    MultiScaledBlockScan(objMask, refined.data());
    for (int k = 0; k < regions; ++k) {
      const std::vector<CvPoint>& list = holes[k];
      if (list.empty()) continue;
      const float share = static_cast<float>(list.size()) / static_cast<float>(std::max(1, m_regionList.regionInfo[k].pixelNum));
      // A region of 10000 pixels with 1800 holes passes by share (0.18), one of 5000 with 1400
      // holes by count. One of 5000 with 1600 holes (0.32) fails both and waits for the fused
      // depth below.
      if (!(share > 0 && (share < kSparseHoleShare || static_cast<int>(list.size()) <= kFewHoles))) continue;
      float sum = 0;
      int count = 0;
      for (const CvPoint& p : list) {
        const int v = refined[static_cast<size_t>(p.y) * m_width + p.x];
        if (v) {
          sum += v;
          ++count;
        }
      }
      // A mean of 0 leaves the pixels as holes, so the fused depth and then the neighbour search
      // still get to them.
      const uint16_t mean = count ? static_cast<uint16_t>(sum / count) : 0;
      for (const CvPoint& p : list) depth[static_cast<size_t>(p.y) * m_width + p.x] = mean;
    }
    NeightborRegionDepthFusion(refined.data(), fused.data());
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x) {
        const size_t i = static_cast<size_t>(y) * m_width + x;
        if (depth[i] || objMask[i]) continue;
        const int label = m_imgRegionIdx[i];
        const uint32_t value = label >= 0 && label < regions ? fused[label] : 0;
        if (value)
          depth[i] = static_cast<uint16_t>(value);
        else
          leftover.push_back(cvPoint(x, y));
      }
    if (!leftover.empty()) FinalHoleFill_NBsearch(objMask, fused.data(), leftover);
  }
  if (m_faceHoleFill && m_ori_raw_depth_SDE2)
    for (size_t i = 0; i < pixels; ++i)
      if (!objMask[i] && depth[i] < m_ori_raw_depth_SDE2[i]) depth[i] = m_ori_raw_depth_SDE2[i];
  // At the listed pixels the filled and the original depth are averaged: 600 and 500 give 550. The
  // sum is formed in int, so it can't wrap at 16 bits.
  if (m_ori_raw_depth_SDE2)
    for (int i : m_vecHoleInOriginalROI)
      if (i >= 0 && static_cast<size_t>(i) < pixels)
        depth[i] = static_cast<uint16_t>((depth[i] + m_ori_raw_depth_SDE2[i]) >> 1);
  m_backgroundFillCalls++;
  m_backgroundFillMs += seg::NowMs() - start;
}
