// The head-and-shoulders mask of the merge road: the template mask reshaped
// by the contour points of the selected face.
#include <algorithm>
#include <cstring>
#include <vector>

#include <exportguard/export_guard.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "face/records/LandmarkRoles.h"
#include "face/util/CFaceUtil.h"
#include "humanseg/stillseg/CStillHumanSegment.h"
#include "humanseg/stillseg/StillSegLog.h"

using namespace landmark;

namespace {

// A face wider than this share of the shorter image side gets its shoulders lowered.
constexpr float kLargeFaceRatio = 0.35f;
constexpr double kShoulderShiftGain = 0.7;
constexpr double kHeadWidening = 0.15;
// Mask values below this are dropped after the reshaping.
constexpr unsigned char kCertain = 250;

struct Extreme {
  int x = -1;
  int y = 0;
};

// Closes the polygon through `points` (with the image border where it runs
// out of the picture) and sets the mask inside it to 255. The mask is written
// only once every block is had; a refused one throws.
void DrawControlShape(unsigned char* mask, int width, int height, const std::vector<CvPoint>& points) {
  if (points.size() < 3 || !mask || width <= 0 || height <= 0) return;
  cv::Mat image = cv::Mat::zeros(height, width, CV_8UC1);
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    cv::line(image, cv::Point(points[i].x, points[i].y), cv::Point(points[i + 1].x, points[i + 1].y),
             cv::Scalar(255), 2, cv::LINE_8);
  }
  cv::line(image, cv::Point(points.front().x, points.front().y), cv::Point(points.back().x, points.back().y),
           cv::Scalar(255), 2, cv::LINE_8);
  IplImage header = cvIplImage(image);
  int sides[4][2];
  CRegionToolkit::DrawBorderLines(&header, sides, COMPLEMENT_ALL);

  std::vector<std::vector<cv::Point>> contours;
  std::vector<cv::Vec4i> hierarchy;
  cv::findContours(image.clone(), contours, hierarchy, cv::RETR_CCOMP, cv::CHAIN_APPROX_SIMPLE);
  // Outer shapes and their holes alike are filled, so the enclosed area is solid.
  for (size_t i = 0; i < contours.size(); ++i) {
    cv::drawContours(image, contours, static_cast<int>(i), cv::Scalar(255), cv::FILLED, cv::LINE_8);
  }
  for (int y = 0; y < height; ++y) {
    const unsigned char* src = image.ptr<unsigned char>(y);
    unsigned char* dst = mask + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      if (src[x]) dst[x] = src[x];
    }
  }
}

}  // namespace

void CStillHumanSegment::GenMask(unsigned char* /*frame*/, int width, int height, face_frame_metadata_t* faces,
                                 unsigned char* callerMask) try {
  m_faces = faces;
  const FACE_INFO_t* face = SelectedFace();
  if (!face || !callerMask || width <= 0 || height <= 0) {
    ZLOGE(stillseg::kHumanLog, "GenMask: no face, mask or size, mask left as it is");
    return;
  }
  auto X = [&](int n) { return face->landmarks[n].x; };
  auto Y = [&](int n) { return face->landmarks[n].y; };
  const size_t pixels = static_cast<size_t>(width) * height;
  // The template is read from the caller's mask and the new mask drawn in a
  // copy, handed over whole at the end.
  const unsigned char* backup = callerMask;
  std::vector<unsigned char> drawn(pixels, 0);
  unsigned char* mask = drawn.data();

  // Head ellipse through the face sides, widened a little, up to the head top.
  int left = static_cast<int>(X(kLeftFaceSide) - (X(kNoseRoot) - X(kLeftFaceSide)) * kHeadWidening);
  int right = static_cast<int>(X(kRightFaceSide) + (X(kRightFaceSide) - X(kNoseRoot)) * kHeadWidening);
  int cx = (left + right) / 2;
  int a = (right - left) / 2;
  int cy = (Y(kLeftFaceSide) + Y(kRightFaceSide)) / 2;
  int b = cy - Y(kHeadTop);
  cv::Mat ellipse = cv::Mat::zeros(height, width, CV_8UC1);
  if (a > 0 && b > 0) {
    cv::ellipse(ellipse, cv::Point(cx, cy), cv::Size(a, b), 0, 0, 360, cv::Scalar(255), cv::FILLED, cv::LINE_8);
  }

  int bottom = std::max({0, Y(kLeftBrowTop), Y(kRightFaceSide), Y(kRightBrowTop), Y(kRightBrowOuter),
                         Y(kLeftBrowOuter), Y(kLeftFaceSide)});
  fpf_rect box{left, Y(kHeadTop), 2 * a, 2 * b, 0.0f};
  CFaceUtil util;
  util.SetImageSize(width, height);
  util.trimRect(&box);

  Extreme leftmost, rightmost;
  int runMin = width, runMax = 0;
  for (int y = std::max(box.y, 0); y < std::min(bottom, height); ++y) {
    for (int x = std::max(box.x, 0); x < std::min(box.x + box.width, width); ++x) {
      if (!ellipse.at<unsigned char>(y, x)) continue;
      mask[static_cast<size_t>(y) * width + x] = 255;
      if (x <= runMin) {
        runMin = x;
        leftmost.x = x;
        leftmost.y = std::max(leftmost.y, y);
      }
      if (x >= runMax) {
        runMax = x;
        rightmost.x = x;
        rightmost.y = std::max(rightmost.y, y);
      }
    }
  }

  auto P = [&](int n) { return cvPoint(X(n), Y(n)); };
  DrawControlShape(mask, width, height,
                         {P(kLeftBrowOuter), P(kLeftBrowTop), P(kRightBrowTop), P(kRightBrowOuter),
                          cvPoint(rightmost.x, rightmost.y), P(kRightCheek), P(kRightJaw), P(kChin), P(kLeftJaw),
                          P(kLeftCheek), cvPoint(leftmost.x, leftmost.y)});

  // Shoulders of a large face are lowered by a share of its excess width.
  int chinY = std::clamp(Y(kChin), 0, height - 1);
  int chinX = X(kChin);
  int m = std::min(width, height);
  float r = static_cast<float>(face->faceRect.width) / m;
  int shift = 0;
  int row = chinY;
  if (r > kLargeFaceRatio) {
    shift = static_cast<int>(m * (r - 0.35) * kShoulderShiftGain);
    row = chinY + shift;
    if (row >= height) {
      shift = height - 1 - chinY;
      row = height - 1;
    }
  }
  m_shoulderShift = shift;

  // The shoulder line: the body span of the template on the lowered row.
  const unsigned char* line = &backup[static_cast<size_t>(row) * width];
  CvPoint shoulderRight = cvPoint(chinX, chinY);
  CvPoint shoulderLeft = cvPoint(chinX, chinY);
  if (chinX >= 0 && chinX < width && line[chinX] == 255) {
    int x = chinX;
    while (x < width - 1 && line[x + 1] == 255) ++x;
    shoulderRight.x = x;
    x = chinX;
    while (x > 0 && line[x - 1] == 255) --x;
    shoulderLeft.x = x;
  }
  DrawControlShape(mask, width, height, {P(kLeftJaw), P(kRightJaw), shoulderRight, shoulderLeft});

  // The body moves up by the shift.
  memcpy(mask + static_cast<size_t>(chinY) * width, &backup[static_cast<size_t>(row) * width],
         static_cast<size_t>(height - row) * width);
  for (size_t i = 0; i < pixels; ++i) {
    if (mask[i] < kCertain) mask[i] = 0;
  }
  for (int y = height - shift; y < height; ++y) {
    memcpy(mask + static_cast<size_t>(y) * width, mask + static_cast<size_t>(height - shift - 1) * width, width);
  }
  memcpy(callerMask, mask, pixels);
} EXPORT_GUARD_VOID()

void CStillHumanSegment::GenMaskByControlPoints(unsigned char* mask, int width, int height,
                                                std::vector<CvPoint> points) try {
  ZLOGI(stillseg::kHumanLog, "(vq) CStillHumanSegment::GenMaskByControlPoints +");
  DrawControlShape(mask, width, height, points);
} EXPORT_GUARD_VOID()
