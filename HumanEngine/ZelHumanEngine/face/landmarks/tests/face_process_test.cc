// Construction, settings, the clock, frame intake, the camera face conversion,
// the light mode, rescaling and the face luma.
#include <sys/time.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <android/log.h>
#include <cutils/properties.h>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <platform/log_capture.h>
#include <platform/root_path.h>

#include "face/landmarks/FaceProcessLog.h"
#include "landmark_fixture.h"

namespace hp_testing {
namespace {

using namespace landmark;

// Drives CFaceProcess one stage at a time and reads its members directly after the calls. A frame
// enters through CopyImageBuffer, which sets the sizes and rectangles; FaceDetectByUra then turns
// camera faces into records in m_stFaces, and GetFaceInfo runs the whole sequence, here with its
// refine flag off except in the test of refused input. Members such as m_bNoFace and the stable
// distances live on between calls, so tests set them by hand before the call whose effect they
// check. Rescaling and the mean face luma run on a process that has seen no frame.
TEST(FaceProcessLifecycle, ConstructionLeavesNoStableFaceAndTheCalmTier) {
  CFaceProcess p;
  EXPECT_TRUE(p.m_bNoFace);
  EXPECT_EQ(p.m_nStableCheekDistance, -1);
  EXPECT_EQ(p.m_nStableChinDistance, -1);
  EXPECT_EQ(p.m_nStableRollAngle, -1000);
  EXPECT_AT(p.m_stStablePhiltrum, -1, -1);
  EXPECT_EQ(p.m_nPhiltrumCounter, 1);
  for (int vote : p.m_anFaceTypeHistory) EXPECT_EQ(vote, 1);
  EXPECT_EQ(p.m_nPhiltrumJumpFrames, 1);
  EXPECT_EQ(p.m_nCheekShrinkFrames, 16);
  EXPECT_EQ(p.m_nRollChangeFrames, 4);
  EXPECT_EQ(p.m_nGrowFrames, 8);
  EXPECT_FLOAT_EQ(p.m_fStableSensitivity, 0.5f);
  EXPECT_EQ(p.m_fSlimmerRatio, 0.0f);
  EXPECT_EQ(p.m_stCurFace.faceType, 1);
  EXPECT_EQ(p.m_stPrevFace.slimmerRatio, 1.0f);
  EXPECT_TRUE(CFaceProcess::RequestForFaceDetection());
}

// Points the platform root at a directory named after the process id, so that test processes
// running side by side share neither properties nor saved pictures. The variable has to be set
// before a test calls property_set or test_cv, or they would work outside this directory.
class FaceProcessSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("hp_landmarks_props_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_);
    setenv(platform::kRootEnv, root_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv(platform::kRootEnv);
    std::filesystem::remove_all(root_);
  }
  std::filesystem::path root_;
};

// Only "1" switches debugging on, so "2" counts as off. A save number that is negative or not a
// number becomes 0.
TEST_F(FaceProcessSettings, DebugPropertiesAreReadAtConstructionAndOnRequest) {
  struct Case {
    const char* face;
    const char* saveNo;
    bool debug;
    int saveImageNo;
  } cases[] = {
      {"1", "3", true, 3}, {"2", "-2", false, 0}, {"0", "0", false, 0}, {"1", "x", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + "/" + c.saveNo);
    ASSERT_EQ(property_set("persist.debug.camera.face", c.face), 0);
    ASSERT_EQ(property_set("persist.debug.camera.saveImgNo", c.saveNo), 0);
    CFaceProcess p;
    EXPECT_EQ(p.m_bDebugFace, c.debug);
    EXPECT_EQ(p.m_nSaveImageNo, c.saveImageNo);
  }
  // Built while the loop's last pair, "1" and "x", is still set, so it starts with debugging on
  // and a save number of 0. Both members therefore have to change when the properties are read
  // again.
  CFaceProcess p;
  ASSERT_EQ(property_set("persist.debug.camera.face", "0"), 0);
  ASSERT_EQ(property_set("persist.debug.camera.saveImgNo", "7"), 0);
  p.GetSystemProperty();
  EXPECT_FALSE(p.m_bDebugFace);
  EXPECT_EQ(p.m_nSaveImageNo, 7);
}

// Microseconds are divided by 1024, not 1000, so the part below a second ends at 999999 / 1024 =
// 976 and the tick jumps from 5976 to 6000 at the next full second. The sum is cut to 32 bits.
TEST(FaceProcessClock, MillisecondsFromSecondsAndMicrosecondsOver1024) {
  EXPECT_EQ(TickCountOf(5, 999999), 5976);
  EXPECT_EQ(TickCountOf(5, 0), 5000);
  EXPECT_EQ(TickCountOf(5, 1023), 5000);
  EXPECT_EQ(TickCountOf(5, 1024), 5001);
  // 4294968 s × 1000 passes 2^32 by 704.
  EXPECT_EQ(TickCountOf(4294968, 0), 704);

  // The clock is read before and after the call, so the tick must lie between the two. The
  // differences are unsigned, which keeps the comparison right when the count wraps: with lo =
  // 2^32 - 2, ticks = 1 and hi = 3 it compares 3 with 5.
  struct timeval before {}, after {};
  gettimeofday(&before, nullptr);
  const int ticks = CFaceProcess::GetTickCount();
  gettimeofday(&after, nullptr);
  const uint32_t lo = static_cast<uint32_t>(TickCountOf(before.tv_sec, before.tv_usec));
  const uint32_t hi = static_cast<uint32_t>(TickCountOf(after.tv_sec, after.tv_usec));
  EXPECT_LE(static_cast<uint32_t>(ticks) - lo, hi - lo);
}

// The margin is 15 × width / 1280, truncated: 1920 gives 22.5 and so 22, and 254 gives 3810 / 1280
// and so 2. The inner rectangle leaves 15 percent free on each side and the outer one 5 percent.
// Each value is truncated on its own: at width 254 the inner x is 38.1 and becomes 38, the inner
// width 177.8 becomes 177.
TEST(FaceProcessIntake, SizeDependentMembers) {
  struct Case {
    int width, height, margin;
    fpf_rect inner, outer;
  } cases[] = {
      {1280, 720, 15, {192, 108, 896, 504, 0}, {64, 36, 1152, 648, 0}},
      {1920, 1080, 22, {288, 162, 1344, 756, 0}, {96, 54, 1728, 972, 0}},
      {256, 100, 3, {38, 15, 179, 70, 0}, {12, 5, 230, 90, 0}},  // 15 × 256 = 3840
      {254, 100, 2, {38, 15, 177, 70, 0}, {12, 5, 228, 90, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    CFaceProcess p;
    // NV21 holds one luma byte per pixel and half as many chroma bytes, hence 3 / 2.
    std::vector<unsigned char> frame(c.width * c.height * 3 / 2);
    p.CopyImageBuffer(frame.data(), c.width, c.height);
    EXPECT_EQ(p.m_nStableMargin, c.margin);
    EXPECT_EQ(p.m_nImageSize, c.width * c.height);
    // The process keeps the caller's pointer, not a copy of the pixels, so the buffer has to stay
    // alive for as long as stages read the frame.
    EXPECT_EQ(p.m_pImage, frame.data());
    EXPECT_EQ(p.m_stHalfImageRect.width, c.width / 2);
    EXPECT_EQ(p.m_stHalfImageRect.height, c.height / 2);
    const fpf_rect* got[] = {&p.m_stInnerRect, &p.m_stOuterRect};
    const fpf_rect* want[] = {&c.inner, &c.outer};
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(got[i]->x, want[i]->x);
      EXPECT_EQ(got[i]->y, want[i]->y);
      EXPECT_EQ(got[i]->width, want[i]->width);
      EXPECT_EQ(got[i]->height, want[i]->height);
    }
  }
}

TEST(FaceProcessIntake, NonPositiveSizeChangesNothing) {
  CFaceProcess p;
  std::vector<unsigned char> frame(64 * 48 * 3 / 2);
  p.CopyImageBuffer(frame.data(), 64, 48);
  // A single byte is enough, since a refused size must neither read the buffer nor store its
  // address. The checks below would show the new pointer if it had been taken.
  unsigned char other = 0;
  p.CopyImageBuffer(&other, 0, 48);
  p.CopyImageBuffer(&other, 64, -1);
  EXPECT_EQ(p.m_pImage, frame.data());
  EXPECT_EQ(p.m_nWidth, 64);
  EXPECT_EQ(p.m_nImageSize, 64 * 48);
}

class FaceConversion : public LandmarkFixture {
 protected:
  // Does by hand the steps that come before the per-face stages. The size goes in twice because
  // the face util is given its own; both must match the frame before the camera faces are
  // converted. The result is the number of faces kept.
  int Convert(CameraFaces& camera) {
    process_.CopyImageBuffer(frame_.data(), kWidth, kHeight);
    process_.m_cFaceUtil.SetImageSize(kWidth, kHeight);
    return process_.FaceDetectByUra(camera.get(), true);
  }
};

TEST_F(FaceConversion, CameraFaceBecomesARecordWithTheLandmarkBoundingBox) {
  CameraFaces camera({face_});
  ASSERT_EQ(Convert(camera), 1);
  const FACE_INFO_t& f = process_.m_stFaces.faces[0];
  // The box starts inside out, with its minimum at the far corner and its maximum at 0, so the
  // first landmark within the frame replaces all four values. Eyes and mouth corners are not among
  // the nine landmarks that span it.
  int x0 = kWidth, y0 = kHeight, x1 = 0, y1 = 0;
  for (int role : {kLeftBrowTop, kRightBrowTop, kChin, kLeftJaw, kRightJaw, kLeftCheek,
                   kRightCheek, kLeftFaceSide, kRightFaceSide}) {
    x0 = std::min(x0, face_[role].x);
    y0 = std::min(y0, face_[role].y);
    x1 = std::max(x1, face_[role].x);
    y1 = std::max(y1, face_[role].y);
  }
  EXPECT_EQ(f.faceRect.x, x0);
  EXPECT_EQ(f.faceRect.y, y0);
  EXPECT_EQ(f.faceRect.width, x1 - x0);
  EXPECT_EQ(f.faceRect.height, y1 - y0);
  for (int k = 0; k < kCameraCount; ++k) {
    EXPECT_AT(f.landmarks[k], face_[k].x, face_[k].y);
    EXPECT_EQ(f.landmarks[k].confidence, 0.0f);
  }
  // The camera supplies only the first kCameraCount landmarks; the slots after them must read as
  // unset until a later stage fills them.
  for (int k = kCameraCount; k < kCount; ++k) EXPECT_AT(f.landmarks[k], -1, -1);
  EXPECT_AT(f.leftEye, face_[kLeftEye].x, face_[kLeftEye].y);
  EXPECT_AT(f.rightEye, face_[kRightEye].x, face_[kRightEye].y);
  EXPECT_AT(f.leftMouth, face_[kLeftMouth].x, face_[kLeftMouth].y);
  EXPECT_AT(f.rightMouth, face_[kRightMouth].x, face_[kRightMouth].y);
  EXPECT_AT(f.chin, -1, -1);  // the rest of the record is fresh
  EXPECT_EQ(f.pose[0], -1000);
  EXPECT_EQ(process_.m_nCandidateCount, 1);
  EXPECT_EQ(process_.m_stFaces.number_of_faces, 1);
}

// A small face whose rectangle landmarks span w × h and all others sit inside it.
camera_face BoxFace(int w, int h) {
  camera_face c{};
  // All landmarks start on one inner point, (624, 424), and the two set below then fix opposite
  // corners of the box. The point stays inside for the sizes used here: with h = 47 the box still
  // reaches down to row 447.
  for (auto& pair : c.landmarks) {
    pair[0] = 624;
    pair[1] = 424;
  }
  c.landmarks[kLeftBrowTop][0] = 600;
  c.landmarks[kLeftBrowTop][1] = 400;
  c.landmarks[kRightJaw][0] = 600 + w;
  c.landmarks[kRightJaw][1] = 400 + h;
  return c;
}

TEST_F(FaceConversion, DropsSmallFacesUnsetLandmarksAndFacesWithoutAnEllipse) {
  // 1280 × 720 / 400 = 2304 = 48 × 48.
  struct Case {
    const char* what;
    camera_face face;
    int kept;
  } cases[] = {
      {"area exactly a 400th of the frame", BoxFace(48, 48), 1},
      {"one row less", BoxFace(48, 47), 0},
  };
  // The limit itself is still accepted: 48 × 48 = 2304 equals the 400th and is kept, while 48 × 47
  // = 2256 falls below it and is dropped.
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    CameraFaces camera;
    camera.Add(c.face);
    EXPECT_EQ(Convert(camera), c.kept);
  }

  // One unset landmark is enough to drop the face; the same face untouched converts in the test
  // above.
  camera_face atBorder = ToCameraFace(face_);
  atBorder.landmarks[kLeftBrowTop][0] = 0;  // x = 0 is not a valid point
  CameraFaces borderCamera;
  borderCamera.Add(atBorder);
  EXPECT_EQ(Convert(borderCamera), 0);

  // Room for every landmark, but the ellipse top (nose root pushed away from
  // the chin by 0.7 of their distance) leaves the frame: the brow tops lie at
  // y 79, the top at y -29.
  platform::LogCapture log;
  CameraFaces highCamera({LayOutFace(FaceSpec{640, 150, 120, JawShape::kRound})});
  EXPECT_EQ(Convert(highCamera), 0);
  EXPECT_TRUE(log.Contains(ANDROID_LOG_INFO, "ZEL_FaceProcess", "Invalid Ellipse point !!"));

  // A missing camera list and a list without faces both count as zero faces.
  EXPECT_EQ(process_.FaceDetectByUra(nullptr, true), 0);
  CameraFaces none;
  EXPECT_EQ(Convert(none), 0);
}

// An eleventh face is left out without costing the first ten their place. The returned count and
// the one stored in the list must agree.
TEST_F(FaceConversion, KeepsAtMostTenFaces) {
  CameraFaces camera;
  for (int i = 0; i < 11; ++i) camera.Add(ToCameraFace(face_, i));
  EXPECT_EQ(Convert(camera), 10);
  EXPECT_EQ(process_.m_stFaces.number_of_faces, 10);
}

class LightMode : public LandmarkFixture {};

// The philtrum is the midpoint of nose bottom and upper lip, and both distances are measured from
// it. The added 15 is the stable margin of a 1280 pixel wide frame. Of the two cheek distances the
// larger one counts. The fixture's own face is still drawn in the middle but is missing from the
// camera list, so two faces come out.
TEST_F(LightMode, EveryFaceTakesItsCameraPointsAndTheMarginIsAdded) {
  const SyntheticFace left = LayOutFace(FaceSpec{320, 360, 100, JawShape::kRound});
  const SyntheticFace right = LayOutFace(FaceSpec{960, 360, 80, JawShape::kRound});
  DrawFace(&frame_, left);
  DrawFace(&frame_, right);
  Run({left, right}, false);
  ASSERT_EQ(out_.count(), 2);
  const SyntheticFace* faces[] = {&left, &right};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const SyntheticFace& s = *faces[i];
    const FACE_INFO_t& f = out_[i];
    const fpf_point philtrum{(s[kNoseBottom].x + s[kUpperLip].x) >> 1,
                             (s[kNoseBottom].y + s[kUpperLip].y) >> 1, 0.0f};
    EXPECT_AT(f.upperLip, s[kUpperLip].x, s[kUpperLip].y);
    EXPECT_AT(f.lowerLip, s[kLowerLip].x, s[kLowerLip].y);
    EXPECT_AT(f.philtrum, philtrum.x, philtrum.y);
    EXPECT_AT(f.landmarks[kPhiltrum], philtrum.x, philtrum.y);
    EXPECT_AT(f.chin, s[kChin].x, s[kChin].y);
    EXPECT_AT(f.leftCheek, s[kLeftCheek].x, s[kLeftCheek].y);
    EXPECT_AT(f.rightCheek, s[kRightCheek].x, s[kRightCheek].y);
    EXPECT_EQ(f.rollAngle, 0);
    EXPECT_EQ(f.chinDistance, Distance(philtrum, s[kChin]) + 15);
    EXPECT_EQ(f.cheekDistance,
              std::max(Distance(philtrum, s[kLeftCheek]), Distance(philtrum, s[kRightCheek])) + 15);
    EXPECT_EQ(f.distanceClass, 1);
  }
}

TEST_F(LightMode, FacelessFrameResetsAtOnce) {
  Prime();
  // Pretends that a stable face was being followed, so that the reset has something to clear. One
  // faceless frame must clear it in this mode, with no fade-out frames in between.
  process_.m_bNoFace = false;
  process_.m_nStableCheekDistance = 120;
  Run({}, false);
  EXPECT_EQ(out_.count(), 0);
  EXPECT_AT(out_[0].chin, -1, -1);
  EXPECT_EQ(out_[0].slimmerRatio, 1.0f);
  EXPECT_TRUE(process_.m_bNoFace);
  EXPECT_EQ(process_.m_nStableCheekDistance, -1);
  EXPECT_EQ(process_.m_stPrevFaces.number_of_faces, 0);
}

TEST_F(LightMode, DebugCrossesMarkChinAndFaceSide) {
  // The crosses are drawn into the caller's frame itself, so debugging alters the picture that is
  // passed on. White luma, 255, is expected at the chin and the right face side, but not at the
  // left one.
  process_.m_bDebugFace = true;
  Run({face_}, false);
  EXPECT_EQ(frame_.Luma(face_[kChin].x, face_[kChin].y), 255);
  EXPECT_EQ(frame_.Luma(face_[kRightFaceSide].x, face_[kRightFaceSide].y), 255);
  EXPECT_NE(frame_.Luma(face_[kLeftFaceSide].x, face_[kLeftFaceSide].y), 255);
}

// Refused are an odd width, a missing frame, a zero size and 65536 × 65536, whose product of 2^32
// no longer fits 32 bits. The last case passes the small fixture frame, so the refusal has to come
// before any pixel is read.
TEST_F(LightMode, UnsupportedFramesAreRefusedWithoutTouchingTheState) {
  Prime();
  process_.m_bNoFace = false;
  platform::LogCapture log;
  CameraFaces camera({face_});
  std::vector<unsigned char> odd(1281 * 720 * 3 / 2);
  struct Case {
    unsigned char* frame;
    int width, height;
  } cases[] = {{odd.data(), 1281, 720},
               {nullptr, kWidth, kHeight},
               {frame_.data(), 0, kHeight},
               {frame_.data(), 65536, 65536}};
  for (const Case& c : cases) {
    // A leftover count shows that the output is emptied even though the frame is refused;
    // otherwise a caller would go on using the faces of an earlier frame.
    out_.get()->number_of_faces = 5;
    process_.GetFaceInfo(c.frame, c.width, c.height, out_.get(), camera.get(), true, true);
    EXPECT_EQ(out_.count(), 0);
  }
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "ZEL_FaceProcess", "unsupported frame"));
  EXPECT_EQ(process_.m_nWidth, kWidth);
  EXPECT_FALSE(process_.m_bNoFace);
  // Without an output list there is nothing to empty, and the call must simply return.
  process_.GetFaceInfo(frame_.data(), kWidth, kHeight, nullptr, camera.get(), true, true);
}

TEST(FaceProcessScaling, EqualSizesOnlyCopy) {
  FaceList in, out;
  CFaceUtil::InitFaceInfo(&in[0]);
  in[0].faceRect = fpf_rect{10, 20, 100, 50, 0.0f};
  in.get()->number_of_faces = 1;
  CFaceProcess p;
  platform::LogCapture log;
  // With equal sizes the entry and exit lines are logged but no scale line, which shows that the
  // scaling step was skipped.
  p.GetScaledFaceInfo(640, 480, 640, 480, *in.get(), out.get());
  EXPECT_EQ(out.count(), 1);
  EXPECT_EQ(out[0].faceRect.width, 100);
  EXPECT_TRUE(log.Contains("GetScaledFaceInfo +"));
  EXPECT_TRUE(log.Contains("GetScaledFaceInfo -"));
  EXPECT_FALSE(log.Contains("scale ="));
}

// A missing output list, or faces counted without their array, leave the
// output as it was.
TEST(FaceProcessScaling, MissingListsChangeNothing) {
  FaceList in, out;
  CFaceUtil::InitFaceInfo(&in[0]);
  in[0].faceRect = fpf_rect{10, 20, 100, 50, 0.0f};
  in.get()->number_of_faces = 1;
  // The count of 3 is a marker: it must survive the refused calls, so a refusal neither clears nor
  // fills the output.
  out.get()->number_of_faces = 3;
  CFaceProcess p;
  platform::LogCapture log;
  p.GetScaledFaceInfo(640, 480, 1280, 720, *in.get(), nullptr);
  // Counts two faces but has no array to read them from.
  face_frame_metadata_t noArray{2, nullptr, -1};
  p.GetScaledFaceInfo(640, 480, 1280, 720, noArray, out.get());
  face_frame_metadata_t noOutArray{0, nullptr, -1};
  p.GetScaledFaceInfo(640, 480, 1280, 720, *in.get(), &noOutArray);
  EXPECT_EQ(out.count(), 3);
  EXPECT_EQ(noOutArray.number_of_faces, 0);
  EXPECT_FALSE(log.Contains("scale ="));
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "ZEL_FaceProcess", "GetScaledFaceInfo: missing face list"));
}

// The exported debug helper saves a black 856 x 480 picture.
TEST_F(FaceProcessSettings, TestCvSavesABlackPicture) {
  test_cv();
  // The helper takes no path; its picture lands below the root that SetUp put in the environment.
  const std::filesystem::path saved = root_ / "sdcard/data/testCV.jpg";
  ASSERT_TRUE(std::filesystem::exists(saved));
  const cv::Mat picture = cv::imread(saved.string(), cv::IMREAD_COLOR);
  ASSERT_EQ(picture.cols, 856);
  ASSERT_EQ(picture.rows, 480);
  double lo = 0, hi = 0;
  // minMaxLoc accepts a single channel only, so the three colour channels are laid out as one.
  // JPEG is lossy, which is why values up to 2 still pass as black.
  cv::minMaxLoc(picture.reshape(1), &lo, &hi);
  EXPECT_LE(hi, 2.0);
}

// Width doubles and height grows by 1.5, and each coordinate is truncated on its own. The
// distances come from the points already scaled: the philtrum lands at (300, 211) and the cheeks
// at x 180 and 440, so the larger distance is 140, and the chin at y 331 gives 120. No margin is
// added here, unlike in the light mode.
TEST(FaceProcessScaling, ScalesEveryPointAndRecomputesTheDistances) {
  FaceList in, out;
  FACE_INFO_t& f = in[0];
  CFaceUtil::InitFaceInfo(&f);
  f.faceRect = fpf_rect{10, 21, 101, 51, 0.0f};
  f.leftEye = {100, 101, 0.5f};
  f.rightEye = {200, 101, 0.5f};
  f.philtrum = {150, 141, 0.0f};
  f.leftCheek = {90, 141, 0.0f};
  f.rightCheek = {220, 141, 0.0f};
  f.chin = {150, 221, 0.0f};
  f.leftMouth = {120, 171, 0.0f};
  f.rightMouth = {180, 171, 0.0f};
  f.upperLip = {150, 161, 0.0f};
  f.lowerLip = {150, 181, 0.0f};
  // Odd y values make the factor 1.5 leave a half each time, so rounding instead of truncating
  // would show: landmark 43 goes from (43, 87) to (86, 130.5) and must read 130.
  for (int k = 0; k < kCount; ++k) f.landmarks[k] = {k, 2 * k + 1, 0.0f};
  in.get()->number_of_faces = 1;

  CFaceProcess p;
  platform::LogCapture log;
  p.GetScaledFaceInfo(640, 480, 1280, 720, *in.get(), out.get());
  ASSERT_EQ(out.count(), 1);
  const FACE_INFO_t& g = out[0];
  EXPECT_EQ(g.faceRect.x, 20);
  EXPECT_EQ(g.faceRect.y, 31);  // 21 × 1.5 = 31.5, truncated
  EXPECT_EQ(g.faceRect.width, 202);
  EXPECT_EQ(g.faceRect.height, 76);
  EXPECT_AT(g.leftEye, 200, 151);
  EXPECT_EQ(g.leftEye.confidence, 0.5f);
  EXPECT_AT(g.philtrum, 300, 211);
  EXPECT_AT(g.leftCheek, 180, 211);
  EXPECT_AT(g.rightCheek, 440, 211);
  EXPECT_EQ(g.cheekDistance, 140);
  EXPECT_AT(g.chin, 300, 331);
  EXPECT_EQ(g.chinDistance, 120);
  EXPECT_AT(g.upperLip, 300, 241);
  EXPECT_AT(g.rightMouth, 360, 256);
  EXPECT_AT(g.landmarks[43], 86, 130);
  EXPECT_TRUE(log.Contains("pre = (640, 480); cur = (1280, 720), scale = (2.00, 1.50)"));
  EXPECT_TRUE(log.Contains("curFaceInfoResult->faceInfo[0].area = (20, 31, 202, 76)"));
}

// Camera rectangles run from -1000 to 1000 across the frame, so a pixel column is width × (value +
// 1000) / 2000.
TEST(FaceProcessLuma, MeanOfEveryFourthPixelInsideTheFrame) {
  constexpr int w = 640, h = 480;
  std::vector<unsigned char> frame(w * h * 3 / 2);
  for (int y = 0; y < h; ++y) {
    // Luma changes along both axes, so that samples taken from other rows or columns tend to give
    // another mean.
    for (int x = 0; x < w; ++x) frame[y * w + x] = static_cast<unsigned char>((x * 7 + y * 3) & 0xFF);
  }
  // Reference: every fourth row and column of the pixel rectangle, kept when inside.
  const auto reference = [&](int left, int top, int right, int bottom) {
    // The grid starts at the rectangle's own corner, even when that lies outside the frame.
    // Rounding the left edge down to -65 instead of -64 would move the first column inside the
    // frame from 0 to 3.
    long sum = 0, count = 0;
    for (int y = top; y < bottom; y += 4) {
      for (int x = left; x < right; x += 4) {
        // Points outside are left out of both sum and count, so they do not pull the mean towards
        // 0.
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        sum += frame[y * w + x];
        ++count;
      }
    }
    return count ? static_cast<int>(sum / count) : 0;
  };
  CameraFaces camera;
  camera_face partly{};
  partly.rect[0] = -1203;  // x = 640 × (-203) / 2000 = -64 (truncated toward zero)
  partly.rect[1] = -500;   // y = 120
  partly.rect[2] = 1500;   // beyond the frame
  partly.rect[3] = 0;      // y = 240
  camera.Add(partly);
  camera_face outside{};
  outside.rect[0] = 1100;
  outside.rect[1] = -500;
  outside.rect[2] = 1300;
  outside.rect[3] = 0;
  camera.Add(outside);
  camera_face empty{};
  empty.rect[0] = 0;
  empty.rect[1] = 100;
  empty.rect[2] = 500;
  empty.rect[3] = 100;
  camera.Add(empty);

  CFaceProcess p;
  int mean = -1;
  const int expected = reference(-64, 120, 800, 240);
  EXPECT_EQ(p.calFaceLumAverage(frame.data(), camera.get(), 0, w, h, &mean), expected);
  EXPECT_EQ(mean, expected);
  // This rectangle has an area, but its columns 672 to 736 lie wholly beyond the 640 pixel frame.
  // The result is 0, not the width as for the empty rectangle below.
  EXPECT_EQ(p.calFaceLumAverage(frame.data(), camera.get(), 1, w, h, &mean), 0);
  EXPECT_EQ(mean, 0);
  // Nothing sampled: the rectangle's pixel width comes back.
  EXPECT_EQ(p.calFaceLumAverage(frame.data(), camera.get(), 2, w, h, &mean), 160);
  EXPECT_EQ(mean, 0);
  // Without a frame the width comes back too: 800 - (-64) = 864.
  EXPECT_EQ(p.calFaceLumAverage(nullptr, camera.get(), 0, w, h, &mean), 864);
  EXPECT_EQ(mean, 0);
  // Index 3 is one past the three faces added above.
  EXPECT_EQ(p.calFaceLumAverage(frame.data(), camera.get(), 3, w, h, &mean), 0);
  EXPECT_EQ(p.calFaceLumAverage(frame.data(), nullptr, 0, w, h, &mean), 0);
}

}  // namespace
}  // namespace hp_testing
