// The per-pixel decision against hand-computed colour geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "humanseg/matting/MattingOA.h"
#include "matting_scene.h"

namespace {

using matting_test::FaceList;
using matting_test::FaceRows;
using matting_test::TuningGuard;

constexpr FaceRows kRows = matting_test::kStillRows;
constexpr int kAboveEye = 100, kNearEar = 260, kFaceBand = 300;

struct Px {
  unsigned char c[3];
};

struct DecisionCase {
  const char* name;
  Px I, F, B;
  int y;
  bool foreground;
  int code;
};

class PixelDecision : public ::testing::Test {
 protected:
  TuningGuard guard_;
  FaceList faces_{kRows};
};

TEST_F(PixelDecision, CodesLandWhereTheRulesSay) {
  // B (20,20,20) to F (220,220,220): I = B + a (F - B) lies on the colour line.
  const DecisionCase cases[] = {
      {"I equal to B: background code 1", {{20, 20, 20}}, {{220, 220, 220}}, {{20, 20, 20}}, kAboveEye, false, 1},
      {"a = 0.3: graded background 1 + 254a", {{80, 80, 80}}, {{220, 220, 220}}, {{20, 20, 20}}, kAboveEye, false, 77},
      {"a = 0.8: graded foreground 1 + 253a", {{180, 180, 180}}, {{220, 220, 220}}, {{20, 20, 20}}, kAboveEye, true, 203},
      {"I equal to F: 1 + 253 = 254", {{220, 220, 220}}, {{220, 220, 220}}, {{20, 20, 20}}, kAboveEye, true, 254},
      {"B equal to F: no colour line", {{90, 60, 30}}, {{50, 50, 50}}, {{50, 50, 50}}, kAboveEye, false, 21},
      // F (40,40,40), B (100,100,100): I (28,28,28) has a = 1.2, mean 28 < 60.
      {"dark beyond F above the eye row", {{28, 28, 28}}, {{40, 40, 40}}, {{100, 100, 100}}, kAboveEye, true, 200},
      {"dark far beyond F near the ear", {{10, 10, 10}}, {{40, 40, 40}}, {{100, 100, 100}}, kNearEar, true, 200},
      // a = 1.5 > 1.4 and dark, outside the near-ear band: background by rule.
      {"dark far beyond F", {{10, 10, 10}}, {{40, 40, 40}}, {{100, 100, 100}}, kAboveEye, false, 20},
      // Light pixel (mean 200 > 150) with a = 1.5 > 1.4.
      {"light far beyond F", {{200, 200, 200}}, {{160, 160, 160}}, {{80, 80, 80}}, kAboveEye, false, 20},
      // Large distance ratio, I blue-ish like F: foreground kept by similarity.
      {"off the line but F-like", {{230, 60, 90}}, {{200, 100, 50}}, {{100, 100, 100}}, kAboveEye, true, 201},
      // Large distance ratio, I red-ish against a blue-ish F and grey B.
      {"off the line, direction of B", {{50, 100, 200}}, {{200, 100, 50}}, {{100, 100, 100}}, kAboveEye, false, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MattingOA oa(480, 640, &faces_.meta);
    Px I = c.I, F = c.F, B = c.B;
    unsigned char mask = 128, alpha = 128;
    const bool fg = oa.calMattingAPix(I.c, F.c, B.c, &mask, &alpha, 0, 10, c.y, 0.1f, 0);
    EXPECT_EQ(fg, c.foreground);
    EXPECT_EQ(mask, c.foreground ? 255 : 0);
    EXPECT_EQ(alpha, c.code);
  }
}

TEST_F(PixelDecision, LargeRatioCasesReallyLieOffTheLine) {
  // Independent check of the geometry the two "off the line" cases rely on.
  auto ratio = [](const double I[3], const double F[3], const double B[3]) {
    double dd = 0, ed = 0;
    for (int c = 0; c < 3; ++c) dd += (F[c] - B[c]) * (F[c] - B[c]), ed += (I[c] - B[c]) * (F[c] - B[c]);
    const double a = ed / dd;
    double r = 0;
    for (int c = 0; c < 3; ++c) {
      const double d = I[c] - ((1 - a) * B[c] + a * F[c]);
      r += d * d;
    }
    return std::sqrt(r / dd);
  };
  const double F[3] = {200, 100, 50}, B[3] = {100, 100, 100};
  const double I1[3] = {230, 60, 90}, I2[3] = {50, 100, 200};
  EXPECT_GE(ratio(I1, F, B), 0.5);
  EXPECT_GE(ratio(I2, F, B), 0.5);
}

TEST_F(PixelDecision, ForegroundAboveTheEarRowPullsFTowardsThePixel) {
  MattingOA oa(480, 640, &faces_.meta);
  unsigned char I[3] = {180, 180, 180}, F[3] = {220, 220, 220}, B[3] = {20, 20, 20};
  unsigned char mask = 0, alpha = 0;
  ASSERT_TRUE(oa.calMattingAPix(I, F, B, &mask, &alpha, 0, 0, kAboveEye, 0.1f, 0));
  // truncate(0.1 * 180 + 0.9 * 220) = 216.
  EXPECT_EQ(F[0], 216);
  EXPECT_EQ(F[1], 216);
  EXPECT_EQ(F[2], 216);
  EXPECT_FLOAT_EQ(oa.fgCount(), 1.f);
  EXPECT_NEAR(oa.fgSum(), 0.8f, 1e-5);
}

TEST_F(PixelDecision, NoColourLineTouchesNoAccumulator) {
  MattingOA oa(480, 640, &faces_.meta);
  unsigned char I[3] = {90, 60, 30}, F[3] = {50, 50, 50}, B[3] = {50, 50, 50};
  unsigned char mask = 255, alpha = 0;
  oa.calMattingAPix(I, F, B, &mask, &alpha, 0, 0, kFaceBand, 0.1f, 0);
  EXPECT_EQ(alpha, 21);
  EXPECT_EQ(oa.fgCount() + oa.bgCount(), 0.f);
}

TEST_F(PixelDecision, PlainCosineOfABlackPixelIsBackground50) {
  IsApplyNewSimilarity = 0;
  MattingOA oa(480, 640, &faces_.meta);
  // Black pixel off the line from B to F.
  unsigned char I[3] = {0, 0, 0}, F[3] = {200, 100, 50}, B[3] = {100, 120, 140};
  unsigned char mask = 255, alpha = 0;
  EXPECT_FALSE(oa.calMattingAPix(I, F, B, &mask, &alpha, 0, 0, kAboveEye, 0.1f, 0));
  EXPECT_EQ(alpha, 50);
}

TEST_F(PixelDecision, FaceBandSkinRules) {
  MattingOA oa(480, 640, &faces_.meta);
  // Skin-like F (blue < green < red), grey B.
  unsigned char F[3] = {110, 150, 210}, B[3] = {120, 120, 120};
  {
    // On the line at a = 0.75: skin similarity keeps it as graded foreground.
    unsigned char I[3] = {113, 143, 188};
    unsigned char f[3] = {F[0], F[1], F[2]};
    unsigned char mask = 0, alpha = 0;
    EXPECT_TRUE(oa.calMattingAPix(I, f, B, &mask, &alpha, 0, 0, kFaceBand, 0.1f, 0));
    EXPECT_GE(alpha, 180);
    // In the face band F does not adapt.
    EXPECT_EQ(0, std::memcmp(f, F, 3));
  }
  {
    // A foreground pixel that is not reddish is removed by the simple skin rule.
    unsigned char I[3] = {45, 45, 45}, f[3] = {60, 60, 60}, b[3] = {10, 10, 10};
    unsigned char mask = 0, alpha = 0;
    EXPECT_FALSE(oa.calMattingAPix(I, f, b, &mask, &alpha, 0, 0, kFaceBand, 0.1f, 0));
    EXPECT_EQ(alpha, 20 + 3);
  }
}

TEST_F(PixelDecision, HairSkinFilterNearTheEar) {
  IsApplyHair_SkinColorFilterNearEarRegion = 1;
  MattingOA oa(480, 640, &faces_.meta);
  // A blue foreground pixel between the eye and ear rows is neither skin nor hair.
  unsigned char I[3] = {200, 80, 40}, F[3] = {200, 80, 40}, B[3] = {20, 20, 20};
  unsigned char mask = 0, alpha = 0;
  EXPECT_FALSE(oa.calMattingAPix(I, F, B, &mask, &alpha, 0, 0, kNearEar, 0.1f, 0));
  EXPECT_EQ(alpha, 20 + 5);
  // The hair colour itself passes.
  unsigned char H[3] = {80, 80, 80}, FH[3] = {80, 80, 80};
  EXPECT_TRUE(oa.calMattingAPix(H, FH, B, &mask, &alpha, 0, 0, kNearEar, 0.1f, 0));
}

TEST_F(PixelDecision, ShoulderVariantCodes) {
  MattingOA oa(480, 640, &faces_.meta);
  float ratio = -1.f;
  unsigned char mask = 0, alpha = 0;
  {
    // a = 0.3 on the line: 1 + 253a = 76 (the main decision gives 77).
    unsigned char I[3] = {80, 80, 80}, F[3] = {220, 220, 220}, B[3] = {20, 20, 20};
    EXPECT_FALSE(oa.calMattingAPixNormal(I, F, B, &mask, &alpha, 0, 0, 500, 0.f, ratio, 0));
    EXPECT_EQ(alpha, 76);
    EXPECT_NEAR(ratio, 0.f, 1e-6);
  }
  {
    // Dark beyond F (a = 1.2): U + 4; rate 0 leaves F as it was.
    unsigned char I[3] = {28, 28, 28}, F[3] = {40, 40, 40}, B[3] = {100, 100, 100};
    EXPECT_TRUE(oa.calMattingAPixNormal(I, F, B, &mask, &alpha, 0, 0, 500, 0.f, ratio, 0));
    EXPECT_EQ(alpha, 204);
    EXPECT_EQ(F[0], 40);
  }
  {
    // Mid intensity, a = 1.2: U + 5.
    unsigned char I[3] = {124, 124, 124}, F[3] = {110, 110, 110}, B[3] = {40, 40, 40};
    EXPECT_TRUE(oa.calMattingAPixNormal(I, F, B, &mask, &alpha, 0, 0, 500, 0.f, ratio, 0));
    EXPECT_EQ(alpha, 205);
  }
}

// The shoulder variant's rules that differ from the main decision, below the
// chin row (no post rules). Distance ratios, alpha estimates and the
// mean-removed cosines were worked apart from the code.
TEST_F(PixelDecision, ShoulderVariantRuleTable) {
  struct Case {
    const char* what;
    Px I, F, B;
    bool foreground;
    int code;
  };
  const Case cases[] = {
      // DR 1.33; cosines 0.94 (F) and 0 (B); a = 0.04 <= TalphaMin.
      {"off the line, F-like, a 0.04: M + 1", {{55, 0, 0}}, {{200, 100, 50}}, {{100, 100, 100}}, false, 21},
      // DR 0.57; cosines 0.88 (F) and 0.005 (B); a = 1.08.
      {"off the line, F-like, a 1.08: U + 1", {{230, 60, 90}}, {{200, 100, 50}}, {{100, 100, 100}}, true, 201},
      // DR 0.99; cosines -0.2059 (F) and -0.2044 (B); a = 0.61.
      {"off the line, alike, a 0.61: U + 3", {{111, 252, 156}}, {{200, 160, 100}}, {{100, 100, 160}}, true, 203},
      // DR 1.36; cosines -0.002 (F) and 0.004 (B); a = 0.16: 1 + 253a = 41.5.
      {"off the line, alike, a 0.16: graded", {{105, 250, 70}}, {{200, 100, 50}}, {{100, 100, 100}}, false, 41},
      // DR 0.60; cosines -0.93 (F) and 0.005 (B).
      {"off the line, B-like: 50", {{50, 100, 200}}, {{200, 100, 50}}, {{100, 100, 100}}, false, 50},
      {"dark beyond F, a 1.5 > 1.4: M", {{10, 10, 10}}, {{40, 40, 40}}, {{100, 100, 100}}, false, 20},
      {"light beyond F, a 1.5 > 1.4: M", {{200, 200, 200}}, {{160, 160, 160}}, {{80, 80, 80}}, false, 20},
      {"light beyond F, a 1.25: U", {{180, 180, 180}}, {{160, 160, 160}}, {{80, 80, 80}}, true, 200},
      {"mid beyond F, a 1.5 > 1.4: M", {{145, 145, 145}}, {{110, 110, 110}}, {{40, 40, 40}}, false, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MattingOA oa(480, 640, &faces_.meta);
    Px I = c.I, F = c.F, B = c.B;
    unsigned char mask = 128, alpha = 128;
    float ratio = -1.f;
    EXPECT_EQ(oa.calMattingAPixNormal(I.c, F.c, B.c, &mask, &alpha, 0, 0, 500, 0.f, ratio, 0), c.foreground);
    EXPECT_EQ(mask, c.foreground ? 255 : 0);
    EXPECT_EQ(alpha, c.code);
  }
  // The alike-colours foreground counts towards the foreground mean, the
  // graded background towards the background mean.
  MattingOA oa(480, 640, &faces_.meta);
  unsigned char mask = 0, alpha = 0;
  float ratio = 0.f;
  unsigned char I1[3] = {111, 252, 156}, F1[3] = {200, 160, 100}, B1[3] = {100, 100, 160};
  oa.calMattingAPixNormal(I1, F1, B1, &mask, &alpha, 0, 0, 500, 0.f, ratio, 0);
  EXPECT_EQ(oa.fgCount(), 1.f);
  EXPECT_NEAR(oa.fgSum(), 0.608f, 1e-3);
  unsigned char I2[3] = {105, 250, 70}, F2[3] = {200, 100, 50}, B2[3] = {100, 100, 100};
  oa.calMattingAPixNormal(I2, F2, B2, &mask, &alpha, 0, 0, 500, 0.f, ratio, 0);
  EXPECT_EQ(oa.bgCount(), 1.f);
  EXPECT_NEAR(oa.bgSum(), 0.16f, 1e-3);
  EXPECT_NEAR(ratio, 1.3596f, 1e-3);
}

TEST_F(PixelDecision, SimpleSimilarityDecisions) {
  MattingOA oa(480, 640, &faces_.meta);
  // Mean-removed cosines of I (230, 60, 90): 0.88 to F, 0.005 to B; of
  // (50, 100, 200): -0.93 to F, 0.005 to B.
  unsigned char F[3] = {200, 100, 50}, B[3] = {100, 100, 100};
  unsigned char fLike[3] = {230, 60, 90}, bLike[3] = {50, 100, 200};
  struct Case {
    unsigned char* I;
    float a;
    int alphaCode, debugCode;
  };
  const Case cases[] = {
      {fLike, 0.5f, 202, 127},   // debug: 1 + 253 x 0.5 = 127.5
      {fLike, 0.05f, 22, 13},    // SimpleAlpha: a <= TalphaMin; debug: 13.65
      {fLike, 1.5f, 202, 254},   // debug: beyond F
      {bLike, 0.5f, 22, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.I[0]) << " a " << c.a);
    unsigned char mask = 7, alpha = 7;
    oa.deterI2BFBySimilarity_SimpleAlpha(c.I, F, B, &mask, &alpha, c.a);
    EXPECT_EQ(alpha, c.alphaCode);
    EXPECT_EQ(mask, c.alphaCode == 202 ? 255 : 0);
    float cosF = 2.f, cosB = 2.f;
    oa.deterI2BFBySimilarity_SimpleDebug(c.I, F, B, &mask, &alpha, cosF, cosB, c.a);
    EXPECT_EQ(alpha, c.debugCode);
    EXPECT_EQ(mask, c.I == bLike ? 0 : 255);
    EXPECT_NEAR(cosF, c.I == bLike ? -0.9304f : 0.8761f, 1e-3);
    EXPECT_NEAR(cosB, c.I == bLike ? 0.0054f : 0.0045f, 1e-3);
  }
}

TEST_F(PixelDecision, SimilarityPrimitives) {
  MattingOA oa(480, 640, &faces_.meta);
  // Grey colours compare as (1, 1, 1) directions in the two-argument form.
  const unsigned char g1[3] = {50, 50, 50}, g2[3] = {200, 201, 200};
  EXPECT_NEAR(oa.calAlphaAve_cos(g1, g2), 1.f, 1e-6);
  // The four-argument form has no such replacement: not a number.
  float lp, lq;
  EXPECT_TRUE(std::isnan(oa.calAlphaAve_cos(g1, g2, lp, lq)));
  // Plain cosine and length ratio.
  const unsigned char p[3] = {3, 4, 0}, q[3] = {6, 8, 0};
  float cos, ratio;
  oa.getcos_IntRatio(p, q, cos, ratio);
  EXPECT_NEAR(cos, 1.f, 1e-6);
  EXPECT_NEAR(ratio, 0.5f, 1e-6);
  EXPECT_FALSE(oa.IsPassCosSimiFilter(p, q, 0.97f, 0.65f, 1.6f));
  EXPECT_TRUE(oa.IsPassCosSimiFilter(p, q, 0.97f, 0.4f, 1.6f));
  EXPECT_NEAR(oa.AssignFHair_ThresSimilarInte(g1), 1.2f, 1e-6);
  const unsigned char m120[3] = {120, 120, 120};
  EXPECT_NEAR(oa.AssignFHair_ThresSimilarInte(m120), 1.45f - 0.2f, 1e-6);
  EXPECT_TRUE(oa.IsTowardRed(reinterpret_cast<const unsigned char*>("\x01\x02\x03")));
  EXPECT_FALSE(oa.IsTowardRed(reinterpret_cast<const unsigned char*>("\x01\x02\x02")));
  const int v[3] = {1, 2, 2};
  EXPECT_EQ(oa.getVecSquare(v, 3), 9);
  EXPECT_FLOAT_EQ(oa.getVecMag(v, 3), 3.f);
  EXPECT_FLOAT_EQ(oa.getVecMag(v, 0), 0.f);
}

TEST(HairColour, AssignmentReversesTheChannelOrder) {
  TuningGuard guard;
  FaceList faces(kRows);
  MattingOA oa(480, 640, &faces.meta);
  rgb_point p{200, 100, 50};
  oa.AssigHairColor(false, &p);
  EXPECT_EQ(oa.hairColor()[0], 50);
  EXPECT_EQ(oa.hairColor()[1], 100);
  EXPECT_EQ(oa.hairColor()[2], 200);
  oa.AssigHairColor(true, &p);
  EXPECT_EQ(oa.hairColor()[0], 80);
  EXPECT_EQ(oa.hairColor()[2], 80);
}

TEST_F(PixelDecision, AlphaEstimateAndDistanceToTheColourLine) {
  MattingOA oa(480, 640, &faces_.meta);
  // B (20, 20, 20) to F (220, 220, 220): d = 200 per channel, |d|^2 = 120000.
  const unsigned char B[3] = {20, 20, 20}, F[3] = {220, 220, 220};
  const unsigned char onLine[3] = {70, 70, 70};     // e = 50 each: a = 30000 / 120000
  const unsigned char offLine[3] = {120, 20, 20};   // e = (100, 0, 0): a = 20000 / 120000
  EXPECT_FLOAT_EQ(oa.calAlpha(onLine, B, F), 0.25f);
  EXPECT_FLOAT_EQ(oa.calAlpha(offLine, B, F), 1.0f / 6);
  const float v[3] = {200.0f / 120000, 200.0f / 120000, 200.0f / 120000};
  EXPECT_NEAR(oa.calAlpha(onLine, B, v), 0.25f, 1e-6);
  EXPECT_NEAR(oa.calFBDisRatio(onLine, B, F, 0.25f), 0.0f, 1e-6);
  // Residual (66.67, -33.33, -33.33) from the line point 53.33: |R|^2 =
  // 6666.67, over |d|^2 = 120000.
  EXPECT_NEAR(oa.calFBDisRatio(offLine, B, F, 1.0f / 6), std::sqrt(6666.667 / 120000), 1e-5);
  // Plain cosine: (3, 4, 0) against (4, 3, 0) is 24 / 25.
  const unsigned char p[3] = {3, 4, 0}, q[3] = {4, 3, 0};
  EXPECT_FLOAT_EQ(oa.calAlpha_cos(p, q), 0.96f);
  EXPECT_FLOAT_EQ(oa.SimilarityCos(p, q, false), 0.96f);
  // The mean-removed form: less the mean 7 / 3, (0.67, 1.67, -2.33) and
  // (1.67, 0.67, -2.33) truncate to (0, 1, -2) and (1, 0, -2): 4 / 5.
  EXPECT_FLOAT_EQ(oa.SimilarityCos(p, q, true), 0.8f);
}

TEST_F(PixelDecision, VectorAndPixelRoutines) {
  MattingOA oa(480, 640, &faces_.meta);
  const unsigned char a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
  const int ia[3] = {-1, 2, -3}, ib[3] = {4, 5, 6};
  EXPECT_FLOAT_EQ(oa.AdotB(a, b, 3), 32.f);
  EXPECT_FLOAT_EQ(oa.AdotB(ia, ib, 3), -12.f);
  EXPECT_FLOAT_EQ(oa.AdotB(a, b, 0), 0.f);
  const unsigned char c[3] = {10, 20, 30}, d[3] = {13, 16, 30};
  EXPECT_EQ(oa.getVecDifSquare(c, d, 3), 25);
  EXPECT_FLOAT_EQ(oa.getVecDifMag(c, d, 3), 5.f);
  EXPECT_EQ(oa.getVecDifSquare(c, d, -1), 0);
  EXPECT_FLOAT_EQ(oa.getVecDifMag(c, d, 0), 0.f);
  const unsigned char bytes[3] = {1, 2, 4};
  EXPECT_FLOAT_EQ(oa.calAve(bytes, 3), 7.f / 3);

  struct Blend {
    float a;
    unsigned char want[3];
  };
  // P (100, 200, 51) towards Q (0, 100, 250), truncated per channel.
  const Blend blends[] = {{0.5f, {50, 150, 150}}, {0.25f, {75, 175, 100}}, {0.f, {100, 200, 51}}, {1.f, {0, 100, 250}}};
  for (const Blend& k : blends) {
    unsigned char P[3] = {100, 200, 51};
    const unsigned char Q[3] = {0, 100, 250};
    oa.UpdatePixel(P, Q, k.a);
    EXPECT_EQ(std::memcmp(P, k.want, 3), 0) << k.a << ": " << int(P[0]) << "," << int(P[1]) << "," << int(P[2]);
  }

  // A packed 480-wide colour buffer: three pixels from (5, 2) average to
  // (60 / 3, 120 / 3, 181 / 3) in whole numbers.
  std::vector<unsigned char> data(size_t(480) * 640 * 3, 0);
  const unsigned char run[9] = {10, 20, 30, 20, 40, 61, 30, 60, 90};
  std::memcpy(&data[(size_t(2) * 480 + 5) * 3], run, 9);
  unsigned char out[3] = {7, 7, 7};
  oa.AveNPixel(out, data.data(), 5, 2, 3);
  EXPECT_EQ(out[0], 20);
  EXPECT_EQ(out[1], 40);
  EXPECT_EQ(out[2], 60);
  unsigned char kept[3] = {7, 7, 7};
  oa.AveNPixel(kept, data.data(), 5, 2, 0);
  EXPECT_EQ(kept[0], 7) << "no pixels: nothing written";
  // The pixel at row 2, column 5 of rows 1440 bytes apart.
  oa.GetColorPixel(data.data(), out, 2, 5, 480 * 3);
  EXPECT_EQ(std::memcmp(out, run, 3), 0);
}

// A caller's blend share past [0, 1] or not a number: each channel is held to
// a byte (no float-to-int cast out of range; UBSan halts otherwise).
TEST_F(PixelDecision, BlendSharesOutsideTheUnitHoldEachChannelToAByte) {
  MattingOA oa(480, 640, &faces_.meta);
  struct Blend {
    float a;
    unsigned char want[3];
  };
  // P (100, 200, 51) towards Q (0, 100, 250).
  const Blend blends[] = {{1e30f, {0, 0, 255}},    {-1e30f, {255, 255, 0}},
                          {2.f, {0, 0, 255}},      // (-100, 0, 449)
                          {-1.f, {200, 255, 0}},   // (200, 300, -148)
                          {std::nanf(""), {0, 0, 0}}};
  for (const Blend& k : blends) {
    unsigned char P[3] = {100, 200, 51};
    const unsigned char Q[3] = {0, 100, 250};
    oa.UpdatePixel(P, Q, k.a);
    EXPECT_EQ(std::memcmp(P, k.want, 3), 0) << k.a << ": " << int(P[0]) << "," << int(P[1]) << "," << int(P[2]);
  }
}

TEST_F(PixelDecision, HairSkinFilterTakesSkinAndTheHairColour) {
  MattingOA oa(480, 640, &faces_.meta);
  rgb_point hair{80, 80, 80};
  oa.AssigHairColor(false, &hair);
  struct Case {
    const char* what;
    unsigned char I[3];
    int want;
  };
  const Case cases[] = {
      {"skin-like: blue < green < red", {50, 100, 150}, 1},
      {"the hair's direction, 0.75 of its length", {60, 60, 60}, 1},
      {"the hair's direction, half its length", {40, 40, 40}, 0},
      {"the hair's direction, twice its length", {160, 160, 160}, 0},
      // cos = 320 / (217.3 x 1.732) = 0.85.
      {"blue", {200, 60, 60}, 0},
  };
  for (const Case& k : cases) EXPECT_EQ(oa.HairSkinFilter(k.I), k.want) << k.what;
}

}  // namespace
