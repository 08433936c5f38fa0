// The ROI mask's holes filled through its outer contours, with the mask first
// closed along chosen image borders (an object touching the frame has no
// closed contour) and reopened afterwards; filled pixels without depth take
// their region's depth clamped into the ROI range.
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/imgproc_c.h>

#include <algorithm>
#include <vector>

#include "SegCommon.h"
#include <ownedimage/OwnedImage.h>

namespace {
using seg::Log;
}

void CObjectSegment::RemoveBorderLines(IplImage* image, int lines[4][2]) {
  if (!image || image->depth != IPL_DEPTH_8U || image->width < 4 || image->height < 4) return;
  cv::Mat b = cv::cvarrToMat(image);
  const int w = image->width, h = image->height;
  // The line's row or column and the one next to it towards the inside.
  const int fixed[4] = {1, h - 2, 1, w - 2};
  const int inner[4] = {2, h - 3, 2, w - 3};
  for (int s = 0; s < 4; ++s) {
    if (lines[s][0] < 0 || lines[s][0] >= lines[s][1]) continue;
    for (int t = lines[s][0]; t <= lines[s][1]; ++t) {
      uint8_t& pixel = s < 2 ? b.at<uint8_t>(fixed[s], t) : b.at<uint8_t>(t, fixed[s]);
      const uint8_t next = s < 2 ? b.at<uint8_t>(inner[s], t) : b.at<uint8_t>(t, inner[s]);
      if (!next) pixel = 0;
    }
  }
}

void CObjectSegment::FillHoleByContour(IplImage* filled, int upper, int lower, int fallback) {
  if (!filled || !m_raw_depth_SDE2 || !m_imgRegionIdx || !m_regionList.regionInfo) return;
  cv::Mat b = cv::cvarrToMat(filled);
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x) {
      const size_t i = static_cast<size_t>(y) * m_width + x;
      if (b.at<uint8_t>(y + 1, x + 1) != 255 || m_raw_depth_SDE2[i]) continue;
      const int label = m_imgRegionIdx[i];
      int value = fallback;
      if (label >= 0 && label < m_regionList.regionNum && m_regionList.regionInfo[label].bValidDepth)
        value = std::clamp(m_regionList.regionInfo[label].depthStat.sum, lower, upper);
      if (m_faceHoleFill && m_ori_raw_depth_SDE2) value = std::max<int>(value, m_ori_raw_depth_SDE2[i]);
      m_raw_depth_SDE2[i] = static_cast<uint16_t>(value);
    }
}

void CObjectSegment::FillROIHoles(ComplementMode mode) {
  if (!m_imgFilterGray) return;
  // Owned: the contour search may throw when OpenCV cannot get its memory.
  const ownedimage::OwnedImage owned(ownedimage::TryCreateImage(cvSize(m_width + 2, m_height + 2), IPL_DEPTH_8U, 1));
  IplImage* const bordered = owned.get();
  if (!bordered) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    return;
  }
  cv::Mat b = cv::cvarrToMat(bordered);
  b.setTo(0);
  cv::Mat(m_height, m_width, CV_8UC1, m_imgFilterGray).copyTo(b(cv::Rect(1, 1, m_width, m_height)));
  int lines[4][2] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
  if (mode != COMPLEMENT_NONE) DrawBorderLines(bordered, lines, mode);
  std::vector<std::vector<cv::Point>> contours;
  cv::findContours(b.clone(), contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
  cv::drawContours(b, contours, -1, cv::Scalar(255), cv::FILLED, cv::LINE_8);
  if (mode != COMPLEMENT_NONE) RemoveBorderLines(bordered, lines);
  FillHoleByContour(bordered, m_ROI.depthMaxCopy, m_ROI.depthMinCopy, m_ROI.depthStat.sum);
  b(cv::Rect(1, 1, m_width, m_height)).copyTo(cv::Mat(m_height, m_width, CV_8UC1, m_imgFilterGray));
}
