/*
 * Draws a stereo pair from one textured picture and packs it into a hybrid JPEG. The secondary
 * view is the same picture sampled with a larger horizontal shift inside the near rectangle than
 * outside it, so the disparity at each pixel is known. Both views are then turned to their stored
 * orientation, and the pair is cached by rotation type.
 */
#include "StereoPhoto.h"

#include <opencv2/imgproc.hpp>

#include <map>
#include <mutex>

#include "TexturedPhoto.h"

namespace depthmap::testing {

hybridjpeg::Bytes CalibrationBlock() {
  hybridjpeg::Bytes c(464);
  for (size_t i = 0; i < c.size(); ++i) c[i] = uint8_t(i * 13 + 1);
  return c;
}

namespace {

// Copies the pixels as one run, so the matrix must be continuous, with three bytes per pixel and
// no row padding.
hybridjpeg::RgbImage FromMat(const cv::Mat& rgb) {
  return {rgb.cols, rgb.rows, hybridjpeg::Bytes(rgb.data, rgb.data + rgb.total() * 3)};
}

// Types 1 and 3 swap width and height: the 1280 x 720 scene is stored as 720 x 1280.
cv::Mat Stored(const cv::Mat& upright, int type) {
  cv::Mat out;
  switch (type) {
    case 1: cv::rotate(upright, out, cv::ROTATE_90_CLOCKWISE); break;
    case 2: cv::rotate(upright, out, cv::ROTATE_180); break;
    case 3: cv::rotate(upright, out, cv::ROTATE_90_COUNTERCLOCKWISE); break;
    default: out = upright.clone();
  }
  return out;
}

}  // namespace

namespace {

std::pair<hybridjpeg::RgbImage, hybridjpeg::RgbImage> MakeStereoPair(int type) {
  cv::Mat wide;
  // The 64 spare columns keep the shifted reads inside the picture: the furthest is 1279 + 22 =
  // 1301, below 1344.
  cv::cvtColor(cvext::testing::TexturedPhoto(cv::Size(kStereoWidth + 64, kStereoHeight)), wide, cv::COLOR_BGR2RGB);
  cv::Mat main = wide.colRange(0, kStereoWidth).clone(), sub(kStereoHeight, kStereoWidth, CV_8UC3);
  for (int y = 0; y < kStereoHeight; ++y)
    for (int x = 0; x < kStereoWidth; ++x) {
      // The test uses the main view's position: the rectangle's columns 200 to 499 there land on
      // 178 to 477 here.
      const int shift = kNear.contains(cv::Point(x + kNearShift, y)) ? kNearShift : kPlaneShift;
      sub.at<cv::Vec3b>(y, x) = wide.at<cv::Vec3b>(y, x + shift);
    }
  return {FromMat(Stored(main, type)), FromMat(Stored(sub, type))};
}

}  // namespace

// Each rotation's pair is drawn once per process: the engine tests photograph
// the same scene for many requests.
std::pair<hybridjpeg::RgbImage, hybridjpeg::RgbImage> StereoPair(int type) {
  static std::mutex mutex;
  static std::map<int, std::pair<hybridjpeg::RgbImage, hybridjpeg::RgbImage>> drawn;
  // Held while drawing too, so a second caller waits for the pair instead of drawing it again.
  std::lock_guard<std::mutex> lock(mutex);
  auto it = drawn.find(type);
  if (it == drawn.end()) it = drawn.emplace(type, MakeStereoPair(type)).first;
  return it->second;
}

hybridjpeg::Bytes StereoPhoto(int type, const std::vector<hybridjpeg::MakerRecord>& extra,
                              hybridjpeg::Layout* layout) {
  const auto pair = StereoPair(type);
  hybridjpeg::HybridJpegBuilder b;
  b.mainPixels = pair.first;
  b.secondary = hybridjpeg::JpegFromRgb(pair.second, 92);
  b.records = {hybridjpeg::MakerRecord::Condition(0), hybridjpeg::MakerRecord::Calibration(CalibrationBlock()),
               hybridjpeg::MakerRecord::Tag3D(0), hybridjpeg::MakerRecord::Orientation(type * 90, 0)};
  b.records.insert(b.records.end(), extra.begin(), extra.end());
  return b.Build(layout);
}

}  // namespace depthmap::testing
