// Holes (working depth 0) of the working depth map: filled by region averages,
// by a block median on seven scales, by a search through neighbouring regions,
// and the write-back of the working map as raw samples.
#include <cvbridge/cvbridge.h>
#include <debugfile/debugfile.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <platform/root_path.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "SegCommon.h"
#include "bytes/bytes.h"

namespace {

using seg::Log;

constexpr int kHoleFillHistBins = 1024;
constexpr int kScales = 7;
// Block sizes at 1280 x 720, scaled to the working size.
constexpr int kBlockSizes[kScales][2] = {{16, 8}, {32, 16}, {64, 30}, {128, 60}, {256, 120}, {640, 240}, {640, 360}};
// Measured against the nominal block area: a 16 x 8 block has 128 pixels and needs 26 with depth.
constexpr double kBlockShare = 0.2;
// Together with the neighbour limit below this bounds the region search, which has to end even
// when regions list each other as neighbours.
constexpr int kMaxSearchLevel = 2;
constexpr int kMaxSearchNeighbours = 19;
constexpr double kBlendColour = 0.4, kBlendPhoto = 0.6;

// The smallest depth d >= 1 whose cumulative count exceeds n / 2; 1023 when
// none does (also for an empty histogram).
int BlockMedian(const std::vector<uint32_t>& hist, uint32_t n) {
  // For n = 5 the halved count is 2, so the third smallest depth is returned. Bin 0 is skipped
  // because depth 0 means a hole, and callers can therefore use 0 for "no median".
  uint64_t cumulative = 0;
  for (int d = 1; d < kHoleFillHistBins; ++d) {
    cumulative += hist[d];
    if (cumulative > (n >> 1)) return d;
  }
  return seg::kMaxDepth;
}

}  // namespace

// Inverts the working scale back to raw and stores the low byte first. Depth 700 becomes 323,
// written as 0x43, 0x01; a remaining hole becomes 1023. The target needs two bytes per pixel and
// depths must not exceed 1023.
int CObjectSegment::FillHoleOnRawDepthMap(uint8_t* dst, uint16_t* depth) {
  if (!dst || !depth) return 0;
  for (size_t i = 0; i < seg::Pixels(m_width, m_height); ++i) {
    const int raw = seg::kMaxDepth - depth[i];
    dst[2 * i] = static_cast<uint8_t>(raw & 0xFF);
    dst[2 * i + 1] = static_cast<uint8_t>((raw >> 8) & 0xFF);
  }
  return 0;
}

// Fills only pixels that are still 0, so measured depths stay. The sum field is read as an
// average, the way ReCalculateRegionAveInfo leaves it, so the averages must be settled before this
// runs. Label 0 is passed over.
void CObjectSegment::RefineDepthMapByRegionList(REGION_List_t* list) {
  if (!list || !list->regionInfo || !m_raw_depth_SDE2) return;
  for (int k = 1; k < list->regionNum; ++k) {
    const REGION_Info_t& region = list->regionInfo[k];
    if (!region.bValidDepth) continue;
    for (const CvPoint& p : region.pixels) {
      if (p.x < 0 || p.y < 0 || p.x >= m_width || p.y >= m_height) continue;
      uint16_t& v = m_raw_depth_SDE2[static_cast<size_t>(p.y) * m_width + p.x];
      if (v == 0) v = static_cast<uint16_t>(region.depthStat.sum);
    }
  }
}

// Widens the holes: pixels with depth that lie close to a hole lose it, and the others keep their
// value. The erosion works on a yes/no mask because eroding the depths themselves would replace
// them by neighbouring minima.
void CObjectSegment::ErodeRawDepthMap(uint16_t* depth, int kernel) {
  if (!depth) return;
  cv::Mat mask;
  try {
    mask.create(m_height, m_width, CV_8UC1);
  } catch (const std::exception&) {
    ZLOGE(Log(), "[Dual] allocate buffer failed!");
    return;
  }
  for (size_t i = 0; i < seg::Pixels(m_width, m_height); ++i) mask.data[i] = depth[i] ? 255 : 0;
  // Each pass of the default 3 x 3 element takes one pixel, so kernel 5 gives two passes. Below 3
  // there is no pass and the map stays as it is.
  const int iterations = (kernel - 1) / 2;
  if (iterations > 0) cv::erode(mask, mask, cv::Mat(), cv::Point(-1, -1), iterations);
  for (size_t i = 0; i < seg::Pixels(m_width, m_height); ++i)
    if (!mask.data[i]) depth[i] = 0;
}

// Counts from bin 0, unlike BlockMedian. For counts 2, 1, 4 with total 7 the cumulative count
// first exceeds 3 in bin 2. If total is larger than the bins support, the last bin is returned;
// without bins the result is the largest uint32_t.
uint32_t CObjectSegment::QuickMedian(uint32_t* hist, uint32_t bins, uint32_t total) {
  if (bins == 0 || !hist) return static_cast<uint32_t>(-1);
  uint64_t cumulative = 0;
  for (uint32_t i = 0; i < bins; ++i) {
    cumulative += hist[i];
    if (cumulative > total / 2) return i;
  }
  return bins - 1;
}

// Median of every non-zero, non-excluded working depth of the map.
int CObjectSegment::WholeMapMedian(const uint8_t* exclude, const uint16_t* depth, std::vector<uint32_t>& hist) const {
  // The histogram is scratch space lent by the caller and must already have kHoleFillHistBins
  // entries; its old counts are cleared here.
  std::fill(hist.begin(), hist.end(), 0);
  uint32_t n = 0;
  for (size_t i = 0; i < seg::Pixels(m_width, m_height); ++i)
    if (depth[i] && depth[i] < kHoleFillHistBins && !(exclude && exclude[i])) {
      hist[depth[i]]++;
      ++n;
    }
  return BlockMedian(hist, n);
}

// Goes from small blocks to large ones, so a hole takes the most local median with enough samples
// behind it. Depths filled on one scale count as samples on the next. Excluded pixels neither
// contribute nor get filled.
void CObjectSegment::MultiScaledBlockScan(uint8_t* exclude, uint16_t* depth) {
  if (!depth) return;
  std::vector<uint32_t> hist;
  try {
    hist.assign(kHoleFillHistBins, 0);
  } catch (const std::bad_alloc&) {
    ZLOGE(Log(), "[Dual] BackgroundHoleFill: rawdepthHist Allocate Memory Fail.\n");
    return;
  }
  for (int s = 0; s < kScales; ++s) {
    // At a working width of 640 the 16 pixel block becomes 8 wide. The lower limit of 1 keeps the
    // block loops advancing on very small maps.
    const int bw = std::max(1, static_cast<int>(kBlockSizes[s][0] / 1280.0f * m_width));
    const int bh = std::max(1, static_cast<int>(kBlockSizes[s][1] / 720.0f * m_height));
    std::vector<uint8_t> mark;
    std::vector<CvPoint> holes;
    try {
      mark.resize(static_cast<size_t>(bw) * bh);
    } catch (const std::bad_alloc&) {
      ZLOGE(Log(), "[Dual] BackgroundHoleFill: cell_mark Allocate Memory Fail\n");
      return;
    }
    bool needMore = false;
    for (int y0 = 0; y0 < m_height; y0 += bh)
      for (int x0 = 0; x0 < m_width; x0 += bw) {
        const int x1 = std::min(m_width, x0 + bw), y1 = std::min(m_height, y0 + bh);
        bool hole = false;
        for (int y = y0; y < y1 && !hole; ++y)
          for (int x = x0; x < x1 && !hole; ++x) hole = depth[static_cast<size_t>(y) * m_width + x] == 0;
        if (!hole) continue;
        std::fill(hist.begin(), hist.end(), 0);
        std::fill(mark.begin(), mark.end(), 0);
        uint32_t n = 0;
        // Blocks at the right edge are cut short, so the marks are packed by the actual width,
        // which never exceeds the allocated one.
        const int rowWidth = x1 - x0;
        for (int y = y0; y < y1; ++y)
          for (int x = x0; x < x1; ++x) {
            const size_t i = static_cast<size_t>(y) * m_width + x;
            if (exclude && exclude[i]) continue;
            if (depth[i]) {
              if (depth[i] < kHoleFillHistBins) {
                hist[depth[i]]++;
                ++n;
              }
            } else {
              // Remembers which holes may be filled. The later pass goes by these marks, so an
              // excluded hole stays 0.
              mark[static_cast<size_t>(y - y0) * rowWidth + (x - x0)] = 1;
            }
          }
        int fill = 0;
        // The threshold uses the full block size even for a block cut off by the image edge, so
        // such blocks need a denser share of samples.
        if (static_cast<double>(n) > kBlockShare * bw * bh)
          fill = BlockMedian(hist, n);
        else
          needMore = true;
        for (int y = y0; y < y1; ++y)
          for (int x = x0; x < x1; ++x) {
            if (!mark[static_cast<size_t>(y - y0) * rowWidth + (x - x0)]) continue;
            // A median is at least 1, so 0 here means too few samples. Such holes wait for the
            // next scale, and on the last one they are collected.
            if (fill)
              depth[static_cast<size_t>(y) * m_width + x] = static_cast<uint16_t>(fill);
            else if (s == kScales - 1)
              holes.push_back(cvPoint(x, y));
          }
      }
    if (!holes.empty()) {
      // Taken once after all blocks are done, so it includes what the scales have filled and gives
      // all leftover holes the same depth. With no usable sample at all that depth is 1023.
      const int median = WholeMapMedian(exclude, depth, hist);
      for (const CvPoint& p : holes) depth[static_cast<size_t>(p.y) * m_width + p.x] = static_cast<uint16_t>(median);
    }
    // No block was short of samples on this scale, so nothing is left for the larger ones.
    if (!needMore) break;
  }
}

// Fills the listed pixels with one depth per region, found by walking the region neighbours.
// regionDepth needs an entry for each region, with 0 meaning no depth. A pixel outside the image
// or with a label outside the list is left alone.
void CObjectSegment::FinalHoleFill_NBsearch(uint8_t* exclude, uint32_t* regionDepth, std::vector<CvPoint> holes) {
  if (!m_raw_depth_SDE2 || !m_imgRegionIdx || !regionDepth) return;
  std::vector<uint32_t> hist;
  try {
    hist.assign(kHoleFillHistBins, 0);
  } catch (const std::bad_alloc&) {
    ZLOGE(Log(), "[Dual] BackgroundHoleFill: rawdepthHist Allocate Memory Fail.\n");
    return;
  }
  const int fallback = WholeMapMedian(exclude, m_raw_depth_SDE2, hist);
  const int regions = m_regionList.regionNum;
  if (regions <= 0 || !m_regionList.regionInfo) return;
  // Here visited belongs to a single search and is cleared for each root, while seen and fillOf
  // last for the whole call so that each region is searched at most once.
  std::vector<uint8_t> visited, seen;
  std::vector<uint32_t> fillOf;
  try {
    visited.resize(regions);
  } catch (const std::bad_alloc&) {
    ZLOGE(Log(), "[Dual] BackgroundHoleFill: nb_checkout_table Allocate Memory Fail!\n");
    return;
  }
  try {
    seen.assign(regions, 0);
  } catch (const std::bad_alloc&) {
    ZLOGE(Log(), "[Dual] BackgroundHoleFill: root_region_checkout_table Allocate Memory Fail.\n");
    return;
  }
  try {
    fillOf.assign(regions, 0);
  } catch (const std::bad_alloc&) {
    ZLOGE(Log(), "[Dual] BackgroundHoleFill: depth_fill_from_NBsearch_table Allocate Memory Fail.\n");
    return;
  }
  ZLOGI(Log(), "[Dual] BackgroundHoleFill: Still exists %d pixel holes, perform neighbor search.\n",
        static_cast<int>(holes.size()));
  const REGION_Info_t* list = m_regionList.regionInfo;
  // The fallback median is never 0, so a search always ends with a usable depth.
  auto ownOrFallback = [&](int r) { return regionDepth[r] ? regionDepth[r] : static_cast<uint32_t>(fallback); };
  // Looks at the root's neighbours first, then at those of the regions it queued. Level 1 holds
  // direct neighbours and level 2 theirs, so a depth can come from up to three steps away. The
  // first match is taken, not the closest in depth.
  auto search = [&](int root) -> uint32_t {
    if (list[root].neighbors.empty()) return ownOrFallback(root);
    int level = 0, neighbours = 0, current = root;
    std::vector<int> stack, next;
    for (;;) {
      for (int n : list[current].neighbors) {
        if (n < 0 || n >= regions) continue;
        // A human region never lends its depth to a hole, but it is still queued below, so the
        // search can pass through it.
        if (!visited[n] && n != current && regionDepth[n] != 0 && list[n].regionType != REGION_TYPE_HUMAN)
          return regionDepth[n];
        next.push_back(n);
        visited[n] = 1;
      }
      // The next level is loaded only when the current one is used up, which is what makes the
      // level count a distance from the root.
      if (stack.empty()) {
        stack.insert(stack.end(), next.begin(), next.end());
        next.clear();
        ++level;
      }
      if (stack.empty()) break;
      current = stack.back();
      stack.pop_back();
      if (level > kMaxSearchLevel) break;
      neighbours += static_cast<int>(list[current].neighbors.size());
      // The count is added before the region is expanded, so a first queued region with 20
      // neighbours already ends the search.
      if (neighbours > kMaxSearchNeighbours) break;
    }
    return ownOrFallback(root);
  };
  for (const CvPoint& p : holes) {
    if (p.x < 0 || p.y < 0 || p.x >= m_width || p.y >= m_height) continue;
    const size_t i = static_cast<size_t>(p.y) * m_width + p.x;
    const int root = m_imgRegionIdx[i];
    if (root < 0 || root >= regions) continue;
    if (!seen[root]) {
      seen[root] = 1;
      std::fill(visited.begin(), visited.end(), 0);
      fillOf[root] = search(root);
    }
    m_raw_depth_SDE2[i] = static_cast<uint16_t>(fillOf[root] ? fillOf[root] : static_cast<uint32_t>(fallback));
  }
}

// Not read-only: samples stored in m_mattingMask are first written into the caller's depth map,
// and the picture is then drawn from the result.
void CObjectSegment::SaveDebugDm(uint16_t* depth, uint8_t* path, bool, bool blend, bool) {
  if (!depth || !path) return;
  cv::Mat image;
  try {
    image.create(m_height, m_width, CV_8UC3);
  } catch (const std::exception&) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    return;
  }
  if (m_mattingMask) {
    // The buffer starts with a 32-bit count, followed by 16-bit x, y and depth, six bytes for each
    // entry. The reader's size limit stops a count larger than the buffer could hold.
    bytes::Reader in(m_mattingMask, 6 * seg::Pixels(m_width, m_height) + 4);
    uint32_t count = 0;
    in.u32le(&count);
    for (uint32_t k = 0; k < count; ++k) {
      uint16_t x, y, d;
      if (!in.u16le(&x) || !in.u16le(&y) || !in.u16le(&d)) break;
      if (x < m_width && y < m_height && d <= seg::kMaxDepth)
        depth[static_cast<size_t>(y) * m_width + x] = static_cast<uint16_t>(seg::kMaxDepth - d);
    }
  }
  IplImage* index = cvLoadImage(platform::RootPath("/data/ColorIndex.bmp").c_str(), CV_LOAD_IMAGE_COLOR);
  // One row is needed for each raw value 0..1023, hence at least 1024 rows. Releasing a null image
  // does nothing in OpenCV, so both failures can share this path.
  if (!index || index->height <= seg::kMaxDepth) {
    ZLOGE(Log(), "[Dual] load file failed!\n");
    cvReleaseImage(&index);
    return;
  }
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x) {
      // The first pixel of row raw gives the colour. Without the clamp a depth above 1023 would
      // produce a negative row.
      const int raw = std::clamp(seg::kMaxDepth - depth[static_cast<size_t>(y) * m_width + x], 0, seg::kMaxDepth);
      const auto* c = reinterpret_cast<const uint8_t*>(index->imageData) + raw * index->widthStep;
      image.at<cv::Vec3b>(y, x) = cv::Vec3b(c[0], c[1], c[2]);
    }
  cvReleaseImage(&index);
  if (blend && m_imgRawColor) cv::addWeighted(image, kBlendColour, cv::cvarrToMat(m_imgRawColor), kBlendPhoto, 0, image);
  // A debug file: encoded in the format of the path's extension and written
  // owner-only under the root.
  const std::string name(reinterpret_cast<const char*>(path));
  const size_t dot = name.rfind('.');
  // Only a header over the pixels of image, which must therefore live until the encoding is done.
  IplImage out = cvIplImage(image);
  CvMat* encoded = dot == std::string::npos ? nullptr : cvEncodeImage(name.c_str() + dot, &out, nullptr);
  if (!encoded || !debugfile::Write(name, encoded->data.ptr, static_cast<size_t>(encoded->cols) * encoded->rows))
    ZLOGE(Log(), "[Dual] save debug depth failed\n");
  cvReleaseMat(&encoded);
}
