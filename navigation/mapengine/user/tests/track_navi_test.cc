#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <string>
#include <vector>

#include "comm/geometry.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/formats.h"
#include "mapwriter/user_data.h"
#include "mapengine/mapengine_map.h"
#include "modules/map.h"
#include "modules/view.h"
#include "user/track_navi.h"
#include "user_fixture.h"

namespace {

using usertest::kX;
using usertest::kY;
// Twenty metres east and north at 39.9 degrees north (1e-6 degree): the
// default recording spacing.
constexpr int32_t kStepEast = 234;
constexpr int32_t kStepNorth = 180;
constexpr int kCorner = 75;

enum NaviState { kOnTrack = 0, kOffTrack = 1, kAgainstTrack = 2, kIdle = 3 };

// 76 points east (1,500 m), then 50 north (1,000 m): one left turn.
mapwriter::TrackPlan LTrack() {
  mapwriter::TrackPlan t = mapwriter::StraightTrack("ell", kCorner + 1, kX, kY, kStepEast);
  const mapwriter::TrackPointPlan corner = t.points.back();
  for (int i = 1; i <= 50; ++i) {
    mapwriter::TrackPointPlan p = corner;
    p.y = corner.y + i * kStepNorth;
    t.points.push_back(p);
  }
  return t;
}

std::vector<user::TrackPoint> PointsOf(const mapwriter::TrackPlan& t) {
  std::vector<user::TrackPoint> points;
  for (const auto& p : t.points) points.push_back(user::TrackPoint{p.x, p.y, 0});
  return points;
}

class TrackNaviTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    ASSERT_EQ(VIEW_Init(), 1);
    ASSERT_EQ(Start(), 1);
  }
  void TearDown() override {
    UserTest::TearDown();
    MAP_Release();  // a case may have started the map module
    VIEW_Release();
  }
  void Load(const mapwriter::TrackPlan& track) {
    root_.Write("user/trc/" + track.name + ".dat", mapwriter::BuildTrackFile(track));
    tagMEKTRACKPOS first{};
    ASSERT_EQ(MEK_LoadTrack(track.name.c_str(), &first), 1);
  }
  static tagMEKTRACKNAVIINFO At(int32_t x, int32_t y, int heading) {
    tagMEKLOCINFO location{};
    location.x = x;
    location.y = y;
    location.heading = heading;
    USER_SetLocInfo(&location);
    tagMEKTRACKNAVIINFO info{};
    EXPECT_EQ(MEK_IsDeviation(&info), 1);
    return info;
  }
  static std::string PromptOf(const tagMEKTRACKNAVIINFO& info) { return info.prompt ? info.prompt : ""; }
};

TEST(TrackTurns, FoundOnBendsOnly) {
  EXPECT_TRUE(user::DetectTurns(PointsOf(mapwriter::StraightTrack("s", 50, kX, kY, 100))).empty());
  const mapwriter::TrackPlan ell = LTrack();
  mapwriter::TrackPlan shortBend = ell;
  shortBend.points.assign(ell.points.begin() + kCorner - 3, ell.points.begin() + kCorner + 3);
  EXPECT_TRUE(user::DetectTurns(PointsOf(shortBend)).empty());  // 6 points
  const std::vector<user::TrackTurn> left = user::DetectTurns(PointsOf(LTrack()));
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].index, kCorner);
  EXPECT_EQ(left[0].direction, -1);
  // The same way back turns right at the same corner.
  std::vector<user::TrackPoint> back = PointsOf(LTrack());
  std::reverse(back.begin(), back.end());
  const std::vector<user::TrackTurn> right = user::DetectTurns(back);
  ASSERT_EQ(right.size(), 1u);
  EXPECT_EQ(right[0].index, 50);
  EXPECT_EQ(right[0].direction, 1);
}

// A track that leaves (kX, kY) eastwards in 100 m legs, turning left by the
// given angles at successive points, then goes on straight: six legs
// before the bends and six after.
std::vector<user::TrackPoint> BendingTrack(const std::vector<double>& leftTurns) {
  constexpr double kPi = 3.14159265358979;
  const double unitsPerMetreX = 1e6 / (111195.0 * std::cos(39.9 * kPi / 180));
  const double unitsPerMetreY = 1e6 / 111195.0;
  std::vector<double> headings(6, 0.0);
  for (double turn : leftTurns) headings.push_back(headings.back() + turn);
  for (int k = 0; k < 6; ++k) headings.push_back(headings.back());
  std::vector<user::TrackPoint> points{{kX, kY, 0}};
  double x = kX, y = kY;
  for (double heading : headings) {
    x += 100 * std::cos(heading * kPi / 180) * unitsPerMetreX;
    y += 100 * std::sin(heading * kPi / 180) * unitsPerMetreY;
    points.push_back(user::TrackPoint{static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y)), 0});
  }
  return points;
}

// Right after a turn (one or two points on) a look-ahead whose first change
// is below 60 degrees is given up, so a steady arc is told every third point;
// sharp bends one after another are turns of their own.
TEST(TrackTurns, RightAfterATurnOnlyASharpFirstChangeGoesOn) {
  struct Case {
    const char* track;
    std::vector<double> bends;
    std::vector<int> turns;  // point indexes, all left
  };
  const Case cases[] = {
      {"arc of eight 30-degree bends", {30, 30, 30, 30, 30, 30, 30, 30}, {6, 9, 12}},
      {"three 70-degree bends", {70, 70, 70}, {6, 7, 8}},
      {"one 20-degree bend", {20}, {}},
      // Given up before its second change is looked at: that the track runs
      // straight after the 50-degree bend does not make the bend a turn.
      {"a 50-degree bend two points past a turn", {90, 0, 50}, {6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.track);
    std::vector<int> found;
    for (const user::TrackTurn& t : user::DetectTurns(BendingTrack(c.bends))) {
      EXPECT_EQ(t.direction, -1);
      found.push_back(t.index);
    }
    EXPECT_EQ(found, c.turns);
  }
}

TEST(TrackTurns, HeadingsDifferOnTheCircle) {
  struct Case {
    int a, b, difference;
  };
  for (const Case& c : {Case{359, 1, 2}, Case{1, 359, 2}, Case{0, 180, 180}, Case{90, 270, 180},
                        Case{10, 350, 20}, Case{45, 45, 0}, Case{0, 359, 1}}) {
    EXPECT_EQ(user::HeadingDifference(c.a, c.b), c.difference) << c.a << " " << c.b;
  }
}

TEST_F(TrackNaviTest, PromptsAlongARecordedTrack) {
  const mapwriter::TrackPlan track = LTrack();
  Load(track);
  ASSERT_EQ(MEK_StartTrackNavi(1), 1);
  std::vector<std::string> prompts;
  tagMEKTRACKNAVIINFO info{};
  for (size_t i = 0; i < track.points.size(); ++i) {
    info = At(track.points[i].x, track.points[i].y, i <= kCorner ? 0 : 90);
    EXPECT_EQ(info.state == kOnTrack || info.state == kIdle, true) << i;
    if (!PromptOf(info).empty()) prompts.push_back(PromptOf(info));
    if (i == kCorner - 31) {
      EXPECT_EQ(info.turn, 0) << "the turn is shown from 30 points ahead";
    }
    if (i == kCorner - 30) {
      EXPECT_EQ(info.turn, -1);
    }
  }
  for (int i = 0; i < 5; ++i) info = At(track.points.back().x, track.points.back().y, 90);
  EXPECT_EQ(info.state, kIdle);  // arrived
  EXPECT_EQ(info.destX, track.points.back().x);
  const std::vector<std::string> expected = {
      mapwriter::Gbk("前方五百米左转"), mapwriter::Gbk("前方三百米左转"), mapwriter::Gbk("前方两百米左转"),
      mapwriter::Gbk("前方一百米左转"), mapwriter::Gbk("前方左转"),
      mapwriter::Gbk("前方五百米到达目的地"), mapwriter::Gbk("前方三百米到达目的地"),
      mapwriter::Gbk("前方两百米到达目的地"), mapwriter::Gbk("前方一百米到达目的地"),
      mapwriter::Gbk("前方到达目的地附近")};
  EXPECT_EQ(prompts, expected);
  EXPECT_EQ(MEK_StopTrackNavi(), 1);
  EXPECT_EQ(MEK_TrackIsLoaded("ell"), 0);  // not marked shown: unloaded
  EXPECT_EQ(At(kX, kY, 0).state, kIdle);
}

// The first point in the direction of travel is where the map's point
// lookups look when given -1, -1.
TEST_F(TrackNaviTest, StartSetsTheMapsQueryPosition) {
  const mapwriter::SyntheticCity city = mapwriter::MakeSyntheticCity();
  const mapwriter::CityMaps maps = mapwriter::MakeCityMaps(city);
  mapwriter::WriteCityRoot(root_, city, maps);
  ASSERT_EQ(MAP_Init(root_.path().c_str()), 1);
  const mapwriter::Point from = maps.roads.front().points.front(), to = maps.roads.back().points.back();
  mapwriter::TrackPlan track = mapwriter::StraightTrack("across", 10, from.x, from.y, 0);
  for (size_t i = 0; i < track.points.size(); ++i) {
    track.points[i].x = from.x + static_cast<int32_t>((to.x - from.x) * static_cast<int64_t>(i) / 9);
    track.points[i].y = from.y + static_cast<int32_t>((to.y - from.y) * static_cast<int64_t>(i) / 9);
  }
  Load(track);
  // The road each lookup answers with: mesh and road number, or none.
  auto nearest = [](int32_t x, int32_t y) {
    tagMEKBINDROAD* roads = nullptr;
    const int found = MEK_GetNearestRoad(100, &roads, x, y, 1);
    return found > 0 && roads != nullptr ? std::make_pair(roads[0].meshNo, roads[0].roadId) : std::make_pair(0, 0);
  };
  EXPECT_EQ(nearest(-1, -1), std::make_pair(0, 0)) << "no query position yet";
  ASSERT_NE(nearest(from.x, from.y), nearest(to.x, to.y));
  ASSERT_EQ(MEK_StartTrackNavi(1), 1);
  EXPECT_EQ(nearest(-1, -1), nearest(from.x, from.y));
  tagMEKNEARBYINFO near{};
  EXPECT_EQ(MEK_GetNearByInfo(-1, -1, 2, &near), 1);
  EXPECT_EQ(MEK_StopTrackNavi(), 1);
  Load(track);
  ASSERT_EQ(MEK_StartTrackNavi(0), 1);
  EXPECT_EQ(nearest(-1, -1), nearest(to.x, to.y));
}

TEST_F(TrackNaviTest, AStraightTrackHasNoTurnToReport) {
  const mapwriter::TrackPlan track = mapwriter::StraightTrack("s", 50, kX, kY, kStepEast);
  Load(track);
  ASSERT_EQ(MEK_StartTrackNavi(1), 1);
  const tagMEKTRACKNAVIINFO info = At(track.points[10].x, track.points[10].y, 0);
  EXPECT_EQ(info.state, kOnTrack);
  EXPECT_EQ(info.turn, 0);
  EXPECT_EQ(info.toNextTurn, info.remaining);
  EXPECT_EQ(info.remaining, 39 * COMM_CalcRoughDistance(kX, kY, kX + kStepEast, kY));  // on the track
  EXPECT_EQ(info.forward, 1);
}

TEST_F(TrackNaviTest, OffTheTrackAfterTwentyUpdatesAndEveryTwoHundred) {
  const mapwriter::TrackPlan track = mapwriter::StraightTrack("s", 100, kX, kY, kStepEast);
  Load(track);
  ASSERT_EQ(MEK_StartTrackNavi(1), 1);
  const int32_t x = track.points[50].x, y = kY + 35 * kStepNorth / 20;
  std::vector<int> promptedAt;
  for (int update = 1; update <= 221; ++update) {
    const tagMEKTRACKNAVIINFO info = At(x, y, 0);
    EXPECT_EQ(info.state, update <= 20 ? kOnTrack : kOffTrack) << update;
    if (!PromptOf(info).empty()) {
      EXPECT_EQ(PromptOf(info), mapwriter::Gbk("车辆位置偏离轨迹"));
      promptedAt.push_back(update);
    }
  }
  EXPECT_EQ(promptedAt, (std::vector<int>{21, 221}));
}

TEST_F(TrackNaviTest, AgainstTheTrackAfterTwentyOneUpdatesPastTheEighthSample) {
  const mapwriter::TrackPlan track = mapwriter::StraightTrack("s", 100, kX, kY, kStepEast);
  Load(track);
  ASSERT_EQ(MEK_StartTrackNavi(1), 1);
  // Heading 359 on a track going east (0): the same direction.
  for (int update = 1; update <= 40; ++update) {
    EXPECT_EQ(At(track.points[50].x, kY, 359).state, kOnTrack) << update;
  }
  ASSERT_EQ(MEK_StopTrackNavi(), 1);
  Load(track);
  ASSERT_EQ(MEK_StartTrackNavi(1), 1);
  for (int update = 1; update <= 28; ++update) {
    const tagMEKTRACKNAVIINFO info = At(track.points[50].x, kY, 180);
    EXPECT_EQ(info.state, update < 28 ? kOnTrack : kAgainstTrack) << update;
    EXPECT_EQ(PromptOf(info), update < 28 ? "" : mapwriter::Gbk("行车方向偏离导航方向")) << update;
  }
}

TEST_F(TrackNaviTest, BackwardNavigationHeadsForTheFirstPoint) {
  const mapwriter::TrackPlan track = LTrack();
  Load(track);
  ASSERT_EQ(MEK_StartTrackNavi(0), 1);
  const tagMEKTRACKNAVIINFO info = At(track.points[kCorner + 10].x, track.points[kCorner + 10].y, 270);
  EXPECT_EQ(info.state, kOnTrack);
  EXPECT_EQ(info.forward, 0);
  EXPECT_EQ(info.destX, kX);
  EXPECT_EQ(info.turn, 1);  // a right turn at the corner on the way back
  EXPECT_EQ(info.turnX, track.points[kCorner].x);
  EXPECT_EQ(info.turnY, track.points[kCorner].y);
}

// 41 points east, 40 north, 40 east again: a left turn at point 40, a right
// turn at point 80.
mapwriter::TrackPlan ZTrack() {
  mapwriter::TrackPlan t = mapwriter::StraightTrack("zed", 41, kX, kY, kStepEast);
  for (int leg = 0; leg < 2; ++leg) {
    const mapwriter::TrackPointPlan corner = t.points.back();
    for (int i = 1; i <= 40; ++i) {
      mapwriter::TrackPointPlan p = corner;
      if (leg == 0) p.y = corner.y + i * kStepNorth;
      if (leg == 1) p.x = corner.x + i * kStepEast;
      t.points.push_back(p);
    }
  }
  return t;
}

// Once the car reaches a turn, the next one is reported: its point, and its
// side when it is less than 31 points ahead.
TEST_F(TrackNaviTest, PastATurnTheNextOneIsReported) {
  const mapwriter::TrackPlan track = ZTrack();
  Load(track);
  ASSERT_EQ(MEK_StartTrackNavi(1), 1);
  struct Case {
    size_t at;
    int heading;
    size_t turnPoint;
    int turn;
  };
  for (const Case& c : {Case{20, 0, 40, -1}, Case{40, 90, 80, 0}, Case{45, 90, 80, 0}, Case{55, 90, 80, 1}}) {
    const tagMEKTRACKNAVIINFO info = At(track.points[c.at].x, track.points[c.at].y, c.heading);
    EXPECT_EQ(info.state, kOnTrack) << c.at;
    EXPECT_EQ(info.turnX, track.points[c.turnPoint].x) << c.at;
    EXPECT_EQ(info.turnY, track.points[c.turnPoint].y) << c.at;
    EXPECT_EQ(info.turn, c.turn) << c.at;
  }
}

// Backwards the turns come in reverse order and on the other side: the
// right turn at point 80 is a left one on the way back, the left at 40 a
// right one.
TEST_F(TrackNaviTest, BackwardPastATurnThePreviousOneIsReported) {
  const mapwriter::TrackPlan track = ZTrack();
  Load(track);
  ASSERT_EQ(MEK_StartTrackNavi(0), 1);
  struct Case {
    size_t at;
    int heading;
    size_t turnPoint;
    int turn;
  };
  for (const Case& c : {Case{100, 180, 80, -1}, Case{80, 270, 40, 0}, Case{75, 270, 40, 0}, Case{65, 270, 40, 1}}) {
    const tagMEKTRACKNAVIINFO info = At(track.points[c.at].x, track.points[c.at].y, c.heading);
    EXPECT_EQ(info.state, kOnTrack) << c.at;
    EXPECT_EQ(info.turnX, track.points[c.turnPoint].x) << c.at;
    EXPECT_EQ(info.turnY, track.points[c.turnPoint].y) << c.at;
    EXPECT_EQ(info.turn, c.turn) << c.at;
  }
}

// Backwards the track's heading is taken against its point order: heading
// west along an eastward track is on course, from its last point on, and
// heading east is against it from the 21st update past the eighth sample.
TEST_F(TrackNaviTest, BackwardTheTrackHeadsAgainstItsPointOrder) {
  const mapwriter::TrackPlan track = mapwriter::StraightTrack("s", 100, kX, kY, kStepEast);
  struct Case {
    size_t at;
    int heading;
    bool against;
  };
  for (const Case& c : {Case{99, 180, false}, Case{50, 180, false}, Case{99, 0, true}, Case{50, 0, true}}) {
    SCOPED_TRACE(std::to_string(c.at) + " heading " + std::to_string(c.heading));
    Load(track);
    ASSERT_EQ(MEK_StartTrackNavi(0), 1);
    for (int update = 1; update <= 28; ++update) {
      const int expected = c.against && update == 28 ? kAgainstTrack : kOnTrack;
      ASSERT_EQ(At(track.points[c.at].x, kY, c.heading).state, expected) << update;
    }
    ASSERT_EQ(MEK_StopTrackNavi(), 1);
  }
}

// Back on the track after more than 20 updates off it, the car is told so
// once, on the 20th update back.
TEST_F(TrackNaviTest, BackOnTheTrackIsToldOnTheTwentiethUpdate) {
  const mapwriter::TrackPlan track = mapwriter::StraightTrack("s", 100, kX, kY, kStepEast);
  Load(track);
  ASSERT_EQ(MEK_StartTrackNavi(1), 1);
  for (int update = 1; update <= 25; ++update) At(track.points[50].x, kY + 35 * kStepNorth / 20, 0);
  std::vector<int> toldAt;
  for (int update = 1; update <= 30; ++update) {
    const tagMEKTRACKNAVIINFO info = At(track.points[50].x, kY, 0);
    EXPECT_EQ(info.state, kOnTrack) << update;
    if (!PromptOf(info).empty()) {
      EXPECT_EQ(PromptOf(info), mapwriter::Gbk("您已回到轨迹上"));
      toldAt.push_back(update);
    }
  }
  EXPECT_EQ(toldAt, (std::vector<int>{20}));
}

// A remaining distance that keeps growing (the car driving back towards the
// start, behind the matched point) sends the match back to the start of the
// track: afterwards the car is found where it is.
TEST_F(TrackNaviTest, AGrowingRemainingDistanceRestartsTheMatch) {
  const mapwriter::TrackPlan track = mapwriter::StraightTrack("s", 100, kX, kY, kStepEast);
  Load(track);
  ASSERT_EQ(MEK_StartTrackNavi(1), 1);
  At(track.points[50].x, kY, 0);
  for (int k = 20; k >= 6; --k) At(track.points[k].x, kY, 0);
  // Matched again close behind the car (the forward walk restarted from point
  // 0 stops within 30 m of it): on the track however long it stays, where a
  // match held at point 50 would find it 45 points off and, past 20 updates,
  // off the track.
  const int step = COMM_CalcRoughDistance(kX, kY, kX + kStepEast, kY);
  for (int update = 1; update <= 10; ++update) {
    const tagMEKTRACKNAVIINFO info = At(track.points[5].x, kY, 0);
    EXPECT_EQ(info.state, kOnTrack) << update;
    EXPECT_GT(info.remaining, 85 * step) << update;
    EXPECT_LT(info.remaining, 95 * step) << update;
  }
}

// Unloading the navigated track ends navigation's answers with -1.
TEST_F(TrackNaviTest, UnloadingTheNavigatedTrackGivesMinusOne) {
  const mapwriter::TrackPlan track = mapwriter::StraightTrack("s", 50, kX, kY, kStepEast);
  Load(track);
  ASSERT_EQ(MEK_StartTrackNavi(1), 1);
  EXPECT_EQ(At(track.points[10].x, kY, 0).state, kOnTrack);
  ASSERT_EQ(MEK_UnloadTrack("s"), 1);
  const tagMEKTRACKNAVIINFO info = At(track.points[11].x, kY, 0);
  EXPECT_EQ(info.state, -1);
  EXPECT_EQ(info.turn, -1);
}

// A slot reused by another load (the navigated track unloaded and another
// loaded, or a load with one slot allowed) no longer holds the navigated
// track: navigation answers as for an unloaded track, never walks the old
// turns over the new track's points, and stopping leaves the new track loaded.
TEST_F(TrackNaviTest, ASlotReusedByAnotherLoadEndsTheNavigation) {
  struct Reuse {
    const char* how;
    bool oneSlot;
  };
  for (const Reuse reuse : {Reuse{"unload and load", false}, Reuse{"one slot allowed", true}}) {
    SCOPED_TRACE(reuse.how);
    ASSERT_EQ(MEK_SetMaxTrackNum(reuse.oneSlot ? 1 : 5), 1);
    const mapwriter::TrackPlan ell = LTrack();
    Load(ell);
    ASSERT_EQ(MEK_StartTrackNavi(1), 1);
    // Near the turn (point 75 of 126), 60 points along.
    EXPECT_EQ(At(ell.points[60].x, ell.points[60].y, 0).state, kOnTrack);
    if (!reuse.oneSlot) {
      ASSERT_EQ(MEK_UnloadTrack("ell"), 1);
    }
    const mapwriter::TrackPlan small = mapwriter::StraightTrack("small", 10, kX, kY + 50 * kStepNorth, kStepEast);
    Load(small);
    ASSERT_EQ(MEK_TrackIsLoaded("ell"), 0) << "the load took the navigated track's slot";
    const tagMEKTRACKNAVIINFO info = At(small.points[5].x, small.points[5].y, 90);
    EXPECT_EQ(info.state, -1);
    EXPECT_EQ(info.turn, -1);
    EXPECT_EQ(MEK_StopTrackNavi(), 1);
    EXPECT_EQ(MEK_TrackIsLoaded("small"), 1);
    ASSERT_EQ(MEK_UnloadTrack(nullptr), 1);
  }
}

TEST_F(TrackNaviTest, WithoutATrack) {
  EXPECT_EQ(MEK_StartTrackNavi(1), 0);
  EXPECT_EQ(MEK_IsDeviation(nullptr), 0);
  ASSERT_EQ(MEK_StopTrackNavi(), 1);
  EXPECT_EQ(At(kX, kY, 0).state, kIdle);
}

// A track whose points zigzag between the far corners of the area tracks may
// lie in: 399 legs of more than 6,000 km each, so the track is longer than
// int's greatest number of metres, and the distance left reads that number
// (never a wrapped, negative one) in either direction of travel.
TEST_F(TrackNaviTest, ATrackLongerThanIntsEndReadsIntsEnd) {
  mapwriter::TrackPlan t = mapwriter::StraightTrack("zigzag", 400, kX, kY, kStepEast);
  for (size_t i = 0; i < t.points.size(); ++i) {
    t.points[i].x = i % 2 == 0 ? 70000000 : 140000000;  // 70 and 140 degrees east
    t.points[i].y = i % 2 == 0 ? 15000000 : 60000000;   // 15 and 60 degrees north
  }
  Load(t);
  for (const int forward : {1, 0}) {
    SCOPED_TRACE(forward);
    const mapwriter::TrackPointPlan& start = forward ? t.points.front() : t.points.back();
    ASSERT_EQ(MEK_StartTrackNavi(forward), 1);
    const tagMEKTRACKNAVIINFO info = At(start.x, start.y, 0);
    EXPECT_EQ(info.state, kOnTrack);
    EXPECT_EQ(info.remaining, INT32_MAX);
    EXPECT_GT(info.toNextTurn, 0);
    ASSERT_EQ(MEK_StopTrackNavi(), 1);
    Load(t);
  }
}

}  // namespace
