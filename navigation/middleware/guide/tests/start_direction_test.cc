// The direction the first maneuver text names, over the writer's city, for
// routes setting off each of the eight ways from three kinds of start: in
// the middle of a street, at a junction (the route's first road is the one
// arriving there, of no length) and at a waypoint's join (a waypoint where
// the route starts, so the first leg has no length). The expected direction
// is the bearing of the route's first stretch with a length, read from the
// route's own shape points as the engine hands them out.
#include <cmath>
#include <string>
#include <vector>

#include "guide_city.h"
#include "guidemid/midtext_phrases.h"
#include "mapengine/mapengine_guide.h"

namespace {

// The writer's grid streets run along 116.29 E and 39.97 N (among others);
// the roundabout around
// (116.43, 39.955), radius 0.003 degrees, is four one-way arcs running
// counter-clockwise, each ending where the next begins.
constexpr double kRingX = 116.43, kRingY = 39.955, kRingRadius = 0.003;

struct Place {
  double x, y;
};
Place Ring(double degrees) {
  const double a = degrees * M_PI / 180;
  return {kRingX + kRingRadius * std::cos(a), kRingY + kRingRadius * std::sin(a)};
}

enum class Start { kMidStreet, kJunction, kWaypointJoin };
const char* Name(Start s) {
  switch (s) {
    case Start::kMidStreet:
      return "mid-street";
    case Start::kJunction:
      return "junction";
    default:
      return "junction, then a waypoint's join";
  }
}

struct Case {
  Start start;
  Place from, to;
  const char* heading;  // the way the streets run from the start, as the writer laid them
  Place waypoint;       // with a waypoint's join: where the waypoint lies
};

// The direction of a bearing in degrees counter-clockwise from east: "due"
// only along an axis, else the quarter between.
std::string Direction(double degrees) {
  const double a = std::fmod(degrees + 360, 360);
  if (a == 0) return "due east";
  if (a < 90) return "northeast";
  if (a == 90) return "due north";
  if (a < 180) return "northwest";
  if (a == 180) return "due west";
  if (a < 270) return "southwest";
  if (a == 270) return "due south";
  return "southeast";
}

// The bearing of the guided route's first shape stretch with a length, in
// degrees of the grid (x east, y north); NaN when it has none.
double FirstStretchBearing() {
  const int32_t points = MEK_GetRoadShapePoint(nullptr, nullptr, nullptr, 1, 0);
  if (points < 1) return NAN;
  std::vector<int32_t*> shapes(static_cast<size_t>(points));
  std::vector<int32_t> counts(static_cast<size_t>(points));
  int32_t listed = 0;
  MEK_GetRoadShapePoint(shapes.data(), counts.data(), &listed, 1, 0);
  const int32_t x0 = shapes[0][0], y0 = shapes[0][1];
  for (int32_t k = 0; k < listed; ++k) {
    for (int32_t i = 0; i < counts[static_cast<size_t>(k)]; ++i) {
      const int32_t x = shapes[static_cast<size_t>(k)][2 * i], y = shapes[static_cast<size_t>(k)][2 * i + 1];
      if (x != x0 || y != y0) return std::atan2(y - y0, x - x0) * 180 / M_PI;
    }
  }
  return NAN;
}

// The "[a] ...[a]" part of a text, without its blanks.
std::string MarkedDirection(const std::string& text) {
  const size_t open = text.find("[a]");
  const size_t close = open == std::string::npos ? open : text.find("[a]", open + 3);
  if (close == std::string::npos) return {};
  std::string d = text.substr(open + 3, close - open - 3);
  while (!d.empty() && d.front() == ' ') d.erase(d.begin());
  return d;
}

class StartDirectionTest : public GuideCity {
 protected:
  // Guides the route of the case; its handle.
  int Guide(const Case& c) {
    const tagQPOI start = Poi(c.from.x, c.from.y), end = Poi(c.to.x, c.to.y);
    EXPECT_EQ(QZMID_AddJourneyPoint(kMidJourneyStart, &start), 0);
    const tagQPOI waypoint = Poi(c.waypoint.x, c.waypoint.y);
    if (c.start == Start::kWaypointJoin) {
      EXPECT_EQ(QZMID_AddJourneyPoint(1, &waypoint), 0);
    }
    EXPECT_EQ(QZMID_AddJourneyPoint(kMidJourneyDestination, &end), 0);
    int route = 0, count = 0;
    EXPECT_EQ(QZMID_StartRouteCalculation(0, &route, &count, 0), 0);
    EXPECT_EQ(QZMID_AddGuideRoute(route), 0);
    EXPECT_EQ(QZMID_GuideTheRoute(route), 0);
    EXPECT_EQ(QZMID_StartGuidance(), 0);
    return route;
  }
};

TEST_F(StartDirectionTest, TheFirstTextSetsOffTheWayTheRouteDoes) {
  MidText_InitPhrases();
  const int32_t english = 1;
  ASSERT_EQ(MidParam_Set(kMidParamLanguage, &english), kMidParamDone);
  // Journey points bind only where the admin code grid has areas: the
  // northern meshes (north of 39.9167 N). A point start binds to a two-way
  // street in the street's point order (north or east), so the streets give
  // the mid-street starts north and east; the ring's arcs give the diagonals.
  const Case cases[] = {
      {Start::kMidStreet, {116.29, 39.955}, {116.29, 39.965}, "due north", {}},
      {Start::kMidStreet, {116.30, 39.97}, {116.32, 39.97}, "due east", {}},
      {Start::kMidStreet, Ring(10), Ring(80), "northwest", {}},
      {Start::kMidStreet, Ring(100), Ring(170), "southwest", {}},
      {Start::kMidStreet, Ring(190), Ring(260), "southeast", {}},
      {Start::kMidStreet, Ring(280), Ring(350), "northeast", {}},
      {Start::kJunction, {116.29, 39.94}, {116.29, 39.955}, "due north", {}},
      {Start::kJunction, {116.29, 39.97}, {116.29, 39.955}, "due south", {}},
      {Start::kJunction, {116.29, 39.94}, {116.31, 39.94}, "due east", {}},
      {Start::kJunction, {116.33, 39.97}, {116.30, 39.97}, "due west", {}},
      {Start::kJunction, Ring(0), Ring(80), "northwest", {}},
      {Start::kJunction, Ring(90), Ring(170), "southwest", {}},
      {Start::kJunction, Ring(180), Ring(260), "southeast", {}},
      {Start::kJunction, Ring(270), Ring(350), "northeast", {}},
      {Start::kWaypointJoin, {116.29, 39.94}, {116.29, 39.965}, "due north", {116.29, 39.95}},
      {Start::kWaypointJoin, {116.29, 39.97}, {116.29, 39.945}, "due south", {116.29, 39.955}},
      {Start::kWaypointJoin, {116.29, 39.94}, {116.32, 39.94}, "due east", {116.30, 39.94}},
      {Start::kWaypointJoin, {116.33, 39.97}, {116.30, 39.97}, "due west", {116.32, 39.97}},
      {Start::kWaypointJoin, Ring(0), Ring(80), "northwest", Ring(40)},
      {Start::kWaypointJoin, Ring(90), Ring(170), "southwest", Ring(130)},
      {Start::kWaypointJoin, Ring(180), Ring(260), "southeast", Ring(220)},
      {Start::kWaypointJoin, Ring(270), Ring(350), "northeast", Ring(310)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << Name(c.start) << " (" << c.from.x << ", " << c.from.y << ") " << c.heading);
    QZMID_ClearJourneyPoint();
    const int route = Guide(c);
    ASSERT_GT(route, 0);
    const double bearing = FirstStretchBearing();
    ASSERT_FALSE(std::isnan(bearing)) << "the route has a stretch with a length";
    const std::string expected = Direction(bearing);
    EXPECT_EQ(expected, c.heading) << "the route leaves as the streets run: bearing " << bearing;
    tagQMANEUVERTEXTLIST* list = nullptr;
    ASSERT_EQ(QZMID_GetManeuverTextList(route, &list), 0);
    ASSERT_GE(list->count, 2);
    const std::string first = list->items[1].text;
    EXPECT_EQ(MarkedDirection(first), expected) << first;
    EXPECT_GT(list->items[1].distance, 0) << "the first text drives somewhere: " << first;
    ASSERT_EQ(QZMID_StopGuidance(), 0);
  }
}

}  // namespace
