// Small blobs of the ROI mask (and of the near-depth map) removed with their
// depth, holes of the kept blobs filled, and the regions that lost depth
// refilled with their own average; a few exported region and mask helpers.
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/imgproc_c.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "SegCommon.h"
#include <ownedimage/OwnedImage.h>

namespace {

using seg::Log;

// Share of the working image below which a blob is noise: 891 at 856x480 and 1999 at 1280x720, cut
// to an int.
constexpr double kNoiseAreaShare = 0.00217;
// Grey values painted over the blobs. They must differ from each other and from the 0 of empty
// pixels, since the later scan picks out noise by its value.
constexpr uint8_t kNoise = 100, kKept = 255;
constexpr double kRefillShare = 0.2;

// Releases the image on every way out of a scope. It must not be copied, as both copies would
// release the same image.
struct BorderedImage {
  IplImage* image = nullptr;
  ~BorderedImage() { cvReleaseImage(&image); }
};

}  // namespace

// Steps shared by both passes on a bordered image: blobs below the area limit
// are noise; their pixels lose depth (and leave `mask`, when given), and the
// regions they touched are refilled.
void CObjectSegment::RemoveNoiseBlobs(IplImage* bordered, IplImage* mask) {
  // A header over the same pixels, so all drawing and clearing below changes the caller's image.
  // Working pixel (x, y) lies at (x + 1, y + 1) because of the border. The contour search gets a
  // clone to leave these pixels alone.
  cv::Mat r = cv::cvarrToMat(bordered);
  std::vector<std::vector<cv::Point>> contours;
  cv::findContours(r.clone(), contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
  const int limit = static_cast<int>(m_width * m_height * kNoiseAreaShare);
  for (size_t k = 0; k < contours.size(); ++k) {
    // The area is that of the polygon through the outline's pixel centres, not a pixel count: a
    // 10x10 block measures 81. Holes inside count too, and the filled drawing closes them because
    // just outer outlines are collected.
    const double area = std::fabs(cv::contourArea(contours[k]));
    cv::drawContours(r, contours, static_cast<int>(k), cv::Scalar(area < limit ? kNoise : kKept), cv::FILLED,
                     cv::LINE_8);
  }
  const int regions = m_regionList.regionNum;
  std::vector<uint8_t> touched(std::max(regions, 0), 0);
  const uint8_t* close = m_imgClose ? reinterpret_cast<const uint8_t*>(m_imgClose->imageData) : nullptr;
  const int closeStep = m_imgClose ? m_imgClose->widthStep : 0;
  cv::Mat maskMat = mask ? cv::cvarrToMat(mask) : cv::Mat();
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x) {
      if (r.at<uint8_t>(y + 1, x + 1) != kNoise) continue;
      // While face holes are being filled, noise that the closing image covers keeps its depth and
      // its mark of 100, so it still counts as set in the image.
      if (m_faceHoleFill && close && close[y * closeStep + x]) continue;
      const size_t i = static_cast<size_t>(y) * m_width + x;
      m_raw_depth_SDE2[i] = 0;
      const int label = m_imgRegionIdx[i];
      // Remembers the region so that its average is worked out again; labels outside the list are
      // passed over.
      if (label >= 0 && label < regions) touched[label] = 1;
      r.at<uint8_t>(y + 1, x + 1) = 0;
      if (!maskMat.empty()) maskMat.at<uint8_t>(y + 1, x + 1) = 0;
    }
  for (int k = 0; k < regions; ++k) {
    if (!touched[k]) continue;
    REGION_Info_t& region = m_regionList.regionInfo[k];
    long long sum = 0;
    int count = 0;
    // Runs after all noise is cleared, so the average rests on the surviving depths alone.
    for (const CvPoint& p : region.pixels) {
      if (!seg::InImage(p, m_width, m_height)) continue;
      const int v = m_raw_depth_SDE2[static_cast<size_t>(p.y) * m_width + p.x];
      if (v) {
        sum += v;
        ++count;
      }
    }
    region.depthNum = count;
    // At least a fifth of the region must still have depth: a region of 50 pixels needs 10. The
    // first test keeps an empty count out of the division.
    if (count && count >= kRefillShare * region.pixelNum) {
      region.bValidDepth = true;
      // Despite the field's name this is the average. GrowByRegionList and FilterExtremeDepthFG
      // use it as such.
      region.depthStat.sum = static_cast<int>(sum / count);
      for (const CvPoint& p : region.pixels) {
        if (!seg::InImage(p, m_width, m_height)) continue;
        const size_t i = static_cast<size_t>(p.y) * m_width + p.x;
        if (m_raw_depth_SDE2[i]) continue;
        int value = region.depthStat.sum;
        // In face hole filling, a pixel still set in the image takes its original depth if that is
        // not below the average. With average 400, an original 450 is kept and 300 gives 400.
        if (m_faceHoleFill && m_ori_raw_depth_SDE2 && r.at<uint8_t>(p.y + 1, p.x + 1) &&
            m_ori_raw_depth_SDE2[i] >= value)
          value = m_ori_raw_depth_SDE2[i];
        m_raw_depth_SDE2[i] = static_cast<uint16_t>(value);
      }
    } else {
      region.depthStat.sum = 0;
      region.bValidDepth = false;
    }
  }
}

// The first pass works on the ROI mask. If minDepth is above 1, a second pass looks at blobs of
// depth 1 to maxDepth and takes its noise out of the mask as well. The mask is written back last,
// with noise gone and the holes of kept blobs filled.
void CObjectSegment::RemoveNoise(int maxDepth, int minDepth) {
  if (!m_imgFilterGray || !m_raw_depth_SDE2 || !m_imgRegionIdx || !m_regionList.regionInfo) return;
  BorderedImage m;
  m.image = ownedimage::TryCreateImage(cvSize(m_width + 2, m_height + 2), IPL_DEPTH_8U, 1);
  if (!m.image) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    return;
  }
  cv::Mat mm = cv::cvarrToMat(m.image);
  mm.setTo(0);
  cv::Mat(m_height, m_width, CV_8UC1, m_imgFilterGray).copyTo(mm(cv::Rect(1, 1, m_width, m_height)));
  RemoveNoiseBlobs(m.image, nullptr);
  if (minDepth > 1) {
    BorderedImage n;
    n.image = ownedimage::TryCreateImage(cvSize(m_width + 2, m_height + 2), IPL_DEPTH_8U, 1);
    if (!n.image) {
      ZLOGE(Log(), "[Dual] allocate buffer failed\n");
      return;
    }
    // MarkRange only sets pixels, so the image has to start empty. The range begins at 1 to leave
    // out holes.
    cvZero(n.image);
    MarkRange(n.image, 1, maxDepth);
    RemoveNoiseByRange(n.image, maxDepth, 1, m.image);
  }
  mm(cv::Rect(1, 1, m_width, m_height)).copyTo(cv::Mat(m_height, m_width, CV_8UC1, m_imgFilterGray));
}

void CObjectSegment::RemoveNoiseByRange(IplImage* rangeImage, int, int, IplImage* maskImage) {
  // The exact bordered size is required, since the pass addresses every pixel with an offset of
  // one.
  if (!rangeImage || rangeImage->width != m_width + 2 || rangeImage->height != m_height + 2 || !m_raw_depth_SDE2 ||
      !m_imgRegionIdx || !m_regionList.regionInfo)
    return;
  RemoveNoiseBlobs(rangeImage, maskImage);
}

// Sets a pixel of `a` to 0 in all channels where `b` is non-zero in at least one. Returns 0 and
// changes nothing if the sizes or channel counts differ.
int CObjectSegment::ExcludeImage(IplImage* a, IplImage* b) {
  if (!a || !b || a->width != b->width || a->height != b->height || a->nChannels != b->nChannels) return 0;
  cv::Mat ma = cv::cvarrToMat(a), mb = cv::cvarrToMat(b);
  std::vector<cv::Mat> channels;
  cv::split(mb, channels);
  cv::Mat any = channels[0] != 0;
  for (size_t c = 1; c < channels.size(); ++c) any |= channels[c] != 0;
  ma.setTo(0, any);
  return 1;
}

void CObjectSegment::MarkRange(IplImage* image, int bound1, int bound2) {
  if (!image || !m_raw_depth_SDE2 || image->width < m_width + 2 || image->height < m_height + 2) return;
  // The bounds may come in either order and both belong to the range. Pixels outside it keep their
  // value.
  const int low = std::min(bound1, bound2), high = std::max(bound1, bound2);
  cv::Mat b = cv::cvarrToMat(image);
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x) {
      const int d = m_raw_depth_SDE2[static_cast<size_t>(y) * m_width + x];
      if (d >= low && d <= high) b.at<uint8_t>(y + 1, x + 1) = 255;
    }
}

// Extends the mask to the full area of every human region and gives its depth holes the region's
// average. Other depths stay, and an average of 0 leaves the holes open.
void CObjectSegment::GrowByRegionList() {
  if (!m_imgFilterGray || !m_raw_depth_SDE2 || !m_regionList.regionInfo) return;
  for (int k = 0; k < m_regionList.regionNum; ++k) {
    const REGION_Info_t& r = m_regionList.regionInfo[k];
    if (r.regionType != REGION_TYPE_HUMAN || r.pixels.empty()) continue;
    for (const CvPoint& p : r.pixels) {
      if (!seg::InImage(p, m_width, m_height)) continue;
      const size_t i = static_cast<size_t>(p.y) * m_width + p.x;
      m_imgFilterGray[i] = 255;
      if (!m_raw_depth_SDE2[i]) m_raw_depth_SDE2[i] = static_cast<uint16_t>(r.depthStat.sum);
    }
  }
}

void CObjectSegment::FilterExtremeDepthFG(REGION_List_t* list, uint16_t* depth) {
  if (!list || !list->regionInfo || !depth) return;
  const int lo = m_ROI.depthStat.min, hi = m_ROI.depthStat.max;
  for (int k = 1; k < list->regionNum; ++k) {
    const REGION_Info_t& r = list->regionInfo[k];
    if (r.regionType != REGION_TYPE_HUMAN) continue;
    // One background neighbour is enough to leave the region untouched, so just regions enclosed
    // by others are corrected.
    const bool besideBackground = std::any_of(r.neighbors.begin(), r.neighbors.end(), [&](int n) {
      return n >= 0 && n < list->regionNum && list->regionInfo[n].regionType == REGION_TYPE_BACKGROUND;
    });
    if (besideBackground) continue;
    const int avg = r.depthStat.sum;
    for (const CvPoint& p : r.pixels) {
      if (!seg::InImage(p, m_width, m_height)) continue;
      uint16_t& v = depth[static_cast<size_t>(p.y) * m_width + p.x];
      // With ROI limits 300 to 500, a region averaging 400 has a depth of 900 replaced by 400. If
      // the average is 600 it is no use as a substitute, so 900 becomes 500 and 100 becomes 300. A
      // hole counts as below the lower limit whenever that is above 0.
      if (avg >= lo && avg <= hi) {
        if (v < lo || v > hi) v = static_cast<uint16_t>(avg);
      } else if (v < lo) {
        v = static_cast<uint16_t>(lo);
      } else if (v > hi) {
        v = static_cast<uint16_t>(hi);
      }
    }
  }
}
