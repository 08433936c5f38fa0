// Route objects of routes planned over the synthetic city: their points
// against the roads driven, the maneuver codes the writer stored for each
// junction, trimmed ends, waypoints, signposts, traffic and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "comm/geometry.h"
#include "guide/guide_data.h"
#include "mektest/traffic.h"
#include "route_fixture.h"

namespace route_object_test {

using guidetest::CityRoutes;
using guidetest::Deg;
using guidetest::RoutePtr;

constexpr int kShortestKind = 3, kHighwayKind = 0;

// Heading of a point's step (from shape index a to b), degrees counter-clockwise.
double StepHeading(const tagMEKGUIDEPOINT& p, int a, int b) {
  const double lat = p.shape[a * 2 + 1] / 1e6 * M_PI / 180;
  return std::atan2(double(p.shape[b * 2 + 1] - p.shape[a * 2 + 1]), (p.shape[b * 2] - p.shape[a * 2]) * std::cos(lat)) *
         180 / M_PI;
}

int Turn(const tagMEKGUIDEPOINT& from, const tagMEKGUIDEPOINT& to) {
  double a = std::fmod(StepHeading(to, 0, 1) - StepHeading(from, from.lastShape - 1, from.lastShape), 360.0);
  if (a <= -180) a += 360;
  if (a > 180) a -= 360;
  return static_cast<int>(std::lround(a));
}

class RouteObject : public CityRoutes {
 protected:
  // Every point follows on where the one before it ended, its fields agree with
  // the writer's record of its road, each junction carries the code the writer
  // stored for it, and the statistic and boxes sum the points up.
  void Check(const tagMEKROUTE& r) const {
    ASSERT_GT(r.pointCount, 0);
    int32_t start = 0, total = 0;
    for (int32_t i = 0; i < r.pointCount; ++i) {
      SCOPED_TRACE("point " + std::to_string(i));
      const tagMEKGUIDEPOINT& p = r.points[i];
      EXPECT_EQ(p.index, i);
      EXPECT_EQ(p.startDistance, start);
      start += p.length;
      total += p.length;
      ASSERT_GE(p.shapeCount, 2);
      EXPECT_EQ(p.shapeDistances[0], 1);
      EXPECT_LE(p.bound[0], p.bound[2]);
      EXPECT_GE(p.bound[1], p.bound[3]);
      EXPECT_GE(r.bound[2], p.bound[2]);
      EXPECT_LE(r.bound[0], p.bound[0]);
      const mapwriter::GuideRoadRecord& g = Guide(p.guideRoadNo);
      EXPECT_EQ(p.meshNo, g.mesh);
      EXPECT_EQ(p.roadNo, g.roadNo);
      EXPECT_EQ(p.roadClass, g.roadClass);
      if (i > 0) {
        const tagMEKGUIDEPOINT& q = r.points[i - 1];
        EXPECT_NEAR(q.shape[q.lastShape * 2], p.shape[0], 4);
        EXPECT_NEAR(q.shape[q.lastShape * 2 + 1], p.shape[1], 3);
        if (q.maneuver < 86 && q.guideRoadNo != p.guideRoadNo) {
          // Coded for the next road that is not on a roundabout; roundabout roads carry none.
          int32_t next = i;
          while (next + 1 < r.pointCount && r.points[next].roundabout != 0) ++next;
          const int code = q.roundabout != 0 ? 0 : WriterCode(q.guideRoadNo, q.reverse, r.points[next].guideRoadNo);
          EXPECT_EQ(q.maneuver, code) << "into road " << p.guideRoadNo;
        }
      }
    }
    EXPECT_EQ(r.points[r.pointCount - 1].maneuver, guide::kCodeDestination);
    EXPECT_EQ(r.statistic.length, total);
    EXPECT_EQ(r.statistic.ahead[0], total);
  }
};

// North on one street, right at the corner, east on the next: two points, the
// right turn's code (the writer's angle rule at -90 degrees), both ends cut at
// the journey points, the destination's side and the travel time.
TEST_F(RouteObject, ARightTurnBetweenTwoTrimmedRoads) {
  const mapwriter::CityRoad& north = Road(116.29, 39.85, 116.29, 39.88);
  const mapwriter::CityRoad& east = Road(116.29, 39.88, 116.33, 39.88);
  const tagMEKBINDROAD start = On(north, 0, 0.5);
  for (int32_t offNorth : {0, 600, -600}) {
    SCOPED_TRACE("destination " + std::to_string(offNorth) + " north of the road");
    const tagMEKBINDROAD end = On(east, 0, 0.25, 0, offNorth);
    RoutePtr r = Plan(kShortestKind, {start, end});
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->pointCount, 2);
    const tagMEKGUIDEPOINT& a = r->points[0];
    const tagMEKGUIDEPOINT& b = r->points[1];
    EXPECT_EQ(a.guideRoadNo, north.countryId);
    EXPECT_EQ(b.guideRoadNo, east.countryId);
    EXPECT_EQ(Turn(a, b), -90);
    EXPECT_EQ(a.maneuver, mapwriter::GuideManeuverCode(-90, 8, 8, false));
    EXPECT_EQ(a.maneuver, 74);
    Check(*r);
    // The first road starts at the start's foot, the last ends at the destination's.
    EXPECT_EQ(a.shape[0], start.x);
    EXPECT_EQ(a.shape[1], start.y);
    EXPECT_NEAR(a.length, COMM_CalcDistance(start.x, start.y, north.points.back().x, north.points.back().y), 2);
    EXPECT_EQ(b.shape[b.lastShape * 2], end.x);
    EXPECT_EQ(b.shape[b.lastShape * 2 + 1], end.y - offNorth);
    EXPECT_EQ(r->joinPoint[0], -1);
    EXPECT_EQ(r->joinPoint[6], 1);
    EXPECT_EQ(r->connectors[6][2], end.x);
    EXPECT_EQ(r->connectors[6][3], end.y);
    EXPECT_EQ(r->destinationSide, offNorth > 0 ? 2 : offNorth < 0 ? 1 : 0);
    EXPECT_EQ(r->planKind, kShortestKind);
    EXPECT_EQ(r->journeyCount, 7);
    // Both roads are class 18 (40 km/h).
    const int64_t seconds = int64_t(a.length) * 3600 / 1000 / 40 + int64_t(b.length) * 3600 / 1000 / 40;
    EXPECT_EQ(r->statistic.minutesAhead, std::max<int64_t>(seconds / 60, 1));
    EXPECT_EQ(r->statistic.classLength[4], a.length + b.length);
    EXPECT_EQ(a.nextManeuver, 0);
    EXPECT_EQ(b.lastManeuver, 0);
    EXPECT_EQ(b.nextManeuver, 1);
  }
}

// Across the city with every kind: the points drive the path the search
// found, junction by junction coded as the writer stored it.
TEST_F(RouteObject, LongRoutesAgreeWithTheWritersJunctions) {
  const tagMEKBINDROAD from = On(Road(116.45, 39.85, 116.45, 39.88), 1, 0.5);
  const tagMEKBINDROAD to = On(Road(116.29, 39.94, 116.29, 39.97), 0, 0.5);
  for (int kind : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    RoutePtr r = Plan(kind, {from, to});
    ASSERT_NE(r, nullptr);
    EXPECT_GE(r->pointCount, 4);
    Check(*r);
    int coded = 0;
    for (int32_t i = 0; i + 1 < r->pointCount; ++i) coded += r->points[i].maneuver != 0;
    EXPECT_GT(coded, 0);
  }
}

// A waypoint inside a road splits it: the part up to the waypoint's foot
// carries the waypoint's code, the rest keeps the turn into the next road.
// A waypoint at the road's very end leaves a zero-length continuation with
// the waypoint's code; the road keeps its turn.
TEST_F(RouteObject, WaypointsSplitTheirRoad) {
  const mapwriter::CityRoad& north = Road(116.29, 39.85, 116.29, 39.88);
  const mapwriter::CityRoad& east = Road(116.29, 39.88, 116.33, 39.88);
  const mapwriter::CityRoad& onward = Road(116.33, 39.88, 116.33, 39.91);
  const tagMEKBINDROAD start = On(north, 0, 0.5), end = On(onward, 0, 0.5);
  const tagMEKBINDROAD inside = On(east, 0, 0.5, 0, 300);
  RoutePtr r = Plan(kShortestKind, {start, inside, end});
  ASSERT_NE(r, nullptr);
  Check(*r);
  ASSERT_EQ(r->pointCount, 4);
  EXPECT_EQ(r->points[1].guideRoadNo, east.countryId);
  EXPECT_EQ(r->points[2].guideRoadNo, east.countryId);
  EXPECT_EQ(r->points[1].maneuver, 86);
  EXPECT_EQ(r->points[2].maneuver, WriterCode(east.countryId, 0, onward.countryId));
  EXPECT_EQ(r->joinPoint[1], 1);
  EXPECT_EQ(r->connectors[1][0], inside.x);
  EXPECT_EQ(r->connectors[1][3], inside.y - 300);  // the foot on the road
  EXPECT_EQ(r->points[2].shape[1], inside.y - 300);
  EXPECT_NEAR(r->points[1].length + r->points[2].length,
              COMM_CalcDistance(east.points.front().x, east.points.front().y, east.points.back().x, east.points.back().y),
              2);
  EXPECT_EQ(r->points[1].junctionPictures[0], static_cast<int32_t>(guide::kNoPicture));

  const tagMEKBINDROAD atEnd = On(east, 0, 1.0);
  RoutePtr edge = Plan(kShortestKind, {start, atEnd, end});
  ASSERT_NE(edge, nullptr);
  ASSERT_EQ(edge->pointCount, 4);
  // The road keeps its turn into the next road; the continuation carries
  // the waypoint.
  EXPECT_EQ(edge->points[1].maneuver, WriterCode(east.countryId, 0, onward.countryId));
  EXPECT_EQ(edge->points[2].length, 0);
  EXPECT_EQ(edge->points[2].maneuver, 86);
  EXPECT_EQ(edge->joinPoint[1], 2);
  EXPECT_EQ(edge->points[2].shapeCount, 2);
}

// Leaving the highway at the exit: the exit's code, its sign text with the
// marked characters, the signpost pictures and the junction picture; going on
// along the highway keeps the pictures but drops the text.
TEST_F(RouteObject, TheHighwayExitShowsItsSignpost) {
  const mapwriter::CityRoad& highway = Road(116.26, 39.838, 116.29, 39.838);
  const mapwriter::CityRoad& street = Road(116.29, 39.85, 116.29, 39.88);
  RoutePtr exit = Plan(kHighwayKind, {On(highway, 0, 0.3), On(street, 0, 0.5)});
  ASSERT_NE(exit, nullptr);
  Check(*exit);
  const tagMEKGUIDEPOINT& h = exit->points[0];
  ASSERT_EQ(h.guideRoadNo, highway.countryId);
  EXPECT_EQ(exit->points[1].roadKind, 9);  // the ramp
  EXPECT_EQ(h.maneuver, mapwriter::GuideManeuverCode(Turn(h, exit->points[1]), 0, 6, false));
  EXPECT_EQ(h.maneuver, 70);
  ASSERT_NE(h.signText, nullptr);
  EXPECT_EQ(h.signTextLength, 4);
  EXPECT_EQ(std::string(h.signText), std::string("\xC5\xD8\xC9\xD4"));  // "EXIT", each marked
  EXPECT_EQ(h.signpostPictures[0], static_cast<int32_t>(mapwriter::kExitSignpostPicture));
  EXPECT_EQ(h.signpostPictures[1], static_cast<int32_t>(mapwriter::kExitSignpostPicture));
  EXPECT_EQ(h.junctionPictures[0], static_cast<int32_t>(mapwriter::kExitJunctionPicture));
  EXPECT_EQ(h.signShape, h.lastShape);
  // A second signpost picture naming a road no point before it drives is dropped.
  for (mapwriter::GuideRoadRecord& g : guide_) {
    for (mapwriter::GuideLinkRecord& l : g.links) {
      if (l.signpost) l.signpost->second = static_cast<uint32_t>(street.countryId);
    }
  }
  mapwriter::WriteGuideData(root_, {city_.areaFolder}, guide_);
  RoutePtr elsewhere = Plan(kHighwayKind, {On(highway, 0, 0.3), On(street, 0, 0.5)});
  ASSERT_NE(elsewhere, nullptr);
  EXPECT_EQ(elsewhere->points[0].signpostPictures[0], static_cast<int32_t>(mapwriter::kExitSignpostPicture));
  EXPECT_EQ(elsewhere->points[0].signpostPictures[1], 0);

  const mapwriter::CityRoad& onward = Road(116.29, 39.838, 116.375, 39.838);
  RoutePtr along = Plan(kHighwayKind, {On(highway, 0, 0.3), On(onward, 0, 0.5)});
  ASSERT_NE(along, nullptr);
  const tagMEKGUIDEPOINT& g = along->points[0];
  EXPECT_EQ(g.signText, nullptr);
  EXPECT_EQ(g.junctionPictures[0], static_cast<int32_t>(mapwriter::kExitJunctionPicture));
  EXPECT_EQ(g.maneuver, 72);
  EXPECT_EQ(along->statistic.classLength[0], g.length + along->points[1].length);  // class 10 all the way
}

// A waypoint halfway along the highway, given two more vertices at a third
// and two thirds of its length: its first part ends at the waypoint and gives
// up the exit's signpost, which the part after the waypoint keeps at the
// exit's vertex, its index reduced by the vertices left behind.
TEST_F(RouteObject, AWaypointBeforeTheExitHandsOnTheSignpost) {
  const mapwriter::CityRoad& highway = Road(116.26, 39.838, 116.29, 39.838);
  const mapwriter::CityRoad& street = Road(116.29, 39.85, 116.29, 39.88);
  for (mapwriter::GuideRoadRecord& g : guide_) {
    if (g.guideRoad != static_cast<uint32_t>(highway.countryId)) continue;
    ASSERT_EQ(g.shape.size(), 2u);
    const mapwriter::Point a = g.shape.front(), b = g.shape.back();
    g.shape = {a, {a.x + (b.x - a.x) / 3, a.y}, {a.x + 2 * (b.x - a.x) / 3, a.y}, b};
    for (mapwriter::GuideSignRecord& sign : g.signs) {
      if (sign.signpost) sign.signpost->second = 3;
    }
  }
  mapwriter::WriteGuideData(root_, {city_.areaFolder}, guide_);
  RoutePtr r = Plan(kHighwayKind, {On(highway, 0, 0.2), On(highway, 0, 0.5), On(street, 0, 0.5)});
  ASSERT_NE(r, nullptr);
  const tagMEKGUIDEPOINT& before = r->points[0];
  const tagMEKGUIDEPOINT& after = r->points[1];
  ASSERT_EQ(before.maneuver, 86);
  EXPECT_EQ(before.lastShape, 2);
  EXPECT_EQ(before.signShape, 0);
  EXPECT_EQ(before.signpostPictures[0], 0);
  EXPECT_EQ(before.signpostRoadNo, 0);
  ASSERT_EQ(after.guideRoadNo, highway.countryId);
  EXPECT_EQ(after.lastShape, 2);
  EXPECT_EQ(after.signShape, 2);
  EXPECT_EQ(after.signpostPictures[0], static_cast<int32_t>(mapwriter::kExitSignpostPicture));
  EXPECT_EQ(after.shape[2 * after.signShape], highway.points.back().x);
}

// The highway's exit signpost moved to each vertex of a four-vertex highway
// (vertices at 0, a third, two thirds and all of its length) and the route
// started or split on it: the sign stays on the one point whose part of the
// road holds its vertex, at that vertex; a sign behind the start is dropped.
// A place on the highway is a share of its length, or one of its vertices.
TEST_F(RouteObject, TheSignpostStaysWithItsVertex) {
  const mapwriter::CityRoad& highway = Road(116.26, 39.838, 116.29, 39.838);
  const mapwriter::CityRoad& street = Road(116.29, 39.85, 116.29, 39.88);
  std::vector<mapwriter::Point> vertices;
  ASSERT_NO_FATAL_FAILURE(SplitInThirds(highway, &vertices));
  ASSERT_EQ(vertices.size(), 4u);
  struct Place {
    double along;
    int vertex;  // -1: on the road at `along`
  };
  auto at = [&](Place p) {
    tagMEKBINDROAD r = On(highway, 0, p.along);
    if (p.vertex >= 0) {
      r.x = vertices[static_cast<size_t>(p.vertex)].x;
      r.y = vertices[static_cast<size_t>(p.vertex)].y;
    }
    return r;
  };
  constexpr Place kNear{0.2, -1}, kMiddle{0.5, -1}, kSecond{1.0 / 3, 1}, kEnd{1.0, 3};
  struct Case {
    const char* name;
    uint16_t signVertex;
    Place start;
    std::optional<Place> waypoint;
    int carrier;   // the point showing the sign, -1 none
    int index;     // its shape index there
  };
  const Case cases[] = {
      {"sign before a waypoint between vertices", 1, kNear, kMiddle, 0, 1},
      {"sign on the first vertex after the waypoint", 2, kNear, kMiddle, 1, 1},
      {"sign at a waypoint on a vertex", 1, kNear, kSecond, 0, 1},
      {"sign just after a waypoint on a vertex", 2, kNear, kSecond, 1, 1},
      {"sign before a waypoint at the road's end", 2, kNear, kEnd, 0, 2},
      {"sign on the first vertex, start between vertices", 0, kMiddle, std::nullopt, -1, 0},
      {"sign on the vertex just behind the start", 1, kMiddle, std::nullopt, -1, 0},
      {"sign on the first vertex ahead of the start", 2, kMiddle, std::nullopt, 0, 1},
      {"sign at a start on its vertex", 1, kSecond, std::nullopt, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (mapwriter::GuideSignRecord& sign : Guide(highway.countryId).signs) {
      if (sign.signpost) sign.signpost->second = c.signVertex;
    }
    mapwriter::WriteGuideData(root_, {city_.areaFolder}, guide_);
    std::vector<tagMEKBINDROAD> journey = {at(c.start)};
    if (c.waypoint) journey.push_back(at(*c.waypoint));
    journey.push_back(On(street, 0, 0.5));
    RoutePtr r = Plan(kHighwayKind, journey);
    ASSERT_NE(r, nullptr);
    const int onHighway = c.waypoint ? 2 : 1;
    ASSERT_GT(r->pointCount, onHighway);
    for (int i = 0; i < onHighway; ++i) {
      SCOPED_TRACE("point " + std::to_string(i));
      const tagMEKGUIDEPOINT& p = r->points[i];
      ASSERT_EQ(p.guideRoadNo, highway.countryId);
      if (i != c.carrier) {
        EXPECT_EQ(p.signShape, 0);
        EXPECT_EQ(p.signpostPictures[0], 0);
        continue;
      }
      EXPECT_EQ(p.signShape, c.index);
      EXPECT_EQ(p.signpostPictures[0], static_cast<int32_t>(mapwriter::kExitSignpostPicture));
      ASSERT_LT(p.signShape, p.shapeCount);
      EXPECT_EQ(p.shape[2 * p.signShape], vertices[c.signVertex].x);
      EXPECT_EQ(p.shape[2 * p.signShape + 1], vertices[c.signVertex].y);
    }
  }
}

// The route's length by class goes into five words: class 10, class 11,
// classes 12-13, classes 14-15, any other class.
TEST_F(RouteObject, LengthsByClassFillFiveWords) {
  const mapwriter::CityRoad& north = Road(116.29, 39.85, 116.29, 39.88);
  const mapwriter::CityRoad& east = Road(116.29, 39.88, 116.33, 39.88);
  struct Case {
    uint8_t roadClass;
    size_t word;
  };
  const Case cases[] = {{10, 0}, {11, 1}, {12, 2}, {13, 2}, {14, 3}, {15, 3}, {16, 4}, {9, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.roadClass));
    for (mapwriter::GuideRoadRecord& g : guide_) {
      if (g.guideRoad == static_cast<uint32_t>(north.countryId) || g.guideRoad == static_cast<uint32_t>(east.countryId)) {
        g.roadClass = c.roadClass;
      }
    }
    mapwriter::WriteGuideData(root_, {city_.areaFolder}, guide_);
    RoutePtr r = Plan(kShortestKind, {On(north, 0, 0.5), On(east, 0, 0.25)});
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->pointCount, 2);
    ASSERT_EQ(r->points[0].roadClass, c.roadClass);
    for (size_t w = 0; w < 5; ++w) {
      EXPECT_EQ(r->statistic.classLength[w], w == c.word ? r->statistic.length : 0) << "word " << w;
    }
  }
}

// Start and destination on one road: one point, cut at both ends, carrying
// the destination's code. Built straight from a one-node plan with the two
// 3 m apart, the point is that short and still keeps code 22.
TEST_F(RouteObject, OneRoadIsCutAtBothEnds) {
  const mapwriter::CityRoad& north = Road(116.29, 39.85, 116.29, 39.88);
  const tagMEKBINDROAD start = On(north, 0, 0.25), end = On(north, 0, 0.75);
  RoutePtr r = Plan(kShortestKind, {start, end});
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->pointCount, 1);
  const tagMEKGUIDEPOINT& p = r->points[0];
  EXPECT_EQ(p.maneuver, guide::kCodeDestination);
  EXPECT_EQ(p.shape[0], start.x);
  EXPECT_EQ(p.shape[1], start.y);
  EXPECT_EQ(p.shape[p.lastShape * 2 + 1], end.y);
  EXPECT_NEAR(p.length, COMM_CalcDistance(start.x, start.y, end.x, end.y), 1);
  EXPECT_EQ(r->joinPoint[0], -1);
  EXPECT_EQ(r->joinPoint[6], 0);

  tagMEKBINDROAD journey[7] = {};
  journey[0] = On(north, 0, 0.5);
  journey[6] = journey[0];
  journey[6].y += 27;  // 3 m north
  const tagMEKPATHNODE node{static_cast<uint32_t>(north.countryId) << 4, 0, 0, nullptr};
  guide::RouteSource source;
  source.root = root_.path();
  RoutePtr shortest(guide::NewRouteFromPath(source, journey, 7, 0, &node, kShortestKind, nullptr));
  ASSERT_NE(shortest, nullptr);
  ASSERT_EQ(shortest->pointCount, 1);
  EXPECT_LE(shortest->points[0].length, 4);
  EXPECT_EQ(shortest->points[0].maneuver, guide::kCodeDestination);
}

// Plan kind 5 goes straight: one point per journey point, waypoint codes,
// no travel time.
TEST_F(RouteObject, StraightRoutesHaveOnePointPerJourneyPoint) {
  const int32_t y = Deg(39.9);
  std::vector<tagMEKBINDROAD> journey(3);
  journey[0].x = Deg(116.3);
  journey[1].x = Deg(116.31);
  journey[2].x = Deg(116.33);
  for (tagMEKBINDROAD& j : journey) j.y = y;
  RoutePtr r = Plan(5, journey);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->pointCount, 2);
  EXPECT_EQ(r->points[0].maneuver, 86);
  EXPECT_EQ(r->points[1].maneuver, guide::kCodeDestination);
  EXPECT_EQ(r->points[0].shape[2], journey[1].x);
  EXPECT_EQ(r->points[1].shape[0], journey[1].x);
  EXPECT_EQ(r->statistic.minutesAhead, 0);
  EXPECT_EQ(r->joinPoint[0], -1);
  EXPECT_EQ(r->joinPoint[1], 0);
  EXPECT_EQ(r->joinPoint[6], 1);
  EXPECT_EQ(r->connectors[6][0], journey[2].x);
  EXPECT_EQ(r->connectors[6][2], journey[2].x);
  EXPECT_EQ(r->statistic.length, r->points[0].length + r->points[1].length);
  EXPECT_NEAR(r->statistic.length, COMM_CalcDistance(journey[0].x, y, journey[2].x, y), 2);
}

// A route sent by the network, made from a planned route's roads: the same
// points, codes and lengths; records it cannot use are refused.
TEST_F(RouteObject, NetworkRoutesKeepTheirRoads) {
  const mapwriter::CityRoad& north = Road(116.29, 39.85, 116.29, 39.88);
  const mapwriter::CityRoad& onward = Road(116.33, 39.88, 116.33, 39.91);
  RoutePtr planned = Plan(kShortestKind, {On(north, 0, 0.5), On(onward, 0, 0.5, 0, 500)});
  ASSERT_NE(planned, nullptr);
  std::vector<tagMEKNETROUTEPOINT> roads;
  const tagMEKNETROUTE net = NetRouteOf(*planned, &roads);
  RoutePtr r(guide::NewRouteFromNet(&net, false));
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->pointCount, planned->pointCount);
  for (int32_t i = 0; i < r->pointCount; ++i) {
    SCOPED_TRACE("point " + std::to_string(i));
    EXPECT_EQ(r->points[i].maneuver, planned->points[i].maneuver);
    EXPECT_EQ(r->points[i].length, planned->points[i].length);
    EXPECT_EQ(r->points[i].startDistance, planned->points[i].startDistance);
    EXPECT_EQ(r->points[i].nextManeuver, planned->points[i].nextManeuver);
    ASSERT_EQ(r->points[i].shapeCount, planned->points[i].shapeCount);
    EXPECT_EQ(std::memcmp(r->points[i].shape, planned->points[i].shape, planned->points[i].shapeCount * 8u), 0);
    EXPECT_NE(r->points[i].shape, planned->points[i].shape);  // its own copy
  }
  EXPECT_EQ(r->joinPoint[1], r->pointCount - 1);
  EXPECT_EQ(r->destinationSide, planned->destinationSide);
  EXPECT_EQ(r->statistic.length, planned->statistic.length);

  struct Case {
    const char* name;
    void (*spoil)(tagMEKNETROUTE*);
    bool guiding;
  };
  const Case refused[] = {
      {"one journey record", [](tagMEKNETROUTE* n) { n->journeyCount = 1; }, false},
      {"no road", [](tagMEKNETROUTE* n) { n->pointCount = 0; }, false},
      {"no road table", [](tagMEKNETROUTE* n) { n->points = nullptr; }, false},
      {"a road of one shape point", [](tagMEKNETROUTE* n) { n->points[1].shapeCount = 1; }, false},
      {"while guiding", [](tagMEKNETROUTE*) {}, true},
  };
  for (const Case& c : refused) {
    std::vector<tagMEKNETROUTEPOINT> copy = roads;
    tagMEKNETROUTE spoiled = net;
    spoiled.points = copy.data();
    c.spoil(&spoiled);
    COMM_SetLastError(0);
    EXPECT_EQ(guide::NewRouteFromNet(&spoiled, c.guiding), nullptr) << c.name;
    EXPECT_EQ(COMM_GetLastError(), guide::kErrNetRoute) << c.name;
  }
  EXPECT_EQ(guide::NewRouteFromNet(nullptr, false), nullptr);

  // Journey POIs and the first shape point of a road.
  tagMEKPOI pois[2] = {};
  pois[1].x = 42;
  guide::SetGuideRouteJourneyPoints(r.get(), pois, 2);
  tagMEKPOI* held = nullptr;
  EXPECT_EQ(guide::GetGuideRouteJourneyPoints(r.get(), &held), 2);
  EXPECT_EQ(held[1].x, 42);
  int32_t xy[2] = {};
  EXPECT_EQ(guide::GetTrafficStreamEventPos(r.get(), 1, xy), 1);
  EXPECT_EQ(xy[0], r->points[1].shape[0]);
  EXPECT_EQ(guide::GetTrafficStreamEventPos(r.get(), r->pointCount, xy), 0);
}

// Congested roads in a row make one synthesised event on the first of them.
// A network route of 40,000 roads of 65,535 m between its two ends, as a
// caller may send: its metres pass int's end, so the points from there on
// start at int's most and the whole length, and that of the roads' class,
// read int's most.
TEST_F(RouteObject, NetworkRoutesLongerThanIntsMetresHoldAtIntsEnd) {
  constexpr size_t kLongRoads = 40000;
  constexpr uint16_t kMetres = 65535;
  const mapwriter::CityRoad& north = Road(116.29, 39.85, 116.29, 39.88);
  const mapwriter::CityRoad& onward = Road(116.33, 39.88, 116.33, 39.91);
  RoutePtr planned = Plan(kShortestKind, {On(north, 0, 0.5), On(onward, 0, 0.5, 0, 500)});
  ASSERT_NE(planned, nullptr);
  std::vector<tagMEKNETROUTEPOINT> roads;
  tagMEKNETROUTE net = NetRouteOf(*planned, &roads);
  ASSERT_GE(roads.size(), 2u);
  tagMEKNETROUTEPOINT middle = roads[0];
  middle.maneuver = 0;
  middle.length = kMetres;
  roads.insert(roads.begin() + 1, kLongRoads, middle);
  net.points = roads.data();
  net.pointCount = static_cast<int32_t>(roads.size());
  RoutePtr r(guide::NewRouteFromNet(&net, false));
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->pointCount, net.pointCount);
  EXPECT_EQ(r->points[r->pointCount - 1].startDistance, INT_MAX);
  EXPECT_EQ(r->statistic.length, INT_MAX);
  EXPECT_EQ(*std::max_element(std::begin(r->statistic.classLength), std::end(r->statistic.classLength)), INT_MAX);
}

TEST_F(RouteObject, TrafficRunsGetOneEvent) {
  const mapwriter::CityRoad& north = Road(116.29, 39.85, 116.29, 39.88);
  const mapwriter::CityRoad& east = Road(116.29, 39.88, 116.33, 39.88);
  const mapwriter::CityRoad& onward = Road(116.33, 39.88, 116.33, 39.91);
  RoutePtr r = Plan(kShortestKind, {On(north, 0, 0.5), On(onward, 0, 0.5)});
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->pointCount, 3);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(r->points[i].trafficState, guide::kTrafficNone);
  const mektest::TrafficStates traffic({{east.mesh, east.roadId, 4}, {onward.mesh, onward.roadId, 4}});
  guide::RefreshRouteTraffic(r.get());
  EXPECT_EQ(r->points[0].trafficEvent, 0);
  EXPECT_EQ(r->points[1].trafficState, 4);
  EXPECT_EQ(r->points[1].trafficEvent, 4);
  EXPECT_EQ(r->points[1].eventX, r->points[1].shape[0]);
  EXPECT_EQ(r->points[1].eventY, r->points[1].shape[1]);
  EXPECT_EQ(r->points[2].trafficState, 4);
  EXPECT_EQ(r->points[2].trafficEvent, 0);

  tagMEKGUIDEROUTEINFO info{};
  EXPECT_EQ(guide::GetGuideRouteInfo(r.get(), &info), 1);
  EXPECT_EQ(info.planKind, kShortestKind);
  EXPECT_EQ(std::memcmp(info.journey, r->journey, sizeof info.journey), 0);
  EXPECT_EQ(guide::GetGuideRouteInfo(nullptr, &info), 0);
}

// Without guidance data, or with a road's record missing, no route object is
// made and nothing is left allocated; the planner reports its own code.
TEST_F(RouteObject, MissingGuidanceDataBuildsNothing) {
  const mapwriter::CityRoad& north = Road(116.29, 39.85, 116.29, 39.88);
  const mapwriter::CityRoad& east = Road(116.29, 39.88, 116.33, 39.88);
  std::vector<mapwriter::GuideRoadRecord> without;
  for (const mapwriter::GuideRoadRecord& g : guide_) {
    if (g.guideRoad != static_cast<uint32_t>(east.countryId)) without.push_back(g);
  }
  mapwriter::WriteGuideData(root_, {city_.areaFolder}, without);
  std::vector<tagMEKBINDROAD> journey = {On(north, 0, 0.5), On(east, 0, 0.5)};
  ROUTE_SetParam(guidetest::kPlanKindParam, kShortestKind);
  tagMEKROUTEREQUEST request{};
  request.journeyCount = 2;
  request.journey = journey.data();
  EXPECT_EQ(MEK_GetRoutePlan(&request), -4);
  EXPECT_EQ(COMM_GetLastError(), MekErrorCode(MekModule::kRoute, MekErrorClass::kArgument, 4));

  // The builder's own codes, on a plan of the two roads.
  tagMEKPATHNODE second{static_cast<uint32_t>(east.countryId) << 4, 0, 0, nullptr};
  tagMEKPATHNODE first{static_cast<uint32_t>(north.countryId) << 4, 0, 0, &second};
  guide::RouteSource source;
  source.root = root_.path();
  COMM_SetLastError(0);
  EXPECT_EQ(guide::NewRouteFromPath(source, journey.data(), 2, 0, &first, kShortestKind, nullptr), nullptr);
  EXPECT_EQ(COMM_GetLastError(), guide::kErrRouteBuild);
  source.root = root_.path() + "elsewhere/";
  EXPECT_EQ(guide::NewRouteFromPath(source, journey.data(), 2, 0, &first, kShortestKind, nullptr), nullptr);
  EXPECT_EQ(COMM_GetLastError(), guide::kErrRouteBuild);
  // More journey points on the plan than the journey has waypoints.
  mapwriter::WriteGuideData(root_, {city_.areaFolder}, guide_);
  first.journeyPoints = 2;
  EXPECT_EQ(guide::NewRouteFromPath(source, journey.data(), 2, 0, &first, kShortestKind, nullptr), nullptr);
  source.root = root_.path();
  EXPECT_EQ(guide::NewRouteFromPath(source, journey.data(), 2, 0, &first, kShortestKind, nullptr), nullptr);
  first.journeyPoints = 0;
  RoutePtr made(guide::NewRouteFromPath(source, journey.data(), 2, 0, &first, kShortestKind, nullptr));
  EXPECT_NE(made, nullptr);
}

}  // namespace route_object_test
