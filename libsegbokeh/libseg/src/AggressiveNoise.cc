// Blobs of the object's depth band that lie on the head side of the subject,
// before its edge, or that are thin floating sticks: their depth is cleared,
// they leave the ROI mask, and the regions they touched refill their holes
// with their new average when it lies outside the band. The subject's edge
// comes from the largest blobs, the faces and a dilated view of the blobs;
// the blob under the touch point always stays.
//
// The images here are bordered: working pixel (x, y) sits at (x + 1, y + 1),
// so no contour touches the image edge; contour rectangles are in those
// coordinates.
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/imgproc_c.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <numeric>
#include <vector>

#include "SegCommon.h"
#include <ownedimage/OwnedImage.h>

namespace {

using seg::Log;

// Removes stray blobs from the subject's depth band in two passes over bordered images.
// AggressiveRemoveNoise copies the ROI mask into a bordered image, marks the band and hands both
// to AggressiveRemoveNoiseByRange, which extracts outer contours and lets FindRemoveContours
// choose the ones to drop. Dropped blobs are cleared directly in m_raw_depth_SDE2, so the second,
// wider pass works on the depth the first one left, while the mask reaches m_imgFilterGray only at
// the end. Region labels and the region list must already match the working size, because they
// decide which regions are averaged again.
constexpr uint8_t kBand = 255, kRemoved = 100;
constexpr float kBiggestShare = 0.33f;    // the biggest blobs hold a third of the band
constexpr float kFaceCover = 0.5f;        // a face more than half covered keeps its blob
constexpr int kDilations = 3;
constexpr float kBeforeEdgeShare = 0.7f;
constexpr double kStickRatio = 7.0;
constexpr double kRefillShare = 0.2;

// Along the body axis: x when the body extends to larger x, else y.
struct Axis {
  bool alongX;
  int of(const cv::Rect& r) const { return alongX ? r.x : r.y; }
  int extent(const cv::Rect& r) const { return alongX ? r.width : r.height; }
};

// Non-zero pixels of `image` inside both rectangles: the smaller one is
// scanned without its far edges, the other one counts with them.
int OverlapCount(const cv::Mat& image, const cv::Rect& a, const cv::Rect& b) {
  // Scanning the smaller rectangle bounds the work and keeps the count within either area, so
  // dividing it by a face's area gives a share of at most 1.
  const bool aSmaller = static_cast<long>(a.width) * a.height <= static_cast<long>(b.width) * b.height;
  const cv::Rect& scan = aSmaller ? a : b;
  const cv::Rect& other = aSmaller ? b : a;
  // A face rectangle is the caller's: its far edges are summed in 64 bits.
  const long long otherRight = static_cast<long long>(other.x) + other.width;
  const long long otherBottom = static_cast<long long>(other.y) + other.height;
  const seg::Span rows = seg::Clip(scan.y, scan.height, image.rows);
  const seg::Span columns = seg::Clip(scan.x, scan.width, image.cols);
  int count = 0;
  for (int y = rows.begin; y < rows.end; ++y)
    for (int x = columns.begin; x < columns.end; ++x)
      if (x >= other.x && x <= otherRight && y >= other.y && y <= otherBottom && image.at<uint8_t>(y, x)) ++count;
  return count;
}

}  // namespace

bool CObjectSegment::BelongToRemoveContours(int index, const std::vector<int32_t>& list) {
  return std::find(list.begin(), list.end(), index) != list.end();
}

// The far edge is tested first: a blob that reaches the far side of the image along the body axis
// is not floating, however thin it is. The ratio must exceed 7, so an 80 x 10 blob is a stick and
// a 70 x 10 one is not.
bool CObjectSegment::FloatingStick(CvRect& rect, bool alongX) {
  const long long farEdge =
      alongX ? static_cast<long long>(rect.x) + rect.width : static_cast<long long>(rect.y) + rect.height;
  if (farEdge >= (alongX ? m_width : m_height)) return false;
  const int shorter = std::min(rect.width, rect.height), longer = std::max(rect.width, rect.height);
  return shorter != 0 && static_cast<double>(longer) / shorter > kStickRatio;
}

// Returns indices into `contours`, so the caller must keep that vector unchanged while it uses
// them. An empty result means that nothing is removed, which is also the answer when the work
// images cannot be had.
std::vector<int32_t> CObjectSegment::FindRemoveContours(const std::vector<std::vector<cv::Point>>& contours,
                                                        IplImage* rangeImage) {
  std::vector<int32_t> remove;
  if (contours.empty() || !rangeImage) return remove;
  const Axis axis{m_faceAngle == 0};
  const int n = static_cast<int>(contours.size());
  std::vector<cv::Rect> rects(n);
  std::vector<int> areas(n);
  // A kept blob is exempt from the stick test only. It needs no exemption from the edge tests,
  // because the edge is never placed beyond the start of a kept blob.
  std::vector<uint8_t> kept(n, 0);
  long total = 0;
  int biggest = 0;
  for (int k = 0; k < n; ++k) {
    rects[k] = cv::boundingRect(contours[k]);
    areas[k] = static_cast<int>(std::fabs(cv::contourArea(contours[k])));
    total += areas[k];
    if (areas[k] > areas[biggest]) biggest = k;
  }
  kept[biggest] = 1;
  int objX = rects[biggest].x, objY = rects[biggest].y;
  // When the biggest blob is too small to stand for the subject, others join it from the far end
  // of the axis towards the head until a third of the area is reached. With a total of 1000 and a
  // biggest blob of 300, blobs of 20 (start 400) and 40 (start 250) give 320, then 360, which
  // passes 330 and stops. The last one joined has the smallest start of those added, so only its
  // corner needs comparing.
  if (static_cast<float>(areas[biggest]) < kBiggestShare * static_cast<float>(total)) {
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return axis.of(rects[a]) > axis.of(rects[b]); });
    long sum = areas[biggest];
    for (int k : order) {
      if (k == biggest) continue;
      kept[k] = 1;
      sum += areas[k];
      if (static_cast<float>(sum) >= kBiggestShare * static_cast<float>(total)) {
        objX = std::min(objX, rects[k].x);
        objY = std::min(objY, rects[k].y);
        break;
      }
    }
  }

  const cv::Mat range = cv::cvarrToMat(rangeImage);
  int faceX = m_width - 1, faceY = m_height - 1;
  for (int f = 0; f < m_faces.faceNum && m_faces.faceInfo && f < seg::kMaxFaces; ++f) {
    const int* r = m_faces.faceInfo[f].rect;
    const cv::Rect face(r[0], r[1], r[2], r[3]);
    const float area = static_cast<float>(face.width) * static_cast<float>(face.height);
    if (face.width == 0 || face.height == 0) continue;
    for (int k = 0; k < n; ++k) {
      // The count takes every band pixel of the face inside the blob's bounding rectangle,
      // including pixels of other blobs there. Several blobs may therefore qualify, and the first
      // in contour order is taken.
      const float cover = static_cast<float>(OverlapCount(range, rects[k], face)) / area;
      if (cover > kFaceCover && cover <= 1.0f) {
        kept[k] = 1;
        faceX = std::min(faceX, rects[k].x);
        faceY = std::min(faceY, rects[k].y);
        break;
      }
    }
  }

  ownedimage::OwnedImage dilatedImage(CreateWorkImage(rangeImage->width, rangeImage->height));
  ownedimage::OwnedImage touchImage(dilatedImage ? CreateWorkImage(rangeImage->width, rangeImage->height) : nullptr);
  if (!touchImage) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    return remove;
  }
  cv::Mat dilated = cv::cvarrToMat(dilatedImage.get());
  // The dilation runs on a copy, as `range` must keep its exact blobs. Three rounds with the
  // default 3 x 3 kernel join blobs up to 6 pixels apart, so a subject broken into pieces can be
  // measured as one.
  range.copyTo(dilated);
  cvDilate(dilatedImage.get(), dilatedImage.get(), nullptr, kDilations);
  std::vector<std::vector<cv::Point>> wide;
  cv::findContours(dilated, wide, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
  int dilX = m_width - 1, dilY = m_height - 1;
  double widest = -1;
  for (const std::vector<cv::Point>& c : wide) {
    const double a = std::fabs(cv::contourArea(c));
    if (a > widest) {
      widest = a;
      const cv::Rect r = cv::boundingRect(c);
      dilX = r.x - kDilations;
      dilY = r.y - kDilations;
    }
  }
  const int minX = std::min({faceX, objX, dilX}), minY = std::min({faceY, objY, dilY});
  ZLOGI(Log(), "[Dual][Seg] (minX,minY,cX,cY,fX,fY, dX, dY)=(%d,%d,%d,%d,%d,%d,%d,%d)", minX, minY, objX, objY, faceX,
        faceY, dilX, dilY);
  const int edge = axis.alongX ? minX : minY;

  int touched = -1;
  int px = -1, py = -1;
  // A touch point is given in image coordinates and is rescaled to the working size. Without one,
  // the image centre serves when there are no faces; with faces the point stays at -1 and no blob
  // is exempt.
  if (m_bokehRoiX != -1 || m_bokehRoiY != -1) {
    if (m_imgWidth > 0 && m_imgHeight > 0) {
      px = m_bokehRoiX;
      py = m_bokehRoiY;
      ScaleROI(&px, &py, m_imgWidth, m_imgHeight, m_width, m_height);
    }
  } else if (m_faces.faceNum <= 0) {
    px = m_width / 2;
    py = m_height / 2;
  }
  if (px >= 0 && px < m_width && py >= 0 && py < m_height) {
    cv::Mat fill = cv::cvarrToMat(touchImage.get());
    fill.setTo(0);
    // The contours are drawn filled, so a point in a hole of a blob still selects that blob.
    // Drawing over earlier ones does no harm, since none of them covered the point.
    for (int k = 0; k < n && touched < 0; ++k) {
      cv::drawContours(fill, contours, k, cv::Scalar(kBand), cv::FILLED, cv::LINE_8);
      if (fill.at<uint8_t>(py + 1, px + 1)) touched = k;
    }
  }

  for (int k = 0; k < n; ++k) {
    if (k == touched) continue;
    const int start = axis.of(rects[k]), extent = axis.extent(rects[k]);
    CvRect rect = cvRect(rects[k].x, rects[k].y, rects[k].width, rects[k].height);
    const bool beforeEdge = start + extent < edge;
    // A blob that straddles the edge goes when more than 0.7 of its extent lies before it. With
    // the edge at 200 and a start of 100, an extent of 140 gives 0.71 and goes, while 150 gives
    // 0.67 and stays.
    const bool mostlyBefore = extent != 0 && static_cast<float>(edge - start) / static_cast<float>(extent) > kBeforeEdgeShare;
    if (beforeEdge || mostlyBefore || (!kept[k] && FloatingStick(rect, axis.alongX))) remove.push_back(k);
  }
  return remove;
}

void CObjectSegment::AggressiveRemoveNoiseByRange(IplImage* rangeImage, int maxDepth, int minDepth,
                                                  IplImage* maskImage, uint8_t*, IplImage* removedImage) {
  if (!rangeImage || !removedImage || rangeImage->width != m_width + 2 || rangeImage->height != m_height + 2 ||
      removedImage->width != rangeImage->width || removedImage->height != rangeImage->height || !m_raw_depth_SDE2 ||
      !m_imgRegionIdx || !m_regionList.regionInfo)
    return;
  const int regions = m_regionList.regionNum;
  std::vector<uint8_t> touched;
  try {
    // Allocated before anything is painted or cleared, so a refusal leaves the images and the
    // depth as they were.
    touched.assign(std::max(regions, 0), 0);
  } catch (const std::bad_alloc&) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    return;
  }
  cv::Mat range = cv::cvarrToMat(rangeImage), removed = cv::cvarrToMat(removedImage);
  cv::Mat mask = maskImage ? cv::cvarrToMat(maskImage) : cv::Mat();
  std::vector<std::vector<cv::Point>> contours;
  std::vector<int32_t> removeList;
  try {
    // Only outer contours are taken and they are painted filled, so holes and islands inside a
    // removed blob go with it, even where their depth lies outside the band.
    cv::findContours(range.clone(), contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    removeList = FindRemoveContours(contours, rangeImage);
    for (int k = 0; k < static_cast<int>(contours.size()); ++k) {
      const bool goes = BelongToRemoveContours(k, removeList);
      if (goes) cv::drawContours(removed, contours, k, cv::Scalar(kRemoved), cv::FILLED, cv::LINE_8);
      cv::drawContours(range, contours, k, cv::Scalar(goes ? kRemoved : kBand), cv::FILLED, cv::LINE_8);
    }
  } catch (const std::exception&) {
    // The depth, the mask and the regions are still unchanged here; only the range and removed
    // images may be partly painted.
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    return;
  }
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x) {
      if (range.at<uint8_t>(y + 1, x + 1) != kRemoved) continue;
      const size_t i = static_cast<size_t>(y) * m_width + x;
      m_raw_depth_SDE2[i] = 0;
      const int label = m_imgRegionIdx[i];
      if (label >= 0 && label < regions) touched[label] = 1;
      range.at<uint8_t>(y + 1, x + 1) = 0;
      if (!mask.empty()) mask.at<uint8_t>(y + 1, x + 1) = 0;
    }
  // This must follow the clearing loop, so that the new averages leave out the removed samples.
  for (int k = 0; k < regions; ++k) {
    if (!touched[k]) continue;
    REGION_Info_t& region = m_regionList.regionInfo[k];
    long sum = 0;
    int valid = 0;
    for (const CvPoint& p : region.pixels) {
      if (!seg::InImage(p, m_width, m_height)) continue;
      const int v = m_raw_depth_SDE2[static_cast<size_t>(p.y) * m_width + p.x];
      if (v) {
        sum += v;
        ++valid;
      }
    }
    region.depthNum = valid;
    // At least a fifth of the region must still have depth: of 1000 pixels, 200 valid ones are
    // enough and 199 are not. Below that the region is marked invalid, but its remaining samples
    // stay in the map.
    if (valid > 0 && valid >= kRefillShare * region.pixelNum) {
      region.bValidDepth = true;
      // Despite its name, this field holds the average from here on.
      region.depthStat.sum = static_cast<int>(sum / valid);
      // An average inside the band is not written, as it would put the object's depth back where a
      // blob was just cleared. The refill covers all zero samples of the region, including holes
      // that were there before this pass.
      if (region.depthStat.sum < minDepth || region.depthStat.sum > maxDepth)
        for (const CvPoint& p : region.pixels) {
          if (!seg::InImage(p, m_width, m_height)) continue;
          uint16_t& v = m_raw_depth_SDE2[static_cast<size_t>(p.y) * m_width + p.x];
          if (!v) v = static_cast<uint16_t>(region.depthStat.sum);
        }
    } else {
      region.depthStat.sum = 0;
      region.bValidDepth = false;
    }
  }
}

// Returns 0 in every case, so the caller cannot tell a refused buffer from a run that removed
// nothing.
int CObjectSegment::AggressiveRemoveNoise(uint8_t* spare, int maxDepth, int minDepth) {
  if (!m_imgFilterGray || !m_raw_depth_SDE2) return 0;
  const int W = m_width + 2, H = m_height + 2;
  ownedimage::OwnedImage maskImage(CreateWorkImage(W, H));
  ownedimage::OwnedImage removedImage(maskImage ? CreateWorkImage(W, H) : nullptr);
  ownedimage::OwnedImage rangeImage(removedImage ? CreateWorkImage(W, H) : nullptr);
  if (!rangeImage) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    return 0;
  }
  cv::Mat mask = cv::cvarrToMat(maskImage.get());
  mask.setTo(0);
  cv::cvarrToMat(removedImage.get()).setTo(0);
  const cv::Rect inner(1, 1, m_width, m_height);
  cv::Mat(m_height, m_width, CV_8UC1, m_imgFilterGray).copyTo(mask(inner));
  cv::Mat range = cv::cvarrToMat(rangeImage.get());
  // Reads the live depth map on each call, so the second marking sees what the first pass cleared
  // and refilled.
  auto markBand = [&](int low, int high) {
    range.setTo(0);
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x) {
        const int d = m_raw_depth_SDE2[static_cast<size_t>(y) * m_width + x];
        if (d >= low && d <= high) range.at<uint8_t>(y + 1, x + 1) = kBand;
      }
  };
  markBand(minDepth, maxDepth);
  AggressiveRemoveNoiseByRange(rangeImage.get(), maxDepth, minDepth, maskImage.get(), spare, removedImage.get());
  // The second band also takes in everything nearer than the object, down to 1, because 0 is a
  // hole. With minDepth at 1 it would only repeat the first. No average can fall below 1, so this
  // pass refills only regions whose average is above maxDepth.
  if (minDepth > 1) {
    markBand(1, maxDepth);
    AggressiveRemoveNoiseByRange(rangeImage.get(), maxDepth, 1, maskImage.get(), spare, removedImage.get());
  }
  mask(inner).copyTo(cv::Mat(m_height, m_width, CV_8UC1, m_imgFilterGray));
  return 0;
}
