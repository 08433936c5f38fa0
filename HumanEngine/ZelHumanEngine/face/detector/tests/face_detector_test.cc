/*
 * Drives the face detector against the face kit with photographs, blank frames and kit calls made
 * to fail on purpose. Each test builds its detector after setting properties or failures, except
 * where failures are aimed at a detection run, because settings and kit creation belong to the
 * constructor. Detection results go into the fixture's records through meta_, while printed
 * messages are checked by capturing standard output. Kit failures are shared state outside the
 * detector, so the fixture clears them around each test.
 */
#include "face/detector/FaceDetector.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <android/log.h>
#include <cutils/properties.h>
#include <facekit/facekit_testing.h>
#include <gtest/gtest.h>

#include <fstream>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <platform/log_capture.h>
#include <platform/root_testing.h>

#include "face/records/LandmarkRoles.h"

namespace {

// Falls back to the current directory when the source directory isn't set. A missing photo is
// recorded as a failure, but the test carries on with an empty image.
cv::Mat LoadGrey(const std::string& name) {
  const char* root = std::getenv("HANDSET_SOURCE_DIR");
  std::string path = std::string(root ? root : ".") + "/HumanEngine/testdata/" + name;
  cv::Mat grey = cv::imread(path, cv::IMREAD_GRAYSCALE);
  EXPECT_FALSE(grey.empty()) << path;
  return grey;
}

// A temporary device root, so properties and dumps stay inside the test.
class DetectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cleared here as well as in TearDown, so a failure armed elsewhere can't reach this test.
    facekit_clear_failures();
    // Ten records match the most faces one detection run writes. meta_ points into this vector, so
    // resizing it later would leave that pointer dangling.
    faces_.resize(10);
    meta_ = {0, 0, faces_.data()};
  }
  void TearDown() override {
    facekit_clear_failures();
  }

  // Must stay declared ahead of root_, which is initialised from it; members are built in
  // declaration order.
  platform::ScopedRoot scopedRoot_;
  const std::string root_ = scopedRoot_.path();
  std::vector<camera_face_t> faces_;
  camera_frame_metadata meta_;
};

// Points on the edge of the rectangle count as inside.
bool InRect(const int32_t* p, const camera_face_t& f) {
  return p[0] >= f.rect[0] && p[0] <= f.rect[2] && p[1] >= f.rect[1] && p[1] <= f.rect[3];
}

TEST_F(DetectorTest, FindsTheFaceOfTheFrontPhoto) {
  cv::Mat grey = LoadGrey("astronaut_front_640x480.jpg");
  FaceDetector detector;
  ASSERT_TRUE(detector.created());
  detector.SetDtAngle(1);
  // Starts after construction and before the run, so the messages checked below come from the
  // detection itself.
  platform::LogCapture log;
  detector.faceDetection(grey.data, grey.cols, grey.rows, &meta_);
  ASSERT_EQ(1, meta_.number_of_faces);
  // int(sqrt(640 * 480 / 324)) = 30, and the shorter side.
  EXPECT_EQ(30, detector.minFaceSize());
  EXPECT_EQ(480, detector.maxFaceSize());
  EXPECT_TRUE(log.Contains(ANDROID_LOG_DEBUG, "TB_FACEDETECTOR",
                           "FD: mSnapSearchDensity=26, mFdConfidence=520, FaceSize(30,480), ratio=(324.00,2.00)"));
  EXPECT_TRUE(log.Contains("OKAO_Image_GetDtFaceCount() OK : nFaceCount = 1, FdConfidence = 520"));

  const camera_face_t& f = faces_[0];
  // The side comes from one value in fill_faces, so width and height must match exactly and not
  // just nearly.
  EXPECT_EQ(f.rect[2] - f.rect[0], f.rect[3] - f.rect[1]) << "square rectangle";
  EXPECT_GT(f.rect[2] - f.rect[0], 80);
  EXPECT_GE(f.score, 500);
  EXPECT_EQ(0, f.id);
  // The detector finds only the mouth corners, so the centre has to keep the unset mark.
  EXPECT_EQ(CAMERA_FACE_UNSET, f.mouth[0]);
  EXPECT_EQ(CAMERA_FACE_UNSET, f.mouth[1]);
  for (const int32_t* p : {f.left_eye, f.right_eye, f.mouthLeft, f.mouthRight}) {
    EXPECT_TRUE(InRect(p, f)) << p[0] << "," << p[1];
  }
  // The eyes and mouth corners are copies of landmarks; one coordinate of each is compared to
  // catch a mixed-up index.
  EXPECT_EQ(f.landmarks[landmark::kLeftEye][0], f.left_eye[0]);
  EXPECT_EQ(f.landmarks[landmark::kRightEye][1], f.right_eye[1]);
  EXPECT_EQ(f.landmarks[landmark::kLeftMouth][0], f.mouthLeft[0]);
  EXPECT_EQ(f.landmarks[landmark::kRightMouth][1], f.mouthRight[1]);
  EXPECT_EQ(0, f.landmarks[landmark::kPhiltrum][0]);
  EXPECT_EQ(0, f.landmarks[landmark::kPhiltrum][1]);
  // Checks each contour point against the frame and not the face rectangle, since nothing requires
  // the outline to stay inside the square.
  for (int n = 0; n < landmark::kDetectorCount; ++n) {
    EXPECT_GE(f.landmarks[n][0], 0) << n;
    EXPECT_LT(f.landmarks[n][0], grey.cols) << n;
    EXPECT_GE(f.landmarks[n][1], 0) << n;
    EXPECT_LT(f.landmarks[n][1], grey.rows) << n;
  }
  // The order checks need no exact positions, so they hold for small shifts in the kit's points.
  // Left and right mean sides of the image: the left eye has the smaller x. Rows grow downwards,
  // so the brow has a smaller y than the eye.
  auto x = [&](int n) { return f.landmarks[n][0]; };
  auto y = [&](int n) { return f.landmarks[n][1]; };
  EXPECT_LT(x(landmark::kLeftEye), x(landmark::kRightEye));
  EXPECT_LT(x(landmark::kLeftFaceSide), x(landmark::kLeftCheek));
  EXPECT_LT(x(landmark::kLeftCheek), x(landmark::kFaceCentre));
  EXPECT_LT(x(landmark::kFaceCentre), x(landmark::kRightCheek));
  EXPECT_LT(x(landmark::kRightCheek), x(landmark::kRightFaceSide));
  EXPECT_LT(x(landmark::kLeftJaw), x(landmark::kChin));
  EXPECT_LT(x(landmark::kChin), x(landmark::kRightJaw));
  EXPECT_LT(y(landmark::kLeftBrowTop), y(landmark::kLeftEye));
  EXPECT_LT(y(landmark::kNoseRoot), y(landmark::kFaceCentre));
  EXPECT_LT(y(landmark::kFaceCentre), y(landmark::kNoseBottom));
  EXPECT_LT(y(landmark::kNoseBottom), y(landmark::kUpperLip));
  EXPECT_LT(y(landmark::kUpperLip), y(landmark::kLowerLip));
  EXPECT_LT(y(landmark::kLowerLip), y(landmark::kChin));
  EXPECT_LT(y(landmark::kLeftCheek), y(landmark::kLeftJaw));
}

TEST_F(DetectorTest, BlankFrameHasNoFaceAndLargeFramesScaleTheFaceSizes) {
  FaceDetector detector;
  cv::Mat blank(720, 1280, CV_8UC1, cv::Scalar(90));
  // A leftover count that the run has to replace with 0.
  meta_.number_of_faces = 7;
  detector.faceDetection(blank.data, blank.cols, blank.rows, &meta_);
  EXPECT_EQ(0, meta_.number_of_faces);
  // int(sqrt(921600 / 324)) = 53; the shorter side 720.
  EXPECT_EQ(53, detector.minFaceSize());
  EXPECT_EQ(720, detector.maxFaceSize());
}

TEST_F(DetectorTest, AngleAndDefaults) {
  FaceDetector detector;
  // The mask of a new detector is the front one, the same that SetDtAngle(1) selects.
  EXPECT_EQ(0x1001u, detector.angleMask());
  detector.SetDtAngle(0);
  EXPECT_EQ(0x200200u, detector.angleMask());
  detector.SetDtAngle(1);
  EXPECT_EQ(0x1001u, detector.angleMask());
  EXPECT_EQ(26, detector.searchDensity());
  EXPECT_EQ(520, detector.fdConfidence());
  EXPECT_FLOAT_EQ(324.0f, detector.minFaceRatio());
  EXPECT_FLOAT_EQ(2.0f, detector.maxFaceRatio());
  // The exclusive or is zero only when the entry equals 0x40040.
  EXPECT_EQ(0u, tb_orientation_map_front[2] ^ 0x40040u);
}

TEST_F(DetectorTest, DebugPropertiesWithinTheirRangesOnly) {
  // The rows cover values inside the ranges, values on the upper limits, values just below the
  // ranges, and values just above them or not numeric. A ratio of 0 counts as refused, and a debug
  // mode of -3 becomes 0 where other refused values fall back to a default.
  struct Case {
    const char* density;
    const char* confidence;
    const char* minratio;
    const char* debug;
    int wantDensity, wantConfidence;
    float wantMinRatio;
    int wantDebug;
  } cases[] = {
      {"30", "700", "100.5", "2", 30, 700, 100.5f, 2},
      {"40", "1000", "0", "-3", 40, 1000, 324.0f, 0},
      {"20", "0", "-1", "0", 26, 520, 324.0f, 0},
      {"41", "1001", "abc", "1", 26, 520, 324.0f, 1},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(0, property_set("persist.debug.tb.snapsearch", c.density));
    ASSERT_EQ(0, property_set("persist.debug.tb.confidence", c.confidence));
    ASSERT_EQ(0, property_set("persist.debug.tb.minratio", c.minratio));
    ASSERT_EQ(0, property_set("persist.debug.tb.debugmode", c.debug));
    // Built after the properties are set, since only the constructor reads them.
    FaceDetector detector;
    // No row sets the largest-face ratio, so it must stay at its default throughout.
    EXPECT_FLOAT_EQ(2.0f, detector.maxFaceRatio());
    EXPECT_EQ(c.wantDensity, detector.searchDensity()) << c.density;
    EXPECT_EQ(c.wantConfidence, detector.fdConfidence()) << c.confidence;
    EXPECT_FLOAT_EQ(c.wantMinRatio, detector.minFaceRatio()) << c.minratio;
    EXPECT_EQ(c.wantDebug, detector.debugMode()) << c.debug;
  }
}

TEST_F(DetectorTest, EveryCreationFailureLeavesADetectorWithoutFaces) {
  cv::Mat grey = LoadGrey("astronaut_front_320x240.jpg");
  // Each row stops the kit set-up at a different call, so releasing a half-built kit is exercised
  // at each of these stages.
  struct Case {
    const char* call;
    const char* text;
  } cases[] = {
      {"OKAO_GetDtRequiredMovieMemSize", "OKAO_GetDtRequiredMovieMemSize() Error"},
      {"OKAO_SetBMemoryArea", "OKAO_SetBMemoryArea() Error : -4"},
      {"OKAO_SetWMemoryArea", "OKAO_SetWMemoryArea() Error : -4"},
      {"OKAO_CreateDetection", "OKAO_CreateDetection() Error"},
      {"OKAO_CreateDtResult", "OKAO_CreateDtResult() Error"},
      {"OKAO_PT_CreateHandle", "OKAO_PT_CreateHandle() Error"},
      {"OKAO_PT_CreateResultHandle", "OKAO_PT_CreateResultHandle() Error"},
      {"OKAO_CT_CreateHandle", "OKAO_CT_CreateResultHandle() Error"},
      {"OKAO_CT_CreateResultHandle", "OKAO_CT_CreateResultHandle() Error"},
  };
  for (const Case& c : cases) {
    // The last argument is the number of calls let through first; 0 makes the very first one fail.
    facekit_fail_call(c.call, OKAO_ERR_MEMORY, 0);
    testing::internal::CaptureStdout();
    {
      FaceDetector detector;
      EXPECT_FALSE(detector.created()) << c.call;
      // A stale count again: a detector without a kit must still report 0 faces and not leave the
      // value alone.
      meta_.number_of_faces = 3;
      detector.faceDetection(grey.data, grey.cols, grey.rows, &meta_);
      EXPECT_EQ(0, meta_.number_of_faces) << c.call;
    }
    // Read after the detector's scope has closed, so the output also holds the line its destructor
    // prints.
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find(c.text)) << c.call << ": " << out;
    EXPECT_NE(std::string::npos, out.find("Error during create Omron instance")) << c.call;
    EXPECT_NE(std::string::npos, out.find("Create Omron failed, skip ~FaceDetector")) << c.call;
    facekit_clear_failures();
  }
}

TEST_F(DetectorTest, KitErrorsEndTheRunAndKeepTheFacesBefore) {
  cv::Mat one = LoadGrey("astronaut_front_320x240.jpg");
  cv::Mat two;
  // Two copies side by side give a 640 x 240 frame with two faces, so a failure can be placed at
  // the second one.
  cv::hconcat(one, one, two);
  FaceDetector detector;
  ASSERT_TRUE(detector.created());
  // skip picks the face that fails for calls made once per face. With skip 1, OKAO_PT_DetectPoint
  // works for face 0 and fails for face 1, which leaves one face and a message naming number 1.
  // The row "none" matches no kit call, so both faces are found.
  struct Case {
    const char* call;
    int skip;
    int wantFaces;
    const char* text;
  } cases[] = {
      {"OKAO_SetDtMode", 0, 0, "OKAO_SetDtMode() Error : -3"},
      {"OKAO_SetDtAngle", 0, 0, "OKAO_SetDtAngle() Error : -3"},
      {"OKAO_SetDtFaceSizeRange", 0, 0, "OKAO_SetDtFaceSizeRange() Error : -3"},
      {"OKAO_SetDtStep", 0, 0, "OKAO_SetDtStep() Error : -3"},
      {"OKAO_Detection", 0, 0, "OKAO_Image_Detection() Error : -3"},
      {"OKAO_GetDtFaceCount", 0, 0, "OKAO_Image_GetDtFaceCount() Error : -3"},
      {"OKAO_PT_SetPositionFromHandle", 0, 0, "OKAO_PT_SetPositionFromHandle() Error : -3"},
      {"OKAO_PT_DetectPoint", 1, 1, "<NO.1> OKAO_PT_DetectPoint() Error : -3"},
      {"OKAO_CT_SetPointFromHandle", 1, 1, "OKAO_CT_SetPointFromHandle(1) Error : -3"},
      {"OKAO_CT_DetectContour", 0, 0, "OKAO_CT_DetectContour(0) Error : -3"},
      {"OKAO_CT_GetResult", 1, 1, "OKAO_CT_DetectContour(1) Error : -3"},
      {"OKAO_GetDtFaceInfo", 1, 1, "OKAO_GetDtFaceInfo(1) Error : -3"},
      {"none", 0, 2, "OKAO_Image_Detection() success : 0"},
  };
  for (const Case& c : cases) {
    // The same detector serves all rows, so this removes the previous row's failure and also shows
    // that a run can succeed after failed ones.
    facekit_clear_failures();
    facekit_fail_call(c.call, OKAO_ERR_PARAM, c.skip);
    testing::internal::CaptureStdout();
    detector.faceDetection(two.data, two.cols, two.rows, &meta_);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(c.wantFaces, meta_.number_of_faces) << c.call;
    EXPECT_NE(std::string::npos, out.find(c.text)) << c.call << ": " << out;
    if (c.wantFaces > 0) {
      EXPECT_NE(faces_[0].rect[0], faces_[0].rect[2]);
    }
  }
  // The last row fails nothing, so the status of its final kit call is the one left.
  EXPECT_EQ(OKAO_NORMAL, detector.lastStatus());
}

// The largest-face ratio is taken when positive.
TEST_F(DetectorTest, MaxRatioPropertyWhenPositive) {
  struct Case {
    const char* value;
    float want;
  } cases[] = {{"3.5", 3.5f}, {"0", 2.0f}, {"-1", 2.0f}, {"x", 2.0f}};
  // Zero, negative and non-numeric values all leave the default of 2.
  for (const Case& c : cases) {
    ASSERT_EQ(0, property_set("persist.debug.tb.maxratio", c.value));
    FaceDetector detector;
    EXPECT_FLOAT_EQ(c.want, detector.maxFaceRatio()) << c.value;
  }
  ASSERT_EQ(0, property_set("persist.debug.tb.maxratio", ""));
}

TEST_F(DetectorTest, TabuloReportsTheLargestFaceFirst) {
  FaceDetector detector;
  int n, x1, y1, w1, h1, f1, x2, y2, w2, h2, f2;
  cv::Mat blank(240, 320, CV_8UC1, cv::Scalar(0));
  detector.getTabuloFaceInfo(blank.data, blank.cols, blank.rows, n, x1, y1, w1, h1, f1, x2, y2, w2, h2, f2);
  EXPECT_EQ(0, n);
  // Without a face, each output except the count must hold the -1 it was preset to.
  for (int v : {x1, y1, w1, h1, f1, x2, y2, w2, h2, f2}) EXPECT_EQ(-1, v);

  // One face: the second stays -1.
  cv::Mat one = LoadGrey("astronaut_front_320x240.jpg");
  detector.getTabuloFaceInfo(one.data, one.cols, one.rows, n, x1, y1, w1, h1, f1, x2, y2, w2, h2, f2);
  ASSERT_EQ(1, n);
  EXPECT_GT(w1, 0);
  // The reported width and height come from a square rectangle.
  EXPECT_EQ(w1, h1);
  for (int v : {x2, y2, w2, h2, f2}) EXPECT_EQ(-1, v);

  // A small and a large astronaut side by side.
  cv::Mat small = LoadGrey("astronaut_front_320x240.jpg");
  cv::Mat large = LoadGrey("astronaut_front_640x480.jpg");
  // hconcat needs equal row counts, so the 240-row photo is placed in a 480-row pad, starting at
  // row 120. The large photo then begins at column 320, which is the dividing line in the checks
  // below.
  cv::Mat pad(480, 320, CV_8UC1, cv::Scalar(0));
  small.copyTo(pad(cv::Rect(0, 120, 320, 240)));
  cv::Mat both;
  cv::hconcat(pad, large, both);
  detector.getTabuloFaceInfo(both.data, both.cols, both.rows, n, x1, y1, w1, h1, f1, x2, y2, w2, h2, f2);
  ASSERT_EQ(2, n);
  EXPECT_GT(x1, 320) << "face 1 is the face of the large photo";
  // fill_faces writes 0, 0 into the landmark the flag is taken from, which is below both limits.
  EXPECT_EQ(0, f1);
  EXPECT_EQ(w1, h1);
  // The small face is face 2 only when the kit reported it after the large one:
  // a former best is never moved down.
  HDETECTION dt = OKAO_CreateDetection();
  HDTRESULT result = OKAO_CreateDtResult(10, 0);
  // Repeats the size range of the detector's last run so that the kit sees the same limits. For
  // the 960 x 480 frame that is int(sqrt(460800 / 324)) = 37 up to 480.
  ASSERT_EQ(OKAO_NORMAL, OKAO_SetDtFaceSizeRange(dt, detector.minFaceSize(), detector.maxFaceSize()));
  ASSERT_EQ(OKAO_NORMAL, OKAO_Detection(dt, both.data, both.cols, both.rows, 0, result));
  OKAO_FACE_INFO first;
  ASSERT_EQ(OKAO_NORMAL, OKAO_GetDtFaceInfo(result, 0, &first));
  // Reported first, the large face takes first place at once and the small one can only be second.
  if (first.ptLeftTop.x > 320) {
    EXPECT_LT(x2, 320);
    EXPECT_LT(w2, w1);
  } else {
    EXPECT_EQ(-1, x2);
    EXPECT_EQ(-1, w2);
  }
  OKAO_DeleteDtResult(result);
  OKAO_DeleteDetection(dt);
}

TEST_F(DetectorTest, DrawRectOnlyInsideTheFrame) {
  FaceDetector detector;
  // The other rows each break one limit and expect no white pixel at all: a rectangle that doesn't
  // fit is refused, not clipped. With x 5 and w 54 the sum is 59, which is already width - 1.
  struct Case {
    int x, y, w, h;
    int wantWhite;
  } cases[] = {
      // Rows 4-6 and 12-14 over columns 5-14 (60 pixels), columns 4-6 and
      // 14-16 over rows 5-12 (48 pixels), 9 pixels in both.
      {5, 5, 10, 8, 99},
      {0, 5, 10, 8, 0},
      {5, 5, 10, 44, 0},  // y + h reaches height - 1
      {5, 5, 54, 8, 0},
      {5, 5, 0, 8, 0},
  };
  for (const Case& c : cases) {
    // A fresh black plane for each row keeps earlier drawings out of the count.
    std::vector<unsigned char> plane(60 * 50, 0);
    detector.DrawRect(plane.data(), 60, 50, c.x, c.y, c.w, c.h);
    int white = 0;
    for (unsigned char v : plane) white += v == 255;
    EXPECT_EQ(c.wantWhite, white) << c.x << "," << c.y << "," << c.w << "," << c.h;
  }
}

TEST_F(DetectorTest, DumpsFramesOnlyInDebugModeOwnerOnly) {
  // An 8 x 4 frame takes 32 luma bytes and 16 chroma bytes, 48 in all, which is the file size
  // expected below.
  std::vector<unsigned char> frame(8 * 4 * 3 / 2, 7);
  std::string path = root_ + "/data/preview/3_buffer.yuv";
  // Only the data directory is made here, so the preview directory has to be created by the dump.
  std::filesystem::create_directories(root_ + "/data");
  {
    FaceDetector detector;
    // Debug mode is off by default, so this call must leave no file.
    detector.DumpImage(frame.data(), 8, 4, 3);
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  ASSERT_EQ(0, property_set("persist.debug.tb.debugmode", "1"));
  // A new detector is needed because the first one read the property before it was set.
  FaceDetector detector;
  // A negative index is refused even in debug mode.
  detector.DumpImage(frame.data(), 8, 4, -1);
  detector.DumpImage(frame.data(), 8, 4, 3);
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(48u, std::filesystem::file_size(path));
  struct stat st;
  ASSERT_EQ(0, stat(path.c_str(), &st));
  // Read and write for the owner, nothing for group or others.
  EXPECT_EQ(0600u, st.st_mode & 0777);

  // A dump whose file is a symbolic link is not written through it.
  const std::string outside = root_ + "/outside.yuv";
  std::ofstream(outside) << "kept";
  std::filesystem::create_symlink(outside, root_ + "/data/preview/4_buffer.yuv");
  testing::internal::CaptureStdout();
  detector.DumpImage(frame.data(), 8, 4, 4);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Cannot open file"), std::string::npos);
  // Still the 4 bytes of "kept"; a dump that followed the link would have left 48.
  EXPECT_EQ(4u, std::filesystem::file_size(outside));
}

}  // namespace
