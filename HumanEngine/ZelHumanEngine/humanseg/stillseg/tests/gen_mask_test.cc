/*
 * Checks how GenMask reshapes a person mask around a face: the head follows the facial contour,
 * and the body is moved up when the face fills much of the frame width. SyntheticFace places
 * landmarks and Template draws a matching body; GenMaskOn runs the segmenter and returns the new
 * mask, the untouched template and the shift. The last test takes its landmarks from the face
 * detector on a real photo instead.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "face/detector/FaceDetector.h"
#include "face/records/LandmarkRoles.h"
#include "face/util/CFaceUtil.h"
#include "humanseg/stillseg/CStillHumanSegment.h"

using namespace landmark;

namespace {

// A frontal face of width s centred at (cx, cy), landmarks in their roles.
FACE_INFO_t SyntheticFace(int cx, int cy, int s) {
  FACE_INFO_t f;
  CFaceUtil::InitFaceInfo(&f);
  // Offsets are fractions of the face width, cut towards zero: with s = 100 the chin at 0.5 lies
  // 50 rows below cy.
  auto set = [&](int n, double dx, double dy) {
    f.landmarks[n].x = cx + static_cast<int>(dx * s);
    f.landmarks[n].y = cy + static_cast<int>(dy * s);
  };
  set(kLeftEye, -0.2, -0.15);
  set(kRightEye, 0.2, -0.15);
  set(kNoseRoot, 0, -0.3);
  set(kLeftBrowTop, -0.2, -0.3);
  set(kRightBrowTop, 0.2, -0.3);
  set(kLeftBrowOuter, -0.35, -0.27);
  set(kRightBrowOuter, 0.35, -0.27);
  set(kLeftFaceSide, -0.5, -0.15);
  set(kRightFaceSide, 0.5, -0.15);
  set(kLeftCheek, -0.45, 0.1);
  set(kRightCheek, 0.45, 0.1);
  set(kLeftJaw, -0.32, 0.35);
  set(kRightJaw, 0.32, 0.35);
  set(kChin, 0, 0.5);
  set(kHeadTop, 0, -0.75);
  f.faceRect = {cx - s / 2, cy - s / 2, s, s, 0.0f};
  return f;
}

// The template: shoulders from `top` down, 2.4 face widths wide, and a neck.
std::vector<unsigned char> Template(int w, int h, int cx, int top, int s) {
  cv::Mat m = cv::Mat::zeros(h, w, CV_8UC1);
  // OpenCV clips the drawing to the image, so a body centred near the edge may reach past it.
  cv::rectangle(m, cv::Point(cx - static_cast<int>(1.2 * s), top), cv::Point(cx + static_cast<int>(1.2 * s), h - 1),
                cv::Scalar(255), cv::FILLED);
  cv::rectangle(m, cv::Point(cx - s / 4, top - s / 4), cv::Point(cx + s / 4, top), cv::Scalar(255), cv::FILLED);
  return std::vector<unsigned char>(m.data, m.data + m.total());
}

struct MaskRun {
  std::vector<unsigned char> mask;
  std::vector<unsigned char> backup;
  int shift;
};

MaskRun GenMaskOn(int w, int h, FACE_INFO_t face, int bodyTop) {
  // Points at the by-value parameter, which lives until this function returns.
  face_frame_metadata_t faces{1, &face, 0};
  CStillHumanSegment seg(w, h);
  MaskRun r;
  r.backup = Template(w, h, face.landmarks[kChin].x, bodyTop, face.faceRect.width);
  // GenMask edits its buffer in place, so the template is copied first for the row comparisons.
  r.mask = r.backup;
  seg.GenMask(nullptr, w, h, &faces, r.mask.data());
  // Read after GenMask, since the shift depends on the face just handled.
  r.shift = seg.GetShoulderShift();
  return r;
}

TEST(GenMask, SmallFaceFollowsTheContourAndKeepsTheBodyInPlace) {
  const int w = 400, h = 300, cx = 200, cy = 120, s = 100;  // 100 / 300 = 0.33: no shift
  FACE_INFO_t face = SyntheticFace(cx, cy, s);
  MaskRun r = GenMaskOn(w, h, face, cy + 60);
  EXPECT_EQ(0, r.shift);
  auto at = [&](int x, int y) { return r.mask[y * w + x]; };
  EXPECT_EQ(255, at(cx, cy - 50)) << "forehead inside the head ellipse";
  EXPECT_EQ(0, at(cx, cy - 80)) << "above the head top";
  EXPECT_EQ(0, at(cx - 80, cy - 15)) << "beside the face at eye height";
  EXPECT_EQ(255, at(cx, cy + 47)) << "above the chin";
  EXPECT_EQ(255, at(cx - 30, cy + 15)) << "between the cheeks";
  EXPECT_EQ(0, at(cx - 45, cy + 40)) << "outside the jaw";
  // From the chin row down, here 120 + 50 = 170, the template must come back unchanged because the
  // shift is 0.
  int y33 = face.landmarks[kChin].y;
  for (int y = y33; y < h; ++y)
    for (int x = 0; x < w; ++x) ASSERT_EQ(r.backup[y * w + x], at(x, y)) << x << "," << y;
  for (unsigned char v : r.mask) ASSERT_TRUE(v == 0 || v == 255);
}

TEST(GenMask, LargeFacesLowerTheShoulders) {
  const int w = 1088, h = 1920;
  struct Case {
    int s;
    int cy;
    int wantShift;
  } cases[] = {
      {490, 700, 76},  // 490 / 1088 = 0.450368: (int)(1088 x 0.100368 x 0.7)
      {381, 700, 0},   // 0.350184: 0.14 truncates to 0
      {490, 1900 - 245, 19},  // y33 = 1900: the shift is cut to H - 1 - y33
  };
  for (const Case& c : cases) {
    FACE_INFO_t face = SyntheticFace(w / 2, c.cy, c.s);
    int y33 = face.landmarks[kChin].y;
    // The bound keeps at least 30 body rows in the frame: for the chin at row 1900 the body starts
    // at 1890 instead of 1940.
    MaskRun r = GenMaskOn(w, h, face, std::min(y33 + 40, h - 30));
    EXPECT_EQ(c.wantShift, r.shift) << c.s;
    // The body moved up by the shift; the last rows repeat the row above them.
    for (int y = y33; y < h - r.shift; ++y) {
      // With a shift of 76 and the chin at row 945, row 945 of the result must hold template row
      // 1021.
      ASSERT_EQ(0, memcmp(&r.mask[y * w], &r.backup[(y + r.shift) * w], w)) << "row " << y;
    }
    // Moving the body up leaves no source for the last rows: with a shift of 76, rows 1844 to 1919
    // repeat row 1843. A shift of 0 skips this loop.
    for (int y = h - r.shift; y < h; ++y) {
      ASSERT_EQ(0, memcmp(&r.mask[y * w], &r.mask[(h - r.shift - 1) * w], w)) << "row " << y;
    }
  }
}

TEST(GenMask, FacesAtTheEdgeStayInsideTheFrame) {
  const int w = 320, h = 240;
  // A face 120 wide centred at 10 or 310 has landmarks at x = -50 or 370, outside the 320 columns.
  for (int cx : {10, 310}) {
    FACE_INFO_t face = SyntheticFace(cx, 60, 120);
    MaskRun r = GenMaskOn(w, h, face, 140);
    ASSERT_EQ(static_cast<size_t>(w * h), r.mask.size());
    for (unsigned char v : r.mask) ASSERT_TRUE(v == 0 || v == 255);
  }
  // Without a face the mask is left as it is.
  std::vector<unsigned char> mask(w * h, 17);
  // The fill value 17 is neither 0 nor 255, so any rewriting of the mask would show.
  CStillHumanSegment seg(w, h);
  face_frame_metadata_t none{0, nullptr, 0};
  seg.GenMask(nullptr, w, h, &none, mask.data());
  EXPECT_EQ(std::vector<unsigned char>(w * h, 17), mask);
}

TEST(GenMask, ShapesTheAstronautFromTheDetectedContour) {
  const char* root = std::getenv("HANDSET_SOURCE_DIR");
  cv::Mat grey = cv::imread(std::string(root ? root : ".") + "/HumanEngine/testdata/astronaut_front_640x480.jpg",
                            cv::IMREAD_GRAYSCALE);
  ASSERT_FALSE(grey.empty());
  std::vector<camera_face_t> camera(10);
  // The metadata only points at the ten slots of the vector, which must outlive the detector call
  // and the reads below.
  camera_frame_metadata meta{0, 0, camera.data()};
  FaceDetector detector;
  detector.faceDetection(grey.data, grey.cols, grey.rows, &meta);
  ASSERT_EQ(1, meta.number_of_faces);
  const camera_face_t& c = camera[0];
  FACE_INFO_t face;
  CFaceUtil::InitFaceInfo(&face);
  // The camera rectangle holds two corners while faceRect wants a width and height, hence the
  // differences.
  face.faceRect = {c.rect[0], c.rect[1], c.rect[2] - c.rect[0], c.rect[3] - c.rect[1], 0.0f};
  for (int n = 0; n < kDetectorCount; ++n) {
    face.landmarks[n].x = c.landmarks[n][0];
    face.landmarks[n].y = c.landmarks[n][1];
  }
  // The head top is set from the rectangle: centred, and a third of the face height above its
  // upper edge.
  face.landmarks[kHeadTop].x = (c.rect[0] + c.rect[2]) / 2;
  face.landmarks[kHeadTop].y = c.rect[1] - face.faceRect.height / 3;

  MaskRun r = GenMaskOn(grey.cols, grey.rows, face, face.landmarks[kChin].y + 30);
  auto at = [&](int n) { return r.mask[face.landmarks[n].y * grey.cols + face.landmarks[n].x]; };
  for (int n : {kLeftEye, kRightEye, kFaceCentre, kNoseBottom, kUpperLip, kLeftCheek, kRightCheek}) {
    EXPECT_EQ(255, at(n)) << "landmark " << n;
  }
  // Three rows above the head top must be background, as must the image corner and a point 40
  // pixels outside the left side of the face.
  EXPECT_EQ(0, r.mask[(face.landmarks[kHeadTop].y - 3) * grey.cols + face.landmarks[kHeadTop].x]);
  EXPECT_EQ(0, r.mask[5 * grey.cols + 5]);
  EXPECT_EQ(0, r.mask[(face.landmarks[kLeftEye].y) * grey.cols + face.landmarks[kLeftFaceSide].x - 40]);
}

}  // namespace
