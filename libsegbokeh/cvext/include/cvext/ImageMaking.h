// The making of the library's IplImages.
#pragma once

#include <opencv2/core/core_c.h>

namespace cvext {

// cvCreateImage(size, depth, channels), or null when the memory cannot be had
// or the size is negative or past what an image holds, so that a caller's
// "allocate ... failed" branch is the one that runs. OpenCV's own call throws
// there and loses the header it made first; this one releases it.
IplImage* CreateImage(CvSize size, int depth, int channels);

}  // namespace cvext
