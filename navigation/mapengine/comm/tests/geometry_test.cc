#include <cmath>

#include "comm/geometry.h"
#include "gtest/gtest.h"
#include "mapengine/mapengine.h"
#include "modules/view.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(GeometryTest, Distances) {
  // One degree of latitude is k x R metres: the rhumb line runs along the meridian.
  EXPECT_EQ(COMM_CalcDistance(116000000, 39000000, 116000000, 40000000), 111194);
  // Along a parallel the distance shrinks with cos(latitude): one degree at 40 N.
  EXPECT_EQ(COMM_CalcDistance(116000000, 40000000, 117000000, 40000000),
            int(std::cos(40000000 * 1.745329e-8) * 1000000 * 1.745329e-8 * 6371000));
  EXPECT_EQ(MEK_CalcDistance(116300000, 39900000, 116300000, 39900000), 0);
  // A diagonal lies between its two legs and under their sum.
  int diagonal = COMM_CalcDistance(116000000, 39000000, 117000000, 40000000);
  EXPECT_GT(diagonal, 111194);
  EXPECT_LT(diagonal, 111194 + 86500);
  // A point beyond a pole (a car never placed, a damaged record) is farthest away.
  EXPECT_EQ(COMM_CalcDistance(116000000, 39900000, 0, 95000000), INT32_MAX);
  EXPECT_EQ(COMM_CalcDistance(116000000, -120000000, 116000000, 39900000), INT32_MAX);

  EXPECT_DOUBLE_EQ(COMM_CalcFlatDistance(0, 0, 1000, 0), 85.2077);
  EXPECT_NEAR(COMM_CalcFlatDistance(0, 0, 300, 400), std::hypot(300 * 0.0852077, 400 * 0.1111536), 1e-9);
  // Below 32,768 square metres the table root of the truncated square is taken.
  EXPECT_EQ(COMM_CalcRoughDistance(0, 0, 100, 0), 8);       // 72.6 m^2 -> root of 72
  EXPECT_EQ(COMM_CalcRoughDistance(0, 0, 2124, 0), 180);    // 32,753 m^2, just under the limit
  EXPECT_EQ(COMM_CalcRoughDistance(0, 0, 10000, 0), 852);   // library root
}

// Given the Mercator terms (and the first point's latitude cosine), the
// distance is COMM_CalcDistance's, on one parallel (where the cosine is used),
// nearly on one and off it, either side of the equator.
TEST(GeometryTest, DistancesWithKeptTermsEqualTheDirectMeasure) {
  const int32_t cases[][4] = {{116000000, 40000000, 117000000, 40000000}, {116000000, 40000000, 116000300, 40000050},
                              {116000000, 40000000, 116000300, 40000057}, {116000000, 40000000, 116000300, 40000058},
                              {116000000, 39000000, 117000000, 40000000}, {-70000000, -33000000, -70000400, -33000000},
                              {0, 0, 1000, 0},                            {5, -20, 5, 9000}};
  for (const auto& c : cases) {
    const int want = COMM_CalcDistance(c[0], c[1], c[2], c[3]);
    const double term1 = COMM_RhumbTerm(c[1]), term2 = COMM_RhumbTerm(c[3]);
    EXPECT_EQ(COMM_CalcDistanceWithTerms(c[0], c[1], term1, c[2], c[3], term2), want) << c[0] << "," << c[1];
    EXPECT_EQ(COMM_CalcDistanceWithTerms(c[0], c[1], term1, COMM_LatitudeCosine(c[1]), c[2], c[3], term2), want)
        << c[0] << "," << c[1];
  }
  // A point beyond a pole, or terms that give no finite distance, read as the
  // farthest point, as in the direct measure.
  const int32_t offGlobe[][4] = {{116000000, 39900000, 0, 95000000}, {116000000, -120000000, 116000000, 39900000}};
  for (const auto& c : offGlobe) {
    const double term1 = COMM_RhumbTerm(c[1]), term2 = COMM_RhumbTerm(c[3]);
    EXPECT_EQ(COMM_CalcDistanceWithTerms(c[0], c[1], term1, c[2], c[3], term2), INT32_MAX) << c[1] << "," << c[3];
    EXPECT_EQ(COMM_CalcDistanceWithTerms(c[0], c[1], term1, COMM_LatitudeCosine(c[1]), c[2], c[3], term2), INT32_MAX)
        << c[1] << "," << c[3];
  }
  EXPECT_EQ(COMM_CalcDistanceWithTerms(0, 0, 1.0, 0, 1000, -1.0), INT32_MAX);
  EXPECT_EQ(COMM_CalcDistanceWithTerms(0, 0, 1.0, 1e300, 1000, 0, 1.0), INT32_MAX);
}

TEST(GeometryTest, PointAlongASegment) {
  int32_t x = -1, y = -1;
  COMM_GetPointOnSegment(0, 0, 1000, 0, &x, &y, 10);  // 10 m of 85.2 m
  EXPECT_EQ(x, 117);
  EXPECT_EQ(y, 0);
  COMM_GetPointOnSegment(0, 0, 1000, 0, &x, &y, 0);
  EXPECT_EQ(x, 0);
  COMM_GetPointOnSegment(5, 6, 5, 6, &x, &y, 10);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 6);
  // A long step does not overflow: 40 km along a 1-degree east-west segment.
  COMM_GetPointOnSegment(116000000, 40000000, 117000000, 40000000, &x, &y, 40000);
  EXPECT_EQ(x, 116000000 + int32_t(40000.0 * 1000000 / (1000000 * 0.0852077)));
}

TEST(GeometryTest, PerpendicularFeet) {
  struct Case {
    int32_t x1, y1, x2, y2, px, py;
    int result, footX, footY;
  };
  const Case cases[] = {
      {0, 0, 100, 0, 50, 30, 30, 50, 0},                          // horizontal
      {0, 0, 0, 100, 30, 40, 30, 0, 40},                          // vertical
      {0, 0, 100, 100, 0, 100, 70, 50, 50},                       // slanted: foot at the middle
      {0, 0, 100, 0, 150, 30, kNoFootOnSegment, 150, 30},         // beyond the end: unchanged
      {0, 0, 100, 0, -1, 30, kNoFootOnSegment, -1, 30},           // before the start
      {5, 5, 5, 5, 5, 5, 0, 5, 5},                                // degenerate, on it
      {5, 5, 5, 5, 6, 5, kNoFootOnSegment, 6, 5},                 // degenerate, off it
      {116000000, 39000000, 117000000, 39000000, 116500000, 39500000, 500000, 116500000, 39000000},
  };
  for (const Case& c : cases) {
    int32_t px = c.px, py = c.py;
    EXPECT_EQ(COMM_ProjectPointOnSegment(c.x1, c.y1, c.x2, c.y2, &px, &py), c.result) << c.px << "," << c.py;
    EXPECT_EQ(px, c.footX);
    EXPECT_EQ(py, c.footY);
  }
  int32_t px = 0, py = 100;
  EXPECT_EQ(COMM_FootOnSegment(0, 0, 100, 100, &px, &py), 100);
  EXPECT_EQ(px, 50);
  EXPECT_EQ(py, 50);
  px = 150;
  py = 30;
  EXPECT_EQ(COMM_FootOnSegment(0, 0, 100, 0, &px, &py), kNoFootOnSegment);
}

// The view's horizontal factor is the cosine of the main view's latitude:
// a main view on the equator leaves x as it is.
void PutMainViewAtLatitude(int32_t latitude) {
  VIEW_GetMainMapObject()->centerY = latitude;
  VIEW_UpdateMainMapObject();
}

TEST(GeometryTest, HeadingsCountCounterClockwiseFromEast) {
  const int32_t x = 116000000, y = 40000000;
  const int32_t latitude = VIEW_GetMainMapObject()->centerY;
  PutMainViewAtLatitude(0);
  EXPECT_EQ(COMM_CalcAngle(x, y, x + 100, y), 0);
  EXPECT_EQ(COMM_CalcAngle(x, y, x + 100, y + 100), 45);
  EXPECT_EQ(COMM_CalcAngle(x, y, x, y + 100), 90);
  EXPECT_EQ(COMM_CalcAngle(x, y, x - 100, y), 180);
  EXPECT_EQ(COMM_CalcAngle(x, y, x, y - 100), 270);
  EXPECT_EQ(COMM_CalcAngle(x, y, x + 100, y - 100), 315);
  EXPECT_EQ(COMM_CalcAngle(x, y, x + 100, y - 1), 0);  // -0.57 degrees truncates to 0
  // At 60 degrees north x counts half: a 45-degree vector of degrees turns steeper.
  PutMainViewAtLatitude(60000000);
  EXPECT_EQ(COMM_CalcAngle(x, y, x + 100, y + 100), int(std::atan2(100, 50) * 57.325));
  PutMainViewAtLatitude(latitude);
  EXPECT_EQ(COMM_CalcAngle(x, y, x + 100, y + 100),
            int(std::atan2(100, 100 * std::cos(latitude * kPi / 180e6)) * 57.325));

  EXPECT_EQ(COMM_GetAngleSector(0, 8), 0);
  EXPECT_EQ(COMM_GetAngleSector(45, 8), 1);
  EXPECT_EQ(COMM_GetAngleSector(350, 8), 8);
  EXPECT_EQ(COMM_GetAngleSector(90, 4), 1);
  EXPECT_EQ(COMM_GetAngleSector(350, 32), 31);
  EXPECT_EQ(COMM_GetAngleSector(355, 32), 0);  // past the fixed bound 348.75

  EXPECT_EQ(COMM_GetTurnSide(0, 0, 10, 0, 10, 10), 2);
  EXPECT_EQ(COMM_GetTurnSide(0, 0, 10, 0, 10, -10), 1);
  EXPECT_EQ(COMM_GetTurnSide(0, 0, 10, 0, 20, 0), 0);
  // Whole-degree differences overflow 32-bit products; the side stays right.
  EXPECT_EQ(COMM_GetTurnSide(116000000, 39000000, 117000000, 39000000, 117000000, 40000000), 2);
}

TEST(GeometryTest, HeadingMatchCodes) {
  // East-running segment against heading 0: same direction.
  EXPECT_EQ(COMM_MatchHeading(0, 0, 1000, 0, 1, 0), 0);
  // 30 degrees off: six 5-degree steps.
  EXPECT_EQ(COMM_MatchHeading(0, 0, 866, 500, 1, 0), 6);
  EXPECT_EQ(COMM_MatchHeading(0, 0, 866, 500, 2, 0), 6);
  // Against the heading: 50 plus the steps in mode 1, no match in mode 2.
  EXPECT_EQ(COMM_MatchHeading(0, 0, -1000, 0, 1, 0), 50);
  EXPECT_EQ(COMM_MatchHeading(0, 0, -866, -500, 1, 0), 56);
  EXPECT_EQ(COMM_MatchHeading(0, 0, -1000, 0, 2, 0), -1);
  // Other modes take the segment the other way round.
  EXPECT_EQ(COMM_MatchHeading(0, 0, -1000, 0, 0, 0), 0);
  // Just inside a quarter turn; exactly across, the degree factor 57.29578 puts
  // both directions a hair past 90 degrees.
  EXPECT_EQ(COMM_MatchHeading(0, 0, 10, 1000, 1, 0), 17);
  EXPECT_EQ(COMM_MatchHeading(0, 0, 0, 1000, 1, 0), -1);
  // Heading 84 against 200: across forwards, 64 degrees backwards.
  EXPECT_EQ(COMM_MatchHeading(0, 0, 100, 1000, 1, 200), 62);
  EXPECT_EQ(COMM_MatchHeading(0, 0, 100, 1000, 2, 200), -1);
  EXPECT_EQ(COMM_MatchHeading(3, 3, 3, 3, 1, 0), 0);  // zero vector
}

TEST(GeometryTest, VectorAngles) {
  EXPECT_DOUBLE_EQ(COMM_VectorAngle(0, 0, 0, 5), kPi / 2);
  EXPECT_DOUBLE_EQ(COMM_VectorAngle(0, 0, 0, -5), -kPi / 2);
  EXPECT_DOUBLE_EQ(COMM_VectorAngle(0, 0, -5, 0), kPi);
  EXPECT_DOUBLE_EQ(COMM_VectorAngle(0, 0, 5, 0), 0);
  EXPECT_DOUBLE_EQ(COMM_VectorAngle(0, 0, -1, -1), -3 * kPi / 4);
  EXPECT_DOUBLE_EQ(COMM_VectorAngle(0, 0, -1, 1), 3 * kPi / 4);
  EXPECT_DOUBLE_EQ(COMM_VectorAngle(2, 2, 2, 2), 0);
}

TEST(GeometryTest, PointInPolygonAndChain) {
  const int32_t square[] = {0, 0, 100, 0, 100, 100, 0, 100};
  struct Case {
    int32_t x, y;
    int place;
  };
  for (Case c : {Case{50, 50, 1}, Case{150, 50, 0}, Case{-1, -1, 0}, Case{0, 0, 2}, Case{100, 100, 2},
                 Case{50, 0, 3}, Case{100, 40, 3}}) {
    EXPECT_EQ(COMM_PointInPolygon(c.x, c.y, square, 4), c.place) << c.x << "," << c.y;
  }
  // A five-pointed star drawn in one line winds twice round its centre (a
  // sum of two full turns: neither inside nor outside answers 2) and once
  // round each of its points.
  const int32_t star[] = {0, 100, 59, -81, -95, 31, 95, 31, -59, -81};
  EXPECT_EQ(COMM_PointInPolygon(0, 0, star, 5), 2);
  EXPECT_EQ(COMM_PointInPolygon(0, 70, star, 5), 1);
  EXPECT_EQ(COMM_PointInPolygon(0, -150, star, 5), 0);
  const int32_t chain[] = {0, 0, 100, 100, 200, 0};
  for (Case c : {Case{100, 50, 1}, Case{-50, 0, 0}, Case{50, 50, 3}, Case{100, 100, 2},
                 Case{300, 50, 0}}) {
    EXPECT_EQ(COMM_PointInConvexChain(c.x, c.y, chain, 3), c.place) << c.x << "," << c.y;
  }
}

TEST(GeometryTest, PolygonAreaCountsEveryEdge) {
  // 1000 x 1000 units: 85.2077 m by 111.1536 m.
  const int32_t square[] = {0, 0, 1000, 0, 1000, 1000, 0, 1000};
  EXPECT_EQ(MEK_GetMultiPtSQ(square, 4), 9471);
  const int32_t clockwise[] = {0, 1000, 1000, 1000, 1000, 0, 0, 0};
  EXPECT_EQ(MEK_GetMultiPtSQ(clockwise, 4), 9471);
  const int32_t triangle[] = {116000000, 40000000, 116001000, 40000000, 116001000, 40001000};
  EXPECT_EQ(MEK_GetMultiPtSQ(triangle, 3), 4735);
  EXPECT_EQ(MEK_GetMultiPtSQ(square, 2), 0);
  EXPECT_EQ(MEK_GetMultiPtSQ(nullptr, 4), 0);
}

TEST(GeometryTest, CompactPointsAndSearchRectangles) {
  struct Case {
    int precision;
    int32_t x, y;
  };
  for (Case c : {Case{0, 1008, 991}, Case{1, 1016, 982}, Case{2, 1144, 838}, Case{3, -7, -7}}) {
    int32_t x = -7, y = -7;
    COMM_DecodeRelativePoint(1000, 1000, &x, &y, 2, 3, c.precision);
    EXPECT_EQ(x, c.x) << c.precision;
    EXPECT_EQ(y, c.y) << c.precision;
  }
  int32_t rect[4] = {};
  COMM_MakeSearchRect(100, 200, 2, rect);
  EXPECT_EQ(rect[0], 76);
  EXPECT_EQ(rect[1], 224);
  EXPECT_EQ(rect[2], 124);
  EXPECT_EQ(rect[3], 176);
  COMM_MakeSearchRect(100, 200, 2, nullptr);
  // A huge factor, either sign, or a point at the int edge: the sides are
  // held at the int range, never wrapped.
  struct Edge {
    int32_t x, y, n, left, top, right, bottom;
  } edges[] = {
      {0, 0, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN},
      {0, 0, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX},
      {INT32_MAX - 10, INT32_MIN + 10, 1, INT32_MAX - 22, INT32_MIN + 22, INT32_MAX, INT32_MIN},
  };
  for (const Edge& e : edges) {
    COMM_MakeSearchRect(e.x, e.y, e.n, rect);
    EXPECT_EQ(rect[0], e.left) << e.n;
    EXPECT_EQ(rect[1], e.top) << e.n;
    EXPECT_EQ(rect[2], e.right) << e.n;
    EXPECT_EQ(rect[3], e.bottom) << e.n;
  }
}

}  // namespace
