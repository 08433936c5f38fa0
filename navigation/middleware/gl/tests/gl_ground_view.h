// A 3D stage over the ground for the GL frame's tests: the camera looks
// 22.5 degrees down from `eye` above the ground, so that the ground 5 x eye
// ahead lands mid-screen and x 0 runs up the centre line (world x grows to
// the left on the screen).
#pragma once

#include <algorithm>
#include <iterator>

#include "draw3d/qre.h"
#include "gtest/gtest.h"
#include "navi/view_record.h"

namespace gltest {

inline void BeginGroundView(ViewRecord* view, float eye, int32_t width, int32_t height) {
  *view = ViewRecord{};
  view->pitch = 16;
  view->eye[1] = -eye;
  view->centerRatioX = 0.5;
  view->viewScale = 100;
  const float far = 5 * eye, farSide = 1.5f * eye, near = eye / 4, nearSide = eye / 2;
  const float corners[12] = {-farSide, 0, far, farSide, 0, far, nearSide, 0, near, -nearSide, 0, near};
  std::copy(std::begin(corners), std::end(corners), view->groundCorners);
  const double pose[12] = {1, 0, 0, 0, -1, 0, 0, 0, 1, 0, 0, 0};
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  std::copy(std::begin(pose), std::end(pose), view->cameraRealPose);
  std::copy(std::begin(identity), std::end(identity), view->cameraRealPerspective);
  const int32_t rectangle[4] = {0, 0, width, height};
  std::copy(std::begin(rectangle), std::end(rectangle), view->viewport);
  ASSERT_EQ(QRE_BeginDraw3D(view, 0, 0, width, height), 1);
}

}  // namespace gltest
