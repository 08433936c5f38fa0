// Resize and smoothing on four horizontal bands, each on a thread of its own.
//
// cvResize and cvSmooth are defined here under OpenCV's own names and
// declarations (opencv2/imgproc/imgproc_c.h); a library carrying this code
// links with -Bsymbolic-functions, so its own calls of those names take the
// banded forms whatever else the process has loaded. cvResizeOrg and
// cvSmoothOrg always reach OpenCV's routines. Arguments the band scheme does
// not suit go to OpenCV's routine unchanged.
//
// No entry point throws: errors are logged with OpenCV's status text and the
// destination is left as far as it was written.
#pragma once

#include <opencv2/core/core_c.h>

#include <cstddef>
#include <exception>

#include "cvext/Export.h"

extern "C" {

// OpenCV's header declares these without a visibility; the banded forms are
// exported, so this declaration must come first.
CVEXT_EXPORT void cvResize(const CvArr* src, CvArr* dst, int interpolation);
CVEXT_EXPORT void cvSmooth(const CvArr* src, CvArr* dst, int smoothType, int param1, int param2, double param3,
                           double param4);

// OpenCV's own cvResize and cvSmooth (cvSmooth with its 1.x argument meanings).
CVEXT_EXPORT void cvResizeOrg(const CvArr* src, CvArr* dst, int interpolation);
CVEXT_EXPORT void cvSmoothOrg(const CvArr* src, CvArr* dst, int smoothType, int param1, int param2,
                              double param3, double param4);
}

#include <opencv2/imgproc/imgproc_c.h>

// One band of a banded resize. The band's window is its rows plus `overlap`
// rows above and below, cut at the image edges; steps are each image's own.
struct ResizeBandTask {
  const unsigned char* srcPixels;
  unsigned char* dstPixels;
  int elementType;  // OpenCV matrix type: depth and channels of both images
  int srcWidth;
  int srcHeight;
  size_t srcStep;
  int srcBandRows;
  int srcBandStart;
  int srcOverlap;
  int dstWidth;
  int dstHeight;
  size_t dstStep;
  int dstBandRows;
  int dstBandStart;
  int dstOverlap;
  int interpolation;
  std::exception_ptr error;  // what OpenCV threw inside the worker, if anything
};

// One band of a banded smoothing: the window images belong to cvSmooth.
// param3 and param4 keep their fractions.
struct SmoothBandTask {
  const CvMat* srcWindow;
  CvMat* resultWindow;
  int dstStart;
  int bandRows;
  int bandOffset;  // row of the result window where the band begins
  int smoothType;
  int param1;
  int param2;
  double param3;
  double param4;
  std::exception_ptr error;
};

// The overlap of the banded resize: the smallest whole number of rows i of
// the shorter image (tried for i = 1, then while i < shorter / 4) that maps
// onto whole rows of the taller one. Returns 0 and sets both shifts, or 1 and
// leaves them as they were. srcBand, dstBand and interpolation are not used.
CVEXT_EXPORT int cvResizeCalculateShift(int srcHeight, int dstHeight, int srcBand, int dstBand,
                                        int interpolation, int& srcShift, int& dstShift);

// Band workers: each takes its task record and ends with a null result.
CVEXT_EXPORT void* cvResize_th_func(void* task);
CVEXT_EXPORT void* cvSmooth_th_func(void* task);
