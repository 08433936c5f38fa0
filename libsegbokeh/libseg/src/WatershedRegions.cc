// The watershed flooding seeded by labelled edges, the regions it leaves,
// region typing by a mask and the robustness test of a region.
// The banded cvResize/cvSmooth must be declared before OpenCV's own.
#include "cvext/BandedCv.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/imgproc_c.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "SegCommon.h"
#include <ownedimage/OwnedImage.h>

namespace {

using seg::Log;

constexpr int kSmoothAperture = 11;
// The doubled path smooths at this fixed size, while Watershed insists on exactly 2 * m_width x 2
// * m_height. A doubled run therefore needs a working size of 640x360; with any other, Watershed
// logs the mismatch and returns 0.
constexpr int kDoubleSmoothWidth = 1280, kDoubleSmoothHeight = 720;
constexpr double kRobustDepthShare = 0.75;
constexpr int kRobustMinPixels = 300, kRobustMaxPixels = 3000;
constexpr int kNoDepthMin = 0xFFFF;

// Owns an image for the length of a step.
struct ImageHolder {
  IplImage* image = nullptr;
  // cvReleaseImage accepts a pointer to a null image, so an early return is fine whether or not
  // the image was made.
  ~ImageHolder() { cvReleaseImage(&image); }
};

}  // namespace

// Returns the count ComponentLabeling leaves in n, or 0 on failure. Each failure return comes
// before the list is touched, so the caller's regions survive a refused run. The two unnamed
// parameters are ignored.
int CObjectSegment::Watershed(IplImage* colour, IplImage* edges, REGION_List_t* list, bool removeThinLines,
                              bool doubleSize, bool, unsigned char*) {
  const int sw = doubleSize ? 2 * m_width : m_width, sh = doubleSize ? 2 * m_height : m_height;
  if (!colour || !edges || !list || colour->width != sw || colour->height != sh || edges->width != sw ||
      edges->height != sh || colour->nChannels != 3 || edges->nChannels != 1 || !m_imgRegionIdx) {
    ZLOGE(Log(), "[Dual] watershed images do not have the watershed size %dx%d\n", sw, sh);
    return 0;
  }
  ImageHolder markers;
  std::vector<int32_t> labels;
  std::vector<uint8_t> seeds;
  // Both work buffers or neither: the seeds may be refused after the labels
  // were granted.
  bool buffers = false;
  try {
    labels.resize(seg::Pixels(sw, sh));
    seeds.resize(seg::Pixels(sw, sh));
    buffers = true;
  } catch (const std::bad_alloc&) {
  }
  markers.image = buffers ? ownedimage::TryCreateImage(cvSize(sw, sh), IPL_DEPTH_32S, 1) : nullptr;
  if (!markers.image) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    return 0;
  }
  // Copied row by row because IplImage rows may be padded to widthStep, while the labelling works
  // on a packed sw * sh buffer.
  for (int y = 0; y < sh; ++y) memcpy(&seeds[static_cast<size_t>(y) * sw], edges->imageData + y * edges->widthStep, sw);
  int32_t n = 1;
  if (ComponentLabeling(seeds.data(), labels.data(), &n, sw, sh) == kLabellingRefused) return 0;
  for (int y = 0; y < sh; ++y)
    memcpy(markers.image->imageData + y * markers.image->widthStep, &labels[static_cast<size_t>(y) * sw],
           sw * sizeof(int32_t));
  // Swapping with an empty vector really frees the labels, which clear() would not, before the
  // flooding needs memory of its own.
  std::vector<int32_t>().swap(labels);
  // The Mat shares the image's pixels, so cv::watershed overwrites the seeds in markers.image with
  // the basins and -1 on the boundaries.
  cv::Mat markerMat = cv::cvarrToMat(markers.image);
  cv::watershed(cv::cvarrToMat(colour), markerMat);
  ImageHolder half;
  IplImage* working = markers.image;
  if (doubleSize) {
    half.image = ownedimage::TryCreateImage(cvSize(m_width, m_height), IPL_DEPTH_32S, 1);
    if (!half.image) {
      ZLOGE(Log(), "[Dual] allocate buffer failed\n");
      return 0;
    }
    cv::Mat small = cv::cvarrToMat(half.image);
    // Labels are identifiers and must not be averaged, so one of four pixels is taken: (3, 5)
    // reads (6, 10). A boundary pixel at an odd row or column is dropped.
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x) small.at<int32_t>(y, x) = markerMat.at<int32_t>(2 * y, 2 * x);
    working = half.image;
  }
  UpdateWatershedMarkers(working, n + 1);
  if (removeThinLines) RemoveThinLines(list);
  LabelingFromWatershed(n + 1, list);
  return n;
}

int CObjectSegment::RunWatershed(IplImage* colour, IplImage* edges, REGION_List_t* list, bool doubleSize) {
  return Watershed(colour, edges, list, true, doubleSize, false, nullptr);
}

// The colour argument matters only for a doubled run; otherwise the smoothing reads m_imgRawColor.
void CObjectSegment::BuildWatershedRegions(IplImage* colour) {
  GenWatershedRegionFromEdge(true, nullptr, colour, false, nullptr);
}

void CObjectSegment::GenWatershedRegionFromEdge(bool smoothFirst, CFaceMask*, IplImage* colour, bool fourth,
                                                unsigned char* debug) {
  if (!m_imgRawColor || !m_imgEdge) return;
  ImageHolder smoothed;
  IplImage* image = m_imgRawColor;
  if (smoothFirst) {
    const CvSize size =
        m_doubleSizeWatershed ? cvSize(kDoubleSmoothWidth, kDoubleSmoothHeight) : cvSize(m_width, m_height);
    smoothed.image = ownedimage::TryCreateImage(size, IPL_DEPTH_8U, 3);
    if (!smoothed.image) {
      ZLOGE(Log(), "[Dual] allocate buffer failed\n");
      return;
    }
    if (m_doubleSizeWatershed) {
      ImageHolder resized;
      resized.image = colour ? ownedimage::TryCreateImage(size, IPL_DEPTH_8U, 3) : nullptr;
      if (!resized.image) {
        ZLOGE(Log(), "[Dual] allocate buffer failed\n");
        return;
      }
      cvResize(colour, resized.image, CV_INTER_LINEAR);
      cvSmooth(resized.image, smoothed.image, CV_GAUSSIAN, kSmoothAperture, 0, 0, 0);
    } else {
      cvSmooth(m_imgRawColor, smoothed.image, CV_GAUSSIAN, kSmoothAperture, 0, 0, 0);
    }
    image = smoothed.image;
  }
  // Edges and flooding use the same image, so seeds and basins line up. m_imgEdge is overwritten
  // here and must already have the watershed's size.
  EdgeDetection(image, m_imgEdge);
  Watershed(image, m_imgEdge, &m_regionList, true, m_doubleSizeWatershed, fourth, debug);
}

// Any method other than SET_REGION_TYPE_BY_RATIO leaves the list as it is.
void CObjectSegment::SetRegionType(REGION_List_t* list, unsigned char* mask, SET_REGION_TYPE_METHOD_t method, int,
                                   float ratio, CFaceMask*) {
  if (method == SET_REGION_TYPE_BY_RATIO) SetRegionTypeByRatio(list, mask, ratio);
}

bool CObjectSegment::checkRegionRobustness(REGION_Info_t* region, int level) {
  // A level outside 1 to 3 counts as robust, and this is decided before the region is looked at,
  // even a null one.
  if (level < 1 || level > 3) {
    printf("fatal: wrong check level for region robustness.\n");
    return true;
  }
  // Of 400 pixels, 300 with depth pass and 299 fail. The separate zero test catches an empty
  // region, for which the share comparison 0 < 0 would be false.
  if (!region || region->depthNum == 0 ||
      static_cast<double>(region->depthNum) < kRobustDepthShare * static_cast<double>(region->pixelNum) ||
      region->depthStat.min == kNoDepthMin || region->depthStat.max == 0 || region->depthStat.sum == 0)
    return false;
  if (level == 1) return true;
  // Levels 2 and 3 share this size test; both limits are inclusive.
  return region->pixelNum >= kRobustMinPixels && region->pixelNum <= kRobustMaxPixels;
}
