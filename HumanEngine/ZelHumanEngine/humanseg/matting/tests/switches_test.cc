// The parts the default switches leave off, reached through their switches,
// and the run builders checked against the transitions of the trimap.
#include <gtest/gtest.h>
#include <platform/log_capture.h>

#include <cstring>
#include <vector>

#include "humanseg/matting/MattingOA.h"
#include "matting_scene.h"

namespace {

using namespace matting_test;

// Suites over the standard scene.
using FillHoleSwitches = MattingScene;
using RunBuilders = MattingScene;
using SecondAlphaSwitches = MattingScene;

constexpr int kAboveEye = 100, kFaceBand = 300;

void Classify(MattingOA& oa, Scene& s) {
  IplImage ipl = AsIpl(s.frame);
  ASSERT_TRUE(oa.SetInputs(s.mask.data(), &ipl));
  oa.GetrimapImgMask();
  oa.InitialAlphaMap();
  oa.GetMaksByAlpha();
}

unsigned char TrimapAt(const MattingOA& oa, int x, int y) {
  const IplImage* t = oa.trimapImage();
  return reinterpret_cast<const unsigned char*>(t->imageData)[y * t->widthStep + x];
}

// The four kinds of transition of one trimap row, in order: A (background to
// unknown), B (unknown to foreground), C (foreground to unknown), D (unknown
// to background), each with its k.
std::vector<std::pair<char, int>> Transitions(const MattingOA& oa, int y, int width) {
  std::vector<std::pair<char, int>> out;
  for (int k = 0; k + 1 < width; ++k) {
    const unsigned char a = TrimapAt(oa, k, y), b = TrimapAt(oa, k + 1, y);
    if (a == 0 && b == 255) out.push_back({'A', k});
    if (a == 255 && b == 1) out.push_back({'B', k});
    if (a == 1 && b == 255) out.push_back({'C', k});
    if (a == 255 && b == 0) out.push_back({'D', k});
  }
  return out;
}

bool SameColour(const unsigned char* c, const cv::Vec3b& p) {
  return c[0] == p[0] && c[1] == p[1] && c[2] == p[2];
}

TEST_F(RunBuilders, OutwardSamplingUsesTheBandOffsets) {
  MattingOA oa(s.width, s.height, &faces.meta);
  Classify(oa, s);
  // Row 240 lies between the eye row and the ear row: background 60 f minus
  // the dilation outside, foreground the erosion count inside.
  const int y = 240, dil = oa.trimapDistance();
  const int oB = static_cast<int>(60 * s.width / 1440.0f) - dil;
  const auto t = Transitions(oa, y, s.width);
  ASSERT_EQ(t.size(), 4u);
  ASSERT_EQ(t[0].first, 'A');
  ASSERT_EQ(t[1].first, 'B');
  ASSERT_EQ(t[2].first, 'C');
  ASSERT_EQ(t[3].first, 'D');
  MattingOA::RowRuns& row = oa.row(y);
  ASSERT_EQ(row.runCount(), 2);
  ASSERT_EQ(row.completeCount(), 2);
  EXPECT_EQ(row.x[0], t[0].second);
  EXPECT_EQ(row.x[1], t[1].second);
  EXPECT_EQ(row.x[3], t[2].second);
  EXPECT_EQ(row.x[2], t[3].second + 1);
  EXPECT_EQ(row.pos[1], y * s.width + t[0].second);
  // Run 0 is A then B, run 1 is C then D.
  EXPECT_TRUE(SameColour(row.B(0), s.frame.at<cv::Vec3b>(y, t[0].second - oB)));
  EXPECT_TRUE(SameColour(row.B(1), s.frame.at<cv::Vec3b>(y, t[3].second + oB)));
  EXPECT_EQ(oa.firstRow(), 115 - dil);
}

TEST_F(RunBuilders, PlainBuilderSamplesAtTheTransitions) {
  IsApplyHairOutBgAlgo = 0;
  MattingOA oa(s.width, s.height, &faces.meta);
  Classify(oa, s);
  const int y = 240;
  const auto t = Transitions(oa, y, s.width);
  ASSERT_EQ(t.size(), 4u);
  MattingOA::RowRuns& row = oa.row(y);
  ASSERT_EQ(row.completeCount(), 2);
  EXPECT_EQ(row.x[0], t[0].second);
  EXPECT_EQ(row.x[1], t[1].second);
  EXPECT_EQ(row.x[3], t[2].second);
  EXPECT_EQ(row.x[2], t[3].second);
  EXPECT_TRUE(SameColour(row.B(0), s.frame.at<cv::Vec3b>(y, t[0].second)));
  EXPECT_TRUE(SameColour(row.F(0), s.frame.at<cv::Vec3b>(y, t[1].second)));
  EXPECT_TRUE(SameColour(row.F(1), s.frame.at<cv::Vec3b>(y, t[2].second)));
  EXPECT_TRUE(SameColour(row.B(1), s.frame.at<cv::Vec3b>(y, t[3].second)));
  // No top mode: the head-top rows are hair rows of one run; the first row stays 0.
  MattingOA::RowRuns& top = oa.row(115 - oa.trimapDistance());
  EXPECT_EQ(top.runCount(), 1);
  EXPECT_EQ(top.completeCount(), 0);
  EXPECT_TRUE(std::memcmp(top.F(0), oa.hairColor(), 3) == 0);
  EXPECT_EQ(oa.firstRow(), 0);
}

TEST_F(RunBuilders, WithoutTopModeHairRowsSpanTheirTwoBackgroundSides) {
  IsApplyTopDoubleBGAlgo = 0;
  MattingOA oa(s.width, s.height, &faces.meta);
  Classify(oa, s);
  const int y = 115 - oa.trimapDistance() + 2;
  const auto t = Transitions(oa, y, s.width);
  ASSERT_EQ(t.size(), 2u);
  ASSERT_EQ(t[0].first, 'A');
  ASSERT_EQ(t[1].first, 'D');
  MattingOA::RowRuns& row = oa.row(y);
  ASSERT_EQ(row.runCount(), 1);
  EXPECT_EQ(row.x[0], t[0].second);
  EXPECT_EQ(row.x[1], t[1].second + 1);
}

TEST_F(RunBuilders, DirectHairTestWhenHairIsNotTheDefaultForeground) {
  IsApplyDefultFgByHair = 0;
  IsApplyTopDoubleBGAlgo = 0;
  MattingOA oa(s.width, s.height, &faces.meta);
  rgb_point hair{s.hair.r, s.hair.g, s.hair.b};
  oa.AssigHairColor(false, &hair);
  Classify(oa, s);
  // The lowest head-top row that is still a hair row (no foreground in its
  // trimap): every pixel of its run is hair (254) or not (1).
  int y = oa.firstRow();
  while (oa.row(y + 1).completeCount() == 0) ++y;
  ASSERT_GT(s.share.at<float>(y, s.shape.headX), 0.9f);
  MattingOA::RowRuns& row = oa.row(y);
  ASSERT_EQ(row.completeCount(), 0);
  int hairPixels = 0;
  for (int x = row.x[0]; x <= row.x[1]; ++x) {
    const unsigned char a = oa.alphaMap()[y * s.width + x];
    ASSERT_TRUE(a == 254 || a == 1) << x;
    if (s.share.at<float>(y, x) > 0.9f) {
      EXPECT_EQ(a, 254) << x;
    }
    hairPixels += a == 254;
  }
  EXPECT_GT(hairPixels, 0);
  EXPECT_EQ(row.stats[0].visited, 0);
}

struct SwitchCase {
  const char* name;
  void (*set)(MattingTuning&);
  unsigned char I[3], F[3], B[3];
  int y;
  int code;
};

TEST(PixelSwitches, EachSwitchChangesItsRule) {
  TuningGuard guard;
  FaceList faces(FaceRows{240, 230, 290, 330, 70});
  const SwitchCase cases[] = {
      {"no graded foreground", [](MattingTuning& t) { t.IsOutAlphaMapByAllAlpha = 0; },
       {180, 180, 180}, {220, 220, 220}, {20, 20, 20}, kAboveEye, 254},
      {"no brightness rules: the pixel keeps its values",
       [](MattingTuning& t) { t.IsApplyBWFiletAroundSkin = 0; },
       {10, 10, 10}, {40, 40, 40}, {100, 100, 100}, kAboveEye, 77},
      {"chroma skin model never filled: face-band foreground removed",
       [](MattingTuning& t) { t.IsApplyRemoveFgBySkin_FromCY = 1; t.IsApplySimpleSkin2RemoveFgBySkinAlgo = 0; },
       {110, 150, 210}, {110, 150, 210}, {120, 120, 120}, kFaceBand, 24},
      {"skin removal off: the simple rule is not applied",
       [](MattingTuning& t) { t.IsApplyRemoveFgBySkinAlgo = 0; },
       {45, 45, 45}, {60, 60, 60}, {10, 10, 10}, kFaceBand, 178},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MattingOA oa(480, 640, &faces.meta);
    c.set(oa.Tuning());
    unsigned char I[3], F[3], B[3];
    std::memcpy(I, c.I, 3), std::memcpy(F, c.F, 3), std::memcpy(B, c.B, 3);
    unsigned char mask = 0, alpha = 77;
    oa.calMattingAPix(I, F, B, &mask, &alpha, 0, 0, c.y, 0.1f, 0);
    EXPECT_EQ(alpha, c.code);
  }
}

TEST(PixelSwitches, ConstructorDerivedLimits) {
  TuningGuard guard;
  FaceList faces(FaceRows{240, 230, 290, 330, 70});
  IsAlphaCheckByDR = 0;
  MattingOA oa(480, 640, &faces.meta);
  // The same off-line pixel as above: with the limit at 999 it is "on the line".
  unsigned char I[3] = {50, 100, 200}, F[3] = {200, 100, 50}, B[3] = {100, 100, 100};
  unsigned char mask = 0, alpha = 0;
  oa.calMattingAPix(I, F, B, &mask, &alpha, 0, 0, kAboveEye, 0.1f, 0);
  EXPECT_EQ(alpha, 1) << "a = -0.8 < 0";
}

TEST_F(SecondAlphaSwitches, HairRecheckAfterTheSecondPass) {
  MattingOA oa(s.width, s.height, &faces.meta);
  Classify(oa, s);
  oa.Tuning().IsApplyHairAlgoAftAlpha = 1;
  // Against a B equal to the hair colour nothing is foreground; background
  // pixels that look like hair (80,80,80 +- intensity) come back as 204.
  const int y = 240;
  unsigned char B[3] = {120, 120, 120}, F[3] = {250, 250, 250};
  EXPECT_EQ(oa.TestAveAlpha(y, 0, B, F), 1);
  const MattingOA::RowRuns& row = oa.row(y);
  bool sawHair = false;
  for (int x = row.x[0]; x <= row.x[1]; ++x) {
    const unsigned char a = oa.alphaMap()[y * s.width + x];
    if (a == 204) sawHair = true;
    EXPECT_TRUE(a == 204 || a == 1 || a >= 127) << x << " " << int(a);
  }
  EXPECT_TRUE(sawHair);
}

TEST_F(FillHoleSwitches, NoHoleFillingBetweenTheEyeAndEarRows) {
  IsApplyFillHoleAlgo_NotMidd = 1;
  // Punch a 3-pixel hole into the band's foreground side on two rows.
  FaceList faces(s.rows);
  MattingOA oa(s.width, s.height, &faces.meta);
  Classify(oa, s);
  // A 3-pixel hole just outside where each row's left walk starts.
  unsigned char* mask = reinterpret_cast<unsigned char*>(oa.maskImageData()->imageData);
  int hole[2];
  const int rows[2] = {260, 310};
  for (int i = 0; i < 2; ++i) {
    const int y = rows[i];
    hole[i] = oa.row(y).x[1] - 4;
    ASSERT_EQ(mask[y * s.width + hole[i] - 2], 255);
    for (int x = hole[i] - 1; x <= hole[i] + 1; ++x) mask[y * s.width + x] = 0;
  }
  oa.smoothKeepDetail(mask, oa.alphaMapData(), 200);
  EXPECT_EQ(mask[260 * s.width + hole[0]], 0) << "between the eye and ear rows";
  EXPECT_EQ(mask[310 * s.width + hole[1]], 255);
  EXPECT_EQ(oa.alphaMap()[310 * s.width + hole[1]], 200);
  EXPECT_EQ(IsApplyFillHoleAlgo, 1) << "the last row's value stays for the process";
}

TEST(OutlineSwitches, ConcavitiesAreFilledWithFillBoundary) {
  TuningGuard guard;
  IsFillBoundary = 1;
  Scene s;
  s.shape = PersonShape{240, 200, 100, 90, 200, 140, 340};
  s.Build();
  FaceList faces(s.rows);
  MattingOA oa(s.width, s.height, &faces.meta);
  std::vector<unsigned char> out;
  ASSERT_EQ(s.Matte(oa, &out), s.width * s.height);
  const int edge = oa.outline(0, 270);
  unsigned char* mask = reinterpret_cast<unsigned char*>(oa.maskImageData()->imageData);
  // Three rows fall in by 8 pixels.
  for (int y = 270; y < 273; ++y) {
    oa.outline(0, y) = edge + 8;
    for (int x = edge; x < edge + 8; ++x) mask[y * s.width + x] = 0;
  }
  oa.ReducedNoiseBoundary();
  int filled = 0;
  for (int y = 270; y < 273; ++y)
    for (int x = edge + 1; x < edge + 8; ++x) filled += oa.alphaMap()[y * s.width + x] == 199;
  EXPECT_GT(filled, 0);
}

TEST(OutlineSwitches, BestStartRowSkipsARaggedStretch) {
  TuningGuard guard;
  Scene s;
  s.shape = PersonShape{240, 200, 100, 90, 200, 140, 340};
  s.Build();
  FaceList faces(s.rows);
  MattingOA oa(s.width, s.height, &faces.meta);
  std::vector<unsigned char> out;
  ASSERT_EQ(s.Matte(oa, &out), s.width * s.height);
  const int eye = oa.eyeRow();
  EXPECT_EQ(oa.FindBestStartY(eye, 0, -1), eye) << "a straight outline qualifies at once";
  // A zigzag over the 20 rows up from the eye row.
  for (int y = eye - 19; y <= eye; ++y) oa.outline(0, y) += (y % 2) ? 6 : -6;
  const int start = oa.FindBestStartY(eye, 0, -1);
  EXPECT_LT(start, eye - 19);
  platform::LogCapture logs;
  EXPECT_EQ(oa.FindBestStartY(eye, 0, 0), eye);
  EXPECT_TRUE(logs.Contains("error: FindBestStartY, dy=0"));
}

TEST(EdgeReads, StepsNearTheImageBordersStayInside) {
  TuningGuard guard;
  IsApplyShoulderMatting = 1;
  IsApplyReducedNoiseBoundary = 1;
  Scene s;
  // A person filling the frame to both sides and the bottom.
  s.shape = PersonShape{240, 150, 230, 140, 200, 0, 480};
  s.rows = FaceRows{240, 120, 170, 250, 120};
  s.hairBelow = 120;
  s.Build();
  FaceList faces(s.rows);
  MattingOA oa(s.width, s.height, &faces.meta);
  std::vector<unsigned char> out;
  ASSERT_EQ(s.Matte(oa, &out), s.width * s.height);
  // Rays from a centre on the image border, and a head ellipse over the edge.
  for (int xc : {0, 2, s.width - 1}) {
    oa.setEllipse(xc, 100, 300, 95, 5);
    EXPECT_EQ(oa.shoulderMatting(), 0);
    oa.RefindTopHead();
  }
  // Outline ends on the borders and rows beyond the image.
  for (int y = 0; y < s.height; ++y) {
    oa.outline(0, y) = 0;
    oa.outline(1, y) = s.width - 1;
  }
  oa.ReduceWhiteEdge();
  oa.ReducedNoiseBoundary();
  EXPECT_EQ(oa.getHistAveVelocity(2, 0, 1, 20, 5), 0.f);
  EXPECT_EQ(oa.getHistAveVelocity(-2, 0, -1, 20, s.height - 5), 0.f);
  std::vector<int> values(s.height, 1);
  oa.TestSmoothCurve(values.data(), s.height - 3, 1, 2, 1, 1000);
}

TEST(SmallBlobs, KeepMaximumContourRemovesOnlySmallShapes) {
  TuningGuard guard;
  FaceList faces(FaceRows{240, 230, 290, 330, 70});
  MattingOA oa(480, 640, &faces.meta);
  const int w = 100, h = 80;
  std::vector<unsigned char> buf(w * h, 0);
  for (int y = 10; y < 13; ++y)
    for (int x = 10; x < 13; ++x) buf[y * w + x] = 255;  // area 4 (contour of a 3x3 square)
  for (int y = 30; y < 70; ++y)
    for (int x = 30; x < 90; ++x) buf[y * w + x] = 255;
  buf[50 * w + 50] = 128;  // not 255: ignored by the outline search
  oa.KeepMaximumContour(buf.data(), w, h, 20);
  EXPECT_EQ(buf[11 * w + 11], 0);
  EXPECT_EQ(buf[40 * w + 40], 255);
  EXPECT_EQ(buf[50 * w + 50], 128);
}

}  // namespace
