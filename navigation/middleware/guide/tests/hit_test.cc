// Taps on the map of the writer's city while a route is guided: the route's
// drawn line (and a second route drawn on it) selected within 20 pixels, an
// accident's icon on the route turned into its event record, a congestion
// icon into the run of roads in its state (over a road list made by the
// test), and journey points and empty places hitting nothing.
#include <algorithm>
#include <string>
#include <vector>

#include "guidemid/midguide_hit.h"
#include "guidemid/midicon.h"
#include "guidemid/midimgstate.h"
#include "guidemid/midview_journey_overview.h"
#include "guidemid/midview_route_paths.h"
#include "mapengine/mapengine.h"
#include "mapwriter/icon_pack.h"
#include "traffic_city.h"

void UseTestGuideRoads(std::vector<tagMEKGUIDEROAD>* roads);  // tmc_stretches_test.cc

namespace {

using namespace traffic_city;

constexpr int32_t kWidth = 800, kHeight = 600;
constexpr int32_t kEventIconWidth = 10, kEventIconHeight = 8;  // icon 0x12130001: 5 x 4 around the point

mapwriter::PackPicture Picture(uint32_t id, int32_t width, int32_t height) {
  mapwriter::PackPicture picture;
  picture.id = id;
  picture.width = width;
  picture.height = height;
  picture.pixels.assign(size_t(width) * height, 0xF800);
  return picture;
}

class HitTest : public TrafficCity {
 protected:
  void SetUp() override {
    TrafficCity::SetUp();
    mapwriter::IconPack pack;
    pack.pictures.push_back(Picture(0x04050003, 12, 16));
    pack.pictures.push_back(Picture(0x12130001, kEventIconWidth, kEventIconHeight));
    ASSERT_EQ(MidImg_Init(), 1);
    const std::vector<uint8_t> bytes = mapwriter::IconPackBytes(pack);
    root_.Write("res/QResource.dat", bytes);
    MidImg_SetPackMajorVersion(MidImg_ParsePackMajorVersion(reinterpret_cast<const char*>(bytes.data()), 32));
    ASSERT_EQ(MidImg_OpenPack((root_ / "res/QResource.dat").c_str()), 1);
    MidGuide_Reset();  // the icons are measured at start-up
    const int32_t on = 1;
    for (MidParamId id : {0x1114, 0x600}) ASSERT_EQ(MidParam_Set(id, &on), kMidParamDone);
    MEK_SetParam(0, kWidth | kHeight << 16);
    MEK_SetParam(10, kWidth / 2 | kHeight / 2 << 16);
    main_ = MEK_GetMainMapObject();
    MEK_MoveMap(main_, 1, Deg(116.31), Deg(39.9625));
    ASSERT_EQ(MEK_ZoomMap(main_, 7), 1);
  }
  void TearDown() override {
    MidImg_ClosePack();
    MidImg_Cleanup();
    TrafficCity::TearDown();
  }

  struct Screen {
    int32_t x, y;
  };
  Screen OnScreen(double x, double y) {
    int32_t wx = Deg(x), wy = Deg(y);
    Screen at{};
    EXPECT_EQ(MEK_ConvertCoord(1, &at.x, &at.y, &wx, &wy, main_), 1);
    EXPECT_TRUE(at.x > 0 && at.x < kWidth && at.y > 0 && at.y < kHeight) << at.x << "," << at.y;
    return at;
  }
  // The first element of the guided route's path object of the kind (and,
  // for traffic events, the code).
  const tagMEKPATHICON* Element(int32_t kind, int32_t code = 0) {
    void* list = nullptr;
    int32_t count = 0;
    if (MidView_GetElementList(0, &list, &count) != 0) return nullptr;
    const auto* elements = static_cast<const tagMEKPATHICON*>(list);
    for (int32_t i = 0; i < count; ++i) {
      if (elements[i].kind == kind && (code == 0 || elements[i].eventId == code)) return &elements[i];
    }
    return nullptr;
  }
  static std::vector<int> Routes(int32_t x, int32_t y) {
    const tagQHITINFO hit{3, x, y, kQHitRoutes};
    void* list = nullptr;
    int count = -1;
    EXPECT_EQ(QZMID_SelectElementsByHit(&hit, &list, &count), 0);
    const int* routes = static_cast<const int*>(list);
    return routes != nullptr ? std::vector<int>(routes, routes + count) : std::vector<int>{};
  }
  static std::vector<tagQEVENTINFO> Events(int32_t x, int32_t y, int expectedResult = 0) {
    const tagQHITINFO hit{0, x, y, kQHitTrafficEvents};
    void* list = nullptr;
    int count = -1;
    EXPECT_EQ(QZMID_SelectElementsByHit(&hit, &list, &count), expectedResult);
    const auto* events = static_cast<const tagQEVENTINFO*>(list);
    return events != nullptr ? std::vector<tagQEVENTINFO>(events, events + count) : std::vector<tagQEVENTINFO>{};
  }

  tagMEKMAPOBJECT* main_ = nullptr;
};

TEST_F(HitTest, RoutesWithinTwentyPixelsOfTheTap) {
  const tagQHITINFO hit{3, 10, 10, kQHitRoutes};
  void* list = nullptr;
  int count = -1;
  EXPECT_EQ(QZMID_SelectElementsByHit(&hit, &list, &count), kMidEngineNoData) << "no route drawn yet";
  EXPECT_EQ(QZMID_SelectElementsByHit(nullptr, &list, &count), kMidBadArgument);
  const tagQHITINFO otherKind{2, 10, 10, kQHitRoutes};
  EXPECT_EQ(QZMID_SelectElementsByHit(&otherKind, &list, &count), kMidBadArgument);
  const tagQHITINFO otherMode{3, 10, 10, 7};
  EXPECT_EQ(QZMID_SelectElementsByHit(&otherMode, &list, &count), 0);

  const int first = PlanCityRoute(true);
  const int second = PlanCityRoute();  // the same roads: drawn on the first
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  ASSERT_EQ(MidView_FetchFrameObjects(main_), MidView_Current()->pointCount);
  int32_t paths = 0;
  ASSERT_NE(MidView_GetRoutePaths(&paths), nullptr);
  ASSERT_EQ(paths, 2);

  // The route runs north along 116.29 E, east along 39.97 N and south.
  const Screen north = OnScreen(116.29, 39.962);
  const Screen start = OnScreen(116.29, 39.955);
  const Screen east = OnScreen(116.31, 39.97);
  struct Tap {
    const char* what;
    int32_t x, y;
    std::vector<int> routes;
  };
  const Tap taps[] = {
      {"on the north leg", north.x, north.y, {first, second}},
      {"19 pixels beside it", north.x + 19, north.y, {first, second}},
      {"21 pixels beside it", north.x + 21, north.y, {}},
      {"at the start", start.x, start.y, {first, second}},
      {"12 pixels above the east leg", east.x, east.y - 12, {first, second}},
      {"inside the loop", east.x, (east.y + start.y) / 2, {}},
  };
  for (const Tap& tap : taps) EXPECT_EQ(Routes(tap.x, tap.y), tap.routes) << tap.what;

  QZMID_StopGuide();
  EXPECT_EQ(MidView_GetRoutePaths(&paths), nullptr) << "freed when guidance stops";
  EXPECT_EQ(QZMID_SelectElementsByHit(&hit, &list, &count), kMidEngineNoData);
}

TEST_F(HitTest, AnAccidentIconOnTheRouteBecomesItsEvent) {
  ASSERT_GT(PlanCityRoute(true), 0);
  EXPECT_EQ(Events(10, 10, kMidNoResult).size(), 0u) << "nothing drawn yet";
  ASSERT_EQ(Update({{0x30030001, kAccident, 116.30, 39.97}}), 0);
  MidView_FetchFrameObjects(main_);
  const tagMEKPATHICON* accident = Element(kMekIconTrafficEvent, kAccident);
  ASSERT_NE(accident, nullptr) << "the accident is drawn on the route";
  const tagMEKPATHICON* destination = Element(kMekIconDestination);
  ASSERT_NE(destination, nullptr);

  struct Tap {
    const char* what;
    int32_t x, y;
    size_t events;
  };
  const Tap taps[] = {
      {"on the accident", accident->screenX, accident->screenY, 1},
      {"4 pixels right, 3 down", accident->screenX + 4, accident->screenY + 3, 1},
      {"5 pixels right: past half the icon", accident->screenX + 5, accident->screenY, 0},
      {"4 pixels down: past half the icon", accident->screenX, accident->screenY + 4, 0},
      {"on the destination", destination->screenX, destination->screenY, 0},
      {"nowhere", 5, 5, 0},
  };
  for (const Tap& tap : taps) {
    const std::vector<tagQEVENTINFO> events = Events(tap.x, tap.y);
    ASSERT_EQ(events.size(), tap.events) << tap.what;
    if (tap.events == 0) continue;
    EXPECT_EQ(events[0].type, kAccident) << tap.what;
    EXPECT_EQ(events[0].secondWord, 0x30030001);
    EXPECT_NE(events[0].roadId, 0);
    EXPECT_EQ(events[0].distance, 0);
  }

  const int32_t off = 0;
  ASSERT_EQ(MidParam_Set(0x1114, &off), kMidParamDone);
  EXPECT_EQ(Events(accident->screenX, accident->screenY).size(), 0u) << "taps on events switched off";
}

// A congestion icon stands on its element with its hot spot, which for an
// icon without anchor is the middle of its bottom row (12 x 16 here); the
// tap inside becomes the record of the road with the element's guidance
// point.
TEST_F(HitTest, ACongestionIconHitsInsideItsOutline) {
  ASSERT_GT(PlanCityRoute(true), 0);
  MidView_FetchFrameObjects(main_);
  tagMEKGUIDEROAD* roads = nullptr;
  ASSERT_GT(MidGuide_GetRoadList(nullptr, &roads, 1), 2);
  const int32_t key = roads[1].pointNumber;
  constexpr int32_t kX = 300, kY = 200;
  tagMEKPATHICON congestion{};
  congestion.kind = kMekIconTrafficEvent;
  congestion.screenX = kX;
  congestion.screenY = kY;
  congestion.pointIndex = key - 1;
  congestion.eventId = 4;
  MidView_FreeRoutePaths();
  MidViewState& view = *MidView_Current();
  view.routeEventPath.icons = &congestion;
  view.routeEventPath.iconCount = 1;
  struct Handback {  // the element is the test's: the view must not free it
    MidViewState& view;
    ~Handback() { view.routeEventPath = tagMEKPATHOBJECT{}; }
  } handback{view};

  struct Tap {
    int32_t x, y;
    size_t events;
  };
  const Tap taps[] = {{kX, kY - 1, 1},      {kX - 5, kY - 15, 1}, {kX + 5, kY - 8, 1}, {kX, kY, 0},
                      {kX - 6, kY - 8, 0},  {kX + 6, kY - 8, 0},  {kX, kY - 16, 0}};
  for (const Tap& tap : taps) {
    const std::vector<tagQEVENTINFO> events = Events(tap.x, tap.y);
    ASSERT_EQ(events.size(), tap.events) << tap.x - kX << "," << tap.y - kY;
    if (tap.events == 0) continue;
    const int32_t count = MidGuide_GetRoadList(nullptr, &roads, 1);  // as the hit refreshed it
    const tagMEKGUIDEROAD* found =
        std::find_if(roads, roads + count, [&](const tagMEKGUIDEROAD& r) { return r.pointNumber == key; });
    ASSERT_NE(found, roads + count);
    const tagMEKGUIDEROAD& road = *found;  // the first road of the element's guidance point
    EXPECT_EQ(events[0].type, road.trafficState);
    EXPECT_EQ(events[0].roadId, static_cast<int32_t>(road.meshNo));
    EXPECT_EQ(events[0].roadValue, road.roadNo);
    EXPECT_EQ(events[0].distance, road.fromCar);
    EXPECT_STREQ(events[0].text1, road.roadName != nullptr ? road.roadName : "");
    EXPECT_EQ(events[0].length, 0) << "the road is not in the element's state";
  }
}

// A tap on a congestion icon whose road is in the icon's state: the record
// runs from that road over the roads behind it while their state stays,
// summing their lengths, and its third text names the run's last road; a
// road in another state gives length 0 and the road before it as the third
// text.
TEST_F(HitTest, ACongestionTapOnItsRunOfRoads) {
  ASSERT_GT(PlanCityRoute(true), 0);
  MidView_FetchFrameObjects(main_);
  char start[] = "Start", a[] = "A", b[] = "B", c[] = "C", d[] = "D";
  const auto road = [](int32_t key, int32_t length, int32_t state, char* name) {
    tagMEKGUIDEROAD r{};
    r.pointNumber = key;
    r.fromPrevious = length;
    r.trafficState = state;
    r.roadName = name;
    r.meshNo = 3000 + static_cast<uint32_t>(key);
    r.roadNo = static_cast<int16_t>(key);
    r.fromCar = 100 * key;
    r.x = Deg(116.30);
    r.y = Deg(39.97);
    return r;
  };
  std::vector<tagMEKGUIDEROAD> roads = {road(1, 0, 0, start), road(2, 1500, 4, a), road(3, 1000, 4, b),
                                        road(4, 700, 4, c), road(5, 900, 3, d)};
  UseTestGuideRoads(&roads);
  struct Release {
    ~Release() { UseTestGuideRoads(nullptr); }
  } release;
  constexpr int32_t kX = 300, kY = 200;
  tagMEKPATHICON congestion{};
  congestion.kind = kMekIconTrafficEvent;
  congestion.screenX = kX;
  congestion.screenY = kY;
  MidView_FreeRoutePaths();
  MidViewState& view = *MidView_Current();
  view.routeEventPath.icons = &congestion;
  view.routeEventPath.iconCount = 1;
  struct Handback {  // the element is the test's: the view must not free it
    MidViewState& view;
    ~Handback() { view.routeEventPath = tagMEKPATHOBJECT{}; }
  } handback{view};
  struct Case {
    int32_t key, state;
    int32_t type, length;
    const char* third;
  };
  const Case cases[] = {{2, 4, 4, 1500 + 1000 + 700, "C"}, {3, 4, 4, 1000 + 700, "C"}, {5, 4, 3, 0, "C"},
                        {5, 3, 3, 900, "D"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.key << " " << k.state);
    congestion.pointIndex = k.key - 1;
    congestion.eventId = k.state;
    MidGuide_MarkRoadListDirty();
    const std::vector<tagQEVENTINFO> events = Events(kX, kY - 1);
    ASSERT_EQ(events.size(), 1u);
    const tagMEKGUIDEROAD& tapped = roads[static_cast<size_t>(k.key - 1)];
    EXPECT_EQ(events[0].type, k.type);
    EXPECT_EQ(events[0].length, k.length);
    EXPECT_STREQ(events[0].text1, tapped.roadName);
    EXPECT_STREQ(events[0].text2, tapped.roadName);
    EXPECT_STREQ(events[0].text3, k.third);
    EXPECT_EQ(events[0].roadId, static_cast<int32_t>(tapped.meshNo));
    EXPECT_EQ(events[0].distance, tapped.fromCar);
  }
}

}  // namespace
