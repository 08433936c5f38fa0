// The capture condition check: exposure difference, time between the shots
// and a hand covering the secondary lens; a failed check is written into the
// photo's maker block and stops the request.
#include <cutilsplus/Alloc.h>
#include <cvext/BandedCv.h>
#include <duallens/ResolutionTable.h>
#include <stereodepth/alDE_SDE_TWO.h>
#include <sys/prctl.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <vector>

#include "bytes/bytes.h"
#include "convert/ImageOps.h"
#include "engine/LightDualLens.h"
#include "servicelog/ServiceLog.h"

namespace android {

namespace {

using depthmap::ServiceLog;

// Exposure difference score (percent) and shot gap (ms) that still pass.
constexpr int kMaxExposureScore = 40;
// The worker compares with a strict greater-than, so a gap of exactly 100 ms passes, just as a
// score of exactly 40 does.
constexpr int64_t kMaxFrameGapMs = 100;

// The lens cover test.
constexpr float kCoverMargin = 0.095f;
constexpr double kCoverSmoothSigma = 3.0;
// Derivatives of 0 to 19 count as no edge and 20 is the weakest that is kept.
constexpr int kEdgeFloor = 20;
// The limits for the main image have to be exceeded, while the two edge count limits for the sub
// image may be reached and still count as covered.
constexpr int kMinEdgesMain = 4000;
constexpr float kMaxMagnitudeRatio = 0.8f;
constexpr int kMaxThirdEdgesSub = 2199;
constexpr int kMinThirdEdgesMain = 1900;
constexpr int kMaxSignificantEdgesSub = 701;
constexpr int kMinSignificantEdgesMain = 14;

// The counts are nested: significant is never above thirdPoints, and thirdPoints never above
// points.
struct EdgeStats {
  int points = 0;        // pixels with an edge
  int thirdPoints = 0;   // of those, in the left third of the region
  int significant = 0;   // of those, also in the lower half
  float magnitude = 0;   // sum of edge magnitudes
};

// Absolute 3 x 3 Sobel derivatives saturated to 8 bits, below the floor zeroed.
cv::Mat AbsDerivative(const cv::Mat& image, int dx, int dy) {
  cv::Mat derivative, absolute;
  // The signed 16-bit result keeps the negative slopes, which an 8-bit target would cut to zero
  // before the absolute value is taken.
  cv::Sobel(image, derivative, CV_16S, dx, dy, 3);
  cv::convertScaleAbs(derivative, absolute);
  // THRESH_TOZERO keeps only values strictly above its threshold, hence the floor minus one.
  cv::threshold(absolute, absolute, kEdgeFloor - 1, 0, cv::THRESH_TOZERO);
  return absolute;
}

// Expects an 8-bit single-channel region, because the derivatives are read back as single bytes.
EdgeStats Edges(const cv::Mat& region) {
  cv::Mat smooth(region.size(), region.type());
  // Both headers only point at the pixels of their matrices, so smooth must already have its full
  // size and type when cvSmooth writes through its header.
  IplImage in = cvIplImage(region), out = cvIplImage(smooth);
  cvSmooth(&in, &out, CV_GAUSSIAN, 3, 3, kCoverSmoothSigma, kCoverSmoothSigma);
  const cv::Mat gx = AbsDerivative(smooth, 1, 0), gy = AbsDerivative(smooth, 0, 1);
  EdgeStats stats;
  for (int r = 0; r < region.rows; ++r)
    for (int c = 0; c < region.cols; ++c) {
      const float x = gx.at<uint8_t>(r, c), y = gy.at<uint8_t>(r, c);
      // With both derivatives floored, the magnitude is either 0 or at least 20: 30 and 40 give
      // 50, while 19 and 10 were zeroed and give 0.
      const float magnitude = std::sqrt(x * x + y * y);
      if (magnitude > 0) {
        ++stats.points;
        if (c < region.cols / 3) {
          ++stats.thirdPoints;
          if (r > region.rows / 2) ++stats.significant;
        }
      }
      stats.magnitude += magnitude;
    }
  return stats;
}

// The end row and column are exclusive. The caller must pass a rectangle with at least one pixel,
// or the division below is by zero. The mean is cut to a whole number.
int64_t IntegerMean(const uint8_t* plane, int rowBegin, int rowEnd, int colBegin, int colEnd, int stride) {
  int64_t sum = 0;
  for (int r = rowBegin; r < rowEnd; ++r)
    for (int c = colBegin; c < colEnd; ++c) sum += plane[size_t(r) * stride + c];
  return sum / (int64_t(rowEnd - rowBegin) * (colEnd - colBegin));
}

}  // namespace

// Returns how far the brighter mean lies above the darker one, in percent of the darker, or -1
// when nothing could be measured. Since -1 is below the limit, threadFuncCase3 doesn't take it for
// an exposure difference.
int LightDualLens::calculateDiffScore(const uint8_t* main, const uint8_t* sub, int width, int height, int width2,
                                      int height2) {
  if (!main || !sub) {
    ZLOGE(ServiceLog(), "Error, buffer is NULL\n");
    return -1;
  }
  if (width <= 0 || height <= 0 || width2 <= 0 || height2 <= 0 || mResolutionIndex < 0 ||
      mResolutionIndex >= ResolutionNum) {
    ZLOGE(ServiceLog(), "Error, divide 0\n");
    return -1;
  }
  const int64_t mainMean = IntegerMean(main, 0, height, 0, width, width);
  const int32_t* entry = ResolutionTable[mResolutionIndex];
  // The two Bot values are margins counted back from the far edge, not end positions. Only the sub
  // image is cropped; the main mean covers the whole picture.
  const int top = entry[kResolutionCropHeightStart], bottom = entry[kResolutionCropHeightBot];
  const int left = entry[kResolutionCropWidthStart], right = entry[kResolutionCropWidthBot];
  ZLOGI(ServiceLog(),
        "CalculateDiffScore cropHeightStart =%d , cropHeightBot =%d,cropWidthStart =%d , cropWidthBot =%d\n", top,
        bottom, left, right);
  // This keeps the divisor in IntegerMean above zero: with a height of 720, a top of 40 and a
  // bottom margin of 680 no row would be left, and the crop is refused.
  if (top < 0 || left < 0 || height2 - bottom <= top || width2 - right <= left) {
    ZLOGE(ServiceLog(), "Error, divide 0\n");
    return -1;
  }
  const int64_t subMean = IntegerMean(sub, top, height2 - bottom, left, width2 - right, width2);
  const float a = float(mainMean), b = float(subMean);
  const float smaller = a < b ? a : b;
  // A black image against a lit one differs without bound.
  const float ratio = smaller > 0 ? std::fabs(b - a) / smaller : (a == b ? 0.0f : float(INT_MAX) / 100);
  // Means of 60 and 90 give 30 / 60 = 0.5 and a score of 50, whichever of the two images is the
  // brighter.
  const float percent = ratio * 100;
  // As a float, INT_MAX rounds up to 2147483648, which no int can hold, so such values are capped
  // before the cast.
  const int score = percent >= float(INT_MAX) ? INT_MAX : int(percent);
  ZLOGE(ServiceLog(), "CalculateDiffScore Left Y avg %.4f\tRight Y avg %.4f\tScore %.4f\tgap %d\n", double(b),
        double(a), double(ratio), score);
  return score;
}

// Expects luma planes that are already turned. Unusable input, a main region without edges and an
// exception all give 0, the same answer as an uncovered lens.
int LightDualLens::handCoverDetect(const uint8_t* main, const uint8_t* sub, int width, int height) {
  if (!main || !sub || width <= 0 || height <= 0) return 0;
  try {
    // The matrices are headers over the caller's memory; the const_cast only satisfies the
    // constructor, and the pixels are just read.
    const cv::Mat mainImage(height, width, CV_8UC1, const_cast<uint8_t*>(main));
    const cv::Mat subImage(height, width, CV_8UC1, const_cast<uint8_t*>(sub));
    // At 1280 x 720 the margins leave 1036 x 583, and the region examined below becomes 345 x 291.
    const int cw = int(float(width) - 2 * (float(width) * kCoverMargin));
    const int ch = int(float(height) - 2 * (float(height) * kCoverMargin));
    const int rw = cw / 3, rh = ch / 2;
    if (rw < 1 || rh < 1) return 0;
    const cv::Mat subCrop =
        subImage(cv::Rect(int(float(width) * kCoverMargin), int(float(height) * kCoverMargin), cw, ch)).clone();
    cv::Mat mainScaled(ch, cw, CV_8UC1);
    IplImage in = cvIplImage(mainImage), out = cvIplImage(mainScaled);
    // The whole main picture is shrunk to the size of the sub image's inner crop, so that one
    // region and one set of pixel counts fit both.
    cvResize(&in, &out, CV_INTER_NN);
    const cv::Rect region(0, rh, rw, rh);
    // From here on l stands for the sub image and r for the main image. The region is the left
    // third of the lower half, and Edges divides it once more.
    const EdgeStats l = Edges(subCrop(region).clone());
    const EdgeStats r = Edges(mainScaled(region).clone());
    if (r.magnitude == 0) {
      ZLOGE(ServiceLog(), "[Dual] HandCover mag_R is 0, can't compute mag_Ratio!");
      return 0;
    }
    const float ratio = l.magnitude / r.magnitude;
    // All six conditions must hold: the main image has to show plenty of detail where the sub
    // image shows little. A ratio of 0.85 alone is enough to rule a cover out, however few edges
    // the sub image has.
    const bool covered = r.points > kMinEdgesMain && ratio < kMaxMagnitudeRatio && l.thirdPoints <= kMaxThirdEdgesSub &&
                         r.thirdPoints > kMinThirdEdgesMain && l.significant <= kMaxSignificantEdgesSub &&
                         r.significant > kMinSignificantEdgesMain;
    ZLOGI(ServiceLog(), "[Dual] HandCover Mag_Ratio=%f Pt_L=%d PtR=%d ", double(ratio), l.points, r.points);
    ZLOGI(ServiceLog(), "[Dual] HandCover M_L=%f 1/3_Pt_L=%d ", double(l.magnitude), l.thirdPoints);
    ZLOGI(ServiceLog(), "[Dual] HandCover M_R=%f 1/3_Pt_R=%d ", double(r.magnitude), r.thirdPoints);
    ZLOGI(ServiceLog(), "[Dual] HandCover Signif_Pt_L=%d ", l.significant);
    ZLOGI(ServiceLog(), "[Dual] HandCover Signif_Pt_R=%d ", r.significant);
    ZLOGI(ServiceLog(), "[Dual] HandCover Detect_ret=%d", int(covered));
    return covered ? 1 : 0;
  } catch (const std::exception& e) {
    ZLOGE(ServiceLog(), "[Dual] HandCover failed: %s", e.what());
    return 0;
  }
}

int LightDualLens::rotateDepthMap(uint16_t* samples, uint32_t rotationType, int width, int height) {
  return depthmap::TurnSamples(samples, rotationType, width, height);
}

int LightDualLens::rotateDepthMap(uint8_t* samples, uint32_t rotationType, int width, int height) {
  return depthmap::TurnSamples(samples, rotationType, width, height);
}

// Works on copies because the depth engine reads the same planes in their unturned state. Returns
// -1 if no check could be made, otherwise the verdict of handCoverDetect.
int LightDualLens::coverCheckOnCopies() {
  const size_t pixels = size_t(mWidth) * mHeight;
  if (!mMainPlanes || !mSubPlanes || pixels == 0) return -1;
  try {
    // The luma samples come first in the planes, so the first width x height bytes are all the
    // check needs.
    std::vector<uint8_t> mainY(mMainPlanes.get(), mMainPlanes.get() + pixels);
    std::vector<uint8_t> subY(mSubPlanes.get(), mSubPlanes.get() + pixels);
    rotateDepthMap(mainY.data(), mRotationType, mWidth, mHeight);
    rotateDepthMap(subY.data(), mRotationType, mWidth, mHeight);
    return handCoverDetect(mainY.data(), subY.data(), mWidth, mHeight);
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

int LightDualLens::detectHandCover() {
  if (coverCheckOnCopies() < 0) {
    ZLOGE(ServiceLog(), "Should not be here.");
    return -1;
  }
  return 0;
}

bool LightDualLens::writeCondition(int32_t code) {
  if (!mMakerSegment.Holds(size_t(mConditionOffset), sizeof(int32_t))) {
    ZLOGE(ServiceLog(), "Condition offset %d lies outside the maker block, not written", mConditionOffset);
    return false;
  }
  // The mode r+b changes the photo in place; a mode starting with w would empty it.
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(photoPath().c_str(), "r+b"), &std::fclose);
  if (!file) return false;
  ZLOGE(ServiceLog(), "Write AE/Frame unsync condition to EXIF!");
  bytes::Writer word;
  word.i32le(code);
  // The flush brings a failed write to light here, since the result of the closing fclose is
  // discarded.
  return std::fseek(file.get(), mConditionOffset, SEEK_SET) == 0 &&
         std::fwrite(word.data().data(), 1, word.size(), file.get()) == word.size() && std::fflush(file.get()) == 0;
}

// Whatever the outcome, the worker must reach its end and set mHandCoverDone, or waitForChecks
// holds the request until its timeout.
void LightDualLens::threadFuncCase3(void* param) {
  prctl(PR_SET_NAME, "HandCoverDetection", 0, 0, 0);
  const auto start = std::chrono::steady_clock::now();
  int32_t code = kConditionNone;
  bool checked = true;
  if (mResolutionUnsupported) {
    code = kConditionResolution;
  } else {
    const int score = calculateDiffScore(mMainPlanes.get(), mSubPlanes.get(), mWidth, mHeight, mWidth, mHeight);
    ZLOGI(ServiceLog(), "AE diff Value=%d (%d), FrameDiffTime=%lld (%d)", score, kMaxExposureScore,
          static_cast<long long>(mFrameDiffTime), int(kMaxFrameGapMs));
    const bool late = mFrameDiffTime > kMaxFrameGapMs;
    // The combined case is tested first, or it would be reported as exposure alone: a gap of 120
    // ms with a score of 50 is both, with a score of 30 only the time. The cover test runs only
    // when both values pass.
    if (late && score > kMaxExposureScore) {
      code = kConditionExposureAndFrameTime;
    } else if (score > kMaxExposureScore) {
      code = kConditionExposure;
    } else if (late) {
      code = kConditionFrameTime;
    } else {
      const int covered = coverCheckOnCopies();
      if (covered < 0) {
        ZLOGE(ServiceLog(), "Should not be here.");
        checked = false;
      } else if (covered == 1) {
        code = kConditionLensCovered;
      }
    }
  }
  if (checked && code != kConditionNone) {
    if (mConditionOffset != 0) {
      // Set before the abort and before mHandCoverDone, because computeDepth and waitForChecks
      // read it after those events to tell a failed condition from a plain abort.
      mConditionSet = true;
      writeCondition(code);
      // finishDepth clears mEngineRunning under the same lock, so the abort can't reach an engine
      // that has been marked as finished.
      std::lock_guard<std::mutex> lock(mStateLock);
      if (mEngineRunning) {
        ZLOGW(ServiceLog(), "abort depth calculation for AE/frame unsync or something else");
        alDE_Abort_SDE_TWO();
      }
    } else {
      ZLOGE(ServiceLog(), "Condition %d found, the photo has no place for it", code);
    }
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  ZLOGI(ServiceLog(), "threadFuncCase3: %d %.3f ms", code, ms);
  // Setting the flag under the lock keeps waitForChecks from missing the wake-up between its test
  // and its wait.
  std::lock_guard<std::mutex> lock(mStateLock);
  mHandCoverDone = true;
  mHandCoverCond.notify_all();
}

}  // namespace android
