// The library's own face records and utilities, the face detector, the face
// thread's conversion into working coordinates, and the humans built on the
// faces with the face check of a touch point.
#include <cutils/properties.h>
#include <facekit/facekit_testing.h>
#include <gtest/gtest.h>
#include <platform/log_capture.h>
#include <platform/root_testing.h>
#include <sys/stat.h>

#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/imgproc_c.h>
#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "libseg/CObjectSegment.h"
#include "seg_scene.h"
#include "segface/FaceDetector.h"
#include "synthetic_face.h"

// The library's exported face list dump (no header declares it).
void SaveFaceInfo(face_frame_metadata_t* faces, uint8_t* imagePath);

namespace {

// Engine at the 856 x 480 working size used by most of the thread and human tests below. The using
// declaration lifts m_faceAngle to public, so a test can choose the side on which the body lies
// before it calls SetHumanInfo.
class TestSegment : public CObjectSegment {
 public:
  TestSegment() : CObjectSegment(856, 480, DM_MODE_640X360, SEG_MODE_856X480, 0) {}
  using CObjectSegment::m_faceAngle;
};

using segscene::ResetFace;
using segscene::SyntheticFace;

// A reset leaves faceIdx and word68 as the caller set them and gives the other fields checked here
// fixed start values. The two offsets pin the record's binary layout: 43 contour points of 12
// bytes fill 516 bytes, from 372 to 888, and the 4-byte scale ends the record at 892. The file
// tests below count on that size.
TEST(SegFaceRecords, ResetAndLayout) {
  FACE_INFO_t face{};
  face.faceIdx = 4;
  face.word68 = 9;
  CFaceUtil::InitFaceInfo(&face);
  EXPECT_EQ(face.faceIdx, 4);
  EXPECT_EQ(face.word68, 9);
  EXPECT_EQ(face.rect[0], -1);
  EXPECT_EQ(face.landmarkForm, 1);
  EXPECT_EQ(face.pose[11], -1000);
  EXPECT_EQ(face.contour[42].x, -1);
  EXPECT_EQ(face.scale, 1.0f);
  EXPECT_EQ(offsetof(FACE_INFO_t, contour), 372u);
  EXPECT_EQ(offsetof(FACE_INFO_t, scale), 888u);
}

TEST(SegFaceUtil, EllipseBoundaryFallbacksTopPointAndLargestFace) {
  CFaceUtil util;
  util.SetImageSize(856, 480);
  FACE_INFO_t face = ResetFace();
  // Contour points are written with confidence 1. A coordinate of 0 marks a point as missing
  // further down, so the positions chosen here are all above 0.
  auto set = [&](int i, int x, int y) { face.contour[i] = fpf_point{x, y, 1.0f}; };
  for (int i : {38, 36}) set(i, 300, 200);
  for (int i : {39, 37}) set(i, 400, 210);
  set(28, 310, 220), set(34, 330, 240), set(32, 380, 220), set(35, 360, 240);
  set(2, 290, 250), set(7, 410, 250);
  set(33, 600, 400), set(10, 600, 300), set(22, 350, 330);
  // The out parameters are shared by the calls below, and each call overwrites them.
  fpf_point s1, s2, top, bottom;

  struct Case {
    const char* what;
    int zeroPoint;  // contour point moved to x = 0, -1 for none
    int s1x, s1y, s2x, s2y;
  } cases[] = {
      {"brow sides", -1, 300, 200, 400, 210},
      {"eye sides when a brow point has x = 0", 37, 320, 230, 370, 230},
      {"cheeks when an eye point has x = 0 too", 28, 290, 250, 410, 250},
  };
  // The rows build on each other, because a point zeroed in one row stays zeroed in the next. The
  // third row therefore has both 37 and 28 missing and falls through brows and eyes to the cheeks,
  // so the order of the rows must not change.
  for (const Case& c : cases) {
    if (c.zeroPoint >= 0) face.contour[c.zeroPoint].x = 0;
    util.GetFaceBoundaryForEllipse(face, s1, s2, top, bottom, 0.7f);
    // A side is the middle of two landmarks. In the second row, points 28 (310, 220) and 34 (330,
    // 240) give (320, 230), and points 32 (380, 220) and 35 (360, 240) give (370, 230). The cheeks
    // in the third row are single points, 2 and 7, taken as they are.
    EXPECT_EQ(std::make_pair(s1.x, s1.y), std::make_pair(c.s1x, c.s1y)) << c.what;
    EXPECT_EQ(std::make_pair(s2.x, s2.y), std::make_pair(c.s2x, c.s2y)) << c.what;
  }
  // Bottom (600, 500), bridge (600, 300), ratio 0.7: the top is (600, 160).
  util.SetImageSize(1280, 720);
  set(33, 600, 500);
  // The image was enlarged first because the new chin at y = 500 would lie below a 480 row image.
  // The return value is 0 here, where bottom and bridge share column 600.
  EXPECT_EQ(util.GetFaceBoundaryForEllipse(face, s1, s2, top, bottom, 0.7f), 0);
  EXPECT_EQ(top.x, 600);
  EXPECT_EQ(top.y, 160);
  // Without the chin point the chin sides, then point 22.
  face.contour[33].x = 0;
  util.GetFaceBoundaryForEllipse(face, s1, s2, top, bottom, 0.7f);
  // The middle of the chin sides 34 (330, 240) and 35 (360, 240). Zeroing point 35 next breaks
  // that pair as well, which leaves point 22.
  EXPECT_EQ(std::make_pair(bottom.x, bottom.y), std::make_pair(345, 240));
  face.contour[35].x = 0;
  util.GetFaceBoundaryForEllipse(face, s1, s2, top, bottom, 0.7f);
  EXPECT_EQ(std::make_pair(bottom.x, bottom.y), std::make_pair(350, 330));

  FACE_INFO_t faces[3] = {ResetFace(), ResetFace(), ResetFace()};
  // Areas 10000, 10800 and 10800. Faces 1 and 2 tie, so the expected index 1 shows that a later
  // face of equal size does not replace an earlier one.
  const int sizes[3][2] = {{100, 100}, {120, 90}, {90, 120}};
  for (int i = 0; i < 3; ++i) {
    faces[i].faceIdx = i;
    faces[i].rect[2] = sizes[i][0];
    faces[i].rect[3] = sizes[i][1];
  }
  EXPECT_EQ(CFaceUtil::FindMaxFace(faces, 3).faceIdx, 1);
  // With no faces the result is a reset record, recognised by its -1 rectangle, and not the first
  // array entry, whose width and height were set above.
  EXPECT_EQ(CFaceUtil::FindMaxFace(faces, 0).rect[0], -1);
}

TEST(SegFaceUtil, FaceInfoFileHoldsTheCountAndOneRecord) {
  platform::ScopedRoot root;
  // Three different records under a count of 3, so that the file size and the loaded count can
  // show how many were really written.
  FACE_INFO_t stored[3] = {SyntheticFace(100, 100, 20, 25), SyntheticFace(300, 100, 20, 25), ResetFace()};
  face_frame_metadata_t faces{3, stored};
  CFaceUtil util;
  EXPECT_FALSE(util.SaveFaceInfo(&faces, 0, 7)) << "only with enable 1";
  ASSERT_TRUE(util.SaveFaceInfo(&faces, 1, 7));
  const std::string path = root.path() + "/data/preview/7_FaceInfo.fb";
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // A 4-byte count and one 892-byte record.
  EXPECT_EQ(st.st_size, 896);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  FACE_INFO_t loaded[10];
  // The target records are reset before loading, so the -1 in loaded[1] at the end shows that
  // loading wrote nothing past the first record.
  for (FACE_INFO_t& f : loaded) CFaceUtil::InitFaceInfo(&f);
  face_frame_metadata_t back{0, loaded};
  ASSERT_TRUE(util.LoadFaceInfo(&back, 1, 7));
  EXPECT_EQ(back.faceNum, 1) << "one record was stored whatever the count said";
  EXPECT_EQ(memcmp(&loaded[0], &stored[0], sizeof(FACE_INFO_t)), 0);
  EXPECT_EQ(loaded[1].rect[0], -1);
}

TEST(SegFaceDetector, SearchDensityAndConfidenceProperties) {
  platform::ScopedRoot root;
  struct Case {
    const char* snapsearch;
    int density;
  } cases[] = {{"20", 26}, {"21", 21}, {"40", 40}, {"41", 26}};
  // Densities from 21 to 40 are taken as given, and the values just outside, 20 and 41, fall back
  // to 26. The property is set before the detector is built, and every row gets a new detector, so
  // no row can see an earlier row's setting.
  for (const Case& c : cases) {
    ASSERT_EQ(property_set("persist.debug.tb.snapsearch", c.snapsearch), 0);
    FaceDetector detector;
    EXPECT_EQ(detector.searchDensity(), c.density) << c.snapsearch;
    EXPECT_TRUE(detector.created());
    // The mask starts as entry 0 of the orientation map. SetDtAngle(0) then replaces it with
    // another value, so a new detector and one set to angle 0 do not search alike.
    EXPECT_EQ(detector.angleMask(), tb_orientation_map[0]);
    detector.SetDtAngle(0);
    EXPECT_EQ(detector.angleMask(), 0x200200u);
  }
}

// Three equal faces in a 1280 x 720 grey plane. The 400 x 300 copies start at columns 20, 440 and
// 860, so the last one ends at column 1260 and stays inside the plane; a cv::Rect past the edge
// would make OpenCV throw. Equal faces let a test tell by position alone which one was dropped.
cv::Mat ThreeFaces() {
  cv::Mat grey(720, 1280, CV_8UC1, cv::Scalar(128)), one;
  cv::cvtColor(segscene::Astronaut(), one, cv::COLOR_BGR2GRAY);
  cv::resize(one, one, cv::Size(400, 300));
  for (int k = 0; k < 3; ++k) one.copyTo(grey(cv::Rect(20 + 420 * k, 200, 400, 300)));
  return grey;
}

TEST(SegFaceDetector, FaceFailingThePartsStepIsSkipped) {
  platform::ScopedRoot root;
  cv::Mat grey = ThreeFaces();
  // Room for kMaxSegFaces records, since the metadata passes a bare pointer and the number of
  // faces found is only known afterwards.
  std::vector<camera_face_t> all(kMaxSegFaces), kept(kMaxSegFaces);
  camera_frame_metadata allOut{0, 0, all.data()}, keptOut{0, 0, kept.data()};
  {
    // The reference run has its own scope, so its detector is gone before the failure is armed and
    // nothing but the second run can meet it.
    FaceDetector detector;
    detector.faceDetection(grey.data, 1280, 720, &allOut);
  }
  ASSERT_EQ(allOut.number_of_faces, 3);
  // The last argument is the number of calls let through before the failure. With 1, the first
  // face passes and the second one fails.
  facekit_fail_call("OKAO_PT_DetectPoint", OKAO_ERR_PROCESS, 1);
  {
    FaceDetector detector;
    detector.faceDetection(grey.data, 1280, 720, &keptOut);
  }
  // Cleared before the assertions, because a failed ASSERT leaves the test at once and would carry
  // the armed failure into later tests.
  facekit_clear_failures();
  ASSERT_EQ(keptOut.number_of_faces, 2);
  EXPECT_EQ(memcmp(kept[0].rect, all[0].rect, sizeof all[0].rect), 0);
  // The third face moves up into slot 1. The output list has no gap where a face was skipped, so
  // an index in it is not the index of the detection.
  EXPECT_EQ(memcmp(kept[1].rect, all[2].rect, sizeof all[2].rect), 0);
  EXPECT_EQ(kept[1].landmarks[0][0], all[2].landmarks[0][0]);
  // A mouth the detector does not fill in holds the unset marker, which callers must test for
  // before they use the coordinates.
  EXPECT_EQ(kept[0].mouth[0], kCameraFaceUnset);
}

// Each kit step that fails is logged with its own line; a failure before the
// faces stops the detection, one on the second of three faces skips it.
TEST(SegFaceDetector, KitFailuresAreLoggedAndSkipTheirFace) {
  platform::ScopedRoot root;
  cv::Mat grey = ThreeFaces();
  // A row names the kit function to fail, how many of its calls succeed first, the log line
  // expected and the number of faces left. Calls made once per detection use skip 0 and leave no
  // face. Calls made per face use skip 1 and leave two of three.
  struct Case {
    const char* function;
    int skip;
    const char* line;
    int faces;
  } cases[] = {
      {"OKAO_SetDtMode", 0, "OKAO_SetDtMode() Error : ", 0},
      {"OKAO_SetDtStep", 0, "OKAO_SetDtStep() Error : ", 0},
      {"OKAO_Detection", 0, "OKAO_Image_Detection() Error : ", 0},
      {"OKAO_GetDtFaceCount", 0, "OKAO_Image_GetDtFaceCount() Error : ", 0},
      {"OKAO_PT_SetPositionFromHandle", 1, "OKAO_PT_SetPositionFromHandle() Error : ", 2},
      {"OKAO_CT_SetPointFromHandle", 1, "OKAO_CT_SetPointFromHandle(1) Error : ", 2},
      {"OKAO_CT_DetectContour", 1, "OKAO_CT_DetectContour(1) Error : ", 2},
      {"OKAO_CT_GetResult", 1, "OKAO_CT_DetectContour(1) Error : ", 2},
      {"OKAO_GetDtFaceInfo", 1, "OKAO_GetDtFaceInfo(1) Error : ", 2},
  };
  // One detector runs through the whole table, so a failed step must also leave it able to work: a
  // row that expects two faces comes after rows that ended with none.
  FaceDetector detector;
  ASSERT_TRUE(detector.created());
  for (const Case& c : cases) {
    std::vector<camera_face_t> faces(kMaxSegFaces);
    camera_frame_metadata out{0, 0, faces.data()};
    // A new capture per row, opened before the call. A shared one would let a line logged by an
    // earlier row satisfy a later one, as OKAO_CT_DetectContour and OKAO_CT_GetResult log the same
    // text.
    platform::LogCapture log;
    facekit_fail_call(c.function, OKAO_ERR_PROCESS, c.skip);
    detector.faceDetection(grey.data, 1280, 720, &out);
    facekit_clear_failures();
    EXPECT_TRUE(log.Contains(c.line)) << c.function;
    EXPECT_EQ(out.number_of_faces, c.faces) << c.function;
  }
}

TEST(SegFaceDetector, RatioConfidenceAndDebugModeProperties) {
  platform::ScopedRoot root;
  // A row holds the four property strings and the values the detector must make of them. The
  // ratios must be above 0, otherwise 324 and 2.0 apply. The confidence must lie in 1 to 1000,
  // otherwise it is 520. A negative debug mode becomes 0. The rows place values on both sides of
  // these limits, such as 1000 and 1001.
  struct Case {
    const char *minratio, *maxratio, *confidence, *debugmode;
    float minRatio, maxRatio;
    int fdConfidence, debugMode;
  } cases[] = {
      {"100", "3.5", "1", "2", 100.0f, 3.5f, 1, 2},
      {"0", "-1", "1000", "-4", 324.0f, 2.0f, 1000, 0},
      {"-2", "0", "1001", "0", 324.0f, 2.0f, 520, 0},
      {"7", "1", "0", "1", 7.0f, 1.0f, 520, 1},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(property_set("persist.debug.tb.minratio", c.minratio), 0);
    ASSERT_EQ(property_set("persist.debug.tb.maxratio", c.maxratio), 0);
    ASSERT_EQ(property_set("persist.debug.tb.confidence", c.confidence), 0);
    ASSERT_EQ(property_set("persist.debug.tb.debugmode", c.debugmode), 0);
    FaceDetector detector;
    EXPECT_EQ(detector.minFaceRatio(), c.minRatio) << c.minratio;
    EXPECT_EQ(detector.maxFaceRatio(), c.maxRatio) << c.maxratio;
    EXPECT_EQ(detector.fdConfidence(), c.fdConfidence) << c.confidence;
    EXPECT_EQ(detector.debugMode(), c.debugMode) << c.debugmode;
  }
  // In debug mode each face written is logged.
  ASSERT_EQ(property_set("persist.debug.tb.minratio", "324"), 0);
  // The minimum ratio had to be put back first. The table's last row left it at 7, which gives a
  // smallest face of sqrt(1280 x 720 / 7) = 362 pixels, more than the 300 rows of a pasted photo.
  // The other three properties keep that row's values, among them debug mode 1.
  cv::Mat grey = ThreeFaces();
  std::vector<camera_face_t> faces(kMaxSegFaces);
  camera_frame_metadata out{0, 0, faces.data()};
  FaceDetector detector;
  // A precondition of the log check: without debug mode the fill_faces line would be absent for a
  // reason unrelated to the detection.
  ASSERT_EQ(detector.debugMode(), 1);
  platform::LogCapture log;
  detector.faceDetection(grey.data, 1280, 720, &out);
  EXPECT_EQ(out.number_of_faces, 3);
  EXPECT_TRUE(log.Contains("fill_faces: center ("));
  EXPECT_EQ(detector.minFaceSize(), 53);  // sqrt(1280 x 720 / 324)
}

// The detector's rectangle: rows y and y + h, columns x and x + w, each three
// pixels thick, never in row or column 0 nor past the second-last.
TEST(SegFaceDetector, RectangleLinesAndCallerNumbersAtIntsEnds) {
  platform::ScopedRoot root;
  FaceDetector detector;
  // A plane just large enough for the rectangle, with unlike width and height so that swapped axes
  // or a wrong row stride would show.
  constexpr int kW = 14, kH = 11;
  std::vector<unsigned char> plane(kW * kH, 0);
  detector.DrawRect(plane.data(), kW, kH, 3, 2, 6, 5);
  // Worked from the rule: rows 1-3 and 6-8 over columns 3-8, columns 2-4 and
  // 8-10 over rows 2-6.
  std::vector<unsigned char> expected(kW * kH, 0);
  auto set = [&](int c, int r) { expected[r * kW + c] = 255; };
  for (int r : {1, 2, 3, 6, 7, 8})
    for (int c = 3; c <= 8; ++c) set(c, r);
  for (int c : {2, 3, 4, 8, 9, 10})
    for (int r = 2; r <= 6; ++r) set(c, r);
  // The whole plane is compared, so stray pixels count too. The horizontal lines span columns x to
  // x + w - 1 and the vertical ones rows y to y + h - 1, so the outermost corners stay open: (2,
  // 1) and (10, 8) are 0.
  EXPECT_EQ(plane, expected);
  // Too near the far edge (x + w = width - 1), or numbers at int's ends: nothing.
  std::vector<unsigned char> untouched(kW * kH, 0), drawn = untouched;
  // Each row breaks one condition: a right edge at 3 + 10 = 13, the last column; sums of position
  // and size past int; a negative image width or height; column 0; a negative width.
  struct Case {
    int width, height, x, y, w, h;
  } refused[] = {{kW, kH, 3, 2, 10, 5},           {kW, kH, INT_MAX - 1, 2, 5, 5}, {kW, kH, 3, INT_MAX, 2, INT_MAX},
                 {INT_MIN, kH, 3, 2, 2, 2},      {kW, INT_MIN, 3, 2, 2, 2},      {kW, kH, 0, 2, 2, 2},
                 {kW, kH, 3, 2, -5, 2}};
  // The calls share one plane, and a single comparison afterwards covers them, since one pixel
  // from any of them would remain visible.
  for (const Case& c : refused) detector.DrawRect(drawn.data(), c.width, c.height, c.x, c.y, c.w, c.h);
  EXPECT_EQ(drawn, untouched);
}

// Frame dumps: width x height x 3 / 2 bytes to "/data/preview/<index>_buffer.yuv",
// only in debug mode, nothing for a negative index or size.
TEST(SegFaceDetector, FrameDumpInDebugModeOnly) {
  platform::ScopedRoot root;
  // 4 x 2 pixels at one and a half bytes each: 12 bytes, all 7, which the file must return
  // unchanged.
  std::vector<unsigned char> frame(4 * 2 * 3 / 2, 7);
  {
    // Built before debugmode is set below, so this detector has debug mode off and its dump must
    // leave no file.
    FaceDetector quiet;
    quiet.DumpImage(frame.data(), 4, 2, 3);
  }
  EXPECT_FALSE(std::ifstream(root.path() + "/data/preview/3_buffer.yuv").good());
  ASSERT_EQ(property_set("persist.debug.tb.debugmode", "1"), 0);
  FaceDetector detector;
  platform::LogCapture log;
  detector.DumpImage(frame.data(), 4, 2, 3);
  // One bad argument per call: a negative index, a zero width, a null frame. The two calls with
  // usable indices, 4 and 5, are looked up as files at the end.
  detector.DumpImage(frame.data(), 4, 2, -1);
  detector.DumpImage(frame.data(), 0, 2, 4);
  detector.DumpImage(nullptr, 4, 2, 5);
  EXPECT_TRUE(log.Contains("Dumping frame 3"));
  std::ifstream in(root.path() + "/data/preview/3_buffer.yuv", std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, std::vector<char>(12, 7));
  for (int index : {4, 5}) EXPECT_FALSE(std::ifstream(root.path() + "/data/preview/" + std::to_string(index) + "_buffer.yuv").good());
}

TEST(SegFaceUtil, CallerNumbersAtIntsEndsStayDefined) {
  CFaceUtil util;
  // The rule is 0 < x < width and 0 < y < height, compared without any arithmetic that could wrap.
  // With a height of INT_MIN even the point (5, 5) has no valid row.
  util.SetImageSize(INT_MAX, INT_MIN);
  const int inside[2] = {5, 5};
  EXPECT_FALSE(util.ValidPoint(inside)) << "no row lies in a negative height";
  util.SetImageSize(1280, 720);
  // Points on both sides of the limits: column 0 is refused, (1279, 719) is the last one accepted,
  // and column 1280 is refused.
  const int corner[2] = {0, 5}, far[2] = {1279, 719}, edge[2] = {1280, 5};
  EXPECT_TRUE(util.ValidPoint(inside));
  EXPECT_TRUE(util.ValidPoint(far));
  EXPECT_FALSE(util.ValidPoint(corner));
  EXPECT_FALSE(util.ValidPoint(edge));
  EXPECT_FALSE(util.ValidPoint(static_cast<const int*>(nullptr)));

  // A face record whose points lie at int's ends: bottom INT_MAX, bridge INT_MIN.
  FACE_INFO_t face = ResetFace();
  for (fpf_point& p : face.contour) p = fpf_point{INT_MAX, INT_MAX, 1.0f};
  face.contour[10] = fpf_point{INT_MIN, INT_MIN, 1.0f};
  fpf_point s1, s2, top, bottom;
  // The drop from bridge to bottom is 2^32 - 1, more than an int holds, so the result stops at
  // INT_MAX. The top lies a further 0.7 of that drop beyond a bridge already at INT_MIN, so it
  // stops there.
  EXPECT_EQ(util.GetFaceBoundaryForEllipse(face, s1, s2, top, bottom, 0.7f), INT_MAX);
  EXPECT_EQ(top.x, INT_MIN);
  EXPECT_EQ(top.y, INT_MIN);
  EXPECT_FALSE(util.ValidFaceEllipseBoundary(face, 1280, 720, 0.0f));
  face.contour[10] = fpf_point{INT_MAX, INT_MAX, 1.0f};
  face.contour[22] = fpf_point{INT_MIN, INT_MIN, 1.0f};  // the last bottom fallback
  // Point 33 still holds INT_MAX, outside the 1280 x 720 image, so the search for a bottom goes on
  // down to point 22. Bottom and bridge have now changed ends: the difference stops at INT_MIN and
  // the top at INT_MAX.
  EXPECT_EQ(util.GetFaceBoundaryForEllipse(face, s1, s2, top, bottom, 0.7f), INT_MIN);
  EXPECT_EQ(top.x, INT_MAX);
  // A ratio that is not a number puts the top on the bridge.
  util.GetFaceBoundaryForEllipse(face, s1, s2, top, bottom, std::nanf(""));
  // Converting a NaN to int is undefined in C++, so the ratio must be caught before the
  // conversion. The top then takes the bridge's column, INT_MAX.
  EXPECT_EQ(top.x, INT_MAX);

  // Rectangles reaching past int's end.
  EXPECT_TRUE(CFaceUtil::IsPointInRect(fpf_point{INT_MAX - 1, 5, 0.0f}, fpf_rect{INT_MAX - 10, 0, 100, 10}));
  // The rectangle's right edge is INT_MAX + 90. The sum has to be formed in a wider type, since a
  // wrapped edge would be negative and would shut out the point INT_MAX - 1 tested before.
  EXPECT_FALSE(CFaceUtil::IsPointInRect(fpf_point{5, 5, 0.0f}, fpf_rect{INT_MAX - 10, 0, 100, 10}));
  std::vector<unsigned char> plane(1280 * 720, 0);
  // The far edges, 5 + INT_MAX, pass int's end. The rectangle is refused as a whole rather than
  // clipped to the image, so not even its near lines appear.
  util.DrawRect(plane.data(), fpf_rect{5, 5, INT_MAX, INT_MAX});
  EXPECT_EQ(std::count(plane.begin(), plane.end(), 255), 0);
}

// The ellipse check of a face drawn inside the image, and with its top
// outside; the face list reset whatever count it claims.
TEST(SegFaceUtil, EllipseCheckAndFaceListReset) {
  CFaceUtil util;
  // Bottom (400, 300) and bridge (400, 200): the top is (400, 130).
  FACE_INFO_t face = SyntheticFace(400, 200, 60, 100);
  EXPECT_TRUE(util.ValidFaceEllipseBoundary(face, 856, 480, 0.0f));
  // The same face as before, with only the image height lowered to 290, so the result hangs on the
  // bottom point alone.
  EXPECT_FALSE(util.ValidFaceEllipseBoundary(face, 856, 290, 0.0f)) << "the bottom at y = 300 is outside";
  face.contour[10].y = 40;  // top at 40 - 260 * 0.7 = -142
  EXPECT_FALSE(util.ValidFaceEllipseBoundary(face, 856, 480, 0.0f));

  FACE_INFO_t list[kMaxSegFaces];
  // The records start as real faces, so a reset one is told by its -1. The rectangle's left edge
  // is 100 - 20 = 80, the value looked for in the untouched third record.
  for (FACE_INFO_t& f : list) f = SyntheticFace(100, 100, 20, 25);
  face_frame_metadata_t faces{2, list};
  CFaceUtil::InitFaces(&faces);
  EXPECT_EQ(list[0].rect[0], -1);
  EXPECT_EQ(list[1].contour[10].x, -1);
  EXPECT_EQ(list[2].rect[0], 80) << "past the count: left as it was";
  // The count comes from the caller and cannot be believed: 40 would run far past the array, so
  // the loop has to stop at kMaxSegFaces.
  faces.faceNum = 40;  // more than the list's room: its ten records only
  CFaceUtil::InitFaces(&faces);
  EXPECT_EQ(list[kMaxSegFaces - 1].rect[0], -1);
  CFaceUtil::InitFaces(nullptr);
  face_frame_metadata_t empty{3, nullptr};
  CFaceUtil::InitFaces(&empty);
}

TEST(SegFaceThread, DetectionCoordinatesIntoTheWorkingSize) {
  TestSegment engine;
  camera_face_t face{};
  // The detector gives left, top, right, bottom in 1280 x 720. The engine stores left, top, width,
  // height at 856 x 480, scaling columns by 856 / 1280 and rows by 480 / 720.
  face.rect[0] = 1279, face.rect[1] = 100, face.rect[2] = 1300, face.rect[3] = 220;
  face.landmarks[0][0] = 2000, face.landmarks[0][1] = -5;
  face.landmarks[1][0] = 640, face.landmarks[1][1] = 360;
  camera_frame_metadata in{1, 0, &face};
  engine.getFaceInfo(&in, &engine.faces());
  ASSERT_EQ(engine.faces().faceNum, 1);
  // This reference stays bound to the first record, so the checks after the later getFaceInfo
  // calls read the new values through it.
  const FACE_INFO_t& f = engine.faces().faceInfo[0];
  // 1279 x 856 / 1280 = 855.3, cut to 855, the last column. The right edge 1300 scales to 869 and
  // is first brought back to the image, which is why no width remains.
  EXPECT_EQ(f.rect[0], 855);
  EXPECT_EQ(f.rect[2], 0) << "856 - 855 - 1";
  EXPECT_EQ(f.rect[1], 66);
  // The edges are scaled and cut before they are subtracted: 100 becomes 66, 220 becomes 146, and
  // 146 - 66 = 80.
  EXPECT_EQ(f.rect[3], 80);
  // Landmarks are held to the picture: 2000 scales to 1337 and becomes 855, and -5 becomes 0. The
  // next landmark lies inside and is only scaled, from (640, 360) to (428, 240).
  EXPECT_EQ(f.contour[0].x, 855);
  EXPECT_EQ(f.contour[0].y, 0);
  EXPECT_EQ(f.contour[1].x, 428);
  EXPECT_EQ(f.contour[1].y, 240);
  in.number_of_faces = 0;
  engine.getFaceInfo(&in, &engine.faces());
  EXPECT_EQ(engine.faces().faceNum, 0);

  // A rectangle across int's whole range: held to the image by the same rule.
  face.rect[0] = INT_MIN, face.rect[1] = 0, face.rect[2] = INT_MAX, face.rect[3] = INT_MIN;
  in.number_of_faces = 1;
  engine.getFaceInfo(&in, &engine.faces());
  EXPECT_EQ(f.rect[0], 0);
  EXPECT_EQ(f.rect[2], 855) << "856 - 0 - 1";
  EXPECT_EQ(f.rect[1], 0);
  EXPECT_EQ(f.rect[3], 479) << "480 - 1 - 0";
  // No face array on either side: no faces.
  camera_frame_metadata none{1, 0, nullptr};
  engine.getFaceInfo(&none, &engine.faces());
  EXPECT_EQ(engine.faces().faceNum, 0);
}

// At the 1280 x 720 working size the detection coordinates scale by 1: int's
// greatest value reaches 2^31 in single precision, one past int.
TEST(SegFaceThread, DetectionCoordinatesAtIntsEndHeldToInt) {
  class Engine1280 : public CObjectSegment {
   public:
    Engine1280() : CObjectSegment(1280, 720, DM_MODE_640X360, SEG_MODE_1280X720, 0) {}
  } engine;
  camera_face_t face{};
  face.rect[0] = INT_MAX, face.rect[1] = INT_MAX, face.rect[2] = INT_MAX - 100, face.rect[3] = INT_MAX - 100;
  face.landmarks[0][0] = INT_MAX, face.landmarks[0][1] = INT_MAX;
  camera_frame_metadata in{1, 0, &face};
  engine.getFaceInfo(&in, &engine.faces());
  ASSERT_EQ(engine.faces().faceNum, 1);
  const FACE_INFO_t& f = engine.faces().faceInfo[0];
  // The left and top edges are held to int's range but not to the picture, unlike the landmarks
  // below, which end at (1279, 719). Code that reads a rectangle must therefore expect a corner
  // past the image, with a negative width beside it.
  EXPECT_EQ(f.rect[0], INT_MAX);
  EXPECT_EQ(f.rect[1], INT_MAX);
  EXPECT_LT(f.rect[2], 0) << "past the image: no width";
  EXPECT_EQ(f.contour[0].x, 1279);
  EXPECT_EQ(f.contour[0].y, 719);
}

TEST(SegHumans, BoxesFollowTheBodyDirectionAndStayInTheImage) {
  // m_faceAngle 0 puts the body to the right of the face and 1 puts it below. Both directions are
  // run once in mid picture, for exact sizes, and once close to a corner, where the grown boxes
  // must be cut to the image.
  struct Case {
    uint8_t faceAngle;
    int cx, cy;
    bool bodyRight;
  } cases[] = {{0, 300, 240, true}, {1, 400, 150, false}, {0, 10, 5, true}, {1, 850, 470, false}};
  for (const Case& c : cases) {
    TestSegment engine;
    engine.m_faceAngle = c.faceAngle;
    engine.faces().faceNum = 1;
    engine.faces().faceInfo[0] = SyntheticFace(c.cx, c.cy, 40, 50);
    CFaceMask masks[1];
    engine.SetHumanInfo(masks);
    ASSERT_EQ(engine.humans().humanNum, 1);
    const HUMAN_Info_t& h = engine.humans().humanInfo[0];
    // The limits are the last column 855 and the last row 479 for position plus size, in all four
    // boxes of a human.
    for (const int* r : {h.headRoi, h.bodyRoi, h.neckRoi, h.humanRoi}) {
      EXPECT_GE(r[0], 0);
      EXPECT_GE(r[1], 0);
      EXPECT_GE(r[2], 0);
      EXPECT_GE(r[3], 0);
      EXPECT_LE(r[0] + r[2], 855);
      EXPECT_LE(r[1] + r[3], 479);
    }
    if (c.cx == 300) {
      EXPECT_EQ(h.headCenter[0], c.cx);
      // Half-axes 40 and 50 grow by 1.2: 48 across, 60 along the body.
      EXPECT_EQ(h.headRoi[0], 300 - 60);
      EXPECT_EQ(h.headRoi[2], 120);
      EXPECT_EQ(h.bodyRoi[0], h.headRoi[0] + h.headRoi[2]) << "the body starts at the face's right edge";
    }
    if (c.cx == 400) {
      // With the body below, the 40 half-axis runs across: 40 x 1.2 = 48, so the box is 96 wide.
      EXPECT_EQ(h.headRoi[2], 96);
      EXPECT_EQ(h.bodyRoi[1], h.headRoi[1] + h.headRoi[3]) << "the body starts at the face's bottom edge";
    }
    if (c.bodyRight) {
      EXPECT_GE(h.bodyRoi[0], h.headRoi[0]);
    } else {
      EXPECT_GE(h.bodyRoi[1], h.headRoi[1]);
    }
    // SetHumanInfo also builds the face's mask in the caller's array, beside the boxes.
    EXPECT_TRUE(masks[0].built());
  }
}

// A face lying on its side (brows one above the other, the chin to the
// right): its centre takes x from the top-to-chin axis and y from the sides,
// not the other way round. Sides at x 408, y 200 and 280; chin (450, 250),
// bridge (391, 250), so the top is 391 - 59 * 0.7 = 349.7 -> 349: centre
// ((349 + 450) / 2, (200 + 280) / 2) = (399, 240). The upright rule would
// give (408, 250).
// Guide lines from the face box's centre half way to each landmark inside the
// face mask; none from a face whose centre is outside its mask.
TEST(SegHumans, FaceLinesRunHalfWayToTheLandmarksInTheMask) {
  TestSegment engine;
  engine.faces().faceNum = 1;
  // Brows (340, 240) and (460, 240), chin (400, 320), top (400, 160): the box
  // is centred on (400, 240).
  engine.faces().faceInfo[0] = SyntheticFace(400, 240, 60, 80);
  // A line to this landmark would end half way, at (600, 240). That pixel is checked below and
  // must stay unpainted.
  engine.faces().faceInfo[0].contour[5] = fpf_point{800, 240, 1.0f};  // far outside the mask
  std::vector<CFaceMask> masks(kMaxSegFaces);
  engine.SetHumanInfo(masks.data());
  const int* box = engine.humans().humanInfo[0].headRoi;
  // The pixel positions below are worked out from a box centre of (400, 240), so the test stops
  // here if the box lies elsewhere.
  ASSERT_EQ(box[0] + box[2] / 2, 400);
  ASSERT_EQ(box[1] + box[3] / 2, 240);
  cv::Mat image(480, 856, CV_8UC3, cv::Scalar(0, 0, 0));
  // The IplImage header shares the Mat's pixels without copying them, so whatever DrawFaceLines
  // paints can be read back through image.
  IplImage header = cvIplImage(image);
  engine.DrawFaceLines(&header, masks.data());
  const cv::Vec3b line(255, 0, 0);
  // The chin is at (400, 320) and half way from the centre is row 280. Row 275 lies on the line
  // and row 300 beyond its end.
  EXPECT_EQ(image.at<cv::Vec3b>(275, 400), line) << "towards the chin: to (400, 280)";
  EXPECT_NE(image.at<cv::Vec3b>(300, 400), line) << "past the half way point";
  // The brow is at (340, 240), so the line ends at column 370: 375 is painted and 355 is not.
  EXPECT_EQ(image.at<cv::Vec3b>(240, 375), line) << "towards the left brow: to (370, 240)";
  EXPECT_NE(image.at<cv::Vec3b>(240, 355), line);
  EXPECT_NE(image.at<cv::Vec3b>(240, 600), line) << "no line to a landmark outside the mask";

  // A mask that does not hold the centre: nothing drawn.
  masks[0].Reset();
  image.setTo(cv::Scalar(0, 0, 0));
  engine.DrawFaceLines(&header, masks.data());
  // countNonZero takes a single channel only, so the three colour channels are first laid out as
  // one.
  EXPECT_EQ(cv::countNonZero(image.reshape(1)), 0);
}

// The face list beside a photo: its name up to the last "_" of the file name,
// then "_FaceInfo.raw"; the count is the number of records that follow.
TEST(SegHumans, FaceListBesideThePhoto) {
  platform::ScopedRoot root;
  // Twelve real records, more than the ten a file takes, so the second row shows the limit at work
  // and not the end of the array.
  std::vector<FACE_INFO_t> list(12, SyntheticFace(100, 100, 20, 25));
  list[1].faceIdx = 1;
  // The rows cover a name with "_", a name without one, and a folder with "_" that must not be
  // mistaken for part of the name. Their counts run from 2 to 12, held at ten, and -3, held at
  // none.
  struct Case {
    const char* photo;
    int faceNum;
    const char* file;
    int32_t count;
  } cases[] = {
      {"/data/preview/a_ws1.jpg", 2, "/data/preview/a_FaceInfo.raw", 2},
      {"/data/preview/b.jpg", 12, "/data/preview/b.jpg_FaceInfo.raw", 10},
      {"/data/my_shots/c.jpg", -3, "/data/my_shots/c.jpg_FaceInfo.raw", 0},
  };
  for (const Case& c : cases) {
    face_frame_metadata_t faces{c.faceNum, list.data()};
    // The path is copied with its ending zero because the function takes a writable byte pointer
    // and not a string constant.
    std::vector<uint8_t> photo(c.photo, c.photo + strlen(c.photo) + 1);
    SaveFaceInfo(&faces, photo.data());
    std::ifstream in(root.path() + c.file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 4 + 892u * c.count) << c.photo;
    int32_t count;
    memcpy(&count, bytes.data(), 4);
    EXPECT_EQ(count, c.count) << c.photo;
    // The second record is compared, since its faceIdx of 1 sets it apart from the first. This
    // shows that the records follow each other in order, 892 bytes apart.
    if (c.count >= 2) EXPECT_EQ(memcmp(bytes.data() + 4 + 892, &list[1], 892), 0) << c.photo;
  }
  // A folder that is a file: "Cannot open file".
  face_frame_metadata_t faces{1, list.data()};
  // The first row's output file stands where this path needs a folder, so this part depends on the
  // table having run.
  uint8_t blocked[] = "/data/preview/a_FaceInfo.raw/d_ws1.jpg";
  platform::LogCapture log;
  SaveFaceInfo(&faces, blocked);
  EXPECT_TRUE(log.Contains("Cannot open file"));
}

// A face lying on its side: its brow and chin points one above the other
// (rows 200 and 280 on column 408), its side points on row 250.
FACE_INFO_t SidewaysFace() {
  FACE_INFO_t face = segscene::ResetFace();
  auto set = [&](int i, int x, int y) { face.contour[i] = fpf_point{x, y, 1.0f}; };
  set(38, 408, 200);
  set(36, 408, 200);
  set(39, 408, 280);
  set(37, 408, 280);
  set(33, 450, 250);
  set(10, 391, 250);
  // The rectangle covers columns 350 to 450 and rows 200 to 280, from the bridge's side to the
  // chin column and between the brow and chin-side rows.
  face.rect[0] = 350;
  face.rect[1] = 200;
  face.rect[2] = 100;
  face.rect[3] = 80;
  return face;
}

TEST(SegHumans, SidewaysFaceCentreFromTheTurnedAxes) {
  const FACE_INFO_t face = SidewaysFace();
  TestSegment engine;
  engine.faces().faceNum = 1;
  engine.faces().faceInfo[0] = face;
  // The masks are optional: with a null array the boxes and centres are still worked out.
  engine.SetHumanInfo(nullptr);
  ASSERT_EQ(engine.humans().humanNum, 1);
  EXPECT_EQ(engine.humans().humanInfo[0].headCenter[0], 399);
  EXPECT_EQ(engine.humans().humanInfo[0].headCenter[1], 240);
}

// A face whose side points lie one above the other: the mask's centre takes
// its column from the top and bottom points and its row from the side
// points, and its long axis runs along the (vertical) side line.
TEST(SegFaceMask, SidewaysFaceTurnsTheEllipse) {
  FACE_INFO_t face = SidewaysFace();
  CFaceUtil util;
  util.SetImageSize(856, 480);
  fpf_point s1, s2, top, bottom;
  util.GetFaceBoundaryForEllipse(face, s1, s2, top, bottom, 0.7f);
  // The expected values below hold only for a vertical side line, so this is checked before they
  // are used.
  ASSERT_EQ(s1.x, s2.x);  // the side line is vertical
  const int cx = (top.x + bottom.x) / 2, cy = (s1.y + s2.y) / 2;
  // The sides are at rows 200 and 280, so a = 80 / 2 x 1.2 = 48. The top and bottom are at columns
  // 349 and 450, so b = 101 / 2 x 1.2 = 60.6, cut to 60.
  const int a = static_cast<int>(std::abs(s2.y - s1.y) / 2.0f * 1.2f);  // along the side line: rows
  const int b = static_cast<int>(std::abs(bottom.x - top.x) / 2.0f * 1.2f);  // across it: columns
  // With equal half-axes a turned and an unturned ellipse would be the same, and the test would
  // prove nothing.
  ASSERT_NE(a, b);
  CFaceMask mask;
  ASSERT_EQ(mask.BuildMask(856, 480, face, FACE_MASK_TYPE_t(2), MASK_ELLIPSE_t(0), nullptr, 1.2f, 1.2f), 0);
  // The mask answers in two ways, chosen by this flag, and both must agree at the ellipse's edge.
  // The 2 pixel margins leave room for rounding.
  for (bool useMap : {true, false}) {
    SCOPED_TRACE(useMap);
    EXPECT_TRUE(mask.IsPixelInMask(fpf_point{cx, cy, 0}, useMap));
    EXPECT_TRUE(mask.IsPixelInMask(fpf_point{cx, cy - a + 2, 0}, useMap));
    EXPECT_TRUE(mask.IsPixelInMask(fpf_point{cx, cy + a - 2, 0}, useMap));
    // 50 rows below the centre. With the half-axes exchanged the ellipse would reach 60 rows down
    // and take this point in, so this line and the one 58 columns to the left catch an unturned
    // mask.
    EXPECT_FALSE(mask.IsPixelInMask(fpf_point{cx, cy + a + 2, 0}, useMap));
    EXPECT_TRUE(mask.IsPixelInMask(fpf_point{cx - b + 2, cy, 0}, useMap));
    EXPECT_TRUE(mask.IsPixelInMask(fpf_point{cx + b - 2, cy, 0}, useMap));
    EXPECT_FALSE(mask.IsPixelInMask(fpf_point{cx + b + 2, cy, 0}, useMap));
  }
}

// ValidPoint on an (x, y) pair: 0 < x < width and 0 < y < height.
TEST(SegFaceUtil, ValidPointOfAPair) {
  CFaceUtil util;
  util.SetImageSize(20, 10);
  struct Case {
    int x, y;
    bool valid;
  } cases[] = {{1, 1, true}, {19, 9, true}, {0, 5, false}, {5, 0, false}, {20, 5, false}, {5, 10, false}, {-1, -1, false}};
  for (const Case& c : cases) {
    const int xy[2] = {c.x, c.y};
    EXPECT_EQ(util.ValidPoint(xy), c.valid) << c.x << "," << c.y;
    // The fpf_point overload must keep the same limits as the one for an int pair.
    EXPECT_EQ(util.ValidPoint(fpf_point{c.x, c.y, 0}), c.valid) << c.x << "," << c.y;
  }
  EXPECT_FALSE(util.ValidPoint(static_cast<const int*>(nullptr)));
}

TEST(SegHumans, FaceCheckOfATouchPoint) {
  TestSegment engine;
  // The return value tells only whether there are faces, 0 or 1. Whether the touch lies on a
  // person is given by useFaceFlow and its global copy.
  EXPECT_EQ(engine.CheckROInFaceReg(nullptr, 10, 10), 0) << "no faces";
  engine.faces().faceNum = 1;
  engine.faces().faceInfo[0] = SyntheticFace(300, 240, 40, 50);
  // Set to 1 beforehand, so the 0 read after the call shows that the check clears an old result
  // when there is no human to compare with.
  g_Use_Face_Flow = 1;
  EXPECT_EQ(engine.CheckROInFaceReg(nullptr, 300, 240), 1) << "faces but no humans yet";
  EXPECT_EQ(engine.useFaceFlow(), 0);
  EXPECT_EQ(g_Use_Face_Flow, 0);
  CFaceMask masks[1];
  engine.SetHumanInfo(masks);
  const int* face = engine.humans().humanInfo[0].headRoi;
  // The box edges are outside: a touch on the left edge or on the bottom edge gives 0, one column
  // further in gives 1. The point 5 columns past the head's right edge still gives 1, because the
  // body box starts there.
  struct Case {
    int x, y, flag;
  } cases[] = {{300, 240, 1}, {face[0], 240, 0}, {face[0] + 1, 240, 1}, {300, face[1] + face[3], 0},
               {face[0] + face[2] + 5, 240, 1}, {20, 20, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(engine.CheckROInFaceReg(nullptr, c.x, c.y), 1);
    EXPECT_EQ(engine.useFaceFlow(), c.flag) << c.x << "," << c.y;
    EXPECT_EQ(g_Use_Face_Flow, c.flag);
  }
}

// A caller may set a human's boxes anywhere (humans()): the touch check, the
// face guide lines and the coordinate scaling take boxes at int's ends
// without overflow.
TEST(SegHumans, HumanBoxesAtIntsEnds) {
  TestSegment engine;
  engine.faces().faceNum = 1;
  engine.faces().faceInfo[0] = SyntheticFace(300, 240, 40, 50);
  std::vector<CFaceMask> masks(kMaxSegFaces);
  engine.SetHumanInfo(masks.data());
  HUMAN_Info_t& human = engine.humans().humanInfo[0];
  // In the first two rows the far edge, INT_MAX + 90, must not wrap to a negative number and lose
  // the touch. In the last two it is INT_MIN - 10, which would wrap to a large positive edge and
  // take in a touch at 0.
  struct Case {
    const char* name;
    int box[4];
    int x, y, flag;
  } cases[] = {
      {"right edge past int", {INT_MAX - 10, 0, 100, 100}, INT_MAX - 1, 50, 1},
      {"bottom edge past int", {0, INT_MAX - 10, 100, 100}, 50, INT_MAX - 1, 1},
      {"right edge below int", {-10, 0, INT_MIN, 100}, 0, 50, 0},
      {"bottom edge below int", {0, -10, 100, INT_MIN}, 50, 0, 0},
  };
  for (const Case& c : cases) {
    std::copy_n(c.box, 4, human.headRoi);
    // An empty body box leaves the head box alone to decide the flag.
    std::fill_n(human.bodyRoi, 4, 0);
    EXPECT_EQ(engine.CheckROInFaceReg(nullptr, c.x, c.y), 1) << c.name;
    EXPECT_EQ(engine.useFaceFlow(), c.flag) << c.name;
  }

  // The guide lines: a face box whose centre lies past int's end is outside
  // its mask, so nothing is drawn.
  const int far[4] = {INT_MAX - 10, INT_MAX - 10, 100, 100};
  std::copy_n(far, 4, human.headRoi);
  cv::Mat image(480, 856, CV_8UC3, cv::Scalar(0, 0, 0));
  IplImage header = cvIplImage(image);
  engine.DrawFaceLines(&header, masks.data());
  EXPECT_EQ(cv::countNonZero(image.reshape(1)), 0);

  // Scaled from the 856 wide working size to 1280: 428 to 640, int's ends held.
  const int scaled[4] = {428, INT_MAX, INT_MIN, 0};
  engine.faces().faceInfo[0].rect[0] = 428;
  std::copy_n(scaled, 4, human.headRoi);
  std::copy_n(scaled, 4, human.bodyRoi);
  engine.humans().humanNum = 1;
  // A last argument of 0 scales from the working size up to 1280 columns. The faces' rectangles
  // are scaled in the same call, so running it twice would scale them twice.
  engine.scaleHumanCoordinate(&engine.faces(), &engine.humans(), 0);
  const int expected[4] = {640, INT_MAX, INT_MIN, 0};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(human.headRoi[k], expected[k]) << k;
    EXPECT_EQ(human.bodyRoi[k], expected[k]) << k;
  }
  EXPECT_EQ(engine.faces().faceInfo[0].rect[0], 640);
}

// A caller's face whose fallback landmarks (cheeks, chin, nose bridge) lie at
// int's ends: the human's boxes are still held inside the picture.
TEST(SegHumans, HumanBoxesFromLandmarksAtIntsEndsStayInThePicture) {
  TestSegment engine;
  const fpf_point far{INT_MAX, INT_MAX, 1.0f}, low{INT_MIN, INT_MIN, 1.0f}, mid{400, 240, 1.0f};
  // The first point of a pair becomes the left cheek and the second fills the rest of the contour.
  // Nearly every landmark then lies outside the picture, which drives the search for sides down to
  // the cheeks, with opposite ends, equal ends and one end in the picture.
  const fpf_point cheeks[][2] = {{low, far}, {far, low}, {far, far}, {low, low}, {mid, far}, {low, mid}};
  for (uint8_t angle : {0, 1})
    for (const auto& pair : cheeks) {
      engine.m_faceAngle = angle;
      engine.faces().faceNum = 1;
      FACE_INFO_t& face = engine.faces().faceInfo[0];
      // Built anew for each pair, so a valid rectangle and scale are there and only the contour is
      // extreme.
      face = SyntheticFace(400, 240, 60, 80);
      std::fill(std::begin(face.contour), std::end(face.contour), pair[1]);
      face.contour[2] = pair[0];  // the left cheek
      std::vector<CFaceMask> masks(kMaxSegFaces);
      engine.SetHumanInfo(masks.data());
      const HUMAN_Info_t& human = engine.humans().humanInfo[0];
      for (const int* box : {human.headRoi, human.bodyRoi, human.neckRoi, human.humanRoi}) {
        EXPECT_GE(box[0], 0);
        EXPECT_GE(box[1], 0);
        EXPECT_GE(box[2], 0);
        EXPECT_GE(box[3], 0);
        // Added in 64 bits, so that a wrong box near int's end fails the check instead of
        // overflowing inside it.
        EXPECT_LE(static_cast<long long>(box[0]) + box[2], 855);
        EXPECT_LE(static_cast<long long>(box[1]) + box[3], 479);
      }
    }
}

TEST(SegHumans, FaceRectsAndDepths) {
  platform::ScopedRoot root;
  segscene::Scene scene = segscene::TwoPlaneScene(depthfixtures::k480, depthfixtures::k360);
  TestSegment engine;
  IplImage header = cvIplImage(scene.colour);
  seg_input_data_t input{};
  input.srcImage = &header;
  input.rawDepth = reinterpret_cast<unsigned short*>(scene.raw.data());
  // Reads the scene's picture and depth into the engine, and must come before the depth queries
  // below. The scene has to outlive the engine's use of them, as the input holds pointers into it.
  engine.initInner(&input);
  engine.faces().faceNum = 1;
  engine.faces().faceInfo[0] = SyntheticFace(428, 240, 40, 50);
  CFaceMask masks[1];
  engine.SetHumanInfo(masks);
  // Without a place for the rectangles the call fails with -1.
  EXPECT_EQ(engine.GetFaceRect(nullptr, nullptr), -1);
  face_rect_t rects[10] = {};
  face_rect_data_t rectData{0, rects};
  human_rect_t humans[10] = {};
  // The 77 and the count of -3 are marks: they may change only in the later call that is given the
  // human record.
  humans[0].face[0] = 77;
  human_rect_data_t humanData{-3, humans};
  ASSERT_EQ(engine.GetFaceRect(&rectData, nullptr), 0);
  EXPECT_EQ(rectData.count, 1);
  // The face is centred on column 428 with a half width of 40, so its left edge is 388.
  EXPECT_EQ(rects[0].x, 388);
  EXPECT_EQ(rects[0].depth, 1023 - segscene::kNearRaw) << "the near plane's working depth";
  EXPECT_EQ(humanData.count, -3) << "humans untouched without a record";
  ASSERT_EQ(engine.GetFaceRect(&rectData, &humanData), 0);
  EXPECT_EQ(humanData.count, 1);
  EXPECT_EQ(humans[0].face[0], engine.humans().humanInfo[0].headRoi[0]);
  EXPECT_EQ(humans[0].body[1], engine.humans().humanInfo[0].bodyRoi[1]);
  // Cleared so that the depth found afterwards can come only from GetFaceDepth, which fills it
  // into rectangles that already exist.
  rects[0].depth = 0;
  engine.GetFaceDepth(&rectData);
  EXPECT_EQ(rects[0].depth, 1023 - segscene::kNearRaw);
  engine.scaleHumanCoordinate(&engine.faces(), &engine.humans(), 1);
  // A last argument of 1 scales from the working size down to 640 columns: 640 x 388 / 856 = 290.
  EXPECT_EQ(engine.faces().faceInfo[0].rect[0], 640 * 388 / 856);
}

TEST(SegHumans, RegionVoteNeedsMoreThanSeventyPercent) {
  TestSegment engine;
  // Region 0 stays empty on purpose, so the vote also meets a region without pixels. Regions 1 and
  // 2 have 100 pixels each, on rows 1 and 2 of the picture.
  REGION_Info_t regions[3] = {};
  REGION_List_t list{3, regions};
  for (int k = 1; k < 3; ++k)
    for (int i = 0; i < 100; ++i) regions[k].pixels.push_back(cvPoint(i, k));
  for (REGION_Info_t& r : regions) r.pixelNum = static_cast<int>(r.pixels.size());
  std::vector<uint8_t> mask(856 * 480, 0);
  // 70 hits of 100 are exactly the limit and do not suffice, 71 do. The second row holds 200 and
  // not 1, since any value other than 0 counts as a hit.
  for (int i = 0; i < 70; ++i) mask[1 * 856 + i] = 1;
  for (int i = 0; i < 71; ++i) mask[2 * 856 + i] = 200;
  engine.SegmentROIByRegionListAndHumanList(&list, mask.data(), 0);
  // The list is parted from the array, which lives on this function's stack.
  list.regionInfo = nullptr;
  EXPECT_EQ(regions[1].regionType, REGION_TYPE_BACKGROUND);
  EXPECT_EQ(regions[1].maskHitNum, 70);
  EXPECT_EQ(regions[2].regionType, REGION_TYPE_HUMAN);
  // A region that loses the vote also loses the mask pixels it had, while a winning one gains
  // those it lacked. The mask ends with 100 pixels at 255, all from region 2.
  EXPECT_EQ(mask[1 * 856 + 5], 0);
  EXPECT_EQ(mask[2 * 856 + 99], 255) << "the whole region joins the mask";
  EXPECT_EQ(std::count(mask.begin(), mask.end(), 255), 100);
}

TEST(SegHumans, PersonSceneFaceBoxesAndTouch) {
  platform::ScopedRoot root;
  segscene::Scene scene = segscene::PersonScene(depthfixtures::k480, depthfixtures::k360);
  TestSegment engine;
  IplImage header = cvIplImage(scene.colour);
  seg_input_data_t input{};
  input.srcImage = &header;
  input.rawDepth = reinterpret_cast<unsigned short*>(scene.raw.data());
  input.faceAngle = 1;
  // This start also fills the face list from the picture, so unlike the tests above no face is set
  // by hand. A faceAngle of 1 places the body below the face.
  engine.init(&input);
  ASSERT_EQ(engine.faces().faceNum, 1);
  CFaceMask masks[10];
  engine.SetHumanInfo(masks);
  const HUMAN_Info_t& human = engine.humans().humanInfo[0];
  const cv::Rect face(human.headRoi[0], human.headRoi[1], human.headRoi[2], human.headRoi[3]);
  const cv::Rect body(human.bodyRoi[0], human.bodyRoi[1], human.bodyRoi[2], human.bodyRoi[3]);
  // A detected box does not match the drawn one exactly, so an overlap of more than half the true
  // face is asked for.
  EXPECT_GT((face & scene.face).area(), scene.face.area() / 2) << face << scene.face;
  const cv::Point centre = (scene.face.tl() + scene.face.br()) / 2;
  EXPECT_TRUE(masks[0].IsPixelInMask(fpf_point{centre.x, centre.y, 0}, true));
  EXPECT_FALSE(masks[0].IsPixelInMask(fpf_point{30, 30, 0}, true));
  EXPECT_GT(cv::countNonZero(scene.truth(body)), body.area() / 2) << "the body box lies on the suit";
  engine.CheckROInFaceReg(masks, centre.x, centre.y);
  EXPECT_EQ(engine.useFaceFlow(), 1);
  engine.CheckROInFaceReg(masks, 60, 400);
  EXPECT_EQ(engine.useFaceFlow(), 0);

  cv::Mat picture = scene.colour.clone();
  // Every second pixel in both directions is whitened, so the face stays visible under the mask in
  // the written picture.
  for (int y = 0; y < picture.rows; y += 2)
    for (int x = 0; x < picture.cols; x += 2)
      if (masks[0].IsPixelInMask(fpf_point{x, y, 0}, true)) picture.at<cv::Vec3b>(y, x) = cv::Vec3b(255, 255, 255);
  cv::rectangle(picture, face, cv::Scalar(0, 255, 255), 2);
  cv::rectangle(picture, body, cv::Scalar(255, 0, 255), 2);
  const int* chest = human.neckRoi;
  cv::rectangle(picture, cv::Rect(chest[0], chest[1], chest[2], chest[3]), cv::Scalar(0, 255, 0), 2);
  segscene::WritePng("seg_humans_person_856x480", picture);
}

TEST(SegFaceChecks, LengthsAnglesAndDistanceClasses) {
  CFaceUtil util;
  util.SetImageSize(400, 300);
  util.SetFaceFeatureExtractMode(FACE_INFO_EXTRACT_RECT);
  // A level face whose eye distance is the argument. The rest stays fixed, apart from the right
  // mouth corner, which moves along 10 columns inside the right eye.
  auto face = [](int eyeDistance) {
    FACE_INFO_t f = ResetFace();
    f.rect[0] = f.rect[1] = 50;
    f.rect[2] = f.rect[3] = 120;
    f.leftEye = fpf_point{100, 100, 1};
    f.rightEye = fpf_point{100 + eyeDistance, 100, 1};
    f.leftMouth = fpf_point{110, 160, 1};
    f.rightMouth = fpf_point{100 + eyeDistance - 10, 160, 1};
    return f;
  };
  const FACE_INFO_t reference = face(100);
  // The limit is a twentieth of the reference length, 100 / 20 = 5, and reaching it counts as
  // changed. A distance of 96 differs by 4 and does not.
  EXPECT_TRUE(util.CheckEyePairLengthChanged(face(95), reference)) << "5 >= 100 / 20";
  EXPECT_FALSE(util.CheckEyePairLengthChanged(face(96), reference));
  EXPECT_FALSE(util.CheckEyePairPositionChanged(face(100), reference));
  EXPECT_TRUE(util.CheckMouthConfidence(&const_cast<FACE_INFO_t&>(reference)));
  FACE_INFO_t invalid = reference;
  invalid.rect[2] = 0;
  EXPECT_TRUE(util.CheckEyePairLengthChanged(invalid, reference)) << "an invalid face counts as changed";
  // The mode decides what makes a face valid. From here the eyes count, and column 400 is one past
  // the last column of the 400 wide image.
  util.SetFaceFeatureExtractMode(FACE_INFO_EXTRACT_EYE);
  invalid.rightEye.x = 400;
  EXPECT_FALSE(util.ValidFaceInfo(invalid));
  EXPECT_TRUE(util.ValidFaceInfo(reference));

  // 179 and -179 degrees lie within 5 of each other across the turn.
  const fpf_point o{0, 0, 0};
  // The lines point at about 179.03 and -179.03 degrees. Their plain difference of 358 would fail,
  // but taken round the circle they are 1.9 degrees apart.
  EXPECT_TRUE(CFaceUtil::CheckLineParallel(o, fpf_point{-1000, 17, 0}, o, fpf_point{-1000, -17, 0}, 5));
  EXPECT_FALSE(CFaceUtil::CheckLineParallel(o, fpf_point{1000, 0, 0}, o, fpf_point{0, 1000, 0}, 5));

  // A face covering 30 % of a 100 x 100 image: class 2.
  util.SetImageSize(100, 100);
  util.SetFaceFeatureExtractMode(FACE_INFO_EXTRACT_RECT);
  FACE_INFO_t big = ResetFace();
  big.rect[0] = big.rect[1] = 0;
  big.rect[2] = 30;
  big.rect[3] = 100;
  // 30 x 100 = 3000 of the image's 10000 pixels. The return value is the area for this near face
  // but 1 for the 20 percent face below; the class is written into the record.
  EXPECT_EQ(util.FaceDistanceEstimation(&big), 3000);
  EXPECT_EQ(big.distanceClass, 2);
  big.rect[2] = 20;
  EXPECT_EQ(util.FaceDistanceEstimation(&big), 1);
  EXPECT_EQ(big.distanceClass, 1);
}


// A 640 x 480 face in rectangle mode, eyes near the top of its rectangle.
FACE_INFO_t UprightFace() {
  FACE_INFO_t f = ResetFace();
  f.rect[0] = 250, f.rect[1] = 150, f.rect[2] = 100, f.rect[3] = 120;
  f.leftEye = fpf_point{280, 190, 1}, f.rightEye = fpf_point{320, 190, 1};
  return f;
}

TEST(SegFaceUtil, EdgeScoresByTypeAndPosition) {
  // 8 x 6, columns 4 and beyond at 100: a vertical step between columns 3 and 4.
  std::vector<unsigned char> plane(8 * 6, 0);
  // The rows are alike, so a gradient found in this plane is purely horizontal. The turned plane
  // gives a purely vertical one.
  for (int y = 0; y < 6; ++y)
    for (int x = 4; x < 8; ++x) plane[y * 8 + x] = 100;
  std::vector<unsigned char> turned(8 * 6, 0);  // the step between rows 2 and 3
  for (int i = 3 * 8; i < 8 * 6; ++i) turned[i] = 100;
  CFaceUtil util;
  util.SetImageSize(8, 6);
  // At (4, 2) columns 3 and 5 differ by 100. Type 1 with weight 2 gives (1 + 2 + 1) x 100 = 400.
  // Type 2 ignores the weight passed, here 5, and gives 300. Type 3 keeps the full 400 up to 4
  // degrees off the wanted angle and drops to 120 at 5 degrees.
  struct Case {
    const char* what;
    const std::vector<unsigned char>* plane;
    int x, y, type;
    float angle;
    int weight, score;
  } cases[] = {
      {"type 1 weighs the middle neighbours", &plane, 4, 2, 1, 0, 2, 400},
      {"type 2 weighs them by 1", &plane, 4, 2, 2, 0, 5, 300},
      {"type 3 along the wanted angle", &plane, 4, 2, 3, 4, 2, 400},
      {"type 3 five degrees off", &plane, 4, 2, 3, 5, 2, 120},
      {"type 3 without a horizontal gradient takes 0 degrees", &turned, 4, 3, 3, 0, 2, 400},
      {"unknown type", &plane, 4, 2, 7, 0, 2, 0},
      {"x = 0", &plane, 0, 2, 1, 0, 2, 0},
      {"last column", &plane, 7, 2, 1, 0, 2, 0},
      {"first row", &plane, 4, 0, 1, 0, 2, 0},
  };
  for (const Case& c : cases) {
    float gx = -1, gy = -1;
    EXPECT_EQ(util.GetEdgeScore(c.plane->data(), c.x, c.y, c.type, c.angle, &gx, &gy, c.weight), c.score) << c.what;
  }
  // Started at -1 so that the expected zeros show a real write, also when the pixel lies on the
  // image's border and has no gradient.
  float gx = -1, gy = -1;
  util.GetEdgeScore(turned.data(), 4, 3, 1, 0, &gx, &gy, 2);
  EXPECT_EQ(std::make_pair(gx, gy), std::make_pair(0.0f, 400.0f));
  util.GetEdgeScore(plane.data(), 0, 0, 1, 0, &gx, &gy, 2);
  EXPECT_EQ(std::make_pair(gx, gy), std::make_pair(0.0f, 0.0f)) << "outside the inner rectangle";
  EXPECT_EQ(util.GetEdgeScore(nullptr, 4, 2, 1, 0, nullptr, nullptr, 2), 0);

  // Around (4, 2) columns 3 and 4 see the step (400 each), column 5 none.
  const fpf_rect area{2, 1, 4, 4};
  // The 3 x 3 pixels around the point are summed. In each of the three rows, columns 3 and 4 give
  // 400 and column 5 gives 0, so the total is 3 x 800 = 2400.
  EXPECT_EQ(util.GetPointEdgeScore(plane.data(), fpf_point{4, 2, 0}, area, 0, 1), 3 * 800);
  EXPECT_EQ(util.GetPointEdgeScore(plane.data(), fpf_point{6, 2, 0}, area, 0, 1), 0) << "outside the area";
  // At (1, 1) only the four neighbours inside the inner rectangle count.
  EXPECT_EQ(util.GetPointEdgeScore(turned.data(), fpf_point{1, 1, 0}, fpf_rect{0, 0, 8, 6}, 0, 2), 2 * 300);
}

TEST(SegFaceUtil, BlockDifferenceSkinAndSmallHelpers) {
  CFaceUtil util;
  util.SetImageSize(20, 20);
  const std::vector<unsigned char> zeros(400, 0), ones(400, 1);
  // The block reaches 7 pixels to each side: 15 x 15 = 225 pixels that differ by 1. At a corner 8
  // x 8 = 64 remain.
  EXPECT_EQ(util.GetBlockDifference(zeros.data(), ones.data(), fpf_point{10, 10, 0}), 225);
  EXPECT_EQ(util.GetBlockDifference(zeros.data(), ones.data(), fpf_point{0, 0, 0}), 64) << "clipped at the corner";
  EXPECT_EQ(util.GetBlockDifference(zeros.data(), ones.data(), fpf_point{19, 19, 0}), 64);
  // A missing plane gives the largest int, so it can never pass for a good match.
  EXPECT_EQ(util.GetBlockDifference(zeros.data(), nullptr, fpf_point{10, 10, 0}), 0x7FFFFFFF);

  // An 8 x 4 frame: 32 luma bytes of 100, then two rows of four chroma pairs.
  util.SetImageSize(8, 4);
  // The first chroma byte must lie in 133 to 173 and the second in 77 to 127. A luma reference of
  // 0 switches the luma test off; otherwise the luma, 100 here, must be less than 15 away: 114 and
  // 86 pass, 115 and 85 do not.
  struct Skin {
    int first, second, lumaRef;
    bool skin;
  } skins[] = {
      {133, 77, 0, true},  {132, 77, 0, false}, {173, 127, 0, true}, {174, 127, 0, false},
      {150, 76, 0, false}, {150, 128, 0, false},  // 128 read as signed is negative
      {150, 100, 114, true}, {150, 100, 86, true}, {150, 100, 115, false}, {150, 100, 85, false},
  };
  for (const Skin& s : skins) {
    std::vector<unsigned char> frame(48, 100);
    // The point is in half-size coordinates: 32 luma bytes, one chroma row of 8 bytes, then one
    // pair of 2 bytes lead to pair (1, 1).
    frame[32 + 8 + 2] = static_cast<unsigned char>(s.first);  // pair (1, 1)
    frame[32 + 8 + 3] = static_cast<unsigned char>(s.second);
    EXPECT_EQ(util.SkinPixel(frame.data(), fpf_point{1, 1, 0}, s.lumaRef), s.skin)
        << s.first << "," << s.second << " luma reference " << s.lumaRef;
  }
  std::vector<unsigned char> frame(48, 150);
  for (int i = 33; i < 48; i += 2) frame[i] = 100;
  EXPECT_TRUE(util.SkinPixel(frame.data(), fpf_point{3, 1, 0}, 0));
  EXPECT_FALSE(util.SkinPixel(frame.data(), fpf_point{4, 1, 0}, 0)) << "outside the half-size rectangle";
  EXPECT_FALSE(util.SkinPixel(frame.data(), fpf_point{1, 2, 0}, 0));
  EXPECT_FALSE(util.SkinPixel(nullptr, fpf_point{1, 1, 0}, 0));

  // The window of ±3 around (10, 10) is [7, 13) on 100 x 100, its upper bound
  // never past the last column or row.
  util.SetImageSize(100, 100);
  const fpf_point before{10, 10, 0};
  EXPECT_FALSE(util.CheckPointPositionChanged(fpf_point{7, 12, 0}, before, 3));
  EXPECT_TRUE(util.CheckPointPositionChanged(fpf_point{6, 10, 0}, before, 3));
  EXPECT_TRUE(util.CheckPointPositionChanged(fpf_point{13, 10, 0}, before, 3));
  // 98 + 3 = 101 is cut to 99, and the upper bound is exclusive, so a point in the last column
  // counts as moved however near it was before.
  EXPECT_TRUE(util.CheckPointPositionChanged(fpf_point{99, 50, 0}, fpf_point{98, 50, 0}, 3));
  EXPECT_FALSE(util.CheckPointPositionChanged(fpf_point{98, 50, 0}, fpf_point{98, 50, 0}, 3));

  // At most four digits are read from the given offset, fewer if the text ends first. Without a
  // digit, at the end of the text or for a null pointer the result is 0.
  EXPECT_EQ(CFaceUtil::GetIntFromString("20161231", 4), 1231);
  EXPECT_EQ(CFaceUtil::GetIntFromString("20161231", 6), 31);
  EXPECT_EQ(CFaceUtil::GetIntFromString("12345678", 0), 1234);
  EXPECT_EQ(CFaceUtil::GetIntFromString("ab", 0), 0);
  EXPECT_EQ(CFaceUtil::GetIntFromString("12", 2), 0);
  EXPECT_EQ(CFaceUtil::GetIntFromString(nullptr, 0), 0);
}

TEST(SegFaceUtil, PointsAtADistanceAndOnThePhiltrumLine) {
  fpf_point a, b;
  CFaceUtil::GetPointsWithDistance(fpf_point{10, 10, 0}, true, 0, 5, &a, &b);
  EXPECT_EQ(std::make_pair(a.y, b.y), std::make_pair(15, 5));
  CFaceUtil::GetPointsWithDistance(fpf_point{10, 10, 0}, false, 0.7854f, 10, &a, &b);  // offset 7.07 truncated
  EXPECT_EQ(std::make_pair(a.x, a.y), std::make_pair(17, 17));
  // The offset is cut to 7 before it is subtracted: 10 - 7 = 3. Cutting the difference 2.93
  // instead would give 2 and make the two points uneven.
  EXPECT_EQ(std::make_pair(b.x, b.y), std::make_pair(3, 3));

  CFaceUtil util;
  util.SetImageSize(640, 480);
  util.SetFaceFeatureExtractMode(FACE_INFO_EXTRACT_RECT);
  FACE_INFO_t upright = UprightFace();
  FACE_INFO_t upsideDown = UprightFace();
  // The left eye now lies 14 pixels from the rectangle's bottom-right corner (350, 270), which is
  // what marks the face as turned over and reverses the vertical choice.
  upsideDown.leftEye = fpf_point{340, 260, 1};
  FACE_INFO_t invalid = UprightFace();
  invalid.rect[2] = 0;
  struct Case {
    const char* what;
    FACE_INFO_t* face;
    int form, length;
    float sign, angle;
    bool vertical;
    int baseX, baseY, x, y;
  } cases[] = {
      {"along the angle, negative sign", &upright, 1, 10, -1, 0, false, 300, 200, 310, 200},
      {"along the angle, positive sign", &upright, 1, 10, 1, 0, false, 300, 200, 290, 200},
      {"form 2 takes the other one", &upright, 2, 10, 1, 0, false, 300, 200, 310, 200},
      {"clamped to the last column and row", &upright, 1, 10, -1, 0.7854f, false, 635, 475, 639, 479},
      {"at least 1", &upright, 1, 10, 1, 0.7854f, false, 3, 3, 1, 1},
      {"a length far past the image saturates", &upright, 1, 2000000000, -1, 0, false, 300, 200, 639, 200},
      {"vertical: nearer the bottom-right corner", &upright, 1, 20, 0, 0, true, 300, 250, 300, 270},
      {"vertical, form 2", &upright, 2, 20, 0, 0, true, 300, 250, 300, 230},
      {"vertical, face upside down", &upsideDown, 1, 20, 0, 0, true, 300, 250, 300, 230},
      {"vertical, kept above the last row", &upright, 2, 20, 0, 0, true, 300, 470, 300, 479},
      {"invalid face", &invalid, 1, 10, 1, 0, false, 300, 200, -1, -1},
  };
  // For the vertical rows the two candidates are compared with the rectangle's corner at y = 270.
  // From 250 they are 270 and 230: form 1 takes the nearer, 270, and form 2 the farther, 230. From
  // 470 they are 490 and 450, so form 2 takes 490, which is then held to 479.
  for (const Case& c : cases) {
    const fpf_point p = util.GetPtOnPhiltrumLine(c.face, c.form, c.length, c.sign, c.angle, c.vertical,
                                                 fpf_point{c.baseX, c.baseY, 0});
    EXPECT_EQ(std::make_pair(p.x, p.y), std::make_pair(c.x, c.y)) << c.what;
  }
  // The candidates are 0 and -4000000000. Form 2 takes the farther one, which no int can hold. The
  // vertical case limits y at the last row only, so INT_MIN comes back rather than a row of the
  // image.
  const fpf_point far = util.GetPtOnPhiltrumLine(&upright, 2, 2000000000, 0, 0, true, fpf_point{300, -2000000000, 0});
  EXPECT_EQ(far.y, INT_MIN) << "saturates instead of wrapping";
}

// Opens the switch for the landmark marks, which is off after construction and has no public
// setter in use here.
class DrawingFaceUtil : public CFaceUtil {
 public:
  void DrawControlPoints(bool on) { m_drawControlPoints = on; }
};

TEST(SegFaceUtil, DebugDrawingStaysInTheImage) {
  DrawingFaceUtil util;
  util.SetImageSize(64, 48);
  cv::Mat plane(48, 64, CV_8UC1, cv::Scalar(0));
  auto at = [&](int x, int y) { return static_cast<int>(plane.at<uchar>(y, x)); };

  util.DrawRect(plane.data, fpf_rect{10, 10, 20, 10});
  // Lines are centred on the edges: 10 covers 9 to 11, and the far edges 30 and 20 cover 29 to 31
  // and 19 to 21. Unlike the detector's rectangle, the corners are filled.
  EXPECT_EQ(at(9, 9), 255);
  EXPECT_EQ(at(31, 21), 255) << "three pixels thick, corners closed";
  EXPECT_EQ(at(32, 21), 0);
  EXPECT_EQ(at(15, 11), 255);
  EXPECT_EQ(at(15, 12), 0) << "only the outline";
  const int drawn = cv::countNonZero(plane);
  // One rectangle per image side: column 0, row 0, a right edge at 40 + 23 = 63 and a bottom edge
  // at 30 + 17 = 47, the last column and row.
  for (const fpf_rect& refused : {fpf_rect{0, 10, 5, 5}, fpf_rect{10, 0, 5, 5}, fpf_rect{40, 10, 23, 5},
                                  fpf_rect{10, 30, 5, 17}})
    util.DrawRect(plane.data, refused);
  EXPECT_EQ(cv::countNonZero(plane), drawn) << "rectangles touching the image edge are not drawn";

  plane = cv::Scalar(0);
  util.DrawPoint(plane.data, fpf_point{63, 47, 0});
  EXPECT_EQ(at(62, 46), 255) << "a point at the corner keeps its square inside the image";
  EXPECT_EQ(at(59, 43), 0);
  util.DrawPoint(plane.data, fpf_point{64, 10, 0});
  util.DrawX(plane.data, fpf_point{-1, 10, 0});
  util.DrawX(plane.data, fpf_point{0, 0, 0});
  EXPECT_EQ(at(3, 3), 255);
  EXPECT_EQ(at(0, 1), 0);

  FACE_INFO_t face = ResetFace();
  face.leftEye = fpf_point{20, 20, 1}, face.rightEye = fpf_point{40, 20, 1};
  face.leftMouth = fpf_point{24, 36, 1}, face.rightMouth = fpf_point{36, 36, 1};
  face.landmarkForm = 2;
  // Wiped so that the marks of the calls above cannot be taken for landmark marks.
  plane = cv::Scalar(0);
  util.ShowControlPoints(plane.data, &face);
  EXPECT_EQ(cv::countNonZero(plane), 0) << "the switch is off after construction";
  util.DrawControlPoints(true);
  util.ShowControlPoints(plane.data, &face);
  // The fifth point is the middle of the eyes, ((20 + 40) / 2, 20). A mark shows 3 columns beside
  // its landmark and leaves the landmark's own pixel free.
  for (const fpf_point& p : {face.leftEye, face.rightEye, face.leftMouth, face.rightMouth, fpf_point{30, 20, 0}}) {
    EXPECT_EQ(at(p.x - 3, p.y), 255) << p.x << "," << p.y;
    EXPECT_EQ(at(p.x, p.y), 0) << p.x << "," << p.y;
  }
  face.landmarkForm = 1;
  cv::Mat without(48, 64, CV_8UC1, cv::Scalar(0));
  util.ShowControlPoints(without.data, &face);
  // Column 27 is 3 left of the midpoint's column 30, where the form 2 drawing above had its mark,
  // and the eyes' own marks do not reach it.
  EXPECT_EQ(without.at<uchar>(20, 27), 0) << "the eye midpoint only with landmark form 2";

  bool map[64 * 48] = {};
  // Entry 5 is pixel (5, 0) and the other is the very last pixel, so a wrong row stride or an
  // early end would lose one. The call with a null map must add nothing to the two.
  map[5] = map[64 * 47 + 63] = true;
  cv::Mat big(48, 64, CV_8UC1, cv::Scalar(0));
  util.ShowDebugBigFace(big.data, map);
  util.ShowDebugBigFace(big.data, nullptr);
  EXPECT_EQ(cv::countNonZero(big), 2);

  // For a person to look at: the marks on a face-sized plane.
  cv::Mat picture(48, 64, CV_8UC1, cv::Scalar(40));
  util.DrawRect(picture.data, fpf_rect{12, 10, 38, 32});
  util.ShowControlPoints(picture.data, &face);
  util.DrawX(picture.data, fpf_point{30, 28, 0});
  cv::Mat large;
  // Enlarged six times without smoothing, so single pixels of the marks can still be told apart.
  cv::resize(picture, large, cv::Size(), 6, 6, cv::INTER_NEAREST);
  segscene::WritePng("seg_face_util_drawing", large);
}

}  // namespace
