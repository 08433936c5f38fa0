// Otsu's threshold on a window of a raw depth histogram, the largest shape of
// a two-level mask, its representative point, and the tilt-shift blur.
#include <opencv2/imgproc/imgproc_c.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <vector>

#include "BokehCommon.h"
#include "cvext/BandedCv.h"
#include "depthtools/OtsuSearch.h"

namespace {

constexpr int kOtsuBins = 2048;
constexpr int kBlurAperture = 19;
constexpr double kBlurSigma = 19.0;
constexpr int kBlurBandsPerImage = 9;
constexpr int kThisContourOnly = 0;  // draw a contour without its next siblings or children

// Owns a memory storage for the contour calls.
class Storage {
 public:
  Storage() : storage_(cvCreateMemStorage(0)) {}
  ~Storage() { cvReleaseMemStorage(&storage_); }
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;
  CvMemStorage* get() { return storage_; }

 private:
  CvMemStorage* storage_;
};

uchar* PixelRow(IplImage* img, int y) { return reinterpret_cast<uchar*>(img->imageData) + y * img->widthStep; }

}  // namespace

int CObjectBokeh::OtsuAlgorithm_4_OnRawDepth(int* hist, int pixels, int start, int end, int step) {
  if (pixels == 0 || start < 0 || end > kOtsuBins - 1) {
    ZLOGE(bokeh::Log(),
          "[Dual] OtsuAlgorithm_4_OnRawDepth() receives abnormal argments, abort. nTotalNumPixels=%d, nStartBin=%d, "
          "nEndBin=%d\n",
          pixels, start, end);
    return -1;
  }
  return depthtools::OtsuThresholdSearch(hist, pixels, start, end, step);
}

int CObjectBokeh::GetVaidRangeByOtsu(int* hist, int pixels, int start, int end, int* lower, int* upper,
                                    OTSUMODE_t mode) {
  const int t = OtsuAlgorithm_4_OnRawDepth(hist, pixels, start, end, 1);
  if (t == -1) return 0;
  long long below = 0;  // bins start..t
  long long all = 0;    // bins start..end
  for (int k = start; k <= end; ++k) {
    all += hist[k];
    if (k <= t) below += hist[k];
  }
  switch (mode) {
    case OTSU_MODE_LOWER:
      *lower = t;
      break;
    case OTSU_MODE_UPPER:
      *upper = t;
      break;
    case OTSU_MODE_AUTO:
      if (all - below < below) {
        *upper = t;
      } else {
        *lower = t;
      }
      break;
  }
  return t;
}

void CObjectBokeh::FilterMaxContourByCV(IplImage* mask, int /*unused1*/, int /*unused2*/) {
  Storage storage;
  CvSeq* contours = nullptr;
  cvFindContours(mask, storage.get(), &contours, sizeof(CvContour), CV_RETR_TREE, CV_CHAIN_APPROX_SIMPLE,
                 cvPoint(0, 0));
  CvSeq* largest = nullptr;
  double largestArea = 0;
  for (CvSeq* c = contours; c; c = c->h_next) {
    const double area = std::fabs(cvContourArea(c, CV_WHOLE_SEQ, 0));
    if (!largest || area > largestArea) {
      largest = c;
      largestArea = area;
    }
  }
  ZLOGE(bokeh::Log(), "Quelm FilterMaxContourByCV contour_area_max = %lf\n", largestArea);
  cvSetZero(mask);
  if (largest) {
    // The contour alone, without its hole children: filled, its holes come out filled.
    cvDrawContours(mask, largest, cvScalarAll(255), cvScalarAll(255), kThisContourOnly, CV_FILLED, 8, cvPoint(0, 0));
  }
}

void CObjectBokeh::KeepMaxContour(IplImage* mask, int /*unused1*/, int /*unused2*/) {
  Storage storage;
  CvSeq* contours = nullptr;
  cvFindContours(mask, storage.get(), &contours, sizeof(CvContour), CV_RETR_EXTERNAL, CV_CHAIN_APPROX_SIMPLE,
                 cvPoint(0, 0));
  CvSeq* largest = nullptr;
  long long largestBox = 0;
  for (CvSeq* c = contours; c; c = c->h_next) {
    cvDrawContours(mask, c, cvScalarAll(255), cvScalarAll(255), kThisContourOnly, CV_FILLED, 8, cvPoint(0, 0));
    CvSeqReader reader;
    cvStartReadSeq(c, &reader, 0);
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    for (int i = 0; i < c->total; ++i) {
      CvPoint point;
      CV_READ_SEQ_ELEM(point, reader);
      minX = std::min(minX, point.x);
      maxX = std::max(maxX, point.x);
      minY = std::min(minY, point.y);
      maxY = std::max(maxY, point.y);
    }
    const long long box = c->total > 0 ? static_cast<long long>(maxX - minX) * (maxY - minY) : 0;
    if (box > largestBox) {
      largestBox = box;
      largest = c;
    }
  }
  for (CvSeq* c = contours; c; c = c->h_next) {
    if (c != largest) cvDrawContours(mask, c, cvScalarAll(0), cvScalarAll(0), kThisContourOnly, CV_FILLED, 8, cvPoint(0, 0));
  }
}

void CObjectBokeh::GetMaxComponentXYByCV(IplImage* mask, int* x, int* y, int width, int height) {
  // Rows are read `width` bytes apart.
  if (!mask || width <= 0 || height <= 0 || mask->widthStep != width || mask->height < height) return;
  std::vector<int> xs;
  std::vector<int> ys;
  const auto* pixels = reinterpret_cast<const uchar*>(mask->imageData);
  long long sumX = 0;
  long long sumY = 0;
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      if (pixels[static_cast<size_t>(row) * width + col] != 255) continue;
      xs.push_back(col);
      ys.push_back(row);
      sumX += col;
      sumY += row;
    }
  }
  if (xs.empty()) return;
  const long long count = static_cast<long long>(xs.size());
  int cx = static_cast<int>(sumX / count);
  int cy = static_cast<int>(sumY / count);
  if (pixels[static_cast<size_t>(cy) * width + cx] != 255) {
    cx = xs[xs.size() / 2];
    cy = ys[ys.size() / 2];
  }
  *x = cx;
  *y = cy;
  ZLOGE(bokeh::Log(), "Quelm refined x = %d, y = %d\n", cx, cy);
}

void CObjectBokeh::HighLowBlur(IplImage* src, IplImage* dst) {
  IplImage* blurred = cvCloneImage(src);
  cvSmooth(blurred, blurred, CV_GAUSSIAN, kBlurAperture, kBlurAperture, kBlurSigma, kBlurSigma);
  const int a = src->height / kBlurBandsPerImage;
  const int rowBytes = src->width * 3;
  for (int row = 2 * a; row < 7 * a; ++row) {
    const uchar* sharp = PixelRow(src, row);
    uchar* out = PixelRow(blurred, row);
    if (row >= 3 * a && row < 6 * a) {
      std::copy(sharp, sharp + rowBytes, out);
      continue;
    }
    const float g = row < 3 * a ? static_cast<float>(row - 2 * a) / a : static_cast<float>(row - 6 * a) / a;
    const float sharpWeight = row < 3 * a ? g : 1.0f - g;
    for (int i = 0; i < rowBytes; ++i) {
      out[i] = static_cast<uchar>(out[i] * (1.0f - sharpWeight) + sharp[i] * sharpWeight);
    }
  }
  for (int row = 0; row < src->height && row < dst->height; ++row) {
    const uchar* in = PixelRow(blurred, row);
    std::copy(in, in + std::min(rowBytes, dst->width * 3), PixelRow(dst, row));
  }
  cvReleaseImage(&blurred);
}
