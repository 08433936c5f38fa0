// Matrix views of the 1.x image arguments of the banded routines.
#pragma once

#include <opencv2/core/core_c.h>

namespace cvext {

// Views a whole image or matrix. False for anything the band code does not
// take: no matrix view at all, or an image with a region or channel of
// interest; such arguments go to OpenCV's routine as they are.
bool WholeMatView(const CvArr* arr, CvMat* stub, CvMat** view);

// Bytes of one row of pixels (without the padding of the row stride).
inline size_t RowBytes(const CvMat& m) { return size_t(m.cols) * CV_ELEM_SIZE(m.type); }

}  // namespace cvext
