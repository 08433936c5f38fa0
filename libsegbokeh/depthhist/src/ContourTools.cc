// Otsu's threshold on a window of a raw depth histogram, the largest shape of
// a two-level mask and its representative point.
#include "depthhist/ContourTools.h"

#include <opencv2/imgproc/imgproc_c.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <vector>

#include "cvext/LibraryLog.h"
#include "depthtools/OtsuSearch.h"

namespace depthhist {
namespace {

constexpr int kThisContourOnly = 0;  // draw a contour without its next siblings or children

// OpenCV's default block of a memory storage, and the smallest block taken.
constexpr int kDefaultStorageBlock = 65408;
constexpr int kSmallestStorageBlock = 4096;

// Owns a memory storage for the contour calls on `mask`, in blocks of about
// a byte per mask pixel (a small map's contours never fill a default block,
// and allocating one was most of a small search).
class Storage {
 public:
  explicit Storage(const IplImage* mask)
      : storage_(cvCreateMemStorage(
            static_cast<int>(std::clamp<long long>(static_cast<long long>(mask->width) * mask->height,
                                                   kSmallestStorageBlock, kDefaultStorageBlock)))) {}
  ~Storage() { cvReleaseMemStorage(&storage_); }
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;
  CvMemStorage* get() { return storage_; }

 private:
  CvMemStorage* storage_;
};

// OpenCV's contour search reads past the end of an image one row high. Such
// an image is all border, which the search clears and in which it finds no
// contour: that is what it gets here, without the search.
CvSeq* FindContours(IplImage* mask, CvMemStorage* storage, int mode) {
  if (mask->height < 2) {
    cvSetZero(mask);
    return nullptr;
  }
  CvSeq* contours = nullptr;
  cvFindContours(mask, storage, &contours, sizeof(CvContour), mode, CV_CHAIN_APPROX_SIMPLE, cvPoint(0, 0));
  return contours;
}

}  // namespace

int OtsuAlgorithm_4_OnRawDepth(const int* hist, int pixels, int start, int end, int step) {
  if (pixels == 0 || start < 0 || end > kOtsuBins - 1) {
    ZLOGE(cvext::LibraryLog(),
          "[Dual] OtsuAlgorithm_4_OnRawDepth() receives abnormal argments, abort. nTotalNumPixels=%d, nStartBin=%d, "
          "nEndBin=%d\n",
          pixels, start, end);
    return -1;
  }
  return depthtools::OtsuThresholdSearch(hist, pixels, start, end, step);
}

int GetVaidRangeByOtsu(const int* hist, int pixels, int start, int end, int* lower, int* upper, int side) {
  const int t = OtsuAlgorithm_4_OnRawDepth(hist, pixels, start, end, 1);
  if (t == -1) return 0;
  long long below = 0;  // bins start..t
  long long all = 0;    // bins start..end
  for (int k = start; k <= end; ++k) {
    all += hist[k];
    if (k <= t) below += hist[k];
  }
  switch (side) {
    case kOtsuLower:
      *lower = t;
      break;
    case kOtsuUpper:
      *upper = t;
      break;
    case kOtsuAuto:
      if (all - below < below) {
        *upper = t;
      } else {
        *lower = t;
      }
      break;
    default:
      break;
  }
  return t;
}

void FilterMaxContourByCV(const Profile& p, IplImage* mask) {
  Storage storage(mask);
  CvSeq* contours = FindContours(mask, storage.get(), CV_RETR_TREE);
  CvSeq* largest = nullptr;
  double largestArea = 0;
  for (CvSeq* c = contours; c; c = c->h_next) {
    const double area = std::fabs(cvContourArea(c, CV_WHOLE_SEQ, 0));
    if (!largest || area > largestArea) {
      largest = c;
      largestArea = area;
    }
  }
  Say(p.contourArea, largestArea);
  cvSetZero(mask);
  if (largest) {
    // The contour alone, without its hole children: filled, its holes come out filled.
    cvDrawContours(mask, largest, cvScalarAll(255), cvScalarAll(255), kThisContourOnly, CV_FILLED, 8, cvPoint(0, 0));
  }
}

void KeepMaxContour(IplImage* mask) {
  Storage storage(mask);
  CvSeq* contours = FindContours(mask, storage.get(), CV_RETR_EXTERNAL);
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

void GetMaxComponentXYByCV(const Profile& p, IplImage* mask, int* x, int* y, int width, int height) {
  // Rows are read `width` bytes apart.
  if (!mask || width <= 0 || height <= 0 || mask->widthStep != width || mask->height < height) return;
  const size_t most = static_cast<size_t>(width) * height;
  std::vector<int> xs;
  std::vector<int> ys;
  try {
    xs.reserve(most);
  } catch (const std::bad_alloc&) {
    Say(p.pointBufferFailed[0]);
    return;
  }
  try {
    ys.reserve(most);
  } catch (const std::bad_alloc&) {
    Say(p.pointBufferFailed[1]);
    return;
  }
  const auto* pixels = reinterpret_cast<const uint8_t*>(mask->imageData);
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
  Say(p.refinedPoint, cx, cy);
}

}  // namespace depthhist
