// Trusted samples of the working depth copied into a caller's depth map: the
// object's depth zone and core, the background away from the object, whole
// regions with enough depth; and two debugging helpers.
#include "cvext/BandedCv.h"

#include <cvbridge/cvbridge.h>
#include <debugfile/debugfile.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/imgproc_c.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SegCommon.h"
#include "clamp/clamp.h"
#include "face/morphology/IntegralMorphology.h"
#include "exportguard/export_guard.h"

namespace {

using seg::Log;

// Copies selected samples of the working depth into a caller's map, leaving the others there as
// they were. The object side picks samples by depth range, eroded or opened masks, or both; the
// background side first measures how much depth the map already has, then copies everything or
// only what lies clear of a widened object zone. Region statistics can also fill holes in the
// working depth itself. The object mask m_imgFilterGray and the working depth are shared by these
// steps and must be ready first.
constexpr int kConfidenceBins = 1024;
constexpr float kZoneShrink = 0.1f;
constexpr float kZoneTrim = 0.1f;
constexpr int kCoreErosions = 3;
constexpr int kOpenIterations = 5;
constexpr int kOpenRadius = 5;
constexpr float kMinBackgroundShare = 0.07f;
constexpr int kZoneDilation = 20;
constexpr double kFarFactor = 1.1, kNearFactor = 0.9;
constexpr float kZoneRegionShare = 0.7f;
constexpr float kRegionDepthShare = 0.7f;

}  // namespace

int CObjectSegment::GetROIZoneMinMax(int& low, int& high, int type) {
  low = m_ROI.depthMinCopy;
  high = m_ROI.depthMaxCopy;
  const int avg = m_ROI.depthAvgCopy;
  if (type == 1) {
    // Type 1 pulls each limit a tenth of the way towards the average: 100, 200, 400 for low,
    // average, high gives 110 and 380.
    high = static_cast<int>(high - (high - avg) * kZoneShrink);
    low = static_cast<int>(low + (avg - low) * kZoneShrink);
  } else if (type == 2 && m_imgFilterGray && m_raw_depth_SDE2) {
    std::vector<long> hist(kConfidenceBins, 0);
    long e = 0;
    for (size_t i = 0; i < seg::Pixels(m_width, m_height); ++i)
      if (m_imgFilterGray[i] && m_raw_depth_SDE2[i] < kConfidenceBins) {
        hist[m_raw_depth_SDE2[i]]++;
        ++e;
      }
    // A tenth of the samples is trimmed at each end: with 1000 samples, low is the first bin where
    // the running count passes 100, and high is the same from the top. Zero depths count as well.
    // With no samples neither loop finds a bin, so the ROI limits stay.
    const long f = static_cast<long>(e * kZoneTrim);
    long running = 0;
    for (int v = 0; v < kConfidenceBins; ++v)
      if ((running += hist[v]) > f) {
        low = v;
        break;
      }
    running = 0;
    for (int v = kConfidenceBins - 1; v >= 0; --v)
      if ((running += hist[v]) > f) {
        high = v;
        break;
      }
  }
  return 0;
}

void CObjectSegment::AddHighConfidenceROIDepth(IplImage* image, uint8_t* buf, uint16_t* dst, int type) {
  if (!dst || !m_raw_depth_SDE2 || !m_imgFilterGray) return;
  const size_t pixels = seg::Pixels(m_width, m_height);
  const uint16_t* d = m_raw_depth_SDE2;
  int low = 0, high = 0;
  auto copyWhere = [&](auto&& take) {
    for (size_t i = 0; i < pixels; ++i)
      if (take(i)) dst[i] = d[i];
  };
  // The empty kernel means a 3 x 3 square, so each erosion strips one pixel from every edge. The
  // result goes to a new matrix and the caller's image is left unchanged.
  auto worked = [&](int erodeIterations, int dilateIterations) {
    cv::Mat work;
    cv::Mat in = cv::cvarrToMat(image);
    cv::erode(in, work, cv::Mat(), cv::Point(-1, -1), erodeIterations);
    if (dilateIterations) cv::dilate(work, work, cv::Mat(), cv::Point(-1, -1), dilateIterations);
    return work;
  };
  // The masks are read below as one byte per pixel at working coordinates, so size and channel
  // count must match.
  const bool imageFits = image && image->width == m_width && image->height == m_height && image->nChannels == 1;
  switch (type) {
    case 1:
      GetROIZoneMinMax(low, high, 2);
      copyWhere([&](size_t i) { return m_imgFilterGray[i] && d[i] >= low && d[i] <= high; });
      break;
    case 2:
    case 3: {
      if (!imageFits) return;
      // Type 2 takes the whole core whatever its depth; only type 3 needs the limits.
      if (type == 3) GetROIZoneMinMax(low, high, 2);
      const cv::Mat core = worked(kCoreErosions, 0);
      for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
          const size_t i = static_cast<size_t>(y) * m_width + x;
          if (core.at<uint8_t>(y, x) && (type == 2 || (d[i] >= low && d[i] <= high))) dst[i] = d[i];
        }
      break;
    }
    case 4: {
      if (!imageFits) return;
      // Five erosions followed by five dilations remove parts narrower than 11 pixels and bring
      // the larger ones back to about their old size.
      const cv::Mat opened = worked(kOpenIterations, kOpenIterations);
      for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
          const size_t i = static_cast<size_t>(y) * m_width + x;
          if (opened.at<uint8_t>(y, x) && m_imgFilterGray[i]) dst[i] = d[i];
        }
      break;
    }
    case 5:
      // The buffer is scratch space for the opened mask and must hold one byte for each working
      // pixel.
      if (!buf) return;
      // Without its memory the opening leaves `buf` half made: nothing is copied.
      if (!integralmorph::ErodeByIntegralProjection(m_imgFilterGray, buf, m_width, m_height, kOpenRadius) ||
          !integralmorph::DilateByIntegralProjection(buf, buf, m_width, m_height, kOpenRadius)) {
        ZLOGE(Log(), "[Dual] allocate buffer failed\n");
        return;
      }
      copyWhere([&](size_t i) { return buf[i] != 0; });
      break;
    default:
      break;
  }
}

void CObjectSegment::AddHighConfidenceBackgroundDepth(IplImage*, IplImage* smallMask, IplImage* fullMask,
                                                       int scale, uint16_t* dst, int type) {
  if (!dst || !m_raw_depth_SDE2 || !m_imgFilterGray) return;
  const size_t pixels = seg::Pixels(m_width, m_height);
  const uint16_t* d = m_raw_depth_SDE2;
  long background = 0, withDepth = 0;
  for (size_t i = 0; i < pixels; ++i)
    if (!m_imgFilterGray[i]) {
      ++background;
      if (dst[i]) ++withDepth;
    }
  const float share = background ? static_cast<float>(withDepth) / static_cast<float>(background) : 0.0f;
  // With 10,000 background pixels and 500 already holding depth, the share is 0.05, so the whole
  // background is copied and the zone masks are not needed.
  if (background > 0 && share < kMinBackgroundShare) {
    ZLOGI(Log(), "ratio for background valid depth = %.2f is too small\n", share);
    for (size_t i = 0; i < pixels; ++i)
      if (!m_imgFilterGray[i]) dst[i] = d[i];
    return;
  }
  if (!smallMask || !fullMask || fullMask->width != m_width || fullMask->height != m_height || scale < 1) return;
  // Dilation runs on the small mask, so its count shrinks with the scale: at scale 4, five steps
  // widen the zone by about 20 full-size pixels. The caller's small mask is changed in place.
  const int dilations = kZoneDilation / scale;
  if (dilations > 0) cvDilate(smallMask, smallMask, nullptr, dilations);
  // Nearest-neighbour scaling adds no in-between values to the mask.
  cvResize(smallMask, fullMask, CV_INTER_NN);
  // The zone is addressed with its own row stride, not with that of the
  // colour image (a wider one would address past the zone's rows).
  const size_t step = static_cast<size_t>(fullMask->widthStep);
  auto zone = [&](int x, int y) -> uint8_t& {
    return reinterpret_cast<uint8_t*>(fullMask->imageData)[static_cast<size_t>(y) * step + x];
  };
  if (type == 1) {
    // With ROI limits 200 and 300, near is 180 and far 330. Inside the zone, a background sample
    // is then copied only at 180 or less, or at 330 or more, which keeps out depths close to the
    // object's.
    const uint16_t far = clamp::Truncate<uint16_t>(m_ROI.depthMaxCopy * kFarFactor);
    const uint16_t near = clamp::Truncate<uint16_t>(m_ROI.depthMinCopy * kNearFactor);
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x) {
        const size_t i = static_cast<size_t>(y) * m_width + x;
        if (!zone(x, y) || (!m_imgFilterGray[i] && (d[i] >= far || d[i] <= near))) dst[i] = d[i];
      }
  } else if (type == 2) {
    for (int k = 0; k < m_regionList.regionNum && m_regionList.regionInfo; ++k) {
      const REGION_Info_t& r = m_regionList.regionInfo[k];
      if (r.pixelNum <= 0) continue;
      long in = 0;
      for (const CvPoint& p : r.pixels) in += seg::InImage(p, m_width, m_height) && zone(p.x, p.y) != 0;
      // The zone is made to follow region outlines: with 80 of 100 pixels inside, the share 0.8
      // passes 0.7 and the whole region becomes zone; at 70 or fewer it is all released.
      const uint8_t value = static_cast<float>(in) / static_cast<float>(r.pixelNum) > kZoneRegionShare ? 255 : 0;
      for (const CvPoint& p : r.pixels)
        if (seg::InImage(p, m_width, m_height)) zone(p.x, p.y) = value;
    }
    // Copying waits until every region has been decided, because the loop above rewrites the zone
    // it reads.
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x)
        if (!zone(x, y)) dst[static_cast<size_t>(y) * m_width + x] = d[static_cast<size_t>(y) * m_width + x];
  }
}

void CObjectSegment::RemoveUnvalidDepth(uint16_t* dst, int mode) {
  // Only mode 1 acts: samples whose mask byte is 0 become holes.
  if (mode != 1 || !dst || !m_validDepthMask) return;
  for (size_t i = 0; i < seg::Pixels(m_width, m_height); ++i)
    if (!m_validDepthMask[i]) dst[i] = 0;
}

void CObjectSegment::RefineBackgroundDepthMapByRegionList(REGION_List_t* list) {
  if (!list || !list->regionInfo || !m_raw_depth_SDE2) return;
  for (int k = 1; k < list->regionNum; ++k) {
    const REGION_Info_t& r = list->regionInfo[k];
    // A region with 75 of 100 samples known is filled, one with 60 is left alone. The pixel count
    // is tested first to avoid dividing by zero.
    if (r.pixelNum <= 0 || static_cast<float>(r.depthNum) / static_cast<float>(r.pixelNum) <= kRegionDepthShare) continue;
    for (const CvPoint& p : r.pixels) {
      if (!seg::InImage(p, m_width, m_height)) continue;
      uint16_t& v = m_raw_depth_SDE2[static_cast<size_t>(p.y) * m_width + p.x];
      // Only holes are written, and the field goes in as the depth itself, so it must hold a
      // per-sample value by now, not a total.
      if (!v) v = static_cast<uint16_t>(r.depthStat.sum);
    }
  }
}

// The byte pointers carry 16-bit samples, and widths and heights are in samples. Going from 1280
// to 640 columns, output column 3 takes source column 6.
int CObjectSegment::ResizeBuffer(uint8_t* src, int srcWidth, int srcHeight, uint8_t* dst, int width, int height) {
  if (!src || !dst || srcWidth <= 0 || srcHeight <= 0 || width <= 0 || height <= 0) return 0;
  auto* out = reinterpret_cast<uint16_t*>(dst);
  const auto* in = reinterpret_cast<const uint16_t*>(src);
  std::fill(out, out + seg::Pixels(width, height), 0);
  const float rowRatio = static_cast<float>(srcHeight) / height, colRatio = static_cast<float>(srcWidth) / width;
  for (int i = 0; i < height; ++i) {
    // The cap keeps a rounded-up float product from reaching past the last source row.
    const int row = std::min(static_cast<int>(rowRatio * i), srcHeight - 1);
    for (int j = 0; j < width; ++j) {
      const int col = std::min(static_cast<int>(colRatio * j), srcWidth - 1);
      out[static_cast<size_t>(i) * width + j] = in[static_cast<size_t>(row) * srcWidth + col];
    }
  }
  return 0;
}

// A debug image "<name>_.bmp", written owner-only under the root.
SEG_EXPORT void SaveDataToBMP(IplImage* image, uint8_t* name) try {
  if (!image || !name) return;
  // The encoded matrix belongs to this function and is released below whether or not the write
  // succeeded.
  CvMat* encoded = cvEncodeImage(".bmp", image, nullptr);
  if (!encoded || !debugfile::Write(std::string(reinterpret_cast<const char*>(name)) + "_.bmp", encoded->data.ptr,
                                    static_cast<size_t>(encoded->cols) * encoded->rows))
    ZLOGE(Log(), "[Dual] save %s_.bmp failed\n", reinterpret_cast<const char*>(name));
  cvReleaseMat(&encoded);
} EXPORT_GUARD_VOID()
