#include "humanseg/persptrans/CPerspTransHumanMask.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <algorithm>
#include <limits>
#include <vector>

#include <cutils/properties.h>
#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <platform/root_testing.h>

#include "face/records/LandmarkRoles.h"
#include "face/util/CFaceUtil.h"

using namespace landmark;

namespace {

constexpr int kW = 320, kH = 240;

FACE_INFO_t Face(int cx, int cy, int s) {
  FACE_INFO_t f;
  CFaceUtil::InitFaceInfo(&f);
  auto set = [&](int n, double dx, double dy) {
    f.landmarks[n].x = cx + static_cast<int>(dx * s);
    f.landmarks[n].y = cy + static_cast<int>(dy * s);
  };
  set(kFaceCentre, 0, -0.05);
  set(kChin, 0, 0.5);
  set(kLeftCheek, -0.45, 0.1);
  set(kRightCheek, 0.45, 0.1);
  set(kLeftNoseLower, -0.1, 0.05);
  set(kRightNoseLower, 0.1, 0.05);
  f.faceRect = {cx - s / 2, cy - s / 2, s, s, 0.0f};
  return f;
}

// Head and shoulders reaching the bottom edge, with a soft rim.
cv::Mat TemplateMask(int cx, int cy, int s) {
  cv::Mat m = cv::Mat::zeros(kH, kW, CV_8UC1);
  cv::ellipse(m, cv::Point(cx, cy), cv::Size(s / 2, s * 3 / 4), 0, 0, 360, cv::Scalar(255), cv::FILLED);
  cv::rectangle(m, cv::Point(cx - s, cy + s * 3 / 4), cv::Point(cx + s, kH - 1), cv::Scalar(255), cv::FILLED);
  cv::Mat soft;
  cv::GaussianBlur(m, soft, cv::Size(5, 5), 0);
  return soft;
}

struct Scene {
  std::vector<FACE_INFO_t> faces;
  face_frame_metadata_t meta;
  cv::Mat mask;
  cv::Mat front = cv::Mat(kH, kW, CV_8UC3, cv::Scalar(90, 140, 200));
  IplImage frontImage;
  explicit Scene(FACE_INFO_t face) : faces{face}, meta{1, nullptr, 0} {
    meta.faces = faces.data();
    mask = TemplateMask(face.landmarks[kFaceCentre].x, face.landmarks[kFaceCentre].y, face.faceRect.width);
    frontImage = cvIplImage(front);
  }
};

TEST(PerspTrans, MatrixAndRotation) {
  unsigned char mask[4] = {};
  CPerspTransHumanMask ptm(2, 2, mask, nullptr, nullptr, 1, 2, 3);
  EXPECT_EQ(0, ptm.GetRotateInfo());
  EXPECT_FLOAT_EQ(0, ptm.perspPara().fAngleX);
  EXPECT_FLOAT_EQ(0, ptm.perspPara().fAngleZ);
  t_perspectpara para = ptm.perspPara();
  t_affinematrix m;
  ASSERT_EQ(0, ptm.GenAffineMatrix(&para, &m));
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(identity[i], m.m[i], 1e-6) << i;
  EXPECT_FLOAT_EQ(1.0f / 2000, m.m[14]);
  EXPECT_FLOAT_EQ(1, m.m[15]);
  para.fAngleZ = 90;
  ASSERT_EQ(0, ptm.GenAffineMatrix(&para, &m));
  EXPECT_NEAR(-1, m.m[1], 1e-6);  // cos ay sin az with az = -90 degrees
  para.fFocal = 0;
  EXPECT_EQ(2, ptm.GenAffineMatrix(&para, &m));
  EXPECT_EQ(2, ptm.GenAffineMatrix(nullptr, &m));
}

TEST(PerspTrans, MissingInputsAndBadFaces) {
  Scene ok(Face(160, 90, 80));
  {
    CPerspTransHumanMask ptm(0, kH, ok.mask.data, &ok.frontImage, &ok.meta, 10, 0, 0);
    EXPECT_EQ(4, ptm.ExecuteMaskTrans());
    EXPECT_EQ(4, ptm.status());
  }
  {
    CPerspTransHumanMask ptm(kW, kH, ok.mask.data, nullptr, &ok.meta, 10, 0, 0);
    EXPECT_EQ(4, ptm.ExecuteMaskTrans());
  }
  {
    face_frame_metadata_t none{0, nullptr, 0};
    CPerspTransHumanMask ptm(kW, kH, ok.mask.data, &ok.frontImage, &none, 10, 0, 0);
    EXPECT_EQ(6, ptm.ExecuteMaskTrans());
  }
  {
    Scene bad(Face(160, 90, 80));
    bad.faces[0].landmarks[kLeftCheek].x = kW + 1;
    CPerspTransHumanMask ptm(kW, kH, bad.mask.data, &bad.frontImage, &bad.meta, 10, 0, 0);
    EXPECT_EQ(6, ptm.ExecuteMaskTrans());
  }
  {
    Scene same(Face(160, 90, 80));
    same.faces[0].landmarks[kLeftCheek] = same.faces[0].landmarks[kFaceCentre];
    CPerspTransHumanMask ptm(kW, kH, same.mask.data, &same.frontImage, &same.meta, 10, 0, 0);
    EXPECT_EQ(8, ptm.ExecuteMaskTrans());
  }
  {
    // No body on the last-but-one row: nothing to measure.
    Scene floating(Face(160, 90, 80));
    floating.mask.rowRange(kH - 3, kH).setTo(0);
    CPerspTransHumanMask ptm(kW, kH, floating.mask.data, &floating.frontImage, &floating.meta, 10, 0, 0);
    EXPECT_EQ(8, ptm.ExecuteMaskTrans());
  }
}

TEST(PerspTrans, FrontalFaceWithoutExtentKeepsTheBodyAndFillsIt) {
  Scene s(Face(160, 90, 80));
  // A lower nose side outside the photo makes the extent search give up.
  s.faces[0].landmarks[kLeftNoseLower].x = kW + 5;
  CPerspTransHumanMask ptm(kW, kH, s.mask.data, &s.frontImage, &s.meta, 10, 0, 0);
  ASSERT_EQ(0, ptm.ExecuteMaskTrans());
  EXPECT_EQ(1, ptm.extenCode());
  EXPECT_FALSE(ptm.extenBound());
  cv::Mat out(kH, kW, CV_8UC1);
  ASSERT_EQ(0, ptm.GetDstMask(out.data));
  EXPECT_EQ(0, cv::countNonZero((out != 0) & (out != 255)));
  // The face and the body below it are person; the corners above are not.
  EXPECT_EQ(255, out.at<uchar>(90, 160));
  EXPECT_EQ(255, out.at<uchar>(200, 160));
  EXPECT_EQ(255, out.at<uchar>(kH - 1, 100));
  EXPECT_EQ(0, out.at<uchar>(5, 5));
  EXPECT_EQ(0, out.at<uchar>(5, kW - 6));
  // Rows are solid between their outermost person pixels.
  for (int y = 0; y < kH; ++y) {
    const uchar* row = out.ptr<uchar>(y);
    int l = -1, r = -1;
    for (int x = 0; x < kW; ++x)
      if (row[x]) (l < 0 ? l = x : 0), r = x;
    for (int x = l; l >= 0 && x <= r; ++x) ASSERT_EQ(255, row[x]) << x << "," << y;
  }
}

TEST(PerspTrans, UsesTheSelectedFace) {
  Scene s(Face(160, 90, 80));
  s.faces[0].landmarks[kLeftNoseLower].x = kW + 5;
  FACE_INFO_t broken;
  CFaceUtil::InitFaceInfo(&broken);  // every landmark (-1, -1)
  std::vector<FACE_INFO_t> two = {broken, s.faces[0]};
  face_frame_metadata_t meta{2, two.data(), 1};
  CPerspTransHumanMask ptm(kW, kH, s.mask.data, &s.frontImage, &meta, 10, 0, 0);
  EXPECT_EQ(0, ptm.ExecuteMaskTrans());
  EXPECT_EQ(160, ptm.perspPara().nCenterX);
  meta.reserved = 0;
  CPerspTransHumanMask first(kW, kH, s.mask.data, &s.frontImage, &meta, 10, 0, 0);
  EXPECT_EQ(6, first.ExecuteMaskTrans());
}

// What the front photo shows below the face for the body-rectangle decision.
enum class Clothes {
  kUnmeasured,  // the extent search gives up (a lower nose side outside the photo)
  kPlain,       // 180 wide under the face, on a light wall
  kWide,        // 320 wide: wider than any body the face allows
  kNarrow,      // 120 wide
  kRightOfFace, // 150 wide, centred 60 right of the face
  kLeftOfFace,  // 150 wide, centred 60 left of the face
  kSpan,        // the columns given
};

// A face of size 80 at column cx whose face centre landmark sits `turn` face
// sizes right of the cheeks' middle (a head turned that way), over `clothes`;
// the template mask stays drawn around the face.
struct TurnedFaceOver : Scene {
  TurnedFaceOver(int cx, double turn, Clothes clothes, int spanLeft = 0, int spanRight = 0)
      : Scene(Face(cx, 90, 80)) {
    faces[0].landmarks[kFaceCentre].x = cx + static_cast<int>(turn * 80);
    if (clothes == Clothes::kUnmeasured) {
      faces[0].landmarks[kLeftNoseLower].x = kW + 5;
      return;
    }
    front.setTo(cv::Scalar(230, 230, 225));
    cv::ellipse(front, cv::Point(cx, 90), cv::Size(38, 55), 0, 0, 360, cv::Scalar(150, 170, 210), cv::FILLED);
    int half = 90, centre = cx;
    if (clothes == Clothes::kWide) half = 160;
    if (clothes == Clothes::kNarrow) half = 60;
    if (clothes == Clothes::kRightOfFace || clothes == Clothes::kLeftOfFace) {
      half = 75;
      centre += clothes == Clothes::kRightOfFace ? 60 : -60;
    }
    if (clothes == Clothes::kSpan) {
      half = (spanRight - spanLeft) / 2;
      centre = spanLeft + half;
    }
    cv::rectangle(front, cv::Point(centre - half, 150), cv::Point(centre + half, kH - 1), cv::Scalar(40, 60, 120),
                  cv::FILLED);
  }
};

// Every branch of the body-rectangle decision, with a face on the left, in
// the centre and on the right of the photo. The template's body spans
// 0..129, 81..239 and 191..319 for the three positions; where the decision
// compresses the side of landmark 36 the new mask's left edge moves in.
TEST(PerspTrans, BodyRectangleDecisionForFacesLeftCentreAndRight) {
  struct Case {
    int cx;
    double turn;
    Clothes clothes;
    int code;
    bool extended;
    int left, right;  // the body on the second-last row of the new mask
    int spanLeft = 0, spanRight = 0;  // the clothes of kSpan
  } cases[] = {
      // Left third.
      {50, 0.0, Clothes::kUnmeasured, 1, false, 0, 130},
      {50, 0.25, Clothes::kUnmeasured, 2, false, 0, 130},
      {50, 0.0, Clothes::kPlain, 0, true, 0, 129},
      {50, 0.0, Clothes::kWide, 4, false, 0, 130},
      {50, 0.25, Clothes::kWide, 8, false, 0, 130},
      {50, 0.25, Clothes::kPlain, 13, false, 0, 130},
      // Centre.
      {160, 0.0, Clothes::kUnmeasured, 1, false, 80, 240},
      {160, 0.0, Clothes::kPlain, 4, false, 80, 240},
      {160, -0.25, Clothes::kPlain, 0, true, 80, 240},
      {160, -0.25, Clothes::kNarrow, 0, true, 92, 239},
      {160, -0.25, Clothes::kLeftOfFace, 7, false, 97, 239},
      {160, 0.25, Clothes::kRightOfFace, 7, false, 80, 240},
      // Right third.
      {270, 0.0, Clothes::kUnmeasured, 1, false, 190, 319},
      {270, -0.25, Clothes::kUnmeasured, 3, false, 215, 319},
      {270, 0.0, Clothes::kPlain, 0, true, 190, 319},
      {270, 0.0, Clothes::kNarrow, 0, true, 202, 319},
      {270, -0.25, Clothes::kWide, 9, false, 215, 319},
      {270, -0.25, Clothes::kPlain, 12, false, 215, 319},
      // Side faces whose template body stays off the frame edge (columns 15..175
      // and 140..300), with the extent reaching past the body on both sides or
      // short of it on the side away from the face.
      {95, -0.25, Clothes::kSpan, 5, false, 32, 174, 5, 205},
      {95, -0.25, Clothes::kSpan, 10, false, 32, 174, 3, 155},
      {220, 0.25, Clothes::kSpan, 6, false, 140, 319, 135, 319},
      {220, 0.25, Clothes::kSpan, 11, false, 140, 300, 160, 319},
  };
  for (const Case& c : cases) {
    TurnedFaceOver s(c.cx, c.turn, c.clothes, c.spanLeft, c.spanRight);
    CPerspTransHumanMask ptm(kW, kH, s.mask.data, &s.frontImage, &s.meta, 10, 0, 0);
    const std::string what = "face at " + std::to_string(c.cx) + " turned " + std::to_string(c.turn) +
                             " clothes " + std::to_string(static_cast<int>(c.clothes));
    ASSERT_EQ(0, ptm.ExecuteMaskTrans()) << what;
    EXPECT_EQ(c.code, ptm.extenCode()) << what;
    EXPECT_EQ(c.extended, ptm.extenBound()) << what;
    cv::Mat out(kH, kW, CV_8UC1);
    ASSERT_EQ(0, ptm.GetDstMask(out.data));
    std::vector<cv::Point> body;
    cv::findNonZero(out.row(kH - 2), body);
    ASSERT_FALSE(body.empty()) << what;
    EXPECT_EQ(c.left, body.front().x) << what;
    EXPECT_EQ(c.right, body.back().x) << what;
    EXPECT_EQ(255, out.at<uchar>(90, c.cx)) << what;
  }
}

TEST(PerspTrans, ExtentSearchOnClothesAgainstAPlainBackground) {
  Scene s(Face(160, 90, 80));
  // Dark clothes from the shoulders down on a light wall.
  s.front.setTo(cv::Scalar(230, 230, 225));
  cv::ellipse(s.front, cv::Point(160, 90), cv::Size(38, 55), 0, 0, 360, cv::Scalar(150, 170, 210), cv::FILLED);
  cv::rectangle(s.front, cv::Point(70, 150), cv::Point(250, kH - 1), cv::Scalar(40, 60, 120), cv::FILLED);
  CPerspTransHumanMask ptm(kW, kH, s.mask.data, &s.frontImage, &s.meta, 10, 0, 0);
  CvRect rect = cvRect(1, 2, 3, 4);
  ASSERT_EQ(0, ptm.ExtenBound(&rect));
  // The clothes span columns 70..250; the boundaries land near their edges,
  // in full-size pixels.
  EXPECT_NEAR(70, rect.x, 12);
  EXPECT_NEAR(250, rect.x + rect.width, 12);
  EXPECT_GT(rect.y, 90);
  EXPECT_LT(rect.y + rect.height, kH);
  // A landmark one past the border is refused.
  s.faces[0].landmarks[kChin].y = kH + 1;
  CPerspTransHumanMask past(kW, kH, s.mask.data, &s.frontImage, &s.meta, 10, 0, 0);
  rect = cvRect(1, 2, 3, 4);
  EXPECT_EQ(8, past.ExtenBound(&rect));
  EXPECT_EQ(4, rect.height);
}

// A body band below a face whose cheeks lie 56 pixels apart, textured
// column by column and mirror-symmetric about the face centre, except that the
// right side is squeezed by `squeeze` (a head turned towards the right shows
// that side of the body narrower). `ramp` picks a sawtooth texture; otherwise
// a dark band 100 pixels wide on a light ground. Fixed noise makes it real.
struct TurnedBody : Scene {
  TurnedBody(bool ramp, double squeeze) : Scene(Face(160, 80, 60)) {
    faces[0].landmarks[kLeftCheek].x = 160 - 28;
    faces[0].landmarks[kRightCheek].x = 160 + 28;
    cv::RNG rng(7);
    std::vector<int> noise(kW);
    for (int& n : noise) n = rng.uniform(0, 40);
    for (int x = 0; x < kW; ++x) {
      // The band is mirrored about the middle between columns 159 and 160.
      double t = x - 159.5;
      int u = static_cast<int>(t < 0 ? -t : t * squeeze);
      int v = (ramp ? 30 + (u * 7) % 200 : (u < 50 ? 60 : 200)) + noise[std::min(u, kW - 1)];
      front.col(x).setTo(cv::Scalar(v, v, v));
    }
  }
};

TEST(PerspTrans, YawIsZeroOnAMirrorSymmetricBodyAndSignedOnATurnedOne) {
  struct Case {
    double squeeze;
    int least, most;
  } cases[] = {
      {1.0, 0, 0},        // mirror-symmetric: not turned
      {1.02, 10, 30},     // a slight turn
      {1.1, 30, 40},      // turned far (the table ends at 40 degrees)
      {1 / 1.1, -40, -20},  // the other way
  };
  for (bool ramp : {true, false}) {
    for (const Case& c : cases) {
      TurnedBody s(ramp, c.squeeze);
      CPerspTransHumanMask ptm(kW, kH, s.mask.data, &s.frontImage, &s.meta, 10, 0, 0);
      float yaw = ptm.EstimateYaw();
      EXPECT_GE(yaw, c.least) << "ramp " << ramp << " squeeze " << c.squeeze;
      EXPECT_LE(yaw, c.most) << "ramp " << ramp << " squeeze " << c.squeeze;
      EXPECT_EQ(0, static_cast<int>(yaw) % 2);
    }
  }
}

TEST(PerspTrans, YawTableAndItsDebugFile) {
  platform::ScopedRoot scopedRoot;
  const std::string root = scopedRoot.path();
  std::filesystem::create_directories(root + "/data/preview");
  TurnedBody s(true, 1.0);
  CPerspTransHumanMask ptm(kW, kH, s.mask.data, &s.frontImage, &s.meta, 10, 0, 0);
  ptm.EstimateYaw();
  EXPECT_FALSE(std::filesystem::exists(root + "/data/preview/similarity.txt"));
  // Width ratios grow with the angle: 1 at 0 degrees.
  EXPECT_FLOAT_EQ(1.0f, ptm.yawRatio()[0]);
  for (int i = 1; i < 21; ++i) EXPECT_GT(ptm.yawRatio()[i], ptm.yawRatio()[i - 1]) << i;

  ASSERT_EQ(0, property_set("persist.debug.camera.similarity", "1"));
  ptm.EstimateYaw();
  ASSERT_EQ(0, property_set("persist.debug.camera.similarity", "0"));
  std::string path = root + "/data/preview/similarity.txt";
  ASSERT_TRUE(std::filesystem::exists(path));
  struct stat st;
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
}

}  // namespace

namespace {

// A face record from a caller at the ends of int, or past the faces' reach
// (16384 from the origin), is no face: the transform answers PTM_NO_FACE
// with the mask as it was; at the reach no number leaves int (UBSan).
TEST(PerspTrans, FaceRecordsBeyondReachAreNoFace) {
  for (int v : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 16385, -16385, 16384, -16384}) {
    SCOPED_TRACE(v);
    Scene s(Face(160, 100, 80));
    s.faces[0].faceRect = {v, v, v, v, 0.f};
    for (fpf_point& p : s.faces[0].landmarks) p = {v, v, 1.f};
    CPerspTransHumanMask ptm(kW, kH, s.mask.data, &s.frontImage, &s.meta, 10, 0, 0);
    EXPECT_EQ(ptm.ExecuteMaskTrans(), CPerspTransHumanMask::PTM_NO_FACE);
    std::vector<unsigned char> out(static_cast<size_t>(kW) * kH);
    ptm.GetDstMask(out.data());
    EXPECT_TRUE(std::equal(out.begin(), out.end(), s.mask.data));
  }
}

}  // namespace
