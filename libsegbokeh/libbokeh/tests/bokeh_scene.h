// The generated bokeh scene: a textured near rectangle on a textured far
// plane, a 1280 x 720 photo and its 856 x 480 raw depth.
#pragma once

#include <opencv2/core.hpp>
#include <opencv2/core/core_c.h>

#include "depthfixtures/DepthFixtures.h"
#include "libbokeh/CObjectBokeh.h"

namespace bokehscene {

constexpr int kPhotoWidth = 1280;
constexpr int kPhotoHeight = 720;
constexpr int kFarRaw = 200;
constexpr int kNearRaw = 600;
// The object on the depth grid and on the photo.
const depthfixtures::Rect kDepthObject{300, 120, 256, 240};
inline cv::Rect PhotoObject() {
  return cv::Rect(kDepthObject.x * kPhotoWidth / 856, kDepthObject.y * kPhotoHeight / 480,
                  kDepthObject.width * kPhotoWidth / 856, kDepthObject.height * kPhotoHeight / 480);
}

struct Scene {
  cv::Mat photo;  // 8-bit BGR, 1280 x 720
  depthfixtures::RawDepth depth = depthfixtures::TwoPlanes(depthfixtures::k480, kFarRaw, kNearRaw, kDepthObject, 4);
  IplImage photoHeader;
  bokeh_input_data_t input{};
  Scene();
  // Focus on the display (the photo's size).
  bokeh_input_data_t& FocusAt(int x, int y);
};

// Variance of the Laplacian of the grey image inside `area`.
double Sharpness(const cv::Mat& bgr, const cv::Rect& area);

}  // namespace bokehscene
