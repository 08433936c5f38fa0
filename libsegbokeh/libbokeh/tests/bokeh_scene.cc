#include "bokeh_scene.h"

#include <opencv2/imgproc.hpp>

namespace bokehscene {

namespace {

// Two textures of different grain, so each plane carries its own detail.
cv::Mat DrawPhoto() {
  cv::Mat photo(kPhotoHeight, kPhotoWidth, CV_8UC3);
  cv::RNG rng(20);
  cv::Mat noise(kPhotoHeight, kPhotoWidth, CV_8UC3);
  rng.fill(noise, cv::RNG::UNIFORM, 0, 80);
  const cv::Rect object = PhotoObject();
  for (int y = 0; y < kPhotoHeight; ++y) {
    for (int x = 0; x < kPhotoWidth; ++x) {
      const bool near = object.contains(cv::Point(x, y));
      const bool check = near ? (((x / 6) + (y / 6)) % 2 == 0) : (((x / 4) ^ (y / 4)) & 1);
      const cv::Vec3b base = near ? cv::Vec3b(40, 90, 170) : cv::Vec3b(150, 120, 60);
      const cv::Vec3b n = noise.at<cv::Vec3b>(y, x);
      cv::Vec3b& p = photo.at<cv::Vec3b>(y, x);
      for (int c = 0; c < 3; ++c) p[c] = cv::saturate_cast<uchar>(base[c] + (check ? 60 : 0) + n[c] - 40);
    }
  }
  return photo;
}

// Drawn once per process: pixel by pixel in unoptimised test code, drawing it
// for every scene took longer than some of the renders.
const cv::Mat& ScenePhoto() {
  static const cv::Mat photo = DrawPhoto();
  return photo;
}

}  // namespace

Scene::Scene() : photo(ScenePhoto().clone()) {
  photoHeader = cvIplImage(photo);
  input.pSrcImg = &photoHeader;
  input.pDepth = depth.data();
  input.mDisplayX = kPhotoWidth;
  input.mDisplayY = kPhotoHeight;
  input.nStrengthLevel = 100;
  input.nBokehCurveType = -1;
  input.bLandscape = true;
}

bokeh_input_data_t& Scene::FocusAt(int x, int y) {
  input.mFocusX = x;
  input.mFocusY = y;
  return input;
}

double Sharpness(const cv::Mat& bgr, const cv::Rect& area) {
  cv::Mat grey, lap;
  cv::cvtColor(bgr(area), grey, cv::COLOR_BGR2GRAY);
  cv::Laplacian(grey, lap, CV_64F);
  cv::Scalar mean, dev;
  cv::meanStdDev(lap, mean, dev);
  return dev[0] * dev[0];
}

}  // namespace bokehscene
