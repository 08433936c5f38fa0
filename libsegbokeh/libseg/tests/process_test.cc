// The whole segmentation chain on generated scenes: the object mask at the
// caller's size, the filled depth written back, the touch point rules.
#include <gtest/gtest.h>
#include <platform/log_capture.h>
#include <platform/root_testing.h>

#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/imgproc_c.h>
#include <vector>

#include "libseg/CObjectSegment.h"
#include "seg_scene.h"

namespace {

struct SegRun {
  cv::Mat mask;  // 255 on the object (the engine's output inverted)
  std::vector<uint8_t> rawAfter;
  int touchX, touchY;
};

SegRun Segment(segscene::Scene& scene, DM_MODE_t dm, cv::Size maskSize, int touchX, int touchY,
               uint8_t faceAngle = 0) {
  CObjectSegment engine(scene.colour.cols, scene.colour.rows, dm, SEG_MODE_856X480, 0);
  IplImage header = cvIplImage(scene.colour);
  seg_input_data_t input{};
  input.srcImage = &header;
  input.rawDepth = reinterpret_cast<unsigned short*>(scene.raw.data());
  input.touchX = touchX;
  input.touchY = touchY;
  input.faceAngle = faceAngle;  // non-zero: the body lies below the face
  std::vector<unsigned char> matting(6 * 856 * 480 + 4);
  input.mattingMask = matting.data();
  cv::Mat out(maskSize, CV_8UC1, cv::Scalar(77));
  IplImage outHeader = cvIplImage(out);
  engine.SegmentationProcess(&outHeader, &input, nullptr, nullptr);
  SegRun run{255 - out, std::vector<uint8_t>(scene.raw.data(), scene.raw.data() + 2 * scene.raw.samples()), input.touchX,
          input.touchY};
  return run;
}

double Overlap(const cv::Mat& a, const cv::Mat& b) {
  return cv::countNonZero(a & b) / static_cast<double>(std::max(1, cv::countNonZero(a | b)));
}

bool OnlyZeroAnd255(const cv::Mat& m) {
  return cv::countNonZero(m == 0) + cv::countNonZero(m == 255) == static_cast<int>(m.total());
}

cv::Mat Picture(const segscene::Scene& scene, const cv::Mat& mask) {
  cv::Mat picture = scene.colour.clone(), tint(picture.size(), CV_8UC3, cv::Scalar(0, 0, 255));
  cv::Mat resized;
  cv::resize(mask, resized, picture.size(), 0, 0, cv::INTER_NEAREST);
  cv::addWeighted(picture, 0.6, tint, 0.4, 0, tint);
  tint.copyTo(picture, resized);
  std::vector<std::vector<cv::Point>> contours;
  cv::findContours(resized.clone(), contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
  cv::drawContours(picture, contours, -1, cv::Scalar(255, 255, 255), 2);
  return picture;
}

class ProcessTest : public ::testing::Test {
 protected:
  platform::ScopedRoot root_;
};

TEST_F(ProcessTest, TwoPlanesTouchedOnTheObjectOnTheBackgroundAndNone) {
  struct Case {
    const char* name;
    int touchX, touchY;  // photo coordinates
    bool object;         // the near plane is the expected result
  } cases[] = {
      {"seg_chain_two_planes_touch_object", 428, 240, true},
      {"seg_chain_two_planes_no_touch", -1, -1, true},
      {"seg_chain_two_planes_touch_background", 60, 60, false},
      // Far right of the photo: scaling it must not wrap it onto the wall's
      // left edge (856 x 5017487 passes 2^32); it takes the centre.
      {"seg_chain_two_planes_touch_far_outside", 5017487, 240, true},
  };
  for (const Case& c : cases) {
    segscene::Scene scene = segscene::TwoPlaneScene(depthfixtures::k480, depthfixtures::k360);
    SegRun run = Segment(scene, DM_MODE_640X360, cv::Size(856, 480), c.touchX, c.touchY);
    // The photo has the working size: the point comes back as it was.
    EXPECT_EQ(run.touchX, c.touchX) << c.name;
    EXPECT_TRUE(OnlyZeroAnd255(run.mask)) << c.name;
    if (c.object) {
      EXPECT_GT(Overlap(run.mask, scene.truth), 0.9) << c.name;
    } else {
      // The wall alone is taken: the range selection (no refined point, so
      // measured at the centre) bounds the ROI mask to the box's depths, and
      // the final watershed keeps the region under the touch point.
      const cv::Mat wall = 255 - scene.truth;
      EXPECT_EQ(run.mask.at<uint8_t>(c.touchY, c.touchX), 255) << c.name;
      EXPECT_GT(cv::countNonZero(run.mask & wall), cv::countNonZero(wall) * 9 / 10) << c.name;
      EXPECT_LT(cv::countNonZero(run.mask & scene.truth), cv::countNonZero(scene.truth) / 100) << c.name;
    }
    segscene::WritePng(c.name, Picture(scene, run.mask));
  }
}

TEST_F(ProcessTest, PersonSceneWithFaceAndFilledDepth) {
  // A 1280 x 720 raw map: the filled working map fits the caller's buffer.
  segscene::Scene scene = segscene::PersonScene(depthfixtures::k480, depthfixtures::k720);
  SegRun run = Segment(scene, DM_MODE_1280X720, cv::Size(856, 480), -1, -1, 1);
  EXPECT_TRUE(OnlyZeroAnd255(run.mask));
  EXPECT_GT(Overlap(run.mask, scene.truth), 0.85);
  // The hole in the suit is filled with the person's depth.
  const cv::Rect hole = scene.objectHole;
  const int hx = (hole.x + hole.width / 2) * 856 / 1280, hy = (hole.y + hole.height / 2) * 480 / 720;
  const int i = hy * 856 + hx;
  const int raw = run.rawAfter[2 * i] | run.rawAfter[2 * i + 1] << 8;
  EXPECT_EQ(raw, segscene::kNearRaw);
  segscene::WritePng("seg_chain_person", Picture(scene, run.mask));
}

TEST_F(ProcessTest, SmallRawMapIsLeftAndOtherSizesGetAResizedMask) {
  segscene::Scene scene = segscene::TwoPlaneScene(depthfixtures::Size{1280, 720}, depthfixtures::k360);
  const std::vector<uint8_t> before(scene.raw.data(), scene.raw.data() + 2 * scene.raw.samples());
  SegRun run = Segment(scene, DM_MODE_640X360, cv::Size(1280, 720), 640, 360);
  EXPECT_EQ(run.rawAfter, before) << "a 640 x 360 buffer cannot take 856 x 480 samples";
  EXPECT_EQ(run.touchX, 428) << "the touch point is rescaled in place";
  EXPECT_EQ(run.touchY, 240);
  EXPECT_GT(Overlap(run.mask, scene.truth), 0.9);
}

// An engine that cannot be prepared (no raw depth to work on) says so and
// leaves the caller's mask alone.
TEST_F(ProcessTest, UnpreparedEngineLeavesTheMaskAlone) {
  segscene::Scene scene = segscene::TwoPlaneScene(depthfixtures::k480, depthfixtures::k360);
  CObjectSegment engine(scene.colour.cols, scene.colour.rows, DM_MODE_640X360, SEG_MODE_856X480, 0);
  IplImage header = cvIplImage(scene.colour);
  seg_input_data_t input{};
  input.srcImage = &header;
  input.touchX = input.touchY = -1;
  cv::Mat out(scene.colour.size(), CV_8UC1, cv::Scalar(77));
  IplImage outHeader = cvIplImage(out);
  platform::LogCapture log;
  engine.SegmentationProcess(&outHeader, &input, nullptr, nullptr);
  EXPECT_TRUE(log.Contains("[Dual][seg] the engine could not be prepared"));
  EXPECT_EQ(cv::countNonZero(out != 77), 0);
}

}  // namespace
