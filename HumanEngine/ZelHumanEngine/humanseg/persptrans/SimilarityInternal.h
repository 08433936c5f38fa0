// Helpers shared by the measurement toolkit's sources.
#pragma once

#include <opencv2/core.hpp>
#include <opencv2/core/core_c.h>

namespace similarity {

// Rectangles reaching outside the image are measured on the part inside it.
inline cv::Rect Clip(const IplImage* img, CvRect r) {
  return cv::Rect(r.x, r.y, r.width, r.height) & cv::Rect(0, 0, img->width, img->height);
}

inline bool Usable(const IplImage* img, int channels) {
  return img && img->depth == IPL_DEPTH_8U && img->nChannels == channels && img->width > 0 && img->height > 0;
}

}  // namespace similarity
