/*
 * Cleans the soft edge of an 8-bit mask in place. On a copy, maskImprove finds small isolated
 * patches of mid-range values and marks them 255; it then multiplies the marked pixels and the
 * faint ones in the real mask by a small ratio. Filter smooths that result at a reduced size with
 * the help of scaleImage, getSilhouetteROI and Smooth, and puts the fully opaque pixels back. The
 * setters only store state that the next maskImprove call reads, so they have to come before it.
 */
#include "humanseg/maskimprove/MaskImprover.h"

#include <algorithm>
#include <vector>

#include <android/log.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "base/OwnedImage.h"

namespace {

constexpr const char* kTag = "MaskImprover";

#define MI_LOGD(...) __android_log_print(ANDROID_LOG_DEBUG, kTag, __VA_ARGS__)
#define MI_LOGI(...) __android_log_print(ANDROID_LOG_INFO, kTag, __VA_ARGS__)
#define MI_LOGE(...) __android_log_print(ANDROID_LOG_ERROR, kTag, __VA_ARGS__)

const cv::Mat kSquare3 = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));

bool IsMask(const IplImage* image) {
  return image && image->depth == IPL_DEPTH_8U && image->nChannels == 1 && image->width > 0 && image->height > 0;
}

// The library's smoothing of one image region, by type code.
void Smooth(cv::Mat& region, int type, int k) {
  // On a view into a larger image the filters would read neighbours outside the region. The clone
  // is an image of its own, so its border is replicated instead. The output has the region's size
  // and type, so it lands in the parent's pixels and not in a new buffer.
  cv::Mat src = region.clone();
  switch (type) {
    case MaskImprover::BOX_SUM:
      // Sums are not normalised and saturate: with k = 3, nine pixels of 30 add up to 270 and give
      // 255.
      cv::boxFilter(src, region, -1, cv::Size(k, k), cv::Point(-1, -1), false, cv::BORDER_REPLICATE);
      break;
    case MaskImprover::BOX_MEAN:
      cv::boxFilter(src, region, -1, cv::Size(k, k), cv::Point(-1, -1), true, cv::BORDER_REPLICATE);
      break;
    case MaskImprover::GAUSSIAN:
      cv::GaussianBlur(src, region, cv::Size(k, k), 0, 0, cv::BORDER_REPLICATE);
      break;
    case MaskImprover::MEDIAN:
      cv::medianBlur(src, region, k);
      break;
    case MaskImprover::BILATERAL:
      cv::bilateralFilter(src, region, k, 0, 0, cv::BORDER_REPLICATE);
      break;
    default:
      break;
  }
}

}  // namespace

MaskImprover::MaskImprover()
    : mEnableFilter(true),
      mKernelSize(7),
      mMaxSize(720),
      mFilterType(MEDIAN),
      mUpperBound(254),
      mLowerBound(50),
      mAreaCriterion(350),
      mEaseRatio(0.2f),
      mHasLineConstraint(false),
      mLineSlope(0),
      mCoeff(0) {
  MI_LOGD("%s ++ \n", "MaskImprover::MaskImprover()");
  MI_LOGI("(Upper, Lower) bounds: (%d, %d) \n", mUpperBound, mLowerBound);
  MI_LOGI("Area Criterion: %d \n", mAreaCriterion);
  MI_LOGI("Filter (type, kernel): (%d, %d) \n", static_cast<int>(mFilterType), mKernelSize);
  MI_LOGD("%s -- \n", "MaskImprover::MaskImprover()");
}

void MaskImprover::enableFilter(bool enable) {
  mEnableFilter = enable;
  MI_LOGI(enable ? "enableFilter : enableFilter = true.\n" : "enableFilter : enableFilter = false.\n");
}

// Keeps the kernel odd and at least 1, because GaussianBlur and medianBlur refuse even sizes: 8
// becomes 7, and 0 or a negative size becomes 1.
void MaskImprover::setFilterSize(int k) {
  if (k < 2) {
    k = 1;
  } else if (k % 2 == 0) {
    k -= 1;
  }
  mKernelSize = k;
  MI_LOGI("setFilterSize : Kernel size = %d.\n", mKernelSize);
}

void MaskImprover::setFilterType(FilterType type) { mFilterType = type; }

// Stores the line as y = slope * x + coeff in mask pixels: points (0, 10) and (20, 20) give slope
// 0.5 and coeff 10. A vertical line has no slope, so it also drops a constraint set earlier.
void MaskImprover::setLineConstraint(int x1, int y1, int x2, int y2) {
  if (x1 == x2) {
    mHasLineConstraint = false;
    MI_LOGE("setLineConstraint error: line is vertical.");
    return;
  }
  MI_LOGI("setLineConstraint : left point(%d, %d), rightt point(%d, %d).\n", x1, y1, x2, y2);
  mHasLineConstraint = true;
  mLineSlope = static_cast<float>(y2 - y1) / static_cast<float>(x2 - x1);
  mCoeff = static_cast<float>(y1) - mLineSlope * static_cast<float>(x1);
}

// Non-zero columns 10 to 19 give x = 10 and width 9. An unsuitable or all-zero image gives an
// empty rectangle, so callers must test the size before they cut a region with it.
CvRect MaskImprover::getSilhouetteROI(IplImage* image) {
  if (!IsMask(image)) return cvRect(0, 0, 0, 0);
  cv::Mat m = cv::cvarrToMat(image);
  std::vector<cv::Point> points;
  cv::findNonZero(m, points);
  if (points.empty()) return cvRect(0, 0, 0, 0);
  cv::Rect box = cv::boundingRect(points);
  // Extent between the outermost pixels, not counting the last one.
  return cvRect(box.x, box.y, box.width - 1, box.height - 1);
}

void MaskImprover::scaleImage(IplImage* src, int limit, IplImage*& dst) {
  dst = nullptr;
  if (!src || src->width <= 0 || src->height <= 0) return;
  int shorter = std::min(src->width, src->height);
  CvSize size = cvSize(src->width, src->height);
  // Only shrinks: with limit 720, a 1440 x 2000 image gets f = 0.5 and becomes 720 x 1000, while a
  // 600 x 800 one is copied at its own size.
  if (limit < shorter) {
    float f = static_cast<float>(limit) / static_cast<float>(shorter);
    size = cvSize(static_cast<int>(src->width * f), static_cast<int>(src->height * f));
  }
  // Handed over only when resized: a failure on the way takes it along.
  hpimage::OwnedImage scaled(hpimage::CreateImage(size, src->depth, src->nChannels));
  cv::Mat from = cv::cvarrToMat(src), to = cv::cvarrToMat(scaled.get());
  cv::resize(from, to, to.size(), 0, 0, cv::INTER_LINEAR);
  dst = scaled.release();
}

void MaskImprover::maskImprove(unsigned char* mask, unsigned char* reference, int width, int height) {
  MI_LOGD("%s ++ \n", "void MaskImprover::maskImprove(unsigned char*, unsigned char*, int, int)");
  if (!mask) {
    MI_LOGE("Input mask is null.");
    return;
  }
  if (width <= 0 || height <= 0) return;
  // The buffers hold width bytes a row.
  IplImage maskImage, referenceImage;
  // The header rounds a row up to a multiple of 4 bytes, and cvSetData sets it back to the real
  // width: for width 5 the step goes from 8 to 5. The pixels stay in the caller's buffer.
  cvInitImageHeader(&maskImage, cvSize(width, height), IPL_DEPTH_8U, 1, IPL_ORIGIN_TL, 4);
  cvSetData(&maskImage, mask, width);
  IplImage* ref = nullptr;
  if (reference) {
    cvInitImageHeader(&referenceImage, cvSize(width, height), IPL_DEPTH_8U, 1, IPL_ORIGIN_TL, 4);
    cvSetData(&referenceImage, reference, width);
    ref = &referenceImage;
  }
  maskImprove(&maskImage, ref);
  MI_LOGD("%s -- \n", "void MaskImprover::maskImprove(unsigned char*, unsigned char*, int, int)");
}

void MaskImprover::maskImprove(IplImage* mask, IplImage* reference) {
  MI_LOGD("%s ++ \n", "void MaskImprover::maskImprove(IplImage*, IplImage*)");
  if (!mask) {
    MI_LOGE("Input mask is null.");
    return;
  }
  if (!IsMask(mask) || (reference && (!IsMask(reference) || reference->width != mask->width ||
                                      reference->height != mask->height))) {
    MI_LOGE("Input mask or reference is not an 8-bit mask of one size.");
    return;
  }
  try {
    // m shares the mask's pixels and work is a copy, so a failure before the easing loop leaves
    // the mask untouched.
    cv::Mat m = cv::cvarrToMat(mask);
    cv::Mat work = m.clone();
    if (reference) {
      MI_LOGI("Crop inside mask. \n");
      // The subtraction saturates at 0: a soft 200 vanishes where the reference is 255 and stays
      // 200 where it is 0.
      cv::subtract(work, cv::cvarrToMat(reference), work);
    }

    MI_LOGI("Apply double threshold (%d, %d). \n", mUpperBound, mLowerBound);
    // Only values from 50 to 254 survive with the default bounds. The mean taken next cannot
    // exceed 254, which leaves 255 free as the mark for small patches.
    work.setTo(0, (work < mLowerBound) | (work > mUpperBound));

    MI_LOGI("Smooth for connect the close conponent. \n");
    cv::boxFilter(work.clone(), work, -1, cv::Size(3, 3), cv::Point(-1, -1), true, cv::BORDER_REPLICATE);

    MI_LOGI("Find contours. \n");
    std::vector<std::vector<cv::Point>> contours;
    std::vector<cv::Vec4i> hierarchy;
    cv::findContours(work.clone(), contours, hierarchy, cv::RETR_CCOMP, cv::CHAIN_APPROX_SIMPLE);
    int outer = 0;
    for (size_t i = 0; i < contours.size(); ++i) {
      // RETR_CCOMP gives holes a parent and outer boundaries none, so only whole patches are
      // measured.
      if (hierarchy[i][3] >= 0) continue;
      float area = static_cast<float>(std::fabs(cv::contourArea(contours[i])));
      // The area is that of the polygon through the boundary pixels' centres: a 10 x 10 block
      // counts 81 and is marked, a 20 x 20 block counts 361 and is not.
      if (area < mAreaCriterion) {
        MI_LOGD("Conponent %d: %f \n", outer, area);
        cv::drawContours(work, contours, static_cast<int>(i), cv::Scalar(255), cv::FILLED);
      }
      ++outer;
    }

    MI_LOGI("Opening. \n");
    // Drops pieces too thin to hold a 3 x 3 square. Minimum and maximum create no new values, so
    // the 255 marks stay exact for the easing test.
    cv::erode(work, work, kSquare3);
    cv::dilate(work, work, kSquare3);

    if (mHasLineConstraint) {
      MI_LOGI("Line contraint (mLineSlope, mCoeff) = (%f, %f). \n", mLineSlope, mCoeff);
      for (int y = 0; y < work.rows; ++y) {
        unsigned char* row = work.ptr<unsigned char>(y);
        for (int x = 0; x < work.cols; ++x) {
          // Positive above the line, where y is smaller: with slope 0.5 and coeff 10, pixel (10,
          // 14) gives 1 and loses its mark, while (10, 15) gives 0 and keeps it.
          if (static_cast<float>(x) * mLineSlope - static_cast<float>(y) + mCoeff > 0) row[x] = 0;
        }
      }
    }

    MI_LOGI("Ease noise region. \n");
    for (int y = 0; y < m.rows; ++y) {
      unsigned char* row = m.ptr<unsigned char>(y);
      const unsigned char* w = work.ptr<unsigned char>(y);
      for (int x = 0; x < m.cols; ++x) {
        // Faint pixels are eased even without a mark. The product is truncated, so at ratio 0.2 a
        // value of 49 becomes 9 and 4 becomes 0.
        if (w[x] == 255 || row[x] <= mLowerBound) {
          row[x] = static_cast<unsigned char>(static_cast<unsigned>(row[x] * mEaseRatio));
        }
      }
    }

    if (mEnableFilter) {
      MI_LOGI("Filter process. \n");
      Filter(mask);
    }
  } catch (const cv::Exception&) {
    MI_LOGE("maskImprove: image operation failed.");
  } catch (const std::bad_alloc&) {
    MI_LOGE("maskImprove: out of memory.");
  }
  MI_LOGD("%s -- \n", "void MaskImprover::maskImprove(IplImage*, IplImage*)");
}

// Smooths the edge at a size whose shorter side is at most mMaxSize, inside
// the bounding box of the non-zero pixels, and keeps the certain area.
void MaskImprover::Filter(IplImage* mask) {
  cv::Mat m = cv::cvarrToMat(mask);
  // Has to be taken before m is overwritten; it is 255 exactly where the mask is 255 and 0
  // elsewhere, so the later OR changes no other pixel.
  cv::Mat certain = m > 254;
  IplImage* scaled = nullptr;
  scaleImage(mask, mMaxSize, scaled);
  const hpimage::OwnedImage small(scaled);  // released also when a step below throws
  if (!small) return;
  CvRect roi = getSilhouetteROI(small.get());
  // An empty box (no silhouette, or one row or column) has nothing to smooth.
  if (roi.width > 0 && roi.height > 0) {
    cv::Mat s = cv::cvarrToMat(small.get());
    // A view into s, so smoothing it changes the reduced picture that is scaled back below.
    cv::Mat region = s(cv::Rect(roi.x, roi.y, roi.width, roi.height));
    Smooth(region, mFilterType, mKernelSize);
    cv::resize(s, m, m.size(), 0, 0, cv::INTER_LINEAR);
    cv::bitwise_or(m, certain, m);
  }
}
