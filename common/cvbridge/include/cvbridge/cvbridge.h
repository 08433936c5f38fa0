// The image file and memory codecs of the OpenCV 1.x C API that OpenCV 4 no
// longer has, over the C++ codecs (cv::imread, cv::imwrite, cv::imdecode,
// cv::imencode). Flags and parameters keep their 1.x values:
//   iscolor: CV_LOAD_IMAGE_UNCHANGED -1 (the data's colour or grey, 8 bits),
//            GRAYSCALE 0, COLOR 1, ANYDEPTH 2, ANYCOLOR 4
//   params:  a zero-terminated list of (id, value) pairs, e.g. CV_IMWRITE_JPEG_QUALITY.
// Nothing here throws: failures give null or 0.
#pragma once

#include <opencv2/core/core_c.h>
#include <opencv2/imgcodecs/legacy/constants_c.h>

#ifdef __cplusplus
extern "C" {
#endif

// A new image (released with cvReleaseImage) or null when the file is missing,
// unreadable or of an unknown format (DICOM counts as unknown, see IsDicom).
IplImage* cvLoadImage(const char* filename, int iscolor);

// 1 when the image was written, 0 otherwise; the format follows the extension.
int cvSaveImage(const char* filename, const CvArr* image, const int* params);

// Decodes the bytes of an 8-bit matrix (one row or one column) into a new image.
IplImage* cvDecodeImage(const CvMat* buf, int iscolor);

// Encodes an image into a new 1 x N 8-bit matrix (released with cvReleaseMat);
// `ext` names the format (".jpg", ".png", ...).
CvMat* cvEncodeImage(const char* ext, const CvArr* image, const int* params);

#ifdef __cplusplus
}

#include <cstddef>
#include <opencv2/core/mat.hpp>
#include <vector>

namespace cvbridge {

// A new IplImage holding a copy of `mat` (null for an empty matrix).
IplImage* ToIplImage(const cv::Mat& mat);

// The 1.x load flags as cv::imread takes them. In 1.x "unchanged" (-1) meant
// the data's own colour or grey at 8 bits, never an alpha channel or 16 bits
// (OpenCV 4's IMREAD_UNCHANGED keeps both), and no loader turned an image by
// its EXIF orientation, so OpenCV 4 is told not to either.
int ReadFlags(int iscolor);

// The zero-terminated 1.x parameter list as the vector cv::imwrite takes.
std::vector<int> ParamsToVector(const int* params);

// True for data OpenCV would give its DICOM reader ("DICM" at byte 128). That
// reader ends the process on a malformed file, and the 1.x loaders knew no
// DICOM, so such data is refused before any reader sees it.
bool IsDicom(const unsigned char* data, size_t size);

}  // namespace cvbridge
#endif
