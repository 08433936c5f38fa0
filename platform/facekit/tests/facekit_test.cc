/*
 * Drives the face kit through its C interface on test photos and checks detection, parts and
 * contour end to end. The fixture holds one handle and one result object for each of the three
 * stages; Detect fills the shared detection result, and Contour carries one of its faces through
 * the other two stages. Later stages depend on what earlier ones left in these objects, so a test
 * has to call Detect before Contour. Armed failures and the model path belong to the whole
 * process, so tests that change them must leave them as they were.
 */
#include "facekit/facekit.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "facekit/facekit_testing.h"

namespace {

// Without HANDSET_SOURCE_DIR the path starts at the current directory. A missing photo is reported
// with its path but does not stop the test, and the caller gets an empty image.
cv::Mat LoadGrey(const std::string& name) {
  const char* root = std::getenv("HANDSET_SOURCE_DIR");
  std::string path = std::string(root ? root : ".") + "/HumanEngine/testdata/" + name;
  cv::Mat grey = cv::imread(path, cv::IMREAD_GRAYSCALE);
  EXPECT_FALSE(grey.empty()) << path;
  return grey;
}

// One full kit session, as a detector drives it.
class FaceKit : public ::testing::Test {
 protected:
  // Pending failures are cleared first, since one left armed could make a create call below return
  // null.
  void SetUp() override {
    facekit_clear_failures();
    dt_ = OKAO_CreateDetection();
    result_ = OKAO_CreateDtResult(10, 0);
    pt_ = OKAO_PT_CreateHandle();
    ptResult_ = OKAO_PT_CreateResultHandle();
    ct_ = OKAO_CT_CreateHandle();
    ctResult_ = OKAO_CT_CreateResultHandle();
    // If any object is missing the test body is skipped, but TearDown still runs and hands the
    // null handles to the delete calls.
    ASSERT_TRUE(dt_ && result_ && pt_ && ptResult_ && ct_ && ctResult_);
  }
  // Also clears failures that a test armed but never reached because it stopped early.
  void TearDown() override {
    facekit_clear_failures();
    OKAO_CT_DeleteResultHandle(ctResult_);
    OKAO_CT_DeleteHandle(ct_);
    OKAO_PT_DeleteResultHandle(ptResult_);
    OKAO_PT_DeleteHandle(pt_);
    OKAO_DeleteDtResult(result_);
    OKAO_DeleteDetection(dt_);
  }

  // Scans into the fixture's result unless another is given. Its checks do not stop the test, so a
  // failed count call shows up as a return of -1.
  int Detect(const cv::Mat& grey, HDTRESULT into = nullptr) {
    int count = -1;
    EXPECT_EQ(OKAO_NORMAL, OKAO_Detection(dt_, grey.data, grey.cols, grey.rows, 0, into ? into : result_));
    EXPECT_EQ(OKAO_NORMAL, OKAO_GetDtFaceCount(into ? into : result_, &count));
    return count;
  }

  // Runs the stages in the order the kit requires and stops at the first status other than
  // OKAO_NORMAL, which it returns. That lets a test tell which call failed by the status it
  // injected. The face index refers to result_, not to a result passed to Detect separately.
  int Contour(const cv::Mat& grey, int face, OKAO_POINT* points) {
    int rc = OKAO_PT_SetPositionFromHandle(pt_, result_, face);
    if (rc == OKAO_NORMAL) rc = OKAO_PT_DetectPoint(pt_, grey.data, grey.cols, grey.rows, ptResult_);
    if (rc == OKAO_NORMAL) rc = OKAO_CT_SetPointFromHandle(ct_, ptResult_);
    if (rc == OKAO_NORMAL) rc = OKAO_CT_DetectContour(ct_, grey.data, grey.cols, grey.rows, ctResult_);
    if (rc == OKAO_NORMAL) rc = OKAO_CT_GetResult(ctResult_, OKAO_CONTOUR_POINTS, points);
    return rc;
  }

  HDETECTION dt_ = nullptr;
  HDTRESULT result_ = nullptr;
  HPOINTER pt_ = nullptr;
  HPTRESULT ptResult_ = nullptr;
  HCONTOUR ct_ = nullptr;
  HCTRESULT ctResult_ = nullptr;
};

// Points on the edge of the box count as inside.
bool Inside(const OKAO_POINT& p, const OKAO_FACE_INFO& f) {
  return p.x >= f.ptLeftTop.x && p.x <= f.ptRightBottom.x && p.y >= f.ptLeftTop.y &&
         p.y <= f.ptRightBottom.y;
}

TEST_F(FaceKit, FindsTheAstronautWithContourPointsInTheirRoles) {
  cv::Mat grey = LoadGrey("astronaut_front_640x480.jpg");
  // A fatal check, because everything below reads face 0.
  ASSERT_EQ(1, Detect(grey));
  OKAO_FACE_INFO face{};
  ASSERT_EQ(OKAO_NORMAL, OKAO_GetDtFaceInfo(result_, 0, &face));
  EXPECT_EQ(0, face.nID);
  EXPECT_GE(face.nConfidence, 500);
  EXPECT_LE(face.nConfidence, 1000);
  // The face sits in the upper middle of the photo, well inside the frame.
  int side = face.ptRightBottom.x - face.ptLeftTop.x;
  EXPECT_GT(side, 80);
  EXPECT_LT(side, 300);
  // The box is upright: its upper corners share a y and its left corners share an x.
  EXPECT_EQ(face.ptLeftTop.y, face.ptRightTop.y);
  EXPECT_EQ(face.ptLeftTop.x, face.ptLeftBottom.x);
  EXPECT_GT(face.ptLeftTop.x, 150);
  EXPECT_LT(face.ptRightBottom.x, 420);

  OKAO_POINT p[OKAO_CONTOUR_POINTS];
  ASSERT_EQ(OKAO_NORMAL, Contour(grey, 0, p));
  // Points 13 to 18 and 23 upward are left out, so nothing here says that they lie within the
  // detected box.
  for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 19, 20, 21, 22}) {
    EXPECT_TRUE(Inside(p[k], face)) << "point " << k;
  }
  // Left before right, eyes above nose above mouth above chin.
  EXPECT_LT(p[0].x, p[5].x);
  EXPECT_LT(p[2].x, p[1].x);  // outer corner of the left eye lies further left
  EXPECT_LT(p[6].x, p[7].x);
  EXPECT_LT(p[3].y, p[4].y);
  EXPECT_LT(p[8].y, p[9].y);
  EXPECT_LT(p[19].x, p[20].x);
  EXPECT_LT(p[36].x, p[12].x);
  EXPECT_LT(p[12].x, p[37].x);
  EXPECT_LT(p[38].x, p[36].x);
  EXPECT_LT(p[37].x, p[39].x);
  EXPECT_LT(p[25].y, p[26].y);
  EXPECT_LT(p[26].y, p[3].y);
  EXPECT_LT(p[10].y, p[12].y);
  EXPECT_LT(p[12].y, p[21].y);
  EXPECT_LT(p[21].y, p[22].y);
  EXPECT_LT(p[22].y, p[33].y);
  EXPECT_LT(p[28].x, p[27].x);
  EXPECT_LT(p[31].x, p[32].x);
  EXPECT_LT(p[0].y, p[19].y);
  // The nose runs down from its root below the brows over the upper and lower
  // sides to the tip and the nose bottom; the wings lie outside the sides.
  EXPECT_LT(std::max(p[27].y, p[31].y), p[10].y);
  // Only the first pair is spelled out: it fixes the list's element type, and the bare braces
  // convert to it.
  for (auto [upper, lower] : {std::pair{10, 17}, {10, 18}, {17, 15}, {18, 16}, {15, 12}, {16, 12}, {12, 11}}) {
    EXPECT_LT(p[upper].y, p[lower].y) << upper << " above " << lower;
  }
  // The first four pairs chain into one order from left to right: 13, 15, 12, 16, 14.
  for (auto [left, right] : {std::pair{13, 15}, {15, 12}, {12, 16}, {16, 14}, {17, 18}}) {
    EXPECT_LT(p[left].x, p[right].x) << left << " left of " << right;
  }
  // The eye centre lies between its corners.
  EXPECT_GT(p[0].x, p[2].x);
  EXPECT_LT(p[0].x, p[1].x);
}

TEST_F(FaceKit, BlankAndNoiseFramesHaveNoFace) {
  cv::Mat blank(480, 640, CV_8UC1, cv::Scalar(128));
  EXPECT_EQ(0, Detect(blank));
  cv::Mat noise(480, 640, CV_8UC1);
  cv::randu(noise, 0, 255);
  EXPECT_EQ(0, Detect(noise));
  OKAO_FACE_INFO face;
  // With no faces found, even index 0 is out of range, both for reading a face and for placing the
  // parts handle.
  EXPECT_EQ(OKAO_ERR_PARAM, OKAO_GetDtFaceInfo(result_, 0, &face));
  EXPECT_EQ(OKAO_ERR_PARAM, OKAO_PT_SetPositionFromHandle(pt_, result_, 0));
}

TEST_F(FaceKit, ResultRoomCapsTheFacesAndSizeRangeFilters) {
  cv::Mat one = LoadGrey("astronaut_front_320x240.jpg");
  cv::Mat two;
  // The same photo twice, side by side, gives an image with exactly two faces to find.
  cv::hconcat(one, one, two);
  ASSERT_EQ(2, Detect(two));
  OKAO_FACE_INFO a, b;
  ASSERT_EQ(OKAO_NORMAL, OKAO_GetDtFaceInfo(result_, 0, &a));
  ASSERT_EQ(OKAO_NORMAL, OKAO_GetDtFaceInfo(result_, 1, &b));
  EXPECT_EQ(0, a.nID);
  EXPECT_EQ(1, b.nID);
  // Faces come strongest first, and the IDs checked above follow that order.
  EXPECT_GE(a.nConfidence, b.nConfidence);

  // Room for one face, so the second is dropped and the count is 1 rather than an error.
  HDTRESULT small = OKAO_CreateDtResult(1, 0);
  ASSERT_NE(nullptr, small);
  EXPECT_EQ(1, Detect(two, small));
  OKAO_DeleteDtResult(small);

  // A face side of 40..50 cannot hold a face that is about 60 pixels wide.
  ASSERT_EQ(OKAO_NORMAL, OKAO_SetDtFaceSizeRange(dt_, 40, 50));
  EXPECT_EQ(0, Detect(one));
  // The size range is opened again first; otherwise the narrow range alone would explain the zero
  // below and the threshold would go untested.
  ASSERT_EQ(OKAO_NORMAL, OKAO_SetDtFaceSizeRange(dt_, 40, 8000));
  ASSERT_EQ(OKAO_NORMAL, OKAO_SetDtThreshold(dt_, 1000, 500));
  EXPECT_EQ(0, Detect(one));
}

// The kit remembers its last scans: a photo scanned again gives its faces
// again, and a changed photo or a changed scale is scanned anew.
TEST_F(FaceKit, ARepeatedScanGivesTheSameFacesAndChangesAreScannedAnew) {
  const auto faces = [&](const cv::Mat& grey) {
    // Detect returns -1 on failure, which would become a huge vector size without the lower bound
    // of 0.
    std::vector<OKAO_FACE_INFO> found(static_cast<size_t>(std::max(Detect(grey), 0)));
    for (size_t i = 0; i < found.size(); ++i) OKAO_GetDtFaceInfo(result_, static_cast<int>(i), &found[i]);
    return found;
  };
  // Two opposite corners fix an upright box, so the others are not compared. The sizes are
  // compared first because std::equal reads as many elements from b as a holds.
  const auto same = [](const std::vector<OKAO_FACE_INFO>& a, const std::vector<OKAO_FACE_INFO>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
             return x.ptLeftTop.x == y.ptLeftTop.x && x.ptLeftTop.y == y.ptLeftTop.y &&
                    x.ptRightBottom.x == y.ptRightBottom.x && x.ptRightBottom.y == y.ptRightBottom.y &&
                    x.nConfidence == y.nConfidence;
           });
  };
  const cv::Mat grey = LoadGrey("astronaut_front_640x480.jpg");
  const std::vector<OKAO_FACE_INFO> first = faces(grey);
  ASSERT_EQ(first.size(), 1u);
  // A blank scan in between overwrites result_, so the match on the next line cannot come from
  // faces still lying there.
  EXPECT_EQ(faces(cv::Mat(grey.size(), CV_8UC1, cv::Scalar(128))).size(), 0u);
  EXPECT_TRUE(same(faces(grey), first));
  // A deep copy: painting over the face must not touch grey, which is scanned again below.
  cv::Mat faceless = grey.clone();
  faceless(cv::Rect(first[0].ptLeftTop.x, first[0].ptLeftTop.y, first[0].ptRightBottom.x - first[0].ptLeftTop.x,
                    first[0].ptRightBottom.y - first[0].ptLeftTop.y))
      .setTo(128);
  // Remembering scans by image size alone would return the old face here.
  EXPECT_EQ(faces(faceless).size(), 0u) << "the same size, other pixels";
  // Smallest faces of 80 scan the photo at its own size, not at twice it.
  ASSERT_EQ(OKAO_NORMAL, OKAO_SetDtFaceSizeRange(dt_, 80, 8000));
  const std::vector<OKAO_FACE_INFO> unscaled = faces(grey);
  ASSERT_EQ(unscaled.size(), 1u);
  // Another scan scale may place the box slightly differently, so the edges need only agree within
  // 20 pixels.
  EXPECT_NEAR(unscaled[0].ptLeftTop.x, first[0].ptLeftTop.x, 20);
  EXPECT_NEAR(unscaled[0].ptRightBottom.x, first[0].ptRightBottom.x, 20);
}

// The calls run while the table is being built, from top to bottom, and are compared only
// afterwards. Order matters: the state errors near the end need handles that no earlier row has
// seeded.
TEST_F(FaceKit, RejectsBadArgumentsAndMissingSeeds) {
  unsigned int angles[3] = {0x1001, 0, 0};
  unsigned int noAngle[3] = {0, 0, 0};
  // A 1 x 1 image passes the image check, so DetectPoint gets as far as the missing position and
  // reports OKAO_ERR_STATE instead of a parameter error.
  unsigned char pixel = 0;
  OKAO_POINT points[OKAO_CONTOUR_POINTS];
  struct Case {
    const char* what;
    int rc;
    int expected;
  } cases[] = {
      {"mode 2", OKAO_SetDtMode(dt_, 2), OKAO_ERR_PARAM},
      {"null angles", OKAO_SetDtAngle(dt_, nullptr, 0), OKAO_ERR_PARAM},
      {"no direction", OKAO_SetDtAngle(dt_, noAngle, 0x11011), OKAO_ERR_PARAM},
      {"angles", OKAO_SetDtAngle(dt_, angles, 0x11011), OKAO_NORMAL},
      {"face size 11", OKAO_SetDtFaceSizeRange(dt_, 11, 100), OKAO_ERR_PARAM},
      {"max below min", OKAO_SetDtFaceSizeRange(dt_, 60, 50), OKAO_ERR_PARAM},
      {"step 0", OKAO_SetDtStep(dt_, 0, 26), OKAO_ERR_PARAM},
      {"threshold 1001", OKAO_SetDtThreshold(dt_, 1001, 0), OKAO_ERR_PARAM},
      {"null image", OKAO_Detection(dt_, nullptr, 640, 480, 0, result_), OKAO_ERR_PARAM},
      {"zero width", OKAO_Detection(dt_, &pixel, 0, 1, 0, result_), OKAO_ERR_PARAM},
      {"null handle", OKAO_Detection(nullptr, &pixel, 1, 1, 0, result_), OKAO_ERR_PARAM},
      {"null count", OKAO_GetDtFaceCount(result_, nullptr), OKAO_ERR_PARAM},
      {"parts unplaced", OKAO_PT_DetectPoint(pt_, &pixel, 1, 1, ptResult_), OKAO_ERR_STATE},
      {"contour unseeded parts", OKAO_CT_SetPointFromHandle(ct_, ptResult_), OKAO_ERR_STATE},
      {"contour unseeded", OKAO_CT_DetectContour(ct_, &pixel, 1, 1, ctResult_), OKAO_ERR_STATE},
      {"no contour yet", OKAO_CT_GetResult(ctResult_, 40, points), OKAO_ERR_STATE},
      {"41 points", OKAO_CT_GetResult(ctResult_, 41, points), OKAO_ERR_PARAM},
  };
  // Each row is checked without stopping, so one run names all the wrong ones.
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.rc) << c.what;
  EXPECT_EQ(nullptr, OKAO_CreateDtResult(0, 0));
  EXPECT_EQ(nullptr, OKAO_CreateDtResult(10, 1));
}

TEST_F(FaceKit, InjectedFailuresReachEveryCall) {
  cv::Mat grey = LoadGrey("astronaut_front_320x240.jpg");
  ASSERT_EQ(1, Detect(grey));
  OKAO_POINT p[OKAO_CONTOUR_POINTS];
  for (const char* fn : {"OKAO_PT_SetPositionFromHandle", "OKAO_PT_DetectPoint",
                         "OKAO_CT_SetPointFromHandle", "OKAO_CT_DetectContour", "OKAO_CT_GetResult"}) {
    // The status must travel unchanged through Contour. The repeat without arming shows that the
    // failure was used up and that the handles still work after it.
    facekit_fail_call(fn, -99, 0);
    EXPECT_EQ(-99, Contour(grey, 0, p)) << fn;
    EXPECT_EQ(OKAO_NORMAL, Contour(grey, 0, p)) << fn << " fails once only";
  }
  int count;
  // The first call lowers the skip from 1 to 0 and goes through; the second finds 0 and fails with
  // -5.
  facekit_fail_call("OKAO_Detection", -5, 1);  // the second detection fails
  EXPECT_EQ(OKAO_NORMAL, OKAO_Detection(dt_, grey.data, grey.cols, grey.rows, 0, result_));
  EXPECT_EQ(-5, OKAO_Detection(dt_, grey.data, grey.cols, grey.rows, 0, result_));
  facekit_fail_call("OKAO_GetDtFaceCount", -6, 0);
  EXPECT_EQ(-6, OKAO_GetDtFaceCount(result_, &count));
  OKAO_FACE_INFO info;
  facekit_fail_call("OKAO_GetDtFaceInfo", -7, 0);
  EXPECT_EQ(-7, OKAO_GetDtFaceInfo(result_, 0, &info));

  for (const char* fn : {"OKAO_CreateDetection", "OKAO_CreateDtResult", "OKAO_PT_CreateHandle",
                         "OKAO_PT_CreateResultHandle", "OKAO_CT_CreateHandle",
                         "OKAO_CT_CreateResultHandle"}) {
    // All six are armed before any is called. Records are found by function name, so each call
    // takes its own and leaves the others waiting.
    facekit_fail_call(fn, -1, 0);
  }
  EXPECT_EQ(nullptr, OKAO_CreateDetection());
  EXPECT_EQ(nullptr, OKAO_CreateDtResult(10, 0));
  EXPECT_EQ(nullptr, OKAO_PT_CreateHandle());
  EXPECT_EQ(nullptr, OKAO_PT_CreateResultHandle());
  EXPECT_EQ(nullptr, OKAO_CT_CreateHandle());
  EXPECT_EQ(nullptr, OKAO_CT_CreateResultHandle());

  char area[16];
  unsigned int b, w, x;
  // Inclusive corners of the full 1280 x 720 frame, so the size call has valid arguments and -2
  // can come only from the injection.
  OKAO_RECT rect{0, 0, 1279, 719};
  for (const char* fn : {"OKAO_SetBMemoryArea", "OKAO_SetWMemoryArea", "OKAO_SetDtMode",
                         "OKAO_SetDtAngle", "OKAO_SetDtFaceSizeRange", "OKAO_SetDtStep",
                         "OKAO_SetDtThreshold", "OKAO_GetDtRequiredMovieMemSize"}) {
    facekit_fail_call(fn, -2, 0);
  }
  unsigned int angles[3] = {0x1001, 0, 0};
  EXPECT_EQ(-2, OKAO_SetBMemoryArea(area, sizeof area));
  EXPECT_EQ(-2, OKAO_SetWMemoryArea(area, sizeof area));
  EXPECT_EQ(-2, OKAO_SetDtMode(dt_, 0));
  EXPECT_EQ(-2, OKAO_SetDtAngle(dt_, angles, 0x11011));
  EXPECT_EQ(-2, OKAO_SetDtFaceSizeRange(dt_, 50, 100));
  EXPECT_EQ(-2, OKAO_SetDtStep(dt_, 26, 26));
  EXPECT_EQ(-2, OKAO_SetDtThreshold(dt_, 520, 520));
  EXPECT_EQ(-2, OKAO_GetDtRequiredMovieMemSize(1280, 720, 40, 10, rect, 26, rect, 26, &b, &w, &x));
  // The same arguments succeed once the failure is spent.
  EXPECT_EQ(OKAO_NORMAL, OKAO_GetDtRequiredMovieMemSize(1280, 720, 40, 10, rect, 26, rect, 26, &b, &w, &x));
  EXPECT_GT(w, 0u);
}

// Uses no fixture because the parts handle must be made while the variable is changed.
TEST(FaceKitModel, MissingShapeModelFailsThePartsHandle) {
  // The path differs from that of any model cached by earlier tests, so the kit has to try loading
  // it and fails.
  setenv("HANDSET_FACEKIT_MODEL", "/nonexistent/shape_model.dat", 1);
  EXPECT_EQ(nullptr, OKAO_PT_CreateHandle());
  // Must be undone for the rest of the process; the next handle then uses the default path again.
  unsetenv("HANDSET_FACEKIT_MODEL");
  HPOINTER pt = OKAO_PT_CreateHandle();
  EXPECT_NE(nullptr, pt);
  OKAO_PT_DeleteHandle(pt);
}

}  // namespace
