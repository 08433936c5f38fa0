// The face road's depth in and around the object, rebuilt from the samples the
// caller's valid map trusts: untrusted samples go only inside the ROI and in a
// band around it where their depth lies in the object's range; holes beside
// the object core grow from flat neighbourhoods of one region, background
// holes inside the closed outline take the depth from before the road, and
// regions with enough depth fill the rest with their average.
#include "cvext/BandedCv.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc/imgproc_c.h>

#include <algorithm>
#include <new>
#include <vector>

#include "SegCommon.h"
#include <ownedimage/OwnedImage.h>
#include "face/morphology/IntegralMorphology.h"

namespace {

using seg::Log;

constexpr int kBandScale = 5;         // the near band is found at a fifth of the size
constexpr int kBandDilations = 4;     // about 20 pixels of band at full size
// The object's depth range is widened by a tenth at both ends before the band around the mask is
// tested against it.
constexpr double kRangeHighFactor = 1.1, kRangeLowFactor = 0.9;
constexpr float kMinBackgroundShare = 0.07f;
constexpr int kCoreRadius = 5;        // the core: an opening with an 11 x 11 square
constexpr int kGrowRadius = 1;
constexpr double kFlatSpread = 0.01;  // window depths within 1 % of their minimum
constexpr double kGrowMinShare = 0.1;
constexpr int kCloseIterations = 3;   // the outline closed at half size
constexpr float kRegionFillShare = 0.4f;

inline size_t At(int x, int y, int width) { return static_cast<size_t>(y) * width + x; }

}  // namespace

// The result can be null, so callers test it before use. Rows may be padded, which is why pixels
// are reached through a cv::Mat header and not by a linear index.
IplImage* CObjectSegment::CreateWorkImage(int width, int height) {
  return ownedimage::TryCreateImage(cvSize(width, height), IPL_DEPTH_8U, 1);
}

// Everything is built in `work`, and m_raw_depth_SDE2 is overwritten only by the last step. The
// helpers called here can therefore still read the earlier depth from it, and an early return
// leaves it unchanged.
void CObjectSegment::GenDepthFromValidDepthMap() {
  if (!m_raw_depth_SDE2 || !m_ori_raw_depth_SDE2 || !m_imgFilterGray || !m_validDepthMask || !m_imgRegionIdx ||
      !m_regionList.regionInfo || !m_imgEdge || !m_imgClose)
    return;
  const int W = m_width, H = m_height;
  const size_t pixels = seg::Pixels(W, H);
  std::vector<uint16_t> work;
  std::vector<uint8_t> core;
  try {
    work.assign(m_raw_depth_SDE2, m_raw_depth_SDE2 + pixels);
    core.assign(pixels, 0);
  } catch (const std::bad_alloc&) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    return;
  }
  ownedimage::OwnedImage roiMask(CreateWorkImage(W, H));
  // Each image is created only if the one before it was, so the single test of `band` covers all
  // three.
  ownedimage::OwnedImage small(roiMask ? CreateWorkImage(W / kBandScale, H / kBandScale) : nullptr);
  ownedimage::OwnedImage band(small ? CreateWorkImage(W, H) : nullptr);
  if (!band) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    return;
  }
  const uint8_t* mask = m_imgFilterGray;
  const uint16_t* reference = m_raw_depth_SDE2;
  cv::Mat(H, W, CV_8UC1, m_imgFilterGray).copyTo(cv::cvarrToMat(roiMask.get()));
  cvResize(roiMask.get(), small.get(), CV_INTER_NN);

  // Depth 0 means a hole from here on; later steps fill only samples that are 0.
  for (size_t i = 0; i < pixels; ++i)
    if (!m_validDepthMask[i]) work[i] = 0;
  // Both bounds are cut to whole numbers: a copied range of 105 to 205 gives lo = 94 and hi = 225.
  const uint16_t hi = static_cast<uint16_t>(m_ROI.depthMaxCopy * kRangeHighFactor);
  const uint16_t lo = static_cast<uint16_t>(m_ROI.depthMinCopy * kRangeLowFactor);

  long background = 0, backgroundValid = 0;
  for (size_t i = 0; i < pixels; ++i)
    if (!mask[i]) {
      ++background;
      if (work[i]) ++backgroundValid;
    }
  const float share = background ? static_cast<float>(backgroundValid) / static_cast<float>(background) : 0.0f;
  // Without the band no pixel is a seed: the band is taken as empty.
  cv::Mat bandMat = cv::cvarrToMat(band.get());
  bandMat.setTo(0);
  // With too little trusted background, all of it gets its earlier depth back. Of 1000 background
  // pixels, 69 trusted ones lead here and 70 do not. The band stays empty, so there are no seeds
  // and no region is flagged below.
  if (background > 0 && share < kMinBackgroundShare) {
    ZLOGI(Log(), "ratio for background valid depth = %.2f is too small\n", share);
    for (size_t i = 0; i < pixels; ++i)
      if (!mask[i]) work[i] = reference[i];
  } else {
    cvDilate(small.get(), small.get(), nullptr, kBandDilations);
    cvResize(small.get(), band.get(), CV_INTER_NN);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const size_t i = At(x, y, W);
        const uint16_t d = reference[i];
        // Beyond the band the valid map is overruled. Inside it but off the mask, only depths
        // outside the object's range are restored: with lo = 94 and hi = 225, an untrusted 94 or
        // 225 comes back while 95 to 224 stay holes. On the mask, untrusted samples stay holes.
        if (!bandMat.at<uint8_t>(y, x))
          work[i] = d;
        else if (!mask[i] && (d >= hi || d <= lo))
          work[i] = d;
      }
  }

  // Eroding and then dilating by the same radius drops the parts of the mask too narrow for the
  // square, and what is left never reaches outside the mask.
  if (!integralmorph::ErodeByIntegralProjection(mask, core.data(), W, H, kCoreRadius) ||
      !integralmorph::DilateByIntegralProjection(core.data(), core.data(), W, H, kCoreRadius)) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    return;
  }
  // The core takes its earlier depth even where the valid map rejects it, which gives holes beside
  // it something to grow from.
  for (size_t i = 0; i < pixels; ++i)
    if (core[i]) work[i] = reference[i];

  std::vector<CvPoint> seeds;
  // Labels whose flag is raised here, so that running out of memory does not clear flags that were
  // already set.
  std::vector<int> flagged;
  const int regions = m_regionList.regionNum;
  try {
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const size_t i = At(x, y, W);
        if (!bandMat.at<uint8_t>(y, x) || core[i]) continue;
        seeds.push_back(cvPoint(x, y));
        const int label = m_imgRegionIdx[i];
        if (label >= 0 && label < regions && !m_regionList.regionInfo[label].bHoleInROI) {
          m_regionList.regionInfo[label].bHoleInROI = true;
          flagged.push_back(label);
        }
      }
  } catch (const std::bad_alloc&) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    for (int label : flagged) m_regionList.regionInfo[label].bHoleInROI = false;
    return;
  }
  // The order matters: growth comes first, so that its depths count in the region averages. The
  // closing step fills only off the mask and the region step only on it. The hole list comes last
  // because it records what none of them filled.
  GrowDepthFromValidDepth(work.data(), std::move(seeds), kGrowRadius);
  HandleBackgroundByClose(roiMask.get(), work.data());
  RefineDepthMapByRegionList(work.data(), &m_regionList);
  SetVecHoleInOriginalROI(work.data());
  std::copy(work.begin(), work.end(), m_raw_depth_SDE2);
}

// Works through the seeds as a stack, and each filled pixel becomes a seed itself. This ends
// because only holes are filled, and with an average of at least 1, so no pixel is filled twice.
void CObjectSegment::GrowDepthFromValidDepth(uint16_t* depth, std::vector<CvPoint> seeds, int radius) {
  if (!depth || !m_raw_depth_SDE2 || !m_ori_raw_depth_SDE2 || !m_imgFilterGray || !m_imgRegionIdx || !m_imgEdge)
    return;
  const int W = m_width, H = m_height;
  // A window needs a radius of at least 1 (an empty one averages nothing);
  // one wider than the picture is the picture.
  if (radius < 1) return;
  radius = std::min(radius, std::max(W, H));
  const uint8_t* edges = reinterpret_cast<const uint8_t*>(m_imgEdge->imageData);
  const size_t edgeStep = static_cast<size_t>(m_imgEdge->widthStep);
  while (!seeds.empty()) {
    const CvPoint p = seeds.back();
    seeds.pop_back();
    // A seed that is still a hole is dropped here, but it is pushed again if a neighbouring window
    // fills it later.
    if (p.x < 0 || p.y < 0 || p.x >= W || p.y >= H || !depth[At(p.x, p.y, W)]) continue;
    const int left = std::max(p.x - radius, 0), right = std::min(p.x + radius, W - 1);
    const int top = std::max(p.y - radius, 0), bottom = std::min(p.y + radius, H - 1);
    const int label = m_imgRegionIdx[At(p.x, p.y, W)];
    const uint8_t inMask = m_imgFilterGray[At(p.x, p.y, W)];
    bool flat = true;
    int count = 0, low = seg::kMaxDepth, high = 0;
    long sum = 0;
    for (int y = top; y <= bottom && flat; ++y)
      for (int x = left; x <= right && flat; ++x) {
        const size_t i = At(x, y, W);
        // One edge pixel, another region or a different mask byte rejects the whole window, so
        // depth does not spread across an outline. Holes are held to this test too.
        if (edges[y * edgeStep + x] || m_imgRegionIdx[i] != label || m_imgFilterGray[i] != inMask) {
          flat = false;
          break;
        }
        if (!depth[i]) continue;
        ++count;
        sum += depth[i];
        low = std::min<int>(low, depth[i]);
        high = std::max<int>(high, depth[i]);
      }
    // With a minimum of 200, a maximum of 202 passes and 203 does not. Below 100, the depths must
    // all be equal.
    if (!flat || high - low > kFlatSpread * low) continue;
    // The spans are one less than the window's sides. Radius 1 gives 2 · 2 · 0.1, cut to 0, so the
    // seed alone is enough; radius 5 would ask for 10 samples.
    if (count < static_cast<int>((right - left) * (bottom - top) * kGrowMinShare)) continue;
    const uint16_t avg = static_cast<uint16_t>(sum / count);
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) {
        const size_t i = At(x, y, W);
        if (depth[i] || !m_ori_raw_depth_SDE2[i]) continue;
        // On the mask the earlier depth is a lower limit; off it, a pixel whose earlier depth
        // exceeds the average stays a hole. With an average of 200, an earlier 150 becomes 200 on
        // both sides, while 260 stays 260 on the mask and is not filled off it.
        if (m_imgFilterGray[i]) {
          depth[i] = std::max(avg, m_raw_depth_SDE2[i]);
          seeds.push_back(cvPoint(x, y));
        } else if (m_raw_depth_SDE2[i] <= avg) {
          depth[i] = avg;
          seeds.push_back(cvPoint(x, y));
        }
      }
  }
}

// Dilating and then eroding the half-size mask bridges narrow gaps and notches in the outline.
// Holes in those bridged places, off the mask itself, get their sample from m_ori_raw_depth_SDE2,
// and remain holes if that is 0 as well.
void CObjectSegment::HandleBackgroundByClose(IplImage* roiMask, uint16_t* depth) {
  if (!roiMask || !depth || !m_imgClose || !m_imgFilterGray || !m_ori_raw_depth_SDE2) return;
  ownedimage::OwnedImage half(CreateWorkImage(m_width / 2, m_height / 2));
  if (!half) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    return;
  }
  cvResize(roiMask, half.get(), CV_INTER_NN);
  cvDilate(half.get(), half.get(), nullptr, kCloseIterations);
  cvErode(half.get(), half.get(), nullptr, kCloseIterations);
  cvResize(half.get(), m_imgClose, CV_INTER_NN);
  const cv::Mat closed = cv::cvarrToMat(m_imgClose);
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x) {
      const size_t i = At(x, y, m_width);
      if (closed.at<uint8_t>(y, x) && !m_imgFilterGray[i] && !depth[i]) depth[i] = m_ori_raw_depth_SDE2[i];
    }
}

// Handles only regions flagged bHoleInROI, and of those only the points on the mask, since a
// region may extend beyond it.
void CObjectSegment::RefineDepthMapByRegionList(uint16_t* depth, REGION_List_t* list) {
  if (!depth || !list || !list->regionInfo || !m_imgFilterGray || !m_raw_depth_SDE2) return;
  // Two walks over the region's points (measure, then fill its holes): no
  // list of holes to allocate.
  auto inRoi = [&](const CvPoint& p) {
    return p.x >= 0 && p.y >= 0 && p.x < m_width && p.y < m_height && m_imgFilterGray[At(p.x, p.y, m_width)];
  };
  for (int k = 0; k < list->regionNum; ++k) {
    const REGION_Info_t& region = list->regionInfo[k];
    if (!region.bHoleInROI) continue;
    long all = 0, valid = 0, sum = 0;
    for (const CvPoint& p : region.pixels) {
      if (!inRoi(p)) continue;
      const size_t i = At(p.x, p.y, m_width);
      ++all;
      if (depth[i]) {
        ++valid;
        sum += depth[i];
      }
    }
    // The share must exceed the limit: of 10 points, 5 with depth pass and 4 do not. Testing
    // `valid` first also keeps both divisions away from zero.
    if (valid <= 0 || !(static_cast<float>(valid) / static_cast<float>(all) > kRegionFillShare)) continue;
    const uint16_t avg = static_cast<uint16_t>(sum / valid);
    for (const CvPoint& p : region.pixels) {
      if (!inRoi(p)) continue;
      const size_t i = At(p.x, p.y, m_width);
      if (!depth[i]) depth[i] = std::max(avg, m_raw_depth_SDE2[i]);
    }
  }
}

// Holes are stored as row · width + column, so at width 640 the entry 1283 is row 2, column 3. The
// old list is dropped even when the inputs are missing.
void CObjectSegment::SetVecHoleInOriginalROI(uint16_t* depth) {
  m_vecHoleInOriginalROI.clear();
  if (!depth || !m_imgFilterGray) return;
  try {
    for (size_t i = 0; i < seg::Pixels(m_width, m_height); ++i)
      if (m_imgFilterGray[i] && !depth[i]) m_vecHoleInOriginalROI.push_back(static_cast<int>(i));
  } catch (const std::bad_alloc&) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    m_vecHoleInOriginalROI.clear();  // no list rather than part of one
  }
}
