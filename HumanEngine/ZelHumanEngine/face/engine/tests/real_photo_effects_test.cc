// The preview effects on a real face: the face kit finds the face, its points
// become the camera's face record, and each effect runs through the engine
// as the camera stack drives it. Each effect must change its own region and
// leave every byte outside it; whitening must fade in around the features it
// leaves out. Before / after / difference pictures go to pictures/.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "face/engine/ZelFaceEngine.h"
#include "face/records/LandmarkRoles.h"
#include "face/testing/RealPhotos.h"

namespace {

using namespace hp_testing;
namespace lm = landmark;

enum class Region { kFace, kLowerFace, kMouth, kEyes };

struct EffectCase {
  int effect;
  Region region;
  double minChanged;  // share of the region's pixels whose luma changed
};

// Bounding box of some landmarks, grown by `margin` of its larger side.
cv::Rect Around(const FACE_INFO_t& f, std::initializer_list<int> roles, double margin) {
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
  for (int k : roles) {
    x0 = std::min(x0, f.landmarks[k].x);
    y0 = std::min(y0, f.landmarks[k].y);
    x1 = std::max(x1, f.landmarks[k].x);
    y1 = std::max(y1, f.landmarks[k].y);
  }
  const int grow = static_cast<int>(std::max(x1 - x0, y1 - y0) * margin);
  return cv::Rect(cv::Point(x0 - grow, y0 - grow), cv::Point(x1 + grow + 1, y1 + grow + 1));
}

cv::Mat RegionMask(const FACE_INFO_t& f, Region region, cv::Size size) {
  cv::Mat mask = cv::Mat::zeros(size, CV_8UC1);
  const auto fill = [&mask](cv::Rect r) { mask(r & cv::Rect(0, 0, mask.cols, mask.rows)) = 255; };
  switch (region) {
    case Region::kFace: {
      // The face filters work in ellipses around the face that reach past its
      // sides by half its width, well above the brows and below the chin.
      const fpf_point& l = f.landmarks[lm::kLeftFaceSide];
      const fpf_point& r = f.landmarks[lm::kRightFaceSide];
      const int height = f.landmarks[lm::kChin].y - f.landmarks[lm::kNoseRoot].y;
      const int centre = (l.x + r.x) / 2, half = (r.x - l.x) * 3 / 4;
      fill(cv::Rect(cv::Point(centre - half, f.landmarks[lm::kNoseRoot].y - height * 9 / 10),
                    cv::Point(centre + half, f.landmarks[lm::kChin].y + height * 35 / 100)));
      break;
    }
    case Region::kLowerFace: {
      cv::Rect lower = Around(f, {lm::kLeftFaceSide, lm::kRightFaceSide, lm::kChin, lm::kLeftJaw, lm::kRightJaw}, 0.2);
      const int eyeRow = std::max(f.landmarks[lm::kLeftEye].y, f.landmarks[lm::kRightEye].y);
      lower.height -= std::max(0, eyeRow - lower.y);
      lower.y = std::max(lower.y, eyeRow);
      fill(lower);
      break;
    }
    case Region::kMouth:
      fill(Around(f, {lm::kLeftMouth, lm::kRightMouth, lm::kUpperLip, lm::kLowerLip}, 0.15));
      break;
    case Region::kEyes:
      fill(Around(f, {lm::kLeftEye, lm::kLeftEyeInner, lm::kLeftEyeOuter, lm::kLeftEyeTop, lm::kLeftEyeBottom}, 0.3));
      fill(Around(f, {lm::kRightEye, lm::kRightEyeInner, lm::kRightEyeOuter, lm::kRightEyeTop, lm::kRightEyeBottom},
                  0.3));
      break;
  }
  return mask;
}

// The largest step of the luma change between two neighbouring pixels inside
// the mask: a hard-edged change jumps by its full amount.
int LargestStep(const cv::Mat& change, const cv::Mat& mask) {
  int largest = 0;
  for (int y = 0; y + 1 < change.rows; ++y)
    for (int x = 0; x + 1 < change.cols; ++x) {
      if (!mask.at<uchar>(y, x)) continue;
      const int c = change.at<short>(y, x);
      largest = std::max({largest, std::abs(c - change.at<short>(y, x + 1)), std::abs(c - change.at<short>(y + 1, x))});
    }
  return largest;
}

class RealFaceEffects : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    photo_ = RealPhoto("front_teeth");
    ASSERT_FALSE(photo_.empty());
    original_ = BgrToNv21(photo_);
    faces_ = new CameraFaces(DetectCameraFaces(original_.data(), photo_.cols, photo_.rows));
  }
  static void TearDownTestSuite() {
    delete faces_;
    faces_ = nullptr;
  }

  // Runs one effect on a copy of the frame; returns the frame and the face record the engine used.
  std::vector<unsigned char> Run(int effect, BEAUTYSHOT_SCENARIO_t scenario, FACE_INFO_t* used) {
    android::ZelFaceEngine engine;
    engine.setBeautyEvent(scenario, static_cast<BEAUTYSHOT_EFFECT_t>(effect), 40);
    std::vector<unsigned char> frame = original_;
    engine.glowtalkImage_HSI(frame.data(), photo_.cols, photo_.rows, 0, faces_->get());
    EXPECT_EQ(engine.faceRecords().number_of_faces, 1);
    *used = engine.faceRecords().faces[0];
    return frame;
  }

  void Save(const std::string& name, const std::vector<unsigned char>& frame) {
    const int w = photo_.cols, h = photo_.rows;
    cv::Mat before = Nv21ToBgr(original_.data(), w, h), after = Nv21ToBgr(frame.data(), w, h), diff, row;
    cv::absdiff(before, after, diff);
    cv::hconcat(std::vector<cv::Mat>{before, after, diff * 8}, row);
    SavePicture(name, row);
  }

  static cv::Mat photo_;
  static std::vector<unsigned char> original_;
  static CameraFaces* faces_;
};

cv::Mat RealFaceEffects::photo_;
std::vector<unsigned char> RealFaceEffects::original_;
CameraFaces* RealFaceEffects::faces_ = nullptr;

TEST_F(RealFaceEffects, TheFaceKitFaceBecomesACompleteCameraRecord) {
  ASSERT_EQ(faces_->get()->number_of_faces, 1);
  const camera_face& c = faces_->faces()[0];
  for (int k = 0; k < lm::kCameraCount; ++k) {
    EXPECT_GT(c.landmarks[k][0], 0) << k;
    EXPECT_LT(c.landmarks[k][0], photo_.cols) << k;
    EXPECT_GT(c.landmarks[k][1], 0) << k;
    EXPECT_LT(c.landmarks[k][1], photo_.rows) << k;
  }
  // The philtrum lies between the nose bottom and the upper lip.
  EXPECT_GT(c.landmarks[lm::kPhiltrum][1], c.landmarks[lm::kNoseBottom][1]);
  EXPECT_LT(c.landmarks[lm::kPhiltrum][1], c.landmarks[lm::kUpperLip][1]);
}

TEST_F(RealFaceEffects, EachEffectChangesItsRegionAndNothingElse) {
  const EffectCase cases[] = {
      {1, Region::kFace, 0.3},       // full make-up
      {2, Region::kLowerFace, 0.1},  // cheek slimming
      {3, Region::kFace, 0.2},       // whitening: intensity
      {4, Region::kFace, 0.2},       // whitening: saturation
      {5, Region::kMouth, 0.1},      // teeth
      {6, Region::kFace, 0.01},      // anti-shine: the bright spots only
      {7, Region::kEyes, 0.1},       // eye brightening
      {8, Region::kFace, 0.3},       // whitening and smoothing
      {9, Region::kFace, 0.3},       // smoothing
      {10, Region::kLowerFace, 0.1}, // cheek slimming with whitening on the GPU
      {11, Region::kFace, 0.3},      {12, Region::kFace, 0.3},
      {13, Region::kFace, 0.2},      {14, Region::kFace, 0.2},
  };
  const int w = photo_.cols, h = photo_.rows;
  for (const EffectCase& c : cases) {
    SCOPED_TRACE("effect " + std::to_string(c.effect));
    FACE_INFO_t face;
    const std::vector<unsigned char> frame = Run(c.effect, BEAUTYSHOT_SCENARIO_5, &face);
    Save("effect_" + std::to_string(c.effect), frame);
    const cv::Mat region = RegionMask(face, c.region, photo_.size());
    long inside = 0, changed = 0, changedOutside = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const size_t i = static_cast<size_t>(y) * w + x;
        // Chroma is shared by a 2 x 2 block: it counts for the block's first pixel.
        const size_t uv = static_cast<size_t>(w) * h + static_cast<size_t>(y / 2) * w + (x & ~1);
        const bool lumaChanged = frame[i] != original_[i];
        const bool chromaChanged = (x % 2 == 0 && y % 2 == 0) &&
                                   (frame[uv] != original_[uv] || frame[uv + 1] != original_[uv + 1]);
        if (region.at<uchar>(y, x)) {
          ++inside;
          changed += lumaChanged;
        } else if (lumaChanged || chromaChanged) {
          ++changedOutside;
        }
      }
    std::printf("effect %2d: %.3f of its region changed\n", c.effect, static_cast<double>(changed) / inside);
    EXPECT_GE(changed, static_cast<long>(c.minChanged * inside));
    EXPECT_EQ(changedOutside, 0);
  }
}

// Whitening leaves the brows, eyes and mouth out and fades in around them:
// the change has no edge, in a face lifted by 30 levels. The lifting effects
// alone (3, 13, 14); the effects that add smoothing (1, 8, 11, 12) run the
// same whitening, and its colour half (4) moves no plane by more than 5
// levels in this scenario.
TEST_F(RealFaceEffects, WhiteningFadesInAroundTheFeaturesItLeavesOut) {
  const int w = photo_.cols, h = photo_.rows;
  for (int effect : {3, 13, 14}) {
    SCOPED_TRACE("effect " + std::to_string(effect));
    FACE_INFO_t face;
    // Scenario 4 lifts by 30.
    const std::vector<unsigned char> frame = Run(effect, BEAUTYSHOT_SCENARIO_4, &face);
    Save("whitening_" + std::to_string(effect), frame);
    cv::Mat change(h, w, CV_16SC1);
    int most = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const size_t i = static_cast<size_t>(y) * w + x;
        change.at<short>(y, x) = static_cast<short>(frame[i] - original_[i]);
        most = std::max(most, frame[i] - original_[i]);
      }
    EXPECT_GE(most, 15) << "the face is lifted";
    EXPECT_LE(LargestStep(change, RegionMask(face, Region::kFace, photo_.size())), 6);
  }
}

}  // namespace
