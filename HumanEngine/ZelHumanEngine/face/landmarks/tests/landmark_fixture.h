// A 1280 × 720 frame with one synthetic face at its centre (eye distance 120)
// and a CFaceProcess that has seen it once, so that its frame, size and
// validity rule are set for calling single stages.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "face/landmarks/CFaceProcess.h"
#include "face/records/LandmarkRoles.h"
#include "face/testing/SyntheticFace.h"

namespace hp_testing {

inline int Distance(const fpf_point& a, const fpf_point& b) {
  return static_cast<int>(std::hypot(static_cast<float>(a.x - b.x), static_cast<float>(a.y - b.y)));
}

inline bool SamePoint(const fpf_point& a, const fpf_point& b) {
  return a.x == b.x && a.y == b.y && a.confidence == b.confidence;
}

#define EXPECT_AT(point, ex, ey)  \
  do {                            \
    EXPECT_EQ((point).x, (ex));   \
    EXPECT_EQ((point).y, (ey));   \
  } while (0)

class LandmarkFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 720;

  explicit LandmarkFixture(JawShape jaw = JawShape::kRound)
      : frame_(kWidth, kHeight), face_(LayOutFace(FaceSpec{640, 360, 120, jaw})) {
    DrawFace(&frame_, face_);
  }

  // Runs one frame through the pipeline with the given faces.
  void Run(const std::vector<SyntheticFace>& faces, bool refine) {
    CameraFaces camera(faces);
    process_.GetFaceInfo(frame_.data(), kWidth, kHeight, out_.get(), camera.get(), refine, true);
  }

  // One light-mode frame: afterwards out_[0] is the face as the light
  // sequence leaves it and the process is ready for single stages.
  FACE_INFO_t Prime() {
    Run({face_}, false);
    EXPECT_EQ(out_.count(), 1);
    return out_[0];
  }

  Nv21Frame frame_;
  SyntheticFace face_;
  CFaceProcess process_;
  FaceList out_;
};

}  // namespace hp_testing
