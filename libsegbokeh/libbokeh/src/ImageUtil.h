// Small image helpers the renderer's stages share.
#pragma once

#include <opencv2/core.hpp>
#include <opencv2/core/core_c.h>

namespace bokeh {

inline void ReleaseImage(IplImage*& image) {
  if (image) cvReleaseImage(&image);
  image = nullptr;
}

// A cv::Mat header over an image's pixels (no copy).
inline cv::Mat Pixels(IplImage* image) { return cv::cvarrToMat(image); }

// Saves a debug image under the library's debug rules; the format follows the
// extension of `path`.
void SaveDebugImage(const char* path, IplImage* image);

}  // namespace bokeh
