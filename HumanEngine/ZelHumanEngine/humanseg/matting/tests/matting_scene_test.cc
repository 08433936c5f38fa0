// Trimap, runs and classification on generated frames whose foreground share
// is known at every pixel.
#include <gtest/gtest.h>
#include <platform/log_capture.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "humanseg/matting/MattingOA.h"
#include "matting_scene.h"

namespace {

using namespace matting_test;

// Suites over the standard scene.
using MattingClassification = MattingScene;
using MattingEndToEnd = MattingScene;
using MattingRuns = MattingScene;

constexpr unsigned char kUnknown = 255;

// Classification only: trimap, alpha map and run walk, as lineMatting runs them.
void Classify(MattingOA& oa, Scene& s) {
  IplImage ipl = AsIpl(s.frame);
  ASSERT_TRUE(oa.SetInputs(s.mask.data(), &ipl));
  oa.GetrimapImgMask();
  oa.InitialAlphaMap();
  oa.GetMaksByAlpha();
}

rgb_point AsRgb(Bgr c) { return rgb_point{c.r, c.g, c.b}; }

unsigned char TrimapAt(const MattingOA& oa, int x, int y) {
  const IplImage* t = oa.trimapImage();
  return reinterpret_cast<const unsigned char*>(t->imageData)[y * t->widthStep + x];
}

// True when x is one end of one of the row's runs: the walk of a run covers
// both its ends, which lie on the last background and the last foreground or
// unknown pixel beside the band.
bool IsRunEnd(MattingOA& oa, int x, int y) {
  MattingOA::RowRuns& row = oa.row(y);
  for (int r = 0; r < row.runCount(); ++r)
    if (row.x[2 * r] == x || row.x[2 * r + 1] == x) return true;
  return false;
}

TEST_F(MattingClassification, DefiniteRegionsKeepTheirValues) {
  MattingOA oa(s.width, s.height, &faces.meta);
  Classify(oa, s);
  int fgDefinite = 0, bgDefinite = 0, runEnds = 0;
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      const unsigned char t = TrimapAt(oa, x, y);
      const unsigned char a = oa.alphaMap()[y * s.width + x];
      if (y >= s.rows.chinRow) {
        EXPECT_EQ(t, 0);
        EXPECT_EQ(a, 0);
        continue;
      }
      if (t == kUnknown) continue;
      if (y >= oa.firstRow() && IsRunEnd(oa, x, y)) {
        // Classified with the band: a background end stays on the background side.
        if (t == 0) {
          EXPECT_LT(a, 127) << x << "," << y;
        }
        ++runEnds;
        continue;
      }
      EXPECT_EQ(a, t == 0 ? 0 : 255) << x << "," << y;
      ++(t == 0 ? bgDefinite : fgDefinite);
    }
  }
  EXPECT_GT(fgDefinite, 10000);
  EXPECT_GT(bgDefinite, 10000);
  EXPECT_GT(runEnds, 400);
}

TEST_F(MattingClassification, UnknownBandIsOrderedByForegroundShare) {
  // Fixed run colours (no adaptation, no back search): every band pixel is
  // classified against the sampled B and F alone.
  IsUpdateFG = 0;
  IsApplyTopBackSearchAlgo = 0;
  MattingOA oa(s.width, s.height, &faces.meta);
  rgb_point hair = AsRgb(s.hair);
  oa.AssigHairColor(false, &hair);
  Classify(oa, s);

  int rowsChecked = 0, pixels = 0;
  // Rows next to the body top mix its ramp into the background samples.
  for (int y = oa.firstRow(); y < s.shape.bodyTop - s.ramp; ++y) {
    std::vector<std::pair<float, int>> band;
    for (int x = 0; x < s.width; ++x) {
      if (TrimapAt(oa, x, y) != kUnknown) continue;
      const int code = oa.alphaMap()[y * s.width + x];
      ASSERT_NE(code, 255) << "band pixel no run reached at " << x << "," << y;
      band.emplace_back(s.share.at<float>(y, x), code);
      const float t = s.share.at<float>(y, x);
      const bool fg = *(reinterpret_cast<const unsigned char*>(oa.maskImage()->imageData) +
                        y * oa.maskImage()->widthStep + x) == 255;
      if (t >= 0.55f || t <= 0.45f) {
        EXPECT_EQ(fg, t >= 0.55f) << x << "," << y << " t=" << t;
      }
    }
    std::sort(band.begin(), band.end());
    for (size_t i = 1; i < band.size(); ++i) {
      // Byte rounding of the mixed colours moves a by well under 0.02.
      if (band[i].first - band[i - 1].first < 0.02f) continue;
      EXPECT_LE(band[i - 1].second, band[i].second)
          << "row " << y << " t " << band[i - 1].first << " vs " << band[i].first;
    }
    pixels += static_cast<int>(band.size());
    ++rowsChecked;
  }
  EXPECT_GT(rowsChecked, 150);
  EXPECT_GT(pixels, 3000);
}

TEST_F(MattingClassification, AdaptiveDefaultsStillSeparateTheBand) {
  MattingOA oa(s.width, s.height, &faces.meta);
  rgb_point hair = AsRgb(s.hair);
  oa.AssigHairColor(false, &hair);
  Classify(oa, s);
  int wrong = 0, total = 0;
  for (int y = oa.firstRow(); y < s.shape.bodyTop - s.ramp; ++y) {
    for (int x = 0; x < s.width; ++x) {
      if (TrimapAt(oa, x, y) != kUnknown) continue;
      const float t = s.share.at<float>(y, x);
      if (t > 0.2f && t < 0.8f) continue;
      const bool fg = oa.alphaMap()[y * s.width + x] >= 127;
      wrong += fg != (t >= 0.8f);
      ++total;
    }
  }
  EXPECT_GT(total, 2000);
  EXPECT_EQ(wrong, 0);
}

TEST_F(MattingClassification, DarkPixelBeyondTheHairGetsTheUncertainForegroundCode) {
  IsUpdateFG = 0;
  IsApplyTopBackSearchAlgo = 0;
  // Row 180 is hair above the eye row; take the left band pixel with t ~ 0.9.
  const int y = 180;
  int x = -1;
  for (int i = 0; i < s.width / 2; ++i)
    if (s.share.at<float>(y, i) > 0.85f) {
      x = i;
      break;
    }
  ASSERT_GT(x, 0);
  // B (120,120,120) to F (40,40,40): (28,28,28) is a = 1.15 beyond F, mean 28.
  s.frame.at<cv::Vec3b>(y, x) = cv::Vec3b(28, 28, 28);
  FaceList faces(s.rows);
  MattingOA oa(s.width, s.height, &faces.meta);
  Classify(oa, s);
  ASSERT_EQ(TrimapAt(oa, x, y), kUnknown);
  EXPECT_EQ(oa.alphaMap()[y * s.width + x], 200);
}

TEST_F(MattingRuns, HeadTopRowsGetTwoHairRunsFromTheMiddle) {
  MattingOA oa(s.width, s.height, &faces.meta);
  Classify(oa, s);
  const int y = oa.firstRow();
  // The head top is at row 115; the band reaches the trimap distance above it.
  EXPECT_EQ(y, 115 - oa.trimapDistance());
  MattingOA::RowRuns& row = oa.row(y);
  ASSERT_EQ(row.runCount(), 2);
  EXPECT_EQ(row.completeCount(), 0);
  const int mid = (row.x[0] + row.x[2]) / 2;
  EXPECT_EQ(row.x[1], mid);
  EXPECT_EQ(row.x[3], mid);
  for (int r = 0; r < 2; ++r)
    EXPECT_EQ(0, std::memcmp(row.F(r), oa.hairColor(), 3)) << "run " << r;
  EXPECT_LT(row.x[0], s.shape.headX);
  EXPECT_GT(row.x[2], s.shape.headX);
  // Further down the rows have two complete runs each.
  EXPECT_EQ(oa.row(240).completeCount(), 2);
  EXPECT_EQ(oa.row(240).runCount(), 2);
}

TEST_F(MattingRuns, RowsWithMoreThanFifteenRunsKeepFifteen) {
  const int width = 1440, height = 400;
  FaceRows rows{720, 150, 250, 380, 200};
  FaceList faces(rows);
  std::vector<unsigned char> mask(width * height, 0);
  // 45 stripes of 16 pixels: 90 runs per row between rows 100 and 379.
  for (int y = 100; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if ((x / 16) % 2 == 1) mask[y * width + x] = 255;
  cv::Mat frame(height, width, CV_8UC3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      frame.at<cv::Vec3b>(y, x) = mask[y * width + x] ? cv::Vec3b(40, 60, 200) : cv::Vec3b(200, 200, 200);
  platform::LogCapture logs;
  MattingOA oa(width, height, &faces.meta);
  IplImage ipl = AsIpl(frame);
  std::vector<unsigned char> out = mask;
  ASSERT_EQ(oa.lineMatting(out.data(), &ipl, false), width * height);
  EXPECT_EQ(oa.row(200).runCount(), MattingOA::kMaxRuns);
  EXPECT_EQ(oa.row(200).completeCount(), MattingOA::kMaxRuns);
  EXPECT_TRUE(logs.Contains("more than 15 runs"));
}

TEST_F(MattingEndToEnd, EmptyAndFullMasks) {
  IplImage ipl = AsIpl(s.frame);
  {
    MattingOA oa(s.width, s.height, &faces.meta);
    std::vector<unsigned char> m(s.width * s.height, 0);
    ASSERT_EQ(oa.lineMatting(m.data(), &ipl, false), s.width * s.height);
    EXPECT_EQ(std::count(m.begin(), m.end(), 0), static_cast<long>(m.size()));
  }
  {
    MattingOA oa(s.width, s.height, &faces.meta);
    std::vector<unsigned char> m(s.width * s.height, 255);
    ASSERT_EQ(oa.lineMatting(m.data(), &ipl, false), s.width * s.height);
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; x += 7)
        ASSERT_EQ(m[y * s.width + x], y < s.rows.chinRow ? 255 : 0) << x << "," << y;
  }
}

// A strand of the mask beside the head, thinner than the trimap's erosion and
// apart from the head's band: its rows hold a stretch of unknown pixels with
// background on both sides, which makes no run. Nothing decides those pixels,
// so the mask given to the matting stands there: the strand stays and its
// dilation does not become an opaque block of the scene around it.
TEST_F(MattingEndToEnd, AStretchNoRunWalksKeepsTheGivenMask) {
  const int strandLeft = s.shape.headX - s.shape.headA - 30, strandWidth = 4;
  const int top = 170, bottom = 200;
  for (int y = top; y < bottom; ++y)
    for (int x = strandLeft; x < strandLeft + strandWidth; ++x) s.mask[y * s.width + x] = 255;
  s.share = ForegroundShare(s.mask, s.width, s.height, s.ramp);
  s.frame = MixFrame(s.share, s.background, s.skin, s.hair, s.hairBelow);
  MattingOA oa(s.width, s.height, &faces.meta);
  rgb_point hair = AsRgb(s.hair);
  oa.AssigHairColor(false, &hair);
  std::vector<unsigned char> out;
  ASSERT_EQ(s.Matte(oa, &out), s.width * s.height);
  const int reach = oa.trimapDistance();
  ASSERT_GT(reach, 2);
  int dilationKept = 0, strandLost = 0;
  for (int y = top + reach; y < bottom - reach; ++y) {
    for (int x = strandLeft - reach; x < strandLeft + strandWidth + reach; ++x) {
      ASSERT_GT(TrimapAt(oa, x, y), 249) << "the strand's rows are unknown band at " << x << "," << y;
      const bool strand = x >= strandLeft && x < strandLeft + strandWidth;
      const unsigned char a = out[y * s.width + x];
      if (strand) strandLost += a != 255;
      else dilationKept += a != 0;
    }
  }
  EXPECT_EQ(dilationKept, 0);
  EXPECT_EQ(strandLost, 0);
}

// End to end with every default step: the interior stays 255, the far
// background 0, below the chin 0, and the band is split by its colours.
void ExpectMattedScene(Scene& s, IplImage* colour) {
  FaceList faces(s.rows);
  MattingOA oa(s.width, s.height, &faces.meta);
  rgb_point hair = AsRgb(s.hair);
  oa.AssigHairColor(false, &hair);
  std::vector<unsigned char> out = s.mask;
  ASSERT_EQ(oa.lineMatting(out.data(), colour, false), s.width * s.height);
  // The 3 x 3 morphology reaches the trimap distance in chessboard metric,
  // so diagonally up to sqrt(2) times further.
  const float dis = oa.trimapDistance() * 1.5f + 1;
  cv::Mat m(s.height, s.width, CV_8UC1, s.mask.data());
  cv::Mat din, dout, inv = 255 - m;
  cv::distanceTransform(m, din, cv::DIST_L2, 3);
  cv::distanceTransform(inv, dout, cv::DIST_L2, 3);
  int wrong = 0, band = 0;
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      const unsigned char a = out[y * s.width + x];
      if (y >= s.rows.chinRow) {
        ASSERT_EQ(a, 0) << x << "," << y;
        continue;
      }
      if (din.at<float>(y, x) > dis) {
        ASSERT_EQ(a, 255) << x << "," << y;
      }
      if (dout.at<float>(y, x) > dis) {
        ASSERT_EQ(a, 0) << x << "," << y;
      }
      const float t = s.share.at<float>(y, x);
      if (y < s.shape.bodyTop - s.ramp && (din.at<float>(y, x) <= dis || dout.at<float>(y, x) <= dis)) {
        if (t > 0.2f && t < 0.8f) continue;
        ++band;
        wrong += (a >= 127) != (t >= 0.8f);
      }
    }
  }
  EXPECT_GT(band, 2000);
  EXPECT_EQ(wrong, 0);
  EXPECT_LT(oa.ellipseFitError(), 99);
}

TEST_F(MattingEndToEnd, GeneratedPortrait) {
  IplImage ipl = AsIpl(s.frame);
  ExpectMattedScene(s, &ipl);
}

TEST_F(MattingEndToEnd, WidthNotAMultipleOfFourUsesTheRowStride) {
  Scene s;
  s.width = 599;
  s.height = 800;
  s.rows = FaceRows{300, 290, 360, 410, 85};
  s.shape = PersonShape{300, 300, 115, 150, 410, 150, 450};
  s.hairBelow = 290;
  s.Build();
  // A colour image with padded rows (the OpenCV 1.x default alignment) ...
  IplImage* aligned = cvCreateImage(cvSize(s.width, s.height), IPL_DEPTH_8U, 3);
  ASSERT_NE(aligned->widthStep, 3 * s.width);
  for (int y = 0; y < s.height; ++y)
    std::memcpy(aligned->imageData + y * aligned->widthStep, s.frame.ptr(y), 3 * s.width);
  ExpectMattedScene(s, aligned);
  // ... and the same pixels with tightly packed rows give the same matte.
  FaceList faces(s.rows);
  std::vector<unsigned char> a = s.mask, b = s.mask;
  {
    MattingOA oa(s.width, s.height, &faces.meta);
    ASSERT_EQ(oa.lineMatting(a.data(), aligned, false), s.width * s.height);
  }
  {
    MattingOA oa(s.width, s.height, &faces.meta);
    IplImage packed = AsIpl(s.frame);
    ASSERT_EQ(packed.widthStep, 3 * s.width);
    ASSERT_EQ(oa.lineMatting(b.data(), &packed, false), s.width * s.height);
  }
  EXPECT_EQ(a, b);
  cvReleaseImage(&aligned);
}

TEST_F(MattingEndToEnd, RejectsUnusableInput) {
  IplImage ipl = AsIpl(s.frame);
  FaceList faces(s.rows);
  platform::LogCapture logs;
  {
    MattingOA oa(s.width, s.height, nullptr);
    EXPECT_EQ(oa.lineMatting(s.mask.data(), &ipl, false), -1);
  }
  {
    face_frame_metadata_t meta = faces.meta;
    meta.reserved = 3;  // selects a face the container does not hold
    MattingOA oa(s.width, s.height, &meta);
    EXPECT_EQ(oa.lineMatting(s.mask.data(), &ipl, false), -1);
  }
  MattingOA oa(s.width, s.height, &faces.meta);
  EXPECT_EQ(oa.lineMatting(nullptr, &ipl, false), -1);
  EXPECT_EQ(oa.lineMatting(s.mask.data(), nullptr, false), -1);
  cv::Mat small(100, 100, CV_8UC3, cv::Scalar(0));
  IplImage smallIpl = AsIpl(small);
  EXPECT_EQ(oa.lineMatting(s.mask.data(), &smallIpl, false), -1);
  cv::Mat grey(s.height, s.width, CV_8UC1, cv::Scalar(0));
  IplImage greyIpl = AsIpl(grey);
  EXPECT_EQ(oa.lineMatting(s.mask.data(), &greyIpl, false), -1);
  EXPECT_TRUE(logs.Contains("needs a 480 x 640 mask"));
  MattingOA bad(0, 10, &faces.meta);
  EXPECT_EQ(bad.lineMatting(s.mask.data(), &ipl, false), -1);
}

// A face record from a caller at the ends of int, or past the faces' reach
// (16384 from the origin), is no face: the matting answers -1 and leaves the
// mask; at the reach it keeps to int arithmetic (UBSan halts otherwise).
TEST(MattingFaceReach, RecordsBeyondReachAreNoFace) {
  for (int v : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 16385, -16385, 16384, -16384}) {
    SCOPED_TRACE(v);
    TuningGuard guard;
    Scene s;
    s.Build();
    FaceList faces(s.rows);
    faces.face.faceRect = {v, v, v, v, 0.f};
    for (fpf_point& p : faces.face.landmarks) p = {v, v, 1.f};
    MattingOA oa(s.width, s.height, &faces.meta);
    std::vector<unsigned char> out;
    const int answer = s.Matte(oa, &out);
    if (std::abs(static_cast<long>(v)) > 16384) {
      EXPECT_FALSE(oa.valid());
      EXPECT_EQ(answer, -1);
      EXPECT_EQ(out, s.mask);
    }
  }
}

}  // namespace
