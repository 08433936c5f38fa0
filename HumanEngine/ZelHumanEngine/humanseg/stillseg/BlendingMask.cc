// Feathering, largest-shape and boundary operations on W x H masks.
#include <cmath>
#include <cstring>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <exportguard/export_guard.h>

#include "humanseg/stillseg/CStillHumanSegment.h"
#include "humanseg/stillseg/StillSegLog.h"

// Edits packed 8-bit masks of m_width x m_height in place. GenBlendingMask hands over to
// FeatherMask, which softens the person's edge by distance, and KeepMaxContour reduces the mask to
// its largest outer shape. Each works on separate images and writes the caller's mask last, so an
// exception on the way leaves it as it was.
void CStillHumanSegment::GenBlendingMask(unsigned char* mask, int blend_boundary, int dilate, int mode) try {
  ZLOGI(stillseg::kHumanLog, "CStillHumanSegment::GenBlendingMask +");
  FeatherMask(mask, blend_boundary, dilate, mode);
} EXPORT_GUARD_VOID()

// The mask is written only once every block is had.
void CStillHumanSegment::FeatherMask(unsigned char* mask, int blend_boundary, int dilate, int mode) {
  if (blend_boundary < 1) {
    ZLOGI(stillseg::kHumanLog, "[log-debug] The passed in blend_boundary is %d, abort GenBlendingMask().",
          blend_boundary);
    return;
  }
  if (!mask || m_width <= 0 || m_height <= 0) return;
  // Wraps the caller's buffer without copying, so the writes through m below land in mask.
  cv::Mat m(m_height, m_width, CV_8UC1, mask);
  // The background grows by `dilate` pixels; its distance to the person then
  // ramps the mask from 255 down to 0 over `blend_boundary` pixels.
  cv::Mat background = (m == 0);
  if (dilate > 0) {
    cv::dilate(background, background, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3)), cv::Point(-1, -1),
               dilate);
  }
  cv::Mat distance;
  // Person pixels are 0 in background, get distance 0 and come out as 255.
  cv::distanceTransform(background, distance, cv::DIST_L2, 5);
  cv::Mat d8;
  // Rounds to whole pixels and saturates at 255.
  distance.convertTo(d8, CV_8U, 1, 0);
  for (int y = 0; y < m_height; ++y) {
    const unsigned char* d = d8.ptr<unsigned char>(y);
    unsigned char* out = m.ptr<unsigned char>(y);
    for (int x = 0; x < m_width; ++x) {
      int v = d[x];
      if (v > blend_boundary) {
        v = 255;
      } else if (v != 0) {
        float q = static_cast<float>(v) / blend_boundary;
        // With blend_boundary 10 and distance 5, q is 0.5: mode 0 gives 127 and writes 128, mode 1
        // gives 63 and writes 192, a slower fall near the person.
        if (mode == 0) {
          v = static_cast<int>(q * 255.0);
        } else if (mode == 1) {
          v = static_cast<int>(q * q * 255.0);
        }
      }
      out[x] = static_cast<unsigned char>(255 - v);
    }
  }
}

// The mask is written only once every block is had.
void CStillHumanSegment::KeepMaxContour(unsigned char* mask) try {
  ZLOGI(stillseg::kHumanLog, "KeepMaxContour +");
  if (!mask || m_width <= 0 || m_height <= 0) return;
  // The copy is drawn over later and has no row padding, which the single memcpy at the end relies
  // on.
  cv::Mat image = cv::Mat(m_height, m_width, CV_8UC1, mask).clone();
  std::vector<std::vector<cv::Point>> contours;
  cv::findContours(image, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
  // A mask without shapes is left unchanged.
  if (contours.empty()) return;
  int chosen = 0;
  int best = 0;
  for (size_t i = 0; i < contours.size(); ++i) {
    double area = std::fabs(cv::contourArea(contours[i]));
    if (area > best) {
      best = static_cast<int>(area);
      chosen = static_cast<int>(i);
    }
  }
  image.setTo(0);
  // Only outer contours were collected, so filling one also closes its holes and yields just 0 and
  // 255. If no area exceeds 0, as with single pixels, the first contour is drawn.
  cv::drawContours(image, contours, chosen, cv::Scalar(255), cv::FILLED, cv::LINE_8);
  memcpy(mask, image.data, static_cast<size_t>(m_width) * m_height);
} catch (...) {
  ZLOGE(stillseg::kHumanLog, "[Dual] allocate buffer failed\n");
}

