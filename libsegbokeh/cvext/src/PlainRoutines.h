// OpenCV's own cvResize and cvSmooth, found in OpenCV's library itself: inside
// a library carrying the banded forms, those names bind to the banded ones.
#pragma once

#include <opencv2/core/core_c.h>

namespace cvext {

// Throw cv::Exception as OpenCV's routines do.
void PlainResize(const CvArr* src, CvArr* dst, int interpolation);
void PlainSmooth(const CvArr* src, CvArr* dst, int smoothType, int param1, int param2, double param3,
                 double param4);

}  // namespace cvext
