// The tri-map of the object mask (core, band, background) and the boundary
// depth matting: band depths blended between the filled band and the working
// depth by how much each band region's colour resembles the core or the
// background regions around it, written as (x, y, raw depth) records.
//
// Matting buffer (the caller's, 6 · W · H + 4 bytes): a 32-bit little-endian
// record count, then packed records of three little-endian uint16: x, y, and
// the raw depth (1023 − working depth).
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "SegCommon.h"

namespace {

using seg::Log;

constexpr uint8_t kCore = 64, kBand = 255, kBackground = 128;
constexpr int kBandErosions = 5;
// A region takes part with 51 to 1499 band pixels.
constexpr int kMinBandPixels = 50, kMaxBandPixels = 1500;  // exclusive bounds
constexpr float kWindowScale = 4.0f;
constexpr int kMinWindow = 100;
constexpr double kColourScale = 100.0;
constexpr double kBackgroundGain = 0.8, kForegroundGain = 1.5;
constexpr double kMinForegroundWeight = 0.75;

struct Colour {
  double blue = 0, green = 0, red = 0;
};

// Gives 1 for equal colours and falls towards 0 with the summed channel difference: a total of 100
// gives about 0.37.
double Similarity(const Colour& a, const Colour& b) {
  return std::exp(-(std::fabs(a.blue - b.blue) + std::fabs(a.green - b.green) + std::fabs(a.red - b.red)) / kColourScale);
}

// Writing byte by byte fixes the little-endian order on any host and needs no alignment, which the
// 6-byte records would not guarantee.
void PutU16(uint8_t* p, int v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

}  // namespace

// Fills trimap and also changes depth: band pixels lose their depth and get one estimated from
// their region instead. The caller's m_raw_depth_SDE2 is needed later for the other half of the
// blend.
void CObjectSegment::GenTriMapForMatting(uint8_t* mask, uint16_t* depth, uint8_t* trimap) {
  if (!mask || !depth || !trimap) return;
  const size_t pixels = seg::Pixels(m_width, m_height);
  cv::Mat object, core;
  try {
    object.create(m_height, m_width, CV_8UC1);
    core.create(m_height, m_width, CV_8UC1);
  } catch (const std::exception&) {
    ZLOGE(Log(), "[Dual] allocate buffer failed!");
    return;
  }
  for (size_t i = 0; i < pixels; ++i) object.data[i] = mask[i] ? 255 : 0;
  // The default 3 x 3 kernel applied five times makes the band about five pixels deep, inside the
  // mask. OpenCV's default border does not erode, so an object cut by the image edge has no band
  // along that edge.
  cv::erode(object, core, cv::Mat(), cv::Point(-1, -1), kBandErosions);
  for (size_t i = 0; i < pixels; ++i) {
    if (core.data[i]) {
      trimap[i] = kCore;
    } else if (mask[i]) {
      trimap[i] = kBand;
      // Zeroing the band turns it into holes, so the object's own depth there can't enter the
      // estimate.
      depth[i] = 0;
    } else {
      trimap[i] = kBackground;
    }
  }
  // The core goes in as the mask, not the whole object, so the band lies outside it. The scan must
  // come before the fusion, which builds its histograms from the resulting depth.
  MultiScaledBlockScan(core.data, depth);
  std::vector<uint32_t> fused;
  try {
    fused.assign(std::max(m_regionList.regionNum, 0), 0);
  } catch (const std::bad_alloc&) {
    ZLOGE(Log(), "[Dual][BackgroundHoleFill]: refine_AvgNB Allocate Memory Fail!\n");
    return;
  }
  NeightborRegionDepthFusion(depth, fused.data());
  for (size_t i = 0; i < pixels; ++i) {
    const int label = m_imgRegionIdx ? m_imgRegionIdx[i] : -1;
    // Band pixels without a valid region label keep the depth the scan left.
    if (trimap[i] == kBand && label >= 0 && label < static_cast<int>(fused.size()))
      depth[i] = static_cast<uint16_t>(fused[label]);
  }
}

void CObjectSegment::BoundaryDepthMatting(uint8_t* objMask, uint8_t* exclMask, uint16_t* depth) {
  if (!m_mattingMask) {
    ZLOGE(Log(), "[Dual][BackgroundHoleFill]: m_mattingMask is NULL\n");
    return;
  }
  if (!objMask || !exclMask || !depth || !m_raw_depth_SDE2 || !m_imgRegionIdx || !m_regionList.regionInfo) return;
  const size_t pixels = seg::Pixels(m_width, m_height);
  std::vector<uint8_t> trimap;
  try {
    // Zero is none of the three tri-map codes, so if GenTriMapForMatting gives up before
    // labelling, no band is found and the record count becomes 0.
    trimap.assign(pixels, 0);
  } catch (const std::bad_alloc&) {
    ZLOGE(Log(), "[Dual][BackgroundHoleFill]: imgGray_TriMap Alocate Memory Fail \n");
    return;
  }
  GenTriMapForMatting(objMask, depth, trimap.data());
  const int regions = m_regionList.regionNum;
  std::vector<Colour> colours;
  std::vector<uint16_t> seen;
  try {
    colours.resize(regions);
  } catch (const std::bad_alloc&) {
    ZLOGE(Log(), "[Dual][BackgroundHoleFill]: region_rgb_mean Allocate Memory Fail!\n");
    return;
  }
  try {
    seen.assign(regions, 0);
  } catch (const std::bad_alloc&) {
    ZLOGE(Log(), "[Dual][BackgroundHoleFill]: region_rgb_checkin_table Allocate Memory Fail!\n");
    return;
  }
  const REGION_Info_t* r = m_regionList.regionInfo;
  for (int k = 1; k < regions; ++k)
    colours[k] = Colour{static_cast<double>(r[k].colorStat[REGION_BLUE].sum),
                        static_cast<double>(r[k].colorStat[REGION_GREEN].sum),
                        static_cast<double>(r[k].colorStat[REGION_RED].sum)};
  uint8_t* out = m_mattingMask + 4;
  uint32_t records = 0;
  for (int k = 1; k < regions; ++k) {
    if (r[k].neighbors.empty()) continue;
    std::vector<CvPoint> band;
    int left = m_width, top = m_height, right = -1, bottom = -1;
    for (const CvPoint& p : r[k].pixels)
      if (seg::InImage(p, m_width, m_height) && trimap[static_cast<size_t>(p.y) * m_width + p.x] == kBand) {
        band.push_back(p);
        left = std::min(left, p.x), top = std::min(top, p.y);
        right = std::max(right, p.x), bottom = std::max(bottom, p.y);
      }
    const int count = static_cast<int>(band.size());
    if (count <= kMinBandPixels || count >= kMaxBandPixels) continue;
    const int w = right - left, h = bottom - top;
    // The window is four times the band's box and at least 100 wide and high, centred on the box.
    // A band from x 200 to 240 gives 160 columns from 140; one from 200 to 210 gives the minimum
    // of 100 from 155. Parts outside the image are skipped in the loop.
    const int wc = static_cast<int>(w * kWindowScale), hc = static_cast<int>(h * kWindowScale);
    const int columns = std::max(kMinWindow, wc), rows = std::max(kMinWindow, hc);
    const int x0 = left + w / 2 - (wc < kMinWindow ? kMinWindow / 2 : wc / 2);
    const int y0 = top + h / 2 - (hc < kMinWindow ? kMinWindow / 2 : hc / 2);
    std::fill(seen.begin(), seen.end(), 0);
    std::vector<Colour> foreground, background;
    for (int y = y0; y < y0 + rows; ++y)
      for (int x = x0; x < x0 + columns; ++x) {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) continue;
        const size_t i = static_cast<size_t>(y) * m_width + x;
        const int label = m_imgRegionIdx[i];
        if (label == k || label < 0 || label >= regions || seen[label]) continue;
        // Each region counts once, classed by its first pixel met in the window, so large regions
        // weigh no more than small ones. If that pixel is in the band, the region joins neither
        // list.
        seen[label] = 1;
        if (trimap[i] == kCore)
          foreground.push_back(colours[label]);
        else if (trimap[i] == kBackground)
          background.push_back(colours[label]);
      }
    // Both sides are needed for a comparison, and the divisions by size below rely on it.
    if (foreground.empty() || background.empty()) continue;
    double sb = 0, sf = 0;
    for (const Colour& c : background) sb += Similarity(colours[k], c);
    for (const Colour& c : foreground) sf += Similarity(colours[k], c);
    // Mean similarities of 0.5 to the background and 0.4 to the core give 0.4 and 0.6, so wf is
    // 0.6 and is raised to 0.75, with wb 0.25. The two weights always add up to 1.
    sb = kBackgroundGain * sb / background.size();
    sf = kForegroundGain * sf / foreground.size();
    double wb = sb / (sb + sf), wf = sf / (sb + sf);
    if (wf < kMinForegroundWeight) {
      wb = 1.0 - kMinForegroundWeight;
      wf = kMinForegroundWeight;
    }
    for (const CvPoint& p : band) {
      const size_t i = static_cast<size_t>(p.y) * m_width + p.x;
      // Pixels set in exclMask get no record. The cap of one record per image pixel keeps the
      // output within the buffer size given at the top.
      if (exclMask[i] || records >= pixels) continue;
      // With weights 0.25 and 0.75, a filled depth of 800 and a working depth of 400 blend to 500,
      // stored as 1023 - 500 = 523.
      const unsigned blended = static_cast<unsigned>(depth[i] * wb + m_raw_depth_SDE2[i] * wf);
      uint8_t* record = out + 6 * static_cast<size_t>(records);
      PutU16(record, p.x);
      PutU16(record + 2, p.y);
      PutU16(record + 4, seg::kMaxDepth - static_cast<int>(blended));
      ++records;
    }
  }
  // The count is known only after all regions are done, so the header is written last; it is
  // written even when there are no records.
  m_mattingMask[0] = static_cast<uint8_t>(records & 0xFF);
  m_mattingMask[1] = static_cast<uint8_t>((records >> 8) & 0xFF);
  m_mattingMask[2] = static_cast<uint8_t>((records >> 16) & 0xFF);
  m_mattingMask[3] = static_cast<uint8_t>((records >> 24) & 0xFF);
}
