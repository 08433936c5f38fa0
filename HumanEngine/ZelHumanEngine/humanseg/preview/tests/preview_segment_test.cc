#include <failalloc/failalloc.h>
#include <failalloc/sweep.h>
#include <gtest/gtest.h>
#include <platform/log_capture.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "face/util/CFaceUtil.h"
#include "humanseg/preview/CPreviewHumanSegment.h"

namespace {

constexpr int W = 1920, H = 1088;

// A grey frame with a darker disc where the face is, so rotations move real content.
std::vector<unsigned char> MakeFrame(int cx, int cy) {
  std::vector<unsigned char> f(size_t(W) * H * 3 / 2, 128);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < 90 * 90) f[size_t(y) * W + x] = 60;
  return f;
}

class PreviewSegmentTest : public ::testing::Test {
 protected:
  PreviewSegmentTest() : records(MAX_FACE_NUM), mask(size_t(W) * H) {
    faces.faces = records.data();
    faces.reserved = -1;
  }
  void SetFaces(std::initializer_list<fpf_rect> rects) {
    faces.number_of_faces = int(rects.size());
    int i = 0;
    for (const fpf_rect& r : rects) {
      CFaceUtil::InitFaceInfo(&records[size_t(i)]);
      records[size_t(i++)].faceRect = r;
    }
  }
  void Run(CPreviewHumanSegment& seg, unsigned char* frame, int orientation) {
    std::fill(mask.begin(), mask.end(), 0);
    seg.ExecPreviewHumanSegment(frame, &faces, 0, mask.data(), true, 1.1f, orientation);
  }
  unsigned char At(int x, int y) const { return mask[size_t(y) * W + x]; }

  std::vector<FACE_INFO_t> records;
  face_frame_metadata_t faces{};
  std::vector<unsigned char> mask;
};

// With OpenCV's blocks refused one at a time (the template image headers), a
// segmenter is still made, throws nothing and keeps nothing: a template whose
// header is refused is left out (its frames are then refused). The templates
// are decoded once for the process, by a first segmenter here; the library's
// own blocks (a template's pixels among them: a null answer there is plain)
// are spared, as each attempt copies every template anew.
bool NotOpenCvs(const void* caller) { return !failalloc::CalledFromOpenCV(caller); }

TEST(PreviewSegmenterUnderMemoryFailure, MakingOneThrowsNothingAndKeepsNothing) {
  { CPreviewHumanSegment decoding(64, 48, 0, 90); }
  failalloc::SpareCallers(NotOpenCvs);
  long refusals = 0;
  for (long k = 0;; ++k) {
    bool thrown = false;
    failalloc::Refuse(k, failalloc::Mode::kOneBlock, failalloc::kEveryAllocator);
    try {
      CPreviewHumanSegment seg(64, 48, 0, 90);
    } catch (...) {
      thrown = true;
    }
    const long refused = failalloc::Stop();
    EXPECT_FALSE(thrown) << "block " << k;
    if (refused == 0) break;
    ++refusals;
  }
  failalloc::SpareCallers(nullptr);
  EXPECT_GT(refusals, 0);
  failalloc::ExpectNothingLeft("CPreviewHumanSegment");
}

TEST_F(PreviewSegmentTest, JitteringFaceGivesAStableMaskAtBothOrientations) {
  struct Case {
    int orientation;
    // Where the shoulders meet the frame edge and where the space above the head lies.
    int bodyX, bodyY, clearX, clearY;
  } cases[] = {
      {0, 0, 540, W - 1, 540},   // upright is the sensor frame turned a quarter left
      {90, 960, 0, 960, H - 1},  // upright is the sensor frame turned over
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "orientation " << c.orientation);
    CPreviewHumanSegment seg(W, H, 0, c.orientation);
    auto frame = MakeFrame(960, 540);
    std::vector<unsigned char> first;
    for (int i = 0; i < 12; ++i) {
      const int jitter = (i % 3) - 1;  // within the stabiliser's tolerance
      SetFaces({{880 + jitter, 460 - jitter, 160, 160, 0.9f}});
      Run(seg, frame.data(), c.orientation);
      if (i == 0) {
        first = mask;
      } else {
        ASSERT_EQ(mask, first) << "frame " << i;
      }
    }
    EXPECT_EQ(At(960, 540), 255);  // the face itself
    EXPECT_EQ(At(c.bodyX, c.bodyY), 255);
    EXPECT_EQ(At(c.clearX, c.clearY), 0);
    EXPECT_GT(std::count(mask.begin(), mask.end(), 255), W * H / 20);
  }
}

TEST_F(PreviewSegmentTest, FacesAreTurnedUprightInPlace) {
  CPreviewHumanSegment seg(W, H, 0, 90);
  auto frame = MakeFrame(140, 90);
  SetFaces({{100, 50, 80, 80, 0.0f}});
  records[0].landmarks[5] = {120, 60, 1.0f};
  Run(seg, frame.data(), 90);
  const fpf_rect& r = records[0].faceRect;
  EXPECT_EQ(r.x, 1740);
  EXPECT_EQ(r.y, 958);
  EXPECT_EQ(r.width, 80);
  EXPECT_EQ(r.height, 80);
  EXPECT_EQ(records[0].landmarks[5].x, 1800);
  EXPECT_EQ(records[0].landmarks[5].y, 1028);

  CPreviewHumanSegment landscape(W, H, 0, 270);
  SetFaces({{100, 50, 80, 80, 0.0f}});
  Run(landscape, frame.data(), 270);
  EXPECT_EQ(records[0].faceRect.x, 100);
  EXPECT_EQ(records[0].faceRect.y, 50);
}

TEST_F(PreviewSegmentTest, StableAreaMovesOnTheFourthChangedFrame) {
  platform::LogCapture log;
  CPreviewHumanSegment seg(W, H, 0, 270);
  auto frame = MakeFrame(960, 540);
  SetFaces({{880, 460, 160, 160, 0.0f}});
  Run(seg, frame.data(), 270);
  const fpf_rect before = *seg.getStableArea();
  EXPECT_EQ(before.width, 176);  // widened by 1.1 about its centre
  EXPECT_EQ(before.x, 872);
  for (int i = 1; i <= 4; ++i) {
    SetFaces({{900, 460, 160, 160, 0.0f}});
    Run(seg, frame.data(), 270);
    if (i < 4) {
      EXPECT_EQ(seg.getStableArea()->x, before.x) << "frame " << i;
    }
  }
  EXPECT_EQ(seg.getStableArea()->x, 892);
  EXPECT_TRUE(log.Contains("Change Face Rect !!"));
}

TEST_F(PreviewSegmentTest, WithoutAFaceTheMaskIsHeldThenShrinksThenGoes) {
  CPreviewHumanSegment seg(W, H, 0, 270);
  auto frame = MakeFrame(960, 540);
  SetFaces({{880, 460, 160, 160, 0.0f}});
  Run(seg, frame.data(), 270);
  const auto withFace = mask;
  SetFaces({});
  long previous = std::count(withFace.begin(), withFace.end(), 255);
  for (int i = 1; i <= 16; ++i) {
    Run(seg, frame.data(), 270);
    const long area = std::count(mask.begin(), mask.end(), 255);
    SCOPED_TRACE(testing::Message() << "frame without face " << i);
    if (i <= 9) {
      EXPECT_EQ(mask, withFace);  // counters 1 to 8, then factor 1
    } else if (i <= 14) {
      EXPECT_LT(area, previous);  // 0.972, 0.889, 0.75, 0.556, 0.306
    } else {
      EXPECT_EQ(area, 0);  // factor 0 draws nothing; then the area is cleared
    }
    previous = area;
  }
  EXPECT_EQ(seg.getStableArea()->width, 0);
}

TEST_F(PreviewSegmentTest, TrackedSecondFaceStaysChosenForTwentyFrames) {
  CPreviewHumanSegment seg(W, H, 0, 270);
  auto frame = MakeFrame(960, 540);
  const fpf_rect a{200, 300, 160, 160, 0.0f}, b{1400, 300, 160, 160, 0.0f};
  SetFaces({b});
  Run(seg, frame.data(), 270);  // b is tracked
  for (int i = 1; i <= 21; ++i) {
    SetFaces({a, b});
    EXPECT_EQ(seg.TrackFace(&faces)->faceRect.x, i <= 20 ? b.x : a.x) << "frame " << i;
  }
}

TEST_F(PreviewSegmentTest, HeadCutAlongTheUprightTopEdge) {
  CPreviewHumanSegment seg(W, H, 0, 270);
  auto frame = MakeFrame(960, 100);
  SetFaces({{860, 20, 200, 200, 0.0f}});  // the default head top lies above the frame
  Run(seg, frame.data(), 270);
  fpf_rect cut{};
  seg.GetHeadCut(&cut);
  EXPECT_EQ(cut.y, 0);
  EXPECT_EQ(cut.height, 20);
  ASSERT_GT(cut.width, 0);
  // The run of 255 on the top row under the face centre, measured independently.
  int l = 960, r = 960;
  while (l > 0 && At(l - 1, 0) == 255) --l;
  while (r < W - 1 && At(r + 1, 0) == 255) ++r;
  EXPECT_EQ(cut.x, l);
  EXPECT_EQ(cut.width, r - l + 1);

  SetFaces({{880, 460, 160, 160, 0.0f}});
  CPreviewHumanSegment low(W, H, 0, 270);
  Run(low, frame.data(), 270);
  low.GetHeadCut(&cut);
  EXPECT_EQ(cut.width, 0);
  low.GetHeadCut(nullptr);  // logged, no crash
}

TEST_F(PreviewSegmentTest, OddFramesAreRefused) {
  platform::LogCapture log;
  CPreviewHumanSegment seg(W - 1, H, 0, 270);
  std::vector<unsigned char> frame(size_t(W) * H * 2, 0);
  SetFaces({{880, 460, 160, 160, 0.0f}});
  seg.ExecPreviewHumanSegment(frame.data(), &faces, 0, mask.data(), true, 1.1f, 270);
  EXPECT_EQ(std::count(mask.begin(), mask.end(), 0), long(mask.size()));
  EXPECT_TRUE(log.Contains("not supported"));
}

// Face records straight from a caller, at the ends of int: at every
// orientation the call keeps to int arithmetic (UBSan halts otherwise). A
// face millions of pixels away or of no size leaves the mask empty, and
// landmarks do not shape the preview mask.
TEST_F(PreviewSegmentTest, FacesAtTheEndsOfIntAreTakenWithoutOverflow) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  struct Case {
    fpf_rect rect;
    int landmark;     // every landmark's x and y, or 0 to keep them unset
    bool empty_mask;  // else: the mask of the same rectangle with unset landmarks
  } cases[] = {
      {{kMax - 10, 500, 100, 100, 0.0f}, 0, true}, {{kMin, kMin, 100, 100, 0.0f}, 0, true},
      {{500, 500, kMin, kMin, 0.0f}, 0, true},     {{880, 460, 160, 160, 0.0f}, kMax, false},
      {{880, 460, 160, 160, 0.0f}, kMin, false},   {{kMax, kMax, kMax, kMax, 0.0f}, kMax, false},
      {{kMin, kMax, kMax, kMin, 0.0f}, kMin, false},
  };
  auto frame = MakeFrame(960, 540);
  for (int orientation : {0, 90, 180, 270}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "orientation " << orientation << " face " << c.rect.x << ", " << c.rect.y
                                      << ", " << c.rect.width << ", " << c.rect.height << " landmarks " << c.landmark);
      CPreviewHumanSegment plain(W, H, 0, orientation);
      SetFaces({c.rect});
      Run(plain, frame.data(), orientation);
      const std::vector<unsigned char> unset_landmarks = mask;

      CPreviewHumanSegment seg(W, H, 0, orientation);
      SetFaces({c.rect});
      if (c.landmark) {
        for (fpf_point& p : records[0].landmarks) p = {c.landmark, c.landmark, 1.0f};
      }
      Run(seg, frame.data(), orientation);
      if (c.empty_mask) {
        EXPECT_EQ(std::count(mask.begin(), mask.end(), 0), long(mask.size()));
      } else if (c.rect.width == 160) {
        EXPECT_EQ(mask, unset_landmarks);
      }
    }
  }
}

// 65536 x 65536 is 2^32 pixels: its buffers' sizes would wrap to nothing.
TEST_F(PreviewSegmentTest, FramesTooLargeForTheirBuffersAreRefused) {
  platform::LogCapture log;
  CPreviewHumanSegment seg(1 << 16, 1 << 16, 0, 270);
  std::vector<unsigned char> frame(size_t(W) * H * 3 / 2, 0);
  SetFaces({{880, 460, 160, 160, 0.0f}});
  Run(seg, frame.data(), 270);
  EXPECT_EQ(std::count(mask.begin(), mask.end(), 0), long(mask.size()));
  EXPECT_TRUE(log.Contains("not supported"));
}

TEST(PreviewGeometryTest, TransformsAndDefaultHeadTop) {
  CPreviewHumanSegment seg(W, H, 0, 0);  // portrait: upright 1088 x 1920
  fpf_point p{10, 20, 0.0f};
  seg.TransformTo(1, &p);
  EXPECT_EQ(p.x, 20);
  EXPECT_EQ(p.y, 1920 - 10 - 1);
  seg.TransformFrom(1, &p);
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 20);
  CPreviewHumanSegment snap(1088, 1920, 1, 0);  // snapshot, portrait template, mirrored span
  EXPECT_EQ(snap.ShoulderCenterX(), 1088 - 544);
  EXPECT_EQ(snap.ShoulderRight(), 1088 - 37);
  EXPECT_EQ(snap.ShoulderLeft(), 1088 - 37 - 1017);
  fpf_point top{};
  snap.LoadDefaultHeadTop(fpf_rect{100, 400, 300, 300, 0.0f}, &top);
  EXPECT_EQ(top.x, 250);
  EXPECT_EQ(top.y, 400 + 150 - (1000 - 710));  // scale 1 in the portrait template
  fpf_rect face{100, 0, 100, 50, 0.0f};
  EXPECT_EQ(snap.ChangeFaceArea(face, FACE_AREA_RATIO_1_2), 20);
  EXPECT_EQ(face.x, 90);
  EXPECT_EQ(face.height, 50);
}

// The head cut in sensor coordinates at each orientation, on a 40 x 20
// sensor frame: the upright top row holds 255 in columns 6-17 under the face
// centre (column 15), and the face's default head top lies above the frame.
TEST(PreviewHeadCutTest, TwentyPixelsAlongTheEdgeThatIsTheUprightTop) {
  constexpr int kW = 40, kH = 20;
  struct Case {
    int orientation;
    fpf_rect cut;  // worked from the orientation table and the four formulas
  } cases[] = {
      {270, {6, 0, 12, 20, 0.0f}},   // code 0: the top edge
      {0, {20, 6, 20, 12, 0.0f}},    // code 1: the right edge, rows 6-17
      {90, {22, 0, 12, 20, 0.0f}},   // code 2: the bottom edge, columns 40-17-1 on
      {180, {0, 2, 20, 12, 0.0f}},   // code 3: the left edge, rows 20-17-1 on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "orientation " << c.orientation);
    CPreviewHumanSegment seg(kW, kH, 0, c.orientation);
    const int uw = seg.UprightWidth();
    std::vector<unsigned char> mask(size_t(kW) * kH, 0);
    std::fill(mask.begin() + 6, mask.begin() + 18, 255);
    // Landscape template: 5 - (10 / 440) * 425 = -4.7; portrait: 5 - (10 / 300) * 290 = -4.7.
    const fpf_rect face{10, 0, 10, 10, 0.0f};
    seg.CheckHeadCut(face, mask.data());
    fpf_rect cut{1, 1, 1, 1, 1.0f};
    seg.GetHeadCut(&cut);
    EXPECT_EQ(cut.x, c.cut.x);
    EXPECT_EQ(cut.y, c.cut.y);
    EXPECT_EQ(cut.width, c.cut.width);
    EXPECT_EQ(cut.height, c.cut.height);
    EXPECT_EQ(cut.score, 0.0f);

    // A run that reaches both edges of the upright top row.
    std::fill(mask.begin(), mask.begin() + uw, 255);
    seg.CheckHeadCut(face, mask.data());
    seg.GetHeadCut(&cut);
    EXPECT_EQ(std::max(cut.width, cut.height), uw);
    EXPECT_EQ(std::min(cut.width, cut.height), 20);

    // A face whose head top is inside the frame: no cut.
    seg.CheckHeadCut(fpf_rect{10, 10, 10, 10, 0.0f}, mask.data());
    seg.GetHeadCut(&cut);
    EXPECT_EQ(cut.x | cut.y | cut.width | cut.height, 0);
  }
}

// Each orientation's turn into upright coordinates and back, on a 40 x 20
// sensor frame: the corners land where the orientation table turns them.
TEST(PreviewGeometryTest, PointsTurnIntoUprightAndBackAtEveryOrientation) {
  constexpr int kW = 40, kH = 20;
  struct Case {
    int orientation, code;
    int uprightW, uprightH;
    fpf_point corner;  // where sensor (0, 0) lands upright
  } cases[] = {
      {270, 0, 40, 20, {0, 0, 0.0f}},
      {0, 1, 20, 40, {0, 39, 0.0f}},    // turned a quarter: sensor top-left goes bottom-left
      {90, 2, 40, 20, {39, 19, 0.0f}},  // turned over
      {180, 3, 20, 40, {19, 0, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "orientation " << c.orientation);
    CPreviewHumanSegment seg(kW, kH, 0, c.orientation);
    ASSERT_EQ(seg.RotationCode(), c.code);
    EXPECT_EQ(seg.UprightWidth(), c.uprightW);
    EXPECT_EQ(seg.UprightHeight(), c.uprightH);
    fpf_point p{0, 0, 0.5f};
    seg.TransformTo(static_cast<unsigned char>(c.code), &p);
    EXPECT_EQ(p.x, c.corner.x);
    EXPECT_EQ(p.y, c.corner.y);
    EXPECT_EQ(p.confidence, 0.5f);
    for (fpf_point q : {fpf_point{3, 7, 0.0f}, fpf_point{kW - 1, kH - 1, 0.0f}}) {
      const fpf_point sensor = q;
      seg.TransformTo(static_cast<unsigned char>(c.code), &q);
      EXPECT_TRUE(q.x >= 0 && q.x < c.uprightW && q.y >= 0 && q.y < c.uprightH) << q.x << ", " << q.y;
      seg.TransformFrom(static_cast<unsigned char>(c.code), &q);
      EXPECT_EQ(q.x, sensor.x);
      EXPECT_EQ(q.y, sensor.y);
    }
  }
}

TEST(PreviewGeometryTest, AxisChosenAgainAndStableStateCleared) {
  CPreviewHumanSegment seg(40, 20, 0, 270);  // landscape, code 0
  seg.updateRealTimeAxis(0, 1);
  EXPECT_EQ(seg.RotationCode(), 1);
  EXPECT_TRUE(seg.IsPortrait());
  EXPECT_EQ(seg.UprightWidth(), 20);
  EXPECT_EQ(seg.UprightHeight(), 40);
  EXPECT_EQ(seg.Geometry().faceWidth, 300);
  seg.updateRealTimeAxis(1, 1);  // snapshot: upright already, no swap
  EXPECT_EQ(seg.RotationCode(), 0);
  EXPECT_TRUE(seg.IsPortrait());
  EXPECT_EQ(seg.UprightWidth(), 40);
  seg.updateRealTimeAxis(0, 0);
  EXPECT_FALSE(seg.IsPortrait());
  EXPECT_EQ(seg.Geometry().faceWidth, 440);

  // A stabilised frame with a face sets the stable area; the reset clears it.
  std::vector<unsigned char> frame(size_t(40) * 20 * 3 / 2, 128), mask(size_t(40) * 20, 0);
  FACE_INFO_t face;
  CFaceUtil::InitFaceInfo(&face);
  face.faceRect = {14, 4, 10, 10, 0.0f};
  face_frame_metadata_t faces{};
  faces.faces = &face;
  faces.number_of_faces = 1;
  seg.ExecPreviewHumanSegment(frame.data(), &faces, 0, mask.data(), true, 1.1f, 270);
  ASSERT_EQ(seg.getStableArea()->width, 11) << "the face widened by a tenth";
  seg.ResetStableInfo();
  const fpf_rect rect{4, 4, 10, 10, 0.0f};
  const fpf_rect* area = seg.getStableArea();
  EXPECT_EQ(area->x | area->y | area->width | area->height, 0);

  platform::LogCapture log;
  seg.LoadDefaultHeadTop(rect, nullptr);
  EXPECT_TRUE(log.Contains("Caution: LoadDefaultHeadTop receives NULL argument, abort."));
  EXPECT_TRUE(comparePtY(fpf_point{9, 1, 0.0f}, fpf_point{0, 2, 0.0f}));
  EXPECT_FALSE(comparePtY(fpf_point{0, 2, 0.0f}, fpf_point{9, 2, 0.0f}));
}

}  // namespace
