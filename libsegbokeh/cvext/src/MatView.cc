/*
 * Turns a 1.x array argument into a CvMat view, which points at the caller's stub unless the
 * argument already is a CvMat.
 */
#include "MatView.h"

#include <opencv2/core.hpp>

namespace cvext {

bool WholeMatView(const CvArr* arr, CvMat* stub, CvMat** view) {
  if (!arr) return false;
  if (CV_IS_IMAGE_HDR(arr) && static_cast<const IplImage*>(arr)->roi) return false;
  if (CV_IS_MAT(arr)) {
    *view = static_cast<CvMat*>(const_cast<CvArr*>(arr));
  } else {
    try {
      *view = cvGetMat(arr, stub);
    } catch (const cv::Exception&) {
      return false;
    }
  }
  // Empty matrices and headers without data are refused too.
  return (*view)->rows > 0 && (*view)->cols > 0 && (*view)->data.ptr;
}

}  // namespace cvext
