// Helpers shared by the measurement toolkit's sources.
#pragma once

#include <algorithm>

#include <opencv2/core.hpp>
#include <opencv2/core/core_c.h>

namespace similarity {

// Rectangles reaching outside the image are measured on the part inside it.
// The part of a caller's rectangle inside a width x height image, taken in
// long so that no sum of its numbers leaves int; empty when they do not meet.
inline cv::Rect Clip(CvRect r, int width, int height) {
  const long x0 = std::max(0L, static_cast<long>(r.x)), y0 = std::max(0L, static_cast<long>(r.y));
  const long x1 = std::min(static_cast<long>(width), static_cast<long>(r.x) + r.width);
  const long y1 = std::min(static_cast<long>(height), static_cast<long>(r.y) + r.height);
  if (x1 <= x0 || y1 <= y0) return cv::Rect();
  return cv::Rect(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
}

inline cv::Rect Clip(const IplImage* img, CvRect r) { return Clip(r, img->width, img->height); }

inline bool Usable(const IplImage* img, int channels) {
  return img && img->depth == IPL_DEPTH_8U && img->nChannels == channels && img->width > 0 && img->height > 0;
}

}  // namespace similarity
