// The result codes a caller reads back when one step of the face kit fails.
#include <android/log.h>
#include <facekit/facekit_testing.h>
#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include "platform/log_capture.h"

#include <cstdlib>
#include <string>

#include "FaceDetection.h"
#include "FaceFeatures.h"

namespace {

constexpr char kKitTag[] = "ImageMorphingJNI";

// A missing file makes imread return an empty Mat. This function returns a value, so it can only
// use EXPECT, and stopping the test is left to the ASSERT in SetUp.
cv::Mat Astronaut() {
  const char* root = std::getenv("HANDSET_SOURCE_DIR");
  const std::string path = std::string(root ? root : ".") + "/HumanEngine/testdata/astronaut_front_640x480.jpg";
  cv::Mat grey = cv::imread(path, cv::IMREAD_GRAYSCALE);
  EXPECT_FALSE(grey.empty()) << path;
  return grey;
}

// Neither field identifies a step alone: code 8 is expected with two different logs, and one log
// text is expected with both 10 and 6, so the tests check both.
struct KitFailure {
  const char* function;
  int expected;     // the code of the step's row in the library's table
  const char* log;  // the line the step leaves behind
};

class ResultCodes : public ::testing::Test {
 protected:
  void SetUp() override {
    destroy();
    facekit_clear_failures();
    grey_ = Astronaut();
    ASSERT_FALSE(grey_.empty());
  }
  void TearDown() override {
    // Cleared before destroy(), so a failure still armed when a test stops early reaches neither
    // destroy() nor the next test.
    facekit_clear_failures();
    destroy();
  }
  int Detect() {
    int* rectangles = nullptr;
    int count = 0;
    // No row stride is passed, so the rows must follow one another without padding, as imread lays
    // them out.
    const int code = faceDetection(grey_.data, grey_.cols, grey_.rows, &rectangles, &count);
    // When detection fails the pointer may still be null, which delete[] accepts.
    delete[] rectangles;
    return code;
  }
  cv::Mat grey_;
};

TEST_F(ResultCodes, DetectionStepsThatFailGiveTheirCodes) {
  const KitFailure cases[] = {
      {"OKAO_CreateDetection", 2, "initialize fail"},
      {"OKAO_CreateDtResult", 2, "initialize fail"},
      {"OKAO_PT_CreateHandle", 2, "initialize fail"},
      {"OKAO_PT_CreateResultHandle", 2, "initialize fail"},
      {"OKAO_CT_CreateHandle", 2, "initialize fail"},
      {"OKAO_CT_CreateResultHandle", 2, "initialize fail"},
      {"OKAO_SetDtMode", 3, "SetDtParameters fail"},
      {"OKAO_SetDtAngle", 3, "SetDtParameters fail"},
      {"OKAO_SetDtThreshold", 3, "SetDtParameters fail"},
      {"OKAO_SetDtFaceSizeRange", 3, "SetDtParameters fail"},
      {"OKAO_SetDtStep", 3, "SetDtParameters fail"},
      {"OKAO_Detection", 5, "OKAO_Image_Detection() Error"},
      {"OKAO_GetDtFaceCount", 6, "OKAO_Image_GetDtFaceCount() Error : -9\n"},
      {"OKAO_GetDtFaceInfo", 7, "OKAO_GetDtFaceInfo() Fail : Face not found"},
  };
  for (const KitFailure& c : cases) {
    SCOPED_TRACE(c.function);
    // The previous row ended with a successful Detect(), so this puts every row back to the state
    // SetUp starts from.
    destroy();
    // Each row has its own capture: six rows expect "initialize fail", and a line from one must
    // not satisfy the next.
    platform::LogCapture log;
    facekit_fail_call(c.function, -9, 0);
    EXPECT_EQ(Detect(), c.expected);
    EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, kKitTag, c.log));
    // The failure was the kit's once: the next picture is read again.
    EXPECT_EQ(Detect(), 0);
  }
}

TEST_F(ResultCodes, ContourStepsThatFailGiveTheirCodes) {
  const KitFailure cases[] = {
      {"OKAO_PT_SetPositionFromHandle", 8, "OKAO_PT_SetPositionFromHandle() Error : -9\n"},
      {"OKAO_PT_DetectPoint", 9, "<NO.0> OKAO_PT_DetectPoint() Error : -9\n"},
      {"OKAO_CT_SetPointFromHandle", 8, "OKAO_CT_SetPointFromHandle(0) Error : -9"},
      {"OKAO_CT_DetectContour", 10, "OKAO_CT_DetectContour(0) Error : -9"},
      {"OKAO_CT_GetResult", 6, "OKAO_CT_DetectContour(0) Error : -9"},
  };
  ASSERT_EQ(Detect(), 0);
  int points[2 * facedetection::kFeaturePoints];
  // There is no destroy() between rows, because contourDetection(0, ...) relies on the one
  // Detect() above. The second call in each row shows that a failed step leaves that detection
  // usable.
  for (const KitFailure& c : cases) {
    SCOPED_TRACE(c.function);
    platform::LogCapture log;
    facekit_fail_call(c.function, -9, 0);
    EXPECT_EQ(contourDetection(0, points), c.expected);
    EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, kKitTag, c.log));
    EXPECT_EQ(contourDetection(0, points), 0);
  }
}

}  // namespace
