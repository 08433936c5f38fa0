// Construction of CBoundaryMatting: face record repair, outline tracing and
// control point placement.
#include <android/log.h>
#include <gtest/gtest.h>
#include <platform/log_capture.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "boundary_scene.h"
#include "face/records/LandmarkRoles.h"
#include "humanseg/boundary/CBoundaryMatting.h"

using namespace boundary_test;
using namespace landmark;

namespace {

// A plain grey frame, an empty mask and a face with every landmark unset.
struct Blank {
  // The face rectangle is centred and half the image in size, so its centre is the image centre
  // unless a test replaces it. faces points at this object's own face, so a Blank should be used
  // in place and not copied.
  Blank(int w, int h) : width(w), height(h), frame(h, w, CV_8UC3, cv::Scalar(128, 128, 128)), mask(w * h, 0) {
    std::memset(&face, 0, sizeof face);
    for (fpf_point& p : face.landmarks) p = {-1, -1, 0.f};
    face.faceRect = {w / 4, h / 4, w / 2, h / 2, 0.f};
    faces = {1, &face, 0};
  }
  // Writes through a header on the mask's own bytes; the rectangle has to lie inside the image.
  void Fill(const cv::Rect& r) {
    cv::Mat m(height, width, CV_8UC1, mask.data());
    m(r).setTo(255);
  }
  unsigned char& At(int x, int y) { return mask[static_cast<size_t>(y) * width + x]; }
  int width, height;
  cv::Mat frame;
  std::vector<unsigned char> mask;
  FACE_INFO_t face;
  face_frame_metadata_t faces;
};

// The image header ends with this call while the returned object lives on; the pixels themselves
// stay in b.frame. The constructor gets b's mask and face record directly, so tests can look in b
// for what it changed.
CBoundaryMatting Make(Blank& b) {
  IplImage ipl = AsIpl(b.frame);
  return CBoundaryMatting(b.width, b.height, b.mask.data(), &b.faces, &ipl, 0);
}

bool IsOutline(const std::vector<CvPoint>& outline, int x, int y) {
  for (const CvPoint& p : outline)
    if (p.x == x && p.y == y) return true;
  return false;
}

// Each case leaves out some landmarks and states the repaired positions and the lines derived from
// them. The expected values follow from averages: side rows 40 and 44 give a side line of 42, and
// a lip at 80 with a chin at 119 gives a middle line of 99.
TEST(BoundaryConstruction, RepairsMissingLandmarksInTheCallersRecord) {
  // The number in a field's name identifies the landmark it is copied to in the loop below; the
  // want fields hold the expected record after construction.
  struct Case {
    const char* name;
    fpf_point l11, l22, l33, l38, l39, l2, l7;
    fpf_point want33, want38, want39;
    int chinY, sideY, midY;
  } cases[] = {
      {"chin from the nose bottom", {50, 60, 1}, {52, 80, 1}, {-1, -1, 0}, {20, 40, 1}, {80, 44, 1}, {}, {},
       {50, 119, 0}, {20, 40, 1}, {80, 44, 1}, 119, 42, 99},
      {"right side from the left", {50, 60, 1}, {52, 80, 1}, {50, 100, 1}, {20, 40, 1}, {-1, -1, 0}, {}, {},
       {50, 100, 1}, {20, 40, 1}, {159, 40, 1}, 100, 40, 90},
      {"left side from the right", {50, 60, 1}, {52, 80, 1}, {50, 100, 1}, {-1, -1, 0}, {80, 44, 1}, {}, {},
       {50, 100, 1}, {0, 44, 0}, {80, 44, 1}, 100, 44, 90},
      {"both sides from the eye corners", {50, 60, 1}, {52, 80, 1}, {50, 100, 1}, {-1, -1, 0}, {-1, -1, 0},
       {30, 35, 0.5f}, {70, 37, 0.5f}, {50, 100, 1}, {30, 35, 0.5f}, {70, 37, 0.5f}, 100, 36, 90},
      // Without the nose bottom the chin comes from the lower lip, after the
      // chin line was taken: the chin line stays unset.
      {"chin from the lower lip", {-1, -1, 0}, {52, 80, 1}, {-1, -1, 0}, {20, 40, 1}, {80, 44, 1}, {}, {},
       {52, 119, 0}, {20, 40, 1}, {80, 44, 1}, -1, 42, 99},
  };
  for (const Case& c : cases) {
    Blank b(160, 120);
    b.face.landmarks[kNoseBottom] = c.l11;
    b.face.landmarks[kLowerLip] = c.l22;
    b.face.landmarks[kChin] = c.l33;
    b.face.landmarks[kLeftFaceSide] = c.l38;
    b.face.landmarks[kRightFaceSide] = c.l39;
    b.face.landmarks[kLeftEyeOuter] = c.l2;
    b.face.landmarks[kRightEyeOuter] = c.l7;
    b.face.landmarks[kLeftBrowInner] = {60, 30, 1};
    b.face.landmarks[kRightBrowInner] = {95, 33, 1};
    b.face.landmarks[kHeadTop] = {80, -7, 1};
    // The repair happens in the constructor and is written to the caller's record, so b.face is
    // compared after this line.
    CBoundaryMatting bm = Make(b);
    SCOPED_TRACE(c.name);
    // Compares positions alone. Confidence is checked separately, and just for the left face side,
    // where a position made up from the right side is expected to carry 0.
    auto same = [](const fpf_point& a, const fpf_point& e) { return a.x == e.x && a.y == e.y; };
    EXPECT_TRUE(same(b.face.landmarks[kChin], c.want33)) << b.face.landmarks[kChin].x << "," << b.face.landmarks[kChin].y;
    EXPECT_TRUE(same(b.face.landmarks[kLeftFaceSide], c.want38));
    EXPECT_TRUE(same(b.face.landmarks[kRightFaceSide], c.want39));
    EXPECT_EQ(b.face.landmarks[kLeftFaceSide].confidence, c.want38.confidence);
    EXPECT_EQ(bm.m_chin_y, c.chinY);
    EXPECT_EQ(bm.m_side_line_y, c.sideY);
    EXPECT_EQ(bm.m_mid_line_y, c.midY);
    // The midpoint of the inner brows set above: (60 + 95) / 2 = 77 and (30 + 33) / 2 = 31 in
    // whole numbers.
    EXPECT_EQ(bm.m_ellipse_cx, 77);
    EXPECT_EQ(bm.m_ellipse_cy, 31);
    EXPECT_EQ(b.face.landmarks[kHeadTop].y, 0) << "a head top above the image is set to row 0";
    EXPECT_EQ(bm.m_head_top_y, 0);
  }
}

// Shows that the constructor writes to the caller's mask even if no outline can be traced.
TEST(BoundaryConstruction, LastTwoRowsRepeatTheThirdLast) {
  Blank b(40, 30);
  for (int x = 0; x < 40; ++x) {
    b.At(x, 27) = x % 3 ? 255 : 0;
    // Values that occur nowhere else in the mask, so the comparison can hold only if both rows
    // were overwritten.
    b.At(x, 28) = 7;
    b.At(x, 29) = 9;
  }
  Make(b);
  for (int x = 0; x < 40; ++x) {
    EXPECT_EQ(b.At(x, 28), b.At(x, 27));
    EXPECT_EQ(b.At(x, 29), b.At(x, 27));
  }
}

// The expected values agree with the height divided by 72 and cut to an integer: 1440 gives 20,
// 1920 gives 26.7 and so 26, 640 gives 8.9 and so 8.
TEST(BoundaryConstruction, ControlSpacingFollowsTheHeight) {
  for (auto [h, want] : {std::pair{1440, 20}, {1920, 26}, {640, 8}}) {
    Blank b(64, h);
    // The block reaches left of the face centre at column 32, so an outline to trace exists.
    b.Fill(cv::Rect(10, h / 2, 40, h / 2));
    EXPECT_EQ(Make(b).m_control_spacing, want) << h;
  }
}

// A body touching the side of the image has no real outline there, so its border run must not be
// traced. The island, which does not reach the bottom, shows that border pixels are not dropped in
// general.
TEST(BoundaryConstruction, BorderRunConnectedToTheBottomIsNoOutline) {
  Blank b(60, 50);
  b.face.faceRect = {20, 10, 40, 20, 0.f};  // centre x 40
  b.Fill(cv::Rect(0, 30, 30, 20));  // body in the bottom-left corner
  b.Fill(cv::Rect(0, 10, 3, 6));    // an island on the left border, higher up
  CBoundaryMatting bm = Make(b);
  const unsigned char* edge = bm.m_online_human_mask_edge;
  for (int y = 31; y < 50; ++y) EXPECT_EQ(edge[y * 60 + 0], 0) << "body run on the border, row " << y;
  EXPECT_EQ(edge[30 * 60 + 0], 255) << "its top pixel has an outside neighbour";
  for (int y = 10; y < 16; ++y) EXPECT_EQ(edge[y * 60 + 0], 255) << "island, row " << y;
  // The trace starts at the lowest outline pixel left of the face centre and
  // follows the body's outline.
  ASSERT_FALSE(bm.m_outline_points.empty());
  // The body covers columns 0 to 29 and rows 30 to 49, so its lower right corner is the lowest
  // outline pixel left of column 40.
  EXPECT_EQ(bm.m_outline_points[0].x, 29);
  EXPECT_EQ(bm.m_outline_points[0].y, 49);
  // The trace must not step off the edge mask at any of its points.
  for (const CvPoint& p : bm.m_outline_points) EXPECT_EQ(edge[p.y * 60 + p.x], 255);
}

// Two pillars at columns 20 to 24 and 35 to 39 reach row 0 and join from row 20 down. On the top
// row the edge has to run from the first to the last set pixel, across the gap at 25 to 34 too.
TEST(BoundaryConstruction, HeadOnTheTopBorderSpansTheWholeRow) {
  Blank b(60, 50);
  b.face.faceRect = {10, 0, 40, 20, 0.f};
  cv::Mat m(50, 60, CV_8UC1, b.mask.data());
  cv::rectangle(m, cv::Rect(20, 0, 5, 50), cv::Scalar(255), cv::FILLED);
  cv::rectangle(m, cv::Rect(35, 0, 5, 50), cv::Scalar(255), cv::FILLED);
  cv::rectangle(m, cv::Rect(20, 20, 20, 30), cv::Scalar(255), cv::FILLED);
  CBoundaryMatting bm = Make(b);
  for (int x = 20; x < 40; ++x) EXPECT_EQ(bm.m_online_human_mask_edge[x], 255) << "also outside pixels, x " << x;
  // The columns just outside the span stay clear, which fixes its ends at 20 and 39.
  EXPECT_EQ(bm.m_online_human_mask_edge[19], 0);
  EXPECT_EQ(bm.m_online_human_mask_edge[40], 0);
}

// Tracing starts left of the face centre. With the centre at column 10 and the body beginning at
// column 30 there is no start, so construction gives up, logs it and releases its buffers.
TEST(BoundaryConstruction, NoOutlineLeftOfTheFaceCentreLeavesTheChainEmpty) {
  Blank b(60, 50);
  b.face.faceRect = {0, 0, 20, 20, 0.f};  // centre x 10
  b.Fill(cv::Rect(30, 20, 20, 30));
  // Has to exist before the object is made, since the message comes from the constructor.
  platform::LogCapture log;
  CBoundaryMatting bm = Make(b);
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "ZEL_HumanProcess", "QEV_online NO first edge of human outline, return"));
  EXPECT_TRUE(bm.m_control_points.empty());
  EXPECT_EQ(bm.m_src_img, nullptr) << "the buffers are released";
  IplImage ipl = AsIpl(b.frame);
  EXPECT_EQ(bm.HumanOutlineMatching(&ipl, b.mask.data(), &b.faces), 0) << "the object cannot serve the main road";
  // Taken after construction, so that just the result step is tested for leaving the mask alone.
  const std::vector<unsigned char> before = b.mask;
  bm.Gen_HumanOutlineMatching_ResultMask(b.mask.data());
  EXPECT_EQ(b.mask, before);
}

// Checks each control point against the coarse mask the trace was given, then its distance to the
// point before it and the direction of the whole chain.
TEST(BoundaryConstruction, ControlPointsLieOnTheOutlineAtTheSpacing) {
  Scene s;
  s.Build();
  // The constructor may write to the mask it is given, so it gets a copy and s.coarse stays as the
  // reference.
  std::vector<unsigned char> mask = s.coarse;
  IplImage ipl = AsIpl(s.frame);
  CBoundaryMatting bm(s.width, s.height, mask.data(), &s.faces, &ipl, 0);
  ASSERT_GT(bm.m_control_points.size(), 100u);
  const int w = s.width, h = s.height;
  for (size_t i = 0; i < bm.m_control_points.size(); ++i) {
    const ControlPoint_t& c = bm.m_control_points[i];
    SCOPED_TRACE(i);
    ASSERT_TRUE(s.CoarseAt(c.x, c.y));
    // An inside pixel with an outside 4-neighbour, or on a side border.
    const bool open = c.x == 0 || c.x == w - 1 || !s.CoarseAt(c.x - 1, c.y) || !s.CoarseAt(c.x + 1, c.y) ||
                      (c.y > 0 && !s.CoarseAt(c.x, c.y - 1)) || (c.y < h - 1 && !s.CoarseAt(c.x, c.y + 1));
    EXPECT_TRUE(open);
    EXPECT_TRUE(IsOutline(bm.m_outline_points, c.x, c.y));
    // dx is signed: negative left of the face centre, positive right of it.
    EXPECT_EQ(c.dx, c.x - bm.m_face_cx);
    if (i > 0) {
      const ControlPoint_t& p = bm.m_control_points[i - 1];
      const long d = std::lround(std::hypot(c.x - p.x, c.y - p.y));
      // Positions are whole pixels, so the rounded distance may miss the spacing by one: at this
      // height of 640 the spacing is 8, and 7 to 9 is accepted.
      EXPECT_GE(d, bm.m_control_spacing - 1);
      EXPECT_LE(d, bm.m_control_spacing + 1);
    }
  }
  // The chain runs from the lower left up over the head to the lower right.
  EXPECT_LT(bm.m_control_points.front().x, s.headX);
  EXPECT_GT(bm.m_control_points.back().x, s.headX);
  // Both ends lie below the shoulder row, so the chain covers the shoulders as well as the head.
  EXPECT_GT(bm.m_control_points.front().y, s.shoulderY);
  EXPECT_GT(bm.m_control_points.back().y, s.shoulderY);
}

// A missing face differs from a failed trace: the steps here still return 1 and just have nothing
// to do, whereas the object without an outline start returns 0.
TEST(BoundaryConstruction, WithoutAFaceNothingIsTracedAndTheMaskStays) {
  Scene s;
  s.Build();
  s.faces.number_of_faces = 0;
  std::vector<unsigned char> mask = s.coarse;
  IplImage ipl = AsIpl(s.frame);
  CBoundaryMatting bm(s.width, s.height, mask.data(), &s.faces, &ipl, 0);
  EXPECT_TRUE(bm.m_control_points.empty());
  EXPECT_EQ(bm.HumanOutlineMatching(&ipl, mask.data(), &s.faces), 1);
  EXPECT_EQ(bm.SideHairSegmentation_init(&ipl, mask.data()), 1);
  EXPECT_EQ(bm.SideHairDetection_init(&ipl, mask.data()), 1);
  EXPECT_TRUE(bm.m_side_region_points.empty());
  bm.Gen_HumanOutlineMatching_ResultMask(mask.data());
  // The result step must hand back the coarse mask unchanged if there are no control points.
  EXPECT_EQ(mask, s.coarse);
}

// The helpers no step of the still chain uses: the median bin, the facial
// mask erosion, the do-nothing main road and the border lines forwarder.
TEST(BoundaryHelpers, MedianBinErosionAndBorderLines) {
  Blank b(20, 20);
  CBoundaryMatting bm = Make(b);
  const int hist[4] = {1, 1, 3, 1};
  // The histogram adds up to 6, so half of 100 is out of reach and the search falls through to
  // index 4 - 1 = 3.
  EXPECT_EQ(bm.QuickMedian(hist, 4, 100), 3) << "no bin passes 50: the last";
  // A negative length has no bins to visit, and the same fall-through gives -2 - 1 = -3.
  EXPECT_EQ(bm.QuickMedian(hist, -2, 6), -3);

  // A 7 x 7 block at (5, 5): one erosion leaves 5 x 5, two leave 3 x 3, none copies it.
  std::vector<unsigned char> src(20 * 20, 0), dst(20 * 20, 9);
  for (int y = 5; y < 12; ++y)
    for (int x = 5; x < 12; ++x) src[y * 20 + x] = 255;
  for (int iterations : {0, 1, 2}) {
    bm.GenFacialMask(src.data(), dst.data(), iterations);
    // Each erosion takes one pixel off each side of the block, which leaves 7, 5 and 3 for zero,
    // one and two rounds.
    const int side = 7 - 2 * iterations;
    EXPECT_EQ(std::count(dst.begin(), dst.end(), 255), side * side) << iterations;
    EXPECT_EQ(dst[(5 + iterations) * 20 + 5 + iterations], 255) << iterations;
    // dst began filled with 9, so counting the zeros proves that the background was written too.
    EXPECT_EQ(std::count(dst.begin(), dst.end(), 0), 400 - side * side) << iterations;
  }
  bm.GenFacialMask(nullptr, dst.data(), 1);  // nothing to read: nothing written
  // The 3 x 3 block of the last round, with two erosions, is still there.
  EXPECT_EQ(std::count(dst.begin(), dst.end(), 255), 9);

  std::vector<unsigned char> before = b.mask;
  bm.BundaryMattingMain(b.mask.data(), REGION_List_t{});
  EXPECT_EQ(b.mask, before);

  // Mode 2 (the bottom only): the first and last set pixel of row
  // height - 2 joined by a line of 255.
  cv::Mat image = cv::Mat::zeros(20, 20, CV_8UC1);
  image.at<unsigned char>(18, 3) = 7;
  image.at<unsigned char>(18, 15) = 7;
  IplImage ipl = cvIplImage(image);
  int sides[4][2];
  bm.DrawBorderLines(&ipl, sides, static_cast<ComplementMode>(2));
  EXPECT_EQ(sides[1][0], 3);
  EXPECT_EQ(sides[1][1], 15);
  // Columns 3 to 15 are 13 pixels, colRange leaving out its end. The two marker pixels of value 7
  // must have become 255 as well.
  EXPECT_EQ(cv::countNonZero(image.row(18).colRange(3, 16) == 255), 13);
}

// Covers a null mask, a photo whose size differs from the one given, and a height of 2, too small
// to have a third-last row to repeat. Construction must survive each of them and leave an object
// whose main step reports 0.
TEST(BoundaryConstruction, UnusableInputsBuildNothing) {
  Blank b(40, 30);
  b.Fill(cv::Rect(5, 10, 30, 20));
  IplImage ipl = AsIpl(b.frame);
  cv::Mat small(10, 10, CV_8UC3, cv::Scalar::all(0));
  IplImage smallIpl = AsIpl(small);
  CBoundaryMatting nullMask(40, 30, nullptr, &b.faces, &ipl, 0);
  CBoundaryMatting wrongSize(40, 30, b.mask.data(), &b.faces, &smallIpl, 0);
  CBoundaryMatting tooFlat(40, 2, b.mask.data(), &b.faces, &ipl, 0);
  for (CBoundaryMatting* bm : {&nullMask, &wrongSize, &tooFlat}) {
    EXPECT_TRUE(bm->m_control_points.empty());
    EXPECT_EQ(bm->HumanOutlineMatching(&ipl, b.mask.data(), &b.faces), 0);
  }
}

}  // namespace

namespace {

// Face records straight from a caller, at the ends of int: beyond the faces'
// reach (16384 from the origin) a record is no face, so nothing is traced and
// the mask stays; at the reach the object keeps to int arithmetic (UBSan halts
// otherwise).
TEST(BoundaryConstruction, FaceRecordsAtTheEndsOfIntAreNoFace) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  // The extremes of int, one step beyond the reach on both sides, and the reach itself.
  for (int v : {kMax, kMin, 16385, -16385, 16384, -16384}) {
    SCOPED_TRACE(v);
    Scene s;
    s.Build();
    // Position and size are both set to v, so sums such as x plus width would overflow an int if
    // they were formed for the extremes.
    s.face.faceRect = {v, v, v, v, 0.f};
    for (fpf_point& p : s.face.landmarks) p = {v, v, 1.f};
    std::vector<unsigned char> mask = s.coarse;
    IplImage ipl = AsIpl(s.frame);
    CBoundaryMatting bm(s.width, s.height, mask.data(), &s.faces, &ipl, 0);
    EXPECT_EQ(bm.HumanOutlineMatching(&ipl, mask.data(), &s.faces), 1);
    // Widened first because the smallest int has no positive counterpart in int. At exactly 16384
    // the face is accepted, so nothing is claimed there about control points or mask; that case is
    // about the arithmetic.
    if (std::abs(static_cast<long>(v)) > 16384) {
      EXPECT_TRUE(bm.m_control_points.empty());
      bm.Gen_HumanOutlineMatching_ResultMask(mask.data());
      EXPECT_EQ(mask, s.coarse);
    }
  }
}

}  // namespace
