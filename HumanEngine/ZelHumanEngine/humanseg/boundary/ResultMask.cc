// The new person mask from the boundary points of CBoundaryMatting.
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "humanseg/boundary/BoundaryLog.h"
#include "humanseg/boundary/CBoundaryMatting.h"
#include "humanseg/region/RegionToolkit.h"

namespace {

// Fills every area that a contour of the drawing encloses, holes included;
// the one-pixel frame keeps shapes that touch the border closed.
void FillOutline(const cv::Mat& drawing, unsigned char* mask) {
  cv::Mat framed = cv::Mat::zeros(drawing.rows + 2, drawing.cols + 2, CV_8UC1);
  drawing.copyTo(framed(cv::Rect(1, 1, drawing.cols, drawing.rows)));
  std::vector<std::vector<cv::Point>> contours;
  std::vector<cv::Vec4i> hierarchy;
  cv::findContours(framed.clone(), contours, hierarchy, cv::RETR_CCOMP, cv::CHAIN_APPROX_SIMPLE);
  for (int i = 0; i < static_cast<int>(contours.size()); ++i)
    cv::drawContours(framed, contours, i, cv::Scalar(255), cv::FILLED, cv::LINE_8, hierarchy, 2);
  for (int y = 0; y < drawing.rows; ++y)
    std::memcpy(mask + static_cast<size_t>(y) * drawing.cols, framed.ptr<unsigned char>(y + 1) + 1, drawing.cols);
}

}  // namespace

void CBoundaryMatting::Gen_HumanOutlineMatching_ResultMask(unsigned char* mask) {
  const int n = static_cast<int>(m_control_points.size());
  // Without a chain of at least two points there is no outline to draw; the
  // caller's mask stays as it is.
  if (!mask || n < 2 || m_width < 2 || m_height < 2) {
    BM_LOGE("[HumanOutlineMatching] no outline of %d points, mask left unchanged", n);
    return;
  }
  std::vector<ControlPoint_t>& c = m_control_points;
  const int w = m_width, h = m_height, spacing = m_control_spacing;

  if (c[1].bx < c[0].bx && c[0].by < c[1].by) {
    c[0].bx = c[1].bx;
    c[0].by = c[1].by;
  }
  if (c[n - 1].bx < c[n - 2].bx && c[n - 1].by < c[n - 2].by) {
    c[n - 1].bx = c[n - 2].bx;
    c[n - 1].by = c[n - 2].by;
  }
  // An end close to the side border is pulled onto it, twice its distance lower.
  if (c[0].bx > 0 && c[0].bx <= 34 && c[0].by < h - 2 * spacing) {
    c[0].by = std::min(c[0].by + 2 * c[0].bx, h - 1);
    c[0].bx = 0;
  }
  if (c[n - 1].bx >= w - 35 && c[n - 1].bx < w - 1 && c[n - 1].by < h - 2 * spacing) {
    c[n - 1].by = std::min(c[n - 1].by + 2 * (w - 1 - c[n - 1].bx), h - 1);
    c[n - 1].bx = w - 1;
  }
  // Below the chin line the sides run straight down from their outermost points.
  int largest = -1, smallest = w, a = -1, b = -1;
  for (int i = 0; i < n; ++i) {
    if (c[i].bx > largest) {
      largest = c[i].bx;
      a = i;
    }
    if (c[i].bx < smallest) {
      smallest = c[i].bx;
      b = i;
    }
  }
  if (smallest < largest) {
    for (int i = 0; i < n; ++i) {
      if (c[i].y < m_chin_y) continue;
      if (i < b) c[i].bx = smallest;
      if (i > a) c[i].bx = largest;
    }
  }

  try {
    cv::Mat drawing = cv::Mat::zeros(h, w, CV_8UC1);
    const cv::Scalar on(255);
    for (const ControlPoint_t& cp : c) drawing.at<unsigned char>(ClampY(cp.by), ClampX(cp.bx)) = 255;
    auto pt = [&](int i) { return cv::Point(ClampX(c[i].bx), ClampY(c[i].by)); };
    cv::line(drawing, pt(0), cv::Point(pt(0).x, h - 1), on, 1, cv::LINE_8);
    for (int i = 0; i + 1 < n; ++i) cv::line(drawing, pt(i), pt(i + 1), on, 1, cv::LINE_8);
    cv::line(drawing, pt(n - 1), cv::Point(pt(n - 1).x, h - 1), on, 1, cv::LINE_8);
    cv::line(drawing, cv::Point(pt(0).x, h - 1), cv::Point(pt(n - 1).x, h - 1), on, 1, cv::LINE_8);

    int sides[4][2];
    IplImage ipl = cvIplImage(drawing);
    CRegionToolkit::DrawBorderLines(&ipl, sides, COMPLEMENT_ALL);
    FillOutline(drawing, mask);
  } catch (const std::bad_alloc&) {
    BM_LOGE("[HumanOutlineMatching] allocate buffer failed\n");
    FreeResource();
  } catch (const cv::Exception&) {
    BM_LOGE("[HumanOutlineMatching] allocate buffer failed\n");
    FreeResource();
  }
}

void CBoundaryMatting::Final_MAsk_Matching(unsigned char* mask) {
  if (!mask || !m_hair_median_mask) {
    BM_LOGE("[HumanOutlineMatching] Final_MAsk_Matching without a hair colour mask, mask left unchanged");
    return;
  }
  for (size_t i = 0; i < Pixels(); ++i)
    if (m_hair_median_mask[i] == 0) mask[i] = 0;
}
