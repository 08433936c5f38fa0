// What the middleware lists of a route: the guide road list from the start
// and from the car, the admin codes the route passes, guide posts, and the
// current road called by its admin area when it has no name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "guide/guidance.h"
#include "guide/route_progress.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_map.h"
#include "mapwriter/signpost_pictures.h"
#include "failalloc/failalloc.h"
#include "modules/icon.h"
#include "modules/map.h"
#include "modules/poi.h"
#include "route_fixture.h"
#include "sim/simulator.h"

namespace route_lists_test {

using guidetest::CityRoutes;
using guidetest::RoutePtr;

constexpr int kShortestKind = 3;

struct ListFree {
  tagMEKGUIDEROAD* list = nullptr;
  ~ListFree() { GUIDE_FreeGuideRoadList(&list, 0); }
};

class RouteLists : public CityRoutes {
 protected:
  void SetUp() override {
    CityRoutes::SetUp();
    ASSERT_TRUE(guide::CreateState());
    route_ = Plan(kShortestKind, {On(Road(116.29, 39.85, 116.29, 39.88), 0, 0.05),
                                  On(Road(116.33, 39.88, 116.33, 39.91), 0, 0.7)});
    ASSERT_NE(route_, nullptr);
  }
  void TearDown() override {
    guide::State()->StopGuide();
    guide::DropState();
    MAP_Release();
    POI_Uninit();
    ICON_Release();
    CityRoutes::TearDown();
  }
  // Guides the route and drives it for steps fixes at 40 m a fix.
  void DriveFor(int steps) {
    guide::Guidance& g = *guide::State();
    ASSERT_EQ(g.StartGuide(route_.get()), 1);
    sim::Simulator car;
    car.SetParam(sim::kParamSpeed, 2);
    car.Start(route_->points, route_->pointCount);
    g.SetSimulating(true);
    for (int i = 0; i < steps; ++i) {
      tagMEKLOCINFO loc;
      ASSERT_EQ(car.Step(&loc), 1);
      g.SetLocInfo(&loc, nullptr);
    }
  }
  RoutePtr route_;
};

TEST_F(RouteLists, GuideRoadListFromTheStart) {
  guide::Guidance& g = *guide::State();
  ListFree maneuvers;
  const int n = g.GetGuideRoadList(route_.get(), &maneuvers.list, 0);
  std::vector<int32_t> maneuverPoints;
  for (int32_t i = 0; i + 1 < route_->pointCount; ++i) {
    if (g.IsManeuverPoint(route_->points[i])) maneuverPoints.push_back(i);
  }
  ASSERT_EQ(n, static_cast<int>(maneuverPoints.size()) + 2);
  const tagMEKGUIDEROAD& start = maneuvers.list[0];
  EXPECT_EQ(start.maneuver, 21);
  EXPECT_EQ(start.toDestination, route_->statistic.length);
  EXPECT_STREQ(start.roadName, g.Texts().Text(guide::kTextStart));
  EXPECT_EQ(start.meshNo, static_cast<uint32_t>(route_->journey[0].meshNo));
  EXPECT_EQ(start.x, route_->journey[0].x);
  EXPECT_EQ(start.flags & 0x04, 0x04);  // the car stands at the start
  // The route leaves northwards: 90 degrees counter-clockwise from east.
  EXPECT_NEAR(start.side, 90, 1);
  int32_t along = 0;
  for (size_t k = 0; k < maneuverPoints.size(); ++k) {
    const tagMEKGUIDEROAD& e = maneuvers.list[k + 1];
    const tagMEKGUIDEPOINT& p = route_->points[maneuverPoints[k]];
    EXPECT_EQ(e.pointNumber, maneuverPoints[k] + 1);
    EXPECT_EQ(e.maneuver, static_cast<uint8_t>(p.maneuver));
    along += e.fromPrevious;
    EXPECT_EQ(along, guide::PointEnd(p));
    EXPECT_EQ(e.toDestination, route_->statistic.length - along);
    EXPECT_EQ(e.fromCar, along);
    EXPECT_EQ(e.flags & 0x24, 0x20);
    EXPECT_GE(e.minutesFromCar, 1);
    ASSERT_NE(e.nextRoadName, nullptr);  // the default name at least
  }
  const tagMEKGUIDEROAD& end = maneuvers.list[n - 1];
  EXPECT_EQ(end.maneuver, 22);
  EXPECT_EQ(end.toDestination, 0);
  EXPECT_EQ(end.pointNumber, route_->pointCount);
  EXPECT_GE(end.minutesFromCar, 1);
  EXPECT_STREQ(end.nextRoadName, g.Texts().Text(guide::kTextDestination + route_->destinationSide));

  ListFree every;
  EXPECT_EQ(g.GetGuideRoadList(route_.get(), &every.list, 1), route_->pointCount + 1);
  GUIDE_FreeGuideRoadList(&every.list, 0);
  EXPECT_EQ(every.list, nullptr);

  // A straight route has no list.
  route_->planKind = 5;
  tagMEKGUIDEROAD* none = reinterpret_cast<tagMEKGUIDEROAD*>(&along);
  EXPECT_EQ(g.GetGuideRoadList(route_.get(), &none, 0), 0);
  EXPECT_EQ(none, nullptr);
  route_->planKind = kShortestKind;
}

// A route whose start runs 50 millionths of a degree (some 5 m) north and then
// to a shape point at 100 degrees north, off the globe, where the leg reads as
// int's greatest distance: the start entry still heads north along the road,
// as the untouched route's does.
TEST_F(RouteLists, AStartLegOffTheGlobeKeepsTheStartHeading) {
  guide::Guidance& g = *guide::State();
  ListFree before;
  ASSERT_GE(g.GetGuideRoadList(route_.get(), &before.list, 1), 1);
  // The shape points the start walk visits after the first, in route order.
  std::vector<int32_t*> walk;
  for (int32_t k = 0; k < route_->pointCount && walk.size() < 2; ++k) {
    tagMEKGUIDEPOINT& p = route_->points[k];
    if (p.shape == nullptr) continue;
    for (int i = 0; i <= std::min<int>(p.lastShape, p.shapeCount - 1) && walk.size() < 2; ++i) {
      if (k > 0 || i > 0) walk.push_back(&p.shape[2 * i]);
    }
  }
  ASSERT_EQ(walk.size(), 2u);
  const int32_t x0 = route_->points[0].shape[0], y0 = route_->points[0].shape[1];
  walk[0][0] = x0;
  walk[0][1] = y0 + 50;
  walk[1][0] = x0;
  walk[1][1] = 100000000;
  ListFree after;
  ASSERT_GE(g.GetGuideRoadList(route_.get(), &after.list, 1), 1);
  EXPECT_EQ(after.list[0].side, before.list[0].side);
}

// Each allocation of a list fails once in turn: the call answers 0 and hands
// out no pointer, never one to a list already freed.
TEST_F(RouteLists, AListThatRunsOutOfMemoryHandsOutNothing) {
  bool failed = true;
  for (long n = 0; failed; ++n) {
    ListFree list;
    failalloc::Refuse(n);
    const int32_t count = MEK_GetGuideRoadList(route_.get(), &list.list, 1);
    failed = failalloc::Stop();
    if (failed) {
      EXPECT_EQ(count, 0) << "allocation " << n;
      EXPECT_EQ(list.list, nullptr) << "allocation " << n;
    } else {
      EXPECT_EQ(count, route_->pointCount + 1);
    }
  }
}

TEST_F(RouteLists, GuideRoadListFromTheCar) {
  DriveFor(110);  // past the first turn
  guide::Guidance& g = *guide::State();
  const tagMEKGUIDEINFO info = g.Info();
  ASSERT_GT(info.maneuverPoint, 0);
  ListFree list;
  const int n = g.GetGuideRoadList(nullptr, &list.list, 1);
  ASSERT_GT(n, 2);
  int carEntries = 0;
  for (int k = 0; k < n; ++k) {
    const tagMEKGUIDEROAD& e = list.list[k];
    const int32_t point = k == 0 ? 0 : e.pointNumber - 1;
    if (point < g.Progress().currentPoint) {
      EXPECT_EQ(e.flags & 0x24, 0) << k;
    } else if (point == g.Progress().currentPoint) {
      EXPECT_EQ(e.flags & 0x24, 0x04) << k;
      ++carEntries;
    } else {
      EXPECT_EQ(e.flags & 0x24, 0x20) << k;
    }
    if (point == info.maneuverPoint && k > 0) {
      EXPECT_EQ(e.fromCar, info.maneuverDistance);
      EXPECT_EQ(e.minutesFromCar, info.minutes);
    }
  }
  EXPECT_EQ(carEntries, 1);
}

// The admin codes along the route, once each, and from the car's; and the
// current road called by its district (or city, or province) when it has no
// name.
TEST_F(RouteLists, CityListAndTheAdminNameOfAnUnnamedRoad) {
  mapwriter::WriteSyntheticCity(root_, city_, mapwriter::MapDatInfo{});
  mapwriter::WriteCityMaps(root_, city_, maps_, 0);
  mapwriter::WritePoiData(root_, mapwriter::SyntheticPoiSet());
  ASSERT_EQ(MAP_Init(root_.path().c_str()), 1);
  ASSERT_EQ(POI_Init(root_.path().c_str(), nullptr, 0, 0, 0), 1);
  guide::Guidance& g = *guide::State();
  int32_t codes[200];
  EXPECT_EQ(g.GetGuideRouteCityList(codes, 1), 0);  // no current route
  // The city's admin areas cover its north-west.
  const mapwriter::CityRoad& west = Road(116.29, 39.94, 116.29, 39.97);
  route_ = Plan(kShortestKind, {On(west, 0, 0.1), On(west, 0, 0.9)});
  ASSERT_NE(route_, nullptr);

  std::vector<int32_t> expected;
  for (int32_t i = 0; i < route_->pointCount; ++i) {
    const int32_t code = MEK_GetAdmincodeEx(route_->points[i].shape[0], route_->points[i].shape[1], nullptr);
    if (std::find(expected.begin(), expected.end(), code) == expected.end()) expected.push_back(code);
  }
  ASSERT_NE(expected.front(), 0);
  for (int32_t i = 0; i < route_->pointCount; ++i) {
    route_->points[i].nameBytes = 0;  // unnamed roads
  }
  DriveFor(1);
  const int n = g.GetGuideRouteCityList(codes, 1);
  EXPECT_EQ(std::vector<int32_t>(codes, codes + n), expected);
  EXPECT_GE(route_->cityCount, static_cast<int32_t>(expected.size()));
  EXPECT_EQ(g.GetGuideRouteCityList(codes, 0), n);  // the car is on point 0

  tagMEKADAREA area{};
  ASSERT_EQ(POI_GetAdareaInfoEx(expected.front(), &area), 1);
  const std::string named = area.district[0] != 0 ? area.district : area.city[0] != 0 ? area.city : area.province;
  ASSERT_FALSE(named.empty());
  EXPECT_EQ(std::string(g.Info().currentRoadName), named);
}

// The start sentence names the car's road (here by its district) unless
// guidance starts a re-route: a route planned again from the car (option
// bit 0) starts without the name, the same route restarted without
// re-routing (as the simulation start does) with it.
TEST_F(RouteLists, TheStartSentenceNamesTheRoadUnlessReRouting) {
  mapwriter::WriteSyntheticCity(root_, city_, mapwriter::MapDatInfo{});
  mapwriter::WriteCityMaps(root_, city_, maps_, 0);
  mapwriter::WritePoiData(root_, mapwriter::SyntheticPoiSet());
  ASSERT_EQ(MAP_Init(root_.path().c_str()), 1);
  ASSERT_EQ(POI_Init(root_.path().c_str(), nullptr, 0, 0, 0), 1);
  guide::Guidance& g = *guide::State();
  const mapwriter::CityRoad& west = Road(116.29, 39.94, 116.29, 39.97);
  route_ = Plan(kShortestKind, {On(west, 0, 0.1), On(west, 0, 0.9)});
  ASSERT_NE(route_, nullptr);
  route_->option = 1;
  const std::string nameMark = "[n1]";
  ASSERT_EQ(g.StartGuide(route_.get()), 1);
  const std::string reRouted = g.Progress().voiceText;
  ASSERT_FALSE(reRouted.empty());
  EXPECT_NE(reRouted.compare(0, nameMark.size(), nameMark), 0) << reRouted;
  ASSERT_EQ(g.Restart(0), 1);
  const std::string restarted = g.Progress().voiceText;
  ASSERT_GT(restarted.size(), reRouted.size());
  EXPECT_EQ(restarted.compare(0, nameMark.size(), nameMark), 0) << restarted;
  EXPECT_EQ(restarted.substr(restarted.size() - reRouted.size()), reRouted);
  g.StopGuide();
}

// Guide posts: code 6-9 points by the mask, highway exits, and nothing
// beyond the next maneuver off a highway.
TEST_F(RouteLists, GuidePostsUpToTheNextManeuver) {
  mapwriter::WritePoiData(root_, mapwriter::SyntheticPoiSet());
  ASSERT_EQ(POI_Init(root_.path().c_str(), nullptr, 0, 0, 0), 1);  // road names
  guide::Guidance& g = *guide::State();
  tagMEKGUIDEPOST posts[3];
  EXPECT_EQ(g.GetGuidePost(posts, 3), 0);  // not guiding
  ASSERT_GE(route_->pointCount, 3);
  tagMEKGUIDEPOINT& first = route_->points[0];
  first.maneuver = 6;  // a service area on the road the car drives
  first.nextManeuver = 1;  // no longer a maneuver itself: linked on to the next
  first.signValue = 0x12345;
  route_->points[2].maneuver = 6;  // beyond the next maneuver, off a highway
  DriveFor(1);
  ASSERT_EQ(g.Progress().currentPoint, 0);
  ASSERT_EQ(g.Info().maneuverPoint, 1);
  char next[200];
  ASSERT_GT(g.RoadName(route_->points[1], next, sizeof next, false), 0);
  ASSERT_EQ(g.GetGuidePost(posts, 3), 1);
  EXPECT_EQ(posts[0].kind, 6);
  EXPECT_EQ(posts[0].signValue, 0x12345);
  EXPECT_EQ(posts[0].distance, std::max(guide::PointEnd(first) - g.Progress().driven, 0));
  EXPECT_STREQ(posts[0].name, next);
  // The mask's bit 0 switches service areas off.
  ASSERT_EQ(g.SetParam(45, 6), 1);
  EXPECT_EQ(g.GetGuidePost(posts, 3), 0);
}

// Signposts ahead on the road the car drives: both pictures must exist (a
// missing one clears the pair); a road of another name is not looked at.
TEST_F(RouteLists, SignpostsOnTheCurrentRoad) {
  constexpr int32_t kSet = 2;
  mapwriter::WriteSignpostPictures(root_, "resc800_480", kSet);
  ASSERT_EQ(ICON_Init(root_.path().c_str(), kSet), 1);
  ASSERT_EQ(route_->pointCount, 3);
  for (int i = 0; i < 3; ++i) {
    tagMEKGUIDEPOINT& p = route_->points[i];
    p.signShape = p.lastShape;
    p.signpostPictures[0] = 1;
    p.signpostPictures[1] = i == 1 ? 7 : 2;  // picture 7 does not exist
  }
  route_->points[0].nameBytes = route_->points[1].nameBytes = 0;  // one unnamed road
  tagMEKGUIDEPOINT& other = route_->points[2];  // and a road of another name
  delete[] other.name;
  other.name = new uint16_t[1]{5};
  other.nameBytes = 2;
  guide::Guidance& g = *guide::State();
  tagMEKSIGNPOST posts[4];
  EXPECT_EQ(g.GetSignPost(posts, 4, 0), 0);  // not guiding
  DriveFor(1);
  ASSERT_EQ(g.Progress().currentPoint, 0);
  ASSERT_EQ(g.GetSignPost(posts, 4, 0), 1);
  const tagMEKGUIDEPOINT& first = route_->points[0];
  EXPECT_EQ(posts[0].x, first.shape[2 * first.lastShape]);
  EXPECT_EQ(posts[0].y, first.shape[2 * first.lastShape + 1]);
  EXPECT_EQ(posts[0].distance, guide::PointEnd(first) - g.Progress().driven);
  EXPECT_EQ(posts[0].pictures[0], 1);
  EXPECT_EQ(posts[0].pictures[1], 2);
  EXPECT_EQ(route_->points[1].signpostPictures[0], 0);
  EXPECT_EQ(route_->points[1].signpostPictures[1], 0);
  EXPECT_EQ(route_->points[2].signpostPictures[1], 2);  // another road: never asked
  EXPECT_EQ(g.GetSignPost(posts, 0, 0), 0);
}

// Around the car: the route 20 m east of a car heading north lies at 90
// degrees from its heading; the shapes ahead; the route's roads near a point.
TEST_F(RouteLists, CarQueries) {
  guide::Guidance& g = *guide::State();
  int32_t distance = -1, angle = -1, ids[8], counts[64];
  int32_t* shapes[64];
  EXPECT_EQ(g.GetStartDirection(&distance, &angle), 0);
  EXPECT_EQ(g.GetRoadShapePoint(shapes, counts, nullptr, 1, 0), -1);
  EXPECT_EQ(g.GetGuideRoadID(route_->journey[0].x, route_->journey[0].y, 10, ids, 8), 0);

  DriveFor(20);  // 800 m up the first road, northwards
  ASSERT_EQ(g.Progress().currentPoint, 0);
  tagMEKLOCINFO beside = g.Progress().location;
  beside.x -= 235;  // about 20 m west of the road
  beside.heading = 90;
  g.SetSimulating(false);  // a real fix: the wide search looks at the car's point too
  ASSERT_EQ(g.SetLocInfo(&beside, nullptr), 1);
  ASSERT_EQ(g.GetStartDirection(&distance, &angle), 1);
  EXPECT_NEAR(distance, 20, 1);
  EXPECT_NEAR(angle, 90, 1);

  int32_t n = -1;
  ASSERT_LE(route_->pointCount, 64);
  EXPECT_EQ(g.GetRoadShapePoint(nullptr, nullptr, &n, 1, 0), route_->pointCount);
  EXPECT_EQ(g.GetRoadShapePoint(shapes, counts, &n, 1, 0), 0);  // the car's point
  ASSERT_EQ(n, route_->pointCount);
  EXPECT_EQ(shapes[1], route_->points[1].shape);
  EXPECT_EQ(counts[1], route_->points[1].shapeCount);
  EXPECT_EQ(g.GetRoadShapePoint(shapes, counts, &n, 0, 0), 0);
  EXPECT_EQ(n, route_->pointCount - 1);  // every point after the car's
  EXPECT_EQ(shapes[0], route_->points[1].shape);
  EXPECT_EQ(g.GetRoadShapePoint(shapes, counts, &n, 0, 1), 0);
  EXPECT_EQ(n, 1);  // the next point's length uses up one metre

  EXPECT_EQ(g.GetGuideRoadID(beside.x, beside.y, 10, ids, 8), 0);  // 120 units around: the road is 235 off
  const int32_t found = g.GetGuideRoadID(beside.x, beside.y, 30, ids, 8);
  ASSERT_GE(found, 1);
  EXPECT_EQ(ids[0], route_->points[0].guideRoadNo);
  EXPECT_EQ(g.GetGuideRoadID(beside.x, beside.y + 1000000, 30, ids, 8), 0);  // 110 km north
  EXPECT_EQ(g.GetGuideRoadID(beside.x, beside.y, 30, ids, 0), 0);
}

}  // namespace route_lists_test
