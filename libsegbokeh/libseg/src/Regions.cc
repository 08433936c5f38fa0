// Canny edges that seed the watershed, and the region records with depth:
// the toolkit builds the list, this engine adds each pixel's working depth.
#include <opencv2/imgproc/imgproc_c.h>

#include <algorithm>

#include "SegCommon.h"
#include <ownedimage/OwnedImage.h>

namespace {

using seg::Log;

constexpr double kCannyLow = 40, kCannyHigh = 60;
constexpr int kCannyAperture = 3;
// A region's depth counts only if at least a fifth of its pixels have one; an average from fewer
// could be set by stray samples.
constexpr float kValidDepthShare = 0.2f;

}  // namespace

// The colour image must have the working size, as the grey copy is created with it. If that copy
// cannot be had, edges is left as it was.
void CObjectSegment::EdgeDetection(IplImage* colour, IplImage* edges) {
  if (!colour || !edges) return;
  // Held for the scope: the conversion and the edge search may throw with
  // memory short.
  const ownedimage::OwnedImage grey(ownedimage::TryCreateImage(cvSize(m_width, m_height), IPL_DEPTH_8U, 1));
  if (!grey) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    return;
  }
  cvCvtColor(colour, grey.get(), CV_BGR2GRAY);
  cvCanny(grey.get(), edges, kCannyLow, kCannyHigh, kCannyAperture);
}

// Lets the toolkit record the pixel first and then adds its depth. The sum is a running total at
// this stage, and the number of depths can stay below the number of pixels.
void CObjectSegment::UpdateRegionInfo(REGION_Info_t& region, CvPoint p, IplImage* colour) {
  CRegionToolkit::UpdateRegionInfo(region, p, colour);
  if (!m_raw_depth_SDE2 || p.x < 0 || p.y < 0 || p.x >= m_width || p.y >= m_height) return;
  const int v = m_raw_depth_SDE2[static_cast<size_t>(p.y) * m_width + p.x];
  // A hole must not count: it would pull the minimum to 0 and lower the average.
  if (!v) return;
  region.depthNum++;
  region.depthStat.sum += v;
  region.depthStat.max = std::max(region.depthStat.max, v);
  region.depthStat.min = std::min(region.depthStat.min, v);
}

// Runs after all pixels have been added. With 200 pixels, 40 depths are just enough, while 30 give
// a share of 0.15 and the sum is set to 0, which readers take as no depth. An empty region returns
// early to avoid dividing by zero.
void CObjectSegment::CalculateRegionAveInfo(REGION_Info_t& region) {
  CRegionToolkit::CalculateRegionAveInfo(region);
  if (region.pixelNum == 0) return;
  region.bValidDepth =
      static_cast<float>(region.depthNum) / static_cast<float>(region.pixelNum) >= kValidDepthShare;
  if (!region.bValidDepth) region.depthStat.sum = 0;
}

// Counts again from the region's pixels and the current working map, so it picks up depths changed
// since the region was built. Depths 100, 101 and 105 give 306 / 3 = 102. The stored maximum and
// minimum are not renewed.
void CObjectSegment::ReCalculateRegionAveInfo(REGION_Info_t* region) {
  if (!region) return;
  long long sum = 0;
  int count = 0;
  for (const CvPoint& p : region->pixels) {
    if (!m_raw_depth_SDE2 || p.x < 0 || p.y < 0 || p.x >= m_width || p.y >= m_height) continue;
    const int v = m_raw_depth_SDE2[static_cast<size_t>(p.y) * m_width + p.x];
    if (v) {
      sum += v;
      ++count;
    }
  }
  region->depthNum = count;
  if (count > 0 && static_cast<float>(count) >= kValidDepthShare * static_cast<float>(region->pixelNum)) {
    region->depthStat.sum = static_cast<int>(sum / count);
    region->bValidDepth = true;
  } else {
    region->depthStat.sum = 0;
    region->bValidDepth = false;
  }
}

// Supplies the engine's own colour image, so m_imgRawColor must belong to the same frame as the
// labels.
void CObjectSegment::LabelingFromWatershed(int count, REGION_List_t* list) {
  CRegionToolkit::LabelingFromWatershed(count, list, m_imgRawColor);
}

void CObjectSegment::UpdateWatershedMarkers(IplImage* markers, int labelCount) {
  CRegionToolkit::UpdateWatershedMarkers(markers, labelCount);
}

void CObjectSegment::RemoveThinLines(REGION_List_t* list) { CRegionToolkit::RemoveThinLines(list); }

void CObjectSegment::SetRegionTypeByRatio(REGION_List_t* list, unsigned char* mask, float ratio) {
  CRegionToolkit::SetRegionTypeByRatio(list, mask, ratio);
}

void CObjectSegment::SetRegionNeighbor(REGION_List_t* list) { CRegionToolkit::SetRegionNeighbor(list); }

void CObjectSegment::DrawBorderLines(IplImage* image, int lines[4][2], ComplementMode mode) {
  CRegionToolkit::DrawBorderLines(image, lines, mode);
}

// The first positive label among the eight neighbours (coordinates clamped),
// else the south-east neighbour's label as it is.
int CObjectSegment::FindValidWatershedIdx(int x, int y) {
  // The result -1 stands for a missing label map or an empty size.
  if (!m_imgRegionIdx || m_width <= 0 || m_height <= 0) return -1;
  // Row by row from the north-west, so with several positive labels around the pixel the earliest
  // in this order wins.
  constexpr int kOrder[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  int label = 0;
  for (const auto& d : kOrder) {
    // Widened before adding so that an extreme coordinate cannot overflow. At the corner 0, 0 the
    // north-west step is clamped onto the pixel itself, whose own label can then be returned.
    const int nx = static_cast<int>(std::clamp<long long>(static_cast<long long>(x) + d[0], 0, m_width - 1));
    const int ny = static_cast<int>(std::clamp<long long>(static_cast<long long>(y) + d[1], 0, m_height - 1));
    label = m_imgRegionIdx[static_cast<size_t>(ny) * m_width + nx];
    if (label > 0) return label;
  }
  return label;
}
