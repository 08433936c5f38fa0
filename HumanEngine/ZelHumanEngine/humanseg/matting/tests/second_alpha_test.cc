// The second alpha pass over hand-built run tables: colours borrowed from
// confident runs of nearby rows, their votes, and the pixels classified again.
// The alpha estimates, distance ratios and cosines of the pixels below were
// worked apart from the code (B = (30, 50, 70), F = (210, 190, 170), so
// F - B = (180, 140, 100) and |F - B|^2 = 62000).
#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <cstring>
#include <vector>

#include "humanseg/matting/MattingOA.h"
#include "matting_scene.h"

namespace {

using matting_test::FaceList;
using matting_test::FaceRows;
using matting_test::TuningGuard;

constexpr FaceRows kRows = matting_test::kStillRows;
constexpr int kWidth = matting_test::kStillWidth, kHeight = matting_test::kStillHeight;
constexpr int kRow = 100;                      // the row whose runs are not confident
constexpr int kAbove = kRow - 2, kBelow = kRow + 3;  // confident neighbours

struct Rgb {
  unsigned char c[3];
};

void SetRun(MattingOA::RowRuns& row, int r, Rgb b, Rgb f, int xBackground, int xForeground, int runClass) {
  std::memcpy(row.B(r), b.c, 3);
  std::memcpy(row.F(r), f.c, 3);
  row.x[2 * r] = xBackground;
  row.x[2 * r + 1] = xForeground;
  row.stats[r].visited = 1;
  row.stats[r].runClass = static_cast<unsigned char>(runClass);
  if (r + 1 > row.colors[0]) row.colors[0] = static_cast<unsigned char>(r + 1);
}

bool Same(const unsigned char* p, Rgb q) { return std::memcmp(p, q.c, 3) == 0; }

class SecondAlphaPass : public ::testing::Test {
 protected:
  // A blank still whose row kRow holds the pixels, then empty run tables.
  void Prepare(MattingOA& oa, const std::vector<Rgb>& pixels, int x0) {
    cv::Mat frame(kHeight, kWidth, CV_8UC3, cv::Scalar(0, 0, 0));
    for (size_t i = 0; i < pixels.size(); ++i)
      std::memcpy(frame.ptr<unsigned char>(kRow) + 3 * (x0 + static_cast<int>(i)), pixels[i].c, 3);
    std::vector<unsigned char> mask(static_cast<size_t>(kWidth) * kHeight, 0);
    IplImage ipl = matting_test::AsIpl(frame);
    ASSERT_TRUE(oa.SetInputs(mask.data(), &ipl));
    oa.getBF();  // a blank trimap: every row without runs, the tables ready
    ASSERT_TRUE(oa.runsReady());
  }

  // Confident neighbours at distances 2 (above) and 3 (below) for runs 0-2.
  static void Neighbours(MattingOA& oa) {
    for (int r = 0; r < 3; ++r) {
      SetRun(oa.row(kAbove), r, {{20, 40, 60}}, {{200, 180, 160}}, 5, 6, 1);
      SetRun(oa.row(kBelow), r, {{40, 60, 80}}, {{220, 200, 180}}, 5, 6, 1);
    }
  }

  TuningGuard guard_;
  FaceList faces_{kRows};
};

TEST_F(SecondAlphaPass, WeakRunsTakeTheirNeighboursColoursAndAreClassifiedAgain) {
  IsUpdateFG = 0;
  MattingOA oa(kWidth, kHeight, &faces_.meta);
  struct Pixel {
    const char* what;
    Rgb I;
    int mask, code;
  };
  const Pixel pixels[] = {
      {"I = B: a = 0", {{30, 50, 70}}, 0, 1},
      {"a = 0.2 on the line: 1 + 254a = 51.8", {{66, 78, 90}}, 0, 51},
      {"a = 0.5 on the line: 255a - 1 = 126.5", {{120, 120, 120}}, 255, 126},
      {"a = 0.9 on the line: 255a - 1 = 228.5", {{192, 176, 160}}, 255, 228},
      {"a = -0.068, near the line", {{20, 40, 60}}, 0, 1},
      {"a = 1.38, DR 0.21: full foreground", {{250, 250, 250}}, 255, 254},
      // DR 0.69; mean-removed cosines -0.90 (B) and 0.90 (F).
      {"off the line, the direction of F", {{250, 50, 30}}, 255, 254},
      // DR 0.69; cosines 0.0125 and -0.0125 differ by less than 0.03:
      // the alpha rules, a = 0.166: 1 + 254a = 43.2.
      {"off the line, directions too alike", {{0, 210, 3}}, 0, 43},
      // DR 0.66; cosines 0.90 (B) and -0.90 (F).
      {"off the line, the direction of B", {{30, 50, 250}}, 0, 50},
  };
  const int n = static_cast<int>(std::size(pixels));
  std::vector<Rgb> colours;
  for (const Pixel& p : pixels) colours.push_back(p.I);
  constexpr int kX0 = 10;
  Prepare(oa, colours, kX0);
  Neighbours(oa);
  MattingOA::RowRuns& row = oa.row(kRow);
  row.pos[0] = 1;  // the row has a complete run
  // Run 0: its own B and F lie on both neighbours' lines: both fit.
  SetRun(row, 0, {{25, 45, 65}}, {{205, 185, 165}}, kX0 + n - 1, kX0, 0);
  // Run 1: only its F lies on the lines (B's distance ratios 0.62, 0.65).
  SetRun(row, 1, {{200, 20, 20}}, {{205, 185, 165}}, 300, 300, 0);
  // Run 2: only its B lies on them (F's ratios 0.59, 0.60).
  SetRun(row, 2, {{25, 45, 65}}, {{20, 200, 20}}, 310, 310, 0);
  // Run 3: no confident run 3 in any row: left as it was.
  SetRun(row, 3, {{1, 2, 3}}, {{4, 5, 6}}, 320, 330, 0);
  // The walk writes only the pixels of run 0.
  std::fill(oa.alphaMapData(), oa.alphaMapData() + kWidth * kHeight, 77);

  oa.runSecondAlpha();

  const Rgb kMeanB{{30, 50, 70}}, kMeanF{{210, 190, 170}};
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    EXPECT_TRUE(Same(row.B(r), kMeanB));
    EXPECT_TRUE(Same(row.F(r), kMeanF));
    EXPECT_TRUE(Same(row.neighbour[r].b, kMeanB));
    EXPECT_TRUE(Same(row.neighbour[r].f, kMeanF));
    EXPECT_EQ(row.stats[r].neighbourCount, 2);
    EXPECT_EQ(row.stats[r].runClass, 1);
  }
  EXPECT_EQ(row.neighbour[0].decision, 11) << "both fit twice";
  EXPECT_EQ(row.neighbour[1].decision, 10) << "foreground fits only, twice";
  EXPECT_EQ(row.neighbour[2].decision, 1) << "background fits only, twice";
  EXPECT_EQ(row.stats[3].runClass, 0);
  EXPECT_EQ(row.stats[3].neighbourCount, 0);
  EXPECT_TRUE(Same(row.B(3), {{1, 2, 3}}));
  EXPECT_TRUE(Same(row.F(3), {{4, 5, 6}}));
  // The confident runs are never examined.
  EXPECT_TRUE(Same(oa.row(kAbove).B(0), {{20, 40, 60}}));
  EXPECT_EQ(oa.row(kBelow).stats[0].neighbourCount, 0);

  const unsigned char* alpha = oa.alphaMap();
  const IplImage* maskImg = oa.maskImage();
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(pixels[i].what);
    const int x = kX0 + i;
    EXPECT_EQ(alpha[kRow * kWidth + x], pixels[i].code);
    EXPECT_EQ(static_cast<unsigned char>(maskImg->imageData[kRow * maskImg->widthStep + x]), pixels[i].mask);
  }
  EXPECT_EQ(alpha[kRow * kWidth + kX0 + n], 77) << "past the run";
  EXPECT_EQ(alpha[kRow * kWidth + 300], 77) << "a run of one position walks nothing";
}

TEST_F(SecondAlphaPass, AdaptingForegroundFollowsEachForegroundPixel) {
  MattingOA oa(kWidth, kHeight, &faces_.meta);
  ASSERT_EQ(oa.Tuning().IsUpdateFG, 1);
  // (125, 125, 125): a = 0.534, code 135; F becomes (201, 183, 165).
  // (192, 176, 160) against that F: a = 0.947, code 240 (228 against the
  // unchanged F).
  Prepare(oa, {{{125, 125, 125}}, {{192, 176, 160}}}, 10);
  Neighbours(oa);
  MattingOA::RowRuns& row = oa.row(kRow);
  row.pos[0] = 1;
  SetRun(row, 0, {{25, 45, 65}}, {{205, 185, 165}}, 10, 11, 0);
  oa.getCheckBorFByNeightborFB();
  EXPECT_EQ(oa.alphaMap()[kRow * kWidth + 10], 135);
  EXPECT_EQ(oa.alphaMap()[kRow * kWidth + 11], 240);
  EXPECT_TRUE(Same(row.F(0), {{210, 190, 170}})) << "the run keeps the averaged F";
}

TEST_F(SecondAlphaPass, RowsWithoutACompleteRunAreSkipped) {
  MattingOA oa(kWidth, kHeight, &faces_.meta);
  Prepare(oa, {}, 0);
  Neighbours(oa);
  SetRun(oa.row(kRow), 0, {{25, 45, 65}}, {{205, 185, 165}}, 10, 11, 0);
  oa.runSecondAlpha();
  EXPECT_EQ(oa.row(kRow).stats[0].neighbourCount, 0);
  EXPECT_TRUE(Same(oa.row(kRow).B(0), {{25, 45, 65}}));
}

TEST_F(SecondAlphaPass, SimilarColourFlags) {
  MattingOA oa(kWidth, kHeight, &faces_.meta);
  // Before the runs are ready nothing is flagged.
  SetRun(oa.row(250), 0, {{100, 100, 100}}, {{102, 102, 101}}, 5, 6, 1);
  oa.getSimilarFBMat();
  EXPECT_EQ(oa.row(250).similar[0], 0);

  Prepare(oa, {}, 0);
  struct Case {
    const char* what;
    Rgb B, F;
    int similar;
  };
  const Case cases[] = {
      {"cosine 0.99999, |F| / |B| = 1.017", {{100, 100, 100}}, {{102, 102, 101}}, 1},
      {"|F| / |B| = 1.1", {{100, 100, 100}}, {{110, 110, 110}}, 0},
      {"|F| / |B| = 0.97", {{100, 100, 100}}, {{97, 97, 97}}, 0},
      {"cosine 0.955, |F| / |B| = 1.03", {{100, 100, 100}}, {{135, 100, 60}}, 0},
  };
  int r = 0;
  for (const Case& c : cases) SetRun(oa.row(250), r++, c.B, c.F, 5, 6, 1);
  SetRun(oa.row(kRows.chinRow), 0, {{100, 100, 100}}, {{102, 102, 101}}, 5, 6, 1);
  oa.getSimilarFBMat();
  r = 0;
  for (const Case& c : cases) EXPECT_EQ(oa.row(250).similar[r++], c.similar) << c.what;
  EXPECT_EQ(oa.row(kRows.chinRow).similar[0], 0) << "rows from the chin row on are not read";
}

TEST_F(SecondAlphaPass, SegmentsOfWeakRows) {
  MattingOA oa(kWidth, kHeight, &faces_.meta);
  Prepare(oa, {}, 0);
  constexpr int kRun = 2;
  for (int y = 0; y < kRows.chinRow; ++y) oa.row(y).stats[kRun].runClass = 1;
  // Row 10 opens; 11-13 confident: the third gap past 2 closes rows 10-13 (4 rows).
  oa.row(10).stats[kRun].runClass = 0;
  // Rows 20-22 weak: the gaps reach 2 at row 22, 3 rows long.
  for (int y : {20, 21, 22}) oa.row(y).stats[kRun].runClass = 0;
  // Row 40 opens; row 41 is a hair row (run 0 placed, no complete run) and
  // does not count: rows 40-44, 5 rows.
  oa.row(40).stats[kRun].runClass = 0;
  oa.row(41).pos[1] = 5;
  oa.row(41).pos[2] = 9;
  struct Case {
    int minLen;
    int recorded;
  };
  // Closed by confident rows: recorded at least minLen long; closed by weak
  // rows: recorded only when longer than minLen.
  const Case cases[] = {{3, 2}, {2, 3}, {4, 2}, {5, 1}, {6, 0}};
  for (const Case& c : cases) EXPECT_EQ(oa.getContiIdset(kRun, c.minLen, 2, 7), 7 + c.recorded) << c.minLen;
  EXPECT_EQ(oa.getContiIdset(MattingOA::kMaxRuns, 1, 2, 7), 7) << "no such run";
}

}  // namespace
