// The per-fix update and the map-data pump over the real positioning module:
// a generated receiver log of a drive on the writer's network, the roads the
// module asks for coming from a link seam on MEK_GetMapLine, and what the
// update hands the map, guidance and the view watched through link seams.
#include <cmath>
#include <optional>
#include <utility>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "guidemid/midguide.h"
#include "guidemid/midloc.h"
#include "guidemid/midparam.h"
#include "guidemid/midutil.h"
#include "mapengine/mapengine_loc.h"
#include "mapwriter/drive_network.h"
#include "mapwriter/road_packet.h"
#include "midtest/doubles.h"
#include "navi/bridge_records.h"
#include "navi/mek_loc_records.h"
#include "navi/mek_map_records.h"
#include "nmea_sentence.h"

namespace {

const mapwriter::RoadPacket& DrivePacket() {
  static const mapwriter::RoadPacket packet(mapwriter::DriveNetwork());
  return packet;
}

int g_mapLineCalls = 0;
std::vector<tagMEKLOCINFO> g_mapFixes, g_guideFixes, g_viewFixes;
std::vector<tagMEKGPSPOINT> g_guideGps;

}  // namespace

extern "C" int __wrap_MEK_GetMapLine(int32_t, int32_t, int32_t, tagMEKMAPLINEPACKET** packet) {
  ++g_mapLineCalls;
  *packet = const_cast<tagMEKMAPLINEPACKET*>(DrivePacket().packet());
  return 1;
}
extern "C" void __wrap_MEK_MAP_SetLocInfo(const tagMEKLOCINFO* location, void*) { g_mapFixes.push_back(*location); }
extern "C" int __wrap_MEK_GUIDE_SetLocInfo(const tagMEKLOCINFO* location, const tagMEKGPSPOINT* gps) {
  g_guideFixes.push_back(*location);
  g_guideGps.push_back(*gps);
  return 1;
}
extern "C" void __wrap_MidView_StoreCarPosition(const tagMEKLOCINFO* location) { g_viewFixes.push_back(*location); }
// The safety step of each fix: whether guidance runs (engine parameter 20)
// and holds its route's roads, and which search runs.
int32_t g_guiding = 0, g_routeRoads = 0;
std::vector<std::string> g_safetySearches;
extern "C" intptr_t __real_MEK_GetParam(uint32_t id);
extern "C" intptr_t __wrap_MEK_GetParam(uint32_t id) { return id == 20 ? g_guiding : __real_MEK_GetParam(id); }
extern "C" int32_t __wrap_MidGuide_HasRouteRoads(void) { return g_routeRoads; }
extern "C" int32_t __wrap_MidSafe_CheckRouteAhead(int32_t range) {
  g_safetySearches.push_back("route ahead " + std::to_string(range));
  return 1;
}
extern "C" int32_t __real_MidSafe_SearchAhead(int32_t linkCount, const int32_t* links);
extern "C" int32_t __wrap_MidSafe_SearchAhead(int32_t linkCount, const int32_t* links) {
  g_safetySearches.push_back("search ahead");
  return __real_MidSafe_SearchAhead(linkCount, links);
}
extern "C" int __real_MEK_LOC_GetConnectRoad(tagMEKCONNECTROAD* roads, int32_t capacity, int32_t radius);
extern "C" int __wrap_MEK_LOC_GetConnectRoad(tagMEKCONNECTROAD* roads, int32_t capacity, int32_t radius) {
  g_safetySearches.push_back("connected roads " + std::to_string(capacity) + " " + std::to_string(radius));
  return __real_MEK_LOC_GetConnectRoad(roads, capacity, radius);
}
// The points recorded into the track, with the received position handed
// beside each.
struct TrackPoint {
  tagMEKGPSPOINT point;
  int32_t x, y;
  size_t update;  // the map's fix of the same update
};
std::vector<TrackPoint> g_track;
extern "C" int __wrap_MEK_RecodeGpsData(const tagMEKGPSPOINT* point, int32_t x, int32_t y) {
  g_track.push_back({*point, x, y, g_mapFixes.size()});
  return 1;
}
// The view's area announcement, scripted for its first call of a test.
struct AreaAnswer {
  int32_t result;
  std::string text;
};
std::optional<AreaAnswer> g_nextArea;
extern "C" int32_t __wrap_MidLoc_UpdateAdminArea(char* text, int32_t size) {
  if (!g_nextArea) return 1;
  std::snprintf(text, size_t(size), "%s", g_nextArea->text.c_str());
  const int32_t result = g_nextArea->result;
  g_nextArea.reset();
  return result;
}
std::vector<std::pair<std::string, int>> g_spoken;
void Speak(const char* text, tagQSPEACHTEXT kind) { g_spoken.emplace_back(text, kind); }
// The view's sound prompt and its POI name, as the car adjustment calls them.
std::vector<std::string> g_viewCalls;
extern "C" void __wrap_MidSafe_PlayAlertSound(void) { g_viewCalls.push_back("MidSafe_PlayAlertSound()"); }
extern "C" int __wrap_QZMID_SetShowPOIName(int flag) {
  g_viewCalls.push_back("QZMID_SetShowPOIName(" + std::to_string(flag) + ")");
  return 0;
}

namespace {

class FixUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MidLoc_ResetState();
    MidLoc_InitGps();
    QZMID_EnableO2(0);
    const tagMEKLOCCONFIG config{0, 4};
    const tagMEKLOCSTORAGE storage{0, 0, 0, 0, mapwriter::kDriveOrigin.x, mapwriter::kDriveOrigin.y, 0};
    ASSERT_EQ(MEK_LOC_Init(&config, &storage), 1);
    g_mapLineCalls = 0;
    g_mapFixes.clear();
    g_guideFixes.clear();
    g_viewFixes.clear();
    g_guideGps.clear();
    g_track.clear();
    g_guiding = 0;
    g_routeRoads = 0;
    g_nextArea.reset();
  }
  void TearDown() override {
    const int32_t off = 0;
    MidParam_Set(0x901, &off);  // the track records only where a test turns it on
    MEK_LOC_UnInit();
  }

  // One fix a second east along the main road at 36 km/h with 3 m noise:
  // parsed, the roads pumped, dispatched and updated four times a second as
  // the host's timer does. The updates that moved the car.
  // From a later second the drive goes on from there.
  int Drive(int seconds, int from = 0) {
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0.0, 3.0);
    int moved = 0;
    for (int second = from; second < seconds; ++second) {
      const double noiseEast = noise(random), noiseNorth = noise(random);
      const mapwriter::Point truth =
          mapwriter::MetresFrom(mapwriter::kDriveOrigin, 20.0 + 10.0 * second + noiseEast, noiseNorth);
      const std::string log = ReceiverFix(second, truth.x, truth.y, 36, 90);
      MidLoc_ParseNmea(kMidGpsModeGps, log.c_str());
      const int32_t tick = 100000 + second * 1000;
      pumped_ += QZMID_LOC_IsNeedUpdateMap();
      QZMID_DispatchGps(tick);
      for (int32_t step = 250; step <= 1000; step += 250) moved += QZMID_SetLocInfo(tick + step);
    }
    return moved;
  }

  int pumped_ = 0;
};

TEST_F(FixUpdateTest, ADriveMovesTheCarAlongTheMainRoad) {
  const int moved = Drive(36);
  EXPECT_GE(pumped_, 1) << "the module asked for roads and got them";
  EXPECT_EQ(g_mapLineCalls, pumped_);
  EXPECT_GE(moved, 30);
  ASSERT_EQ(g_mapFixes.size(), size_t(moved));
  ASSERT_EQ(g_guideFixes.size(), size_t(moved));
  ASSERT_EQ(g_viewFixes.size(), size_t(moved));
  const tagMEKLOCINFO& last = g_mapFixes.back();
  EXPECT_EQ(last.roadKey, mapwriter::kDriveMainMiddle);
  const mapwriter::Point end = mapwriter::MetresFrom(mapwriter::kDriveOrigin, 370, 0);
  EXPECT_NEAR(last.x, end.x, 350) << "within about 30 m of the last fix";
  EXPECT_NEAR(last.y, end.y, 100) << "on the road";
  EXPECT_TRUE(last.heading <= 10 || last.heading >= 350) << "east, in degrees: " << last.heading;
  EXPECT_EQ(g_viewFixes.back().x, last.x);
  EXPECT_EQ(g_guideGps.back().hour, 12) << "guidance gets the receiver's fix, in local time";
  EXPECT_GE(g_guideGps.back().second, 33);
  EXPECT_NEAR(g_guideGps.back().speedKmh, 36.0, 0.01);
}

// A receiver gives one fix a second and the host updates once after each:
// east along the main road, left at its end and north up the street, 10 m/s
// with 4 m and 3 degrees of Gaussian noise. The car moves with the fixes, on
// the road it drives (a few metres past the corner at most), within 25 m of the
// truth, round the corner too; a fix that lies behind the last one (noise)
// may leave the car where it is.
TEST_F(FixUpdateTest, OneUpdateAFixFollowsTheRoadRoundTheCorner) {
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0.0, 4.0), courseNoise(0.0, 3.0);
  constexpr double kMetresEast = 0.111319 * 0.766, kMetresNorth = 0.110574;  // per 1e-6 degree at 39.95 N
  struct Truth {
    double east, north, course;
  };
  std::vector<Truth> path;
  for (double east = 20; east <= 600; east += 10) path.push_back({east, 0, 90});
  for (double north = 10; north <= 380; north += 10) path.push_back({600, north, 0});
  int moved = 0;
  for (size_t second = 0; second < path.size(); ++second) {
    const Truth& t = path[second];
    const double noiseEast = noise(random), noiseNorth = noise(random);
    const mapwriter::Point fix =
        mapwriter::MetresFrom(mapwriter::kDriveOrigin, t.east + noiseEast, t.north + noiseNorth);
    const std::string log = ReceiverFix(static_cast<int>(second), fix.x, fix.y, 36,
                                        std::fmod(t.course + courseNoise(random) + 360.0, 360.0));
    MidLoc_ParseNmea(kMidGpsModeGps, log.c_str());
    const int32_t tick = 100000 + int32_t(second) * 1000;
    QZMID_LOC_IsNeedUpdateMap();
    QZMID_DispatchGps(tick);
    const int32_t updated = QZMID_SetLocInfo(tick + 1000);
    if (second < 5) continue;  // acquiring
    moved += updated;
    ASSERT_FALSE(g_mapFixes.empty());
    const tagMEKLOCINFO& car = g_mapFixes.back();
    const double east = (car.x - mapwriter::kDriveOrigin.x) * kMetresEast;
    const double north = (car.y - mapwriter::kDriveOrigin.y) * kMetresNorth;
    const double offRoad =
        std::min(std::fabs(north) + std::max(0.0, east - 600), std::fabs(east - 600) + std::max(0.0, -north));
    EXPECT_LE(offRoad, 6.0) << "second " << second << " at " << east << ", " << north;
    EXPECT_LE(std::hypot(east - t.east, north - t.north), 25.0) << "second " << second;
  }
  const int updates = int(path.size()) - 5;
  EXPECT_GE(moved, updates * 8 / 10) << "of " << updates;
  const tagMEKLOCINFO& last = g_mapFixes.back();
  EXPECT_EQ(last.roadKey, mapwriter::kDriveNorth);
  EXPECT_NEAR(last.heading, 90, 10) << "north, in degrees from east";
}

// With track recording on (registry id 0x901) each second of fixes that
// moved the car is recorded once, at the matched position, beside the
// received one; off, nothing is recorded.
TEST_F(FixUpdateTest, TheTrackTakesOneMatchedPointASecond) {
  const int32_t off = 0, on = 1;
  ASSERT_EQ(MidParam_Set(0x901, &off), kMidParamDone);
  ASSERT_GE(Drive(6), 4);
  EXPECT_TRUE(g_track.empty());
  ASSERT_EQ(MidParam_Set(0x901, &on), kMidParamDone);
  ASSERT_GE(Drive(12, 6), 4);
  ASSERT_GE(g_track.size(), 4u);
  EXPECT_LE(g_track.size(), 6u) << "once a second, not once an update";
  for (size_t i = 1; i < g_track.size(); ++i) EXPECT_NE(g_track[i].point.second, g_track[i - 1].point.second);
  for (const TrackPoint& t : g_track) {
    ASSERT_LT(t.update, g_mapFixes.size());
    int32_t x = 0, y = 0, receivedX = 0, receivedY = 0;
    std::memcpy(&x, t.point.head, 4);
    std::memcpy(&y, t.point.head + 4, 4);
    EXPECT_EQ(x, g_mapFixes[t.update].x) << "the matched position";
    EXPECT_EQ(y, g_mapFixes[t.update].y);
    std::memcpy(&receivedX, g_guideGps[t.update].head, 4);
    std::memcpy(&receivedY, g_guideGps[t.update].head + 4, 4);
    EXPECT_EQ(t.x, receivedX) << "the received position beside it";
    EXPECT_EQ(t.y, receivedY);
    EXPECT_NE(t.y, y) << "noise puts the receiver off the road";
  }
}

TEST_F(FixUpdateTest, AnUnchangedFixTouchesNothing) {
  ASSERT_GE(Drive(12), 1);
  const size_t before = g_mapFixes.size();
  const int32_t tick = 100000 + 12 * 1000;
  QZMID_SetLocInfo(tick);
  const size_t afterFirst = g_mapFixes.size();
  EXPECT_EQ(QZMID_SetLocInfo(tick), 0) << "the same tick again: nothing moved";
  EXPECT_EQ(g_mapFixes.size(), afterFirst);
  EXPECT_EQ(g_guideFixes.size(), afterFirst);
  EXPECT_LE(afterFirst, before + 1);
}

TEST_F(FixUpdateTest, HeldPositioningUpdatesNothing) {
  MidLoc_SetActive(0);
  EXPECT_EQ(Drive(12), 0);
  EXPECT_TRUE(g_mapFixes.empty());
  MidLoc_SetActive(1);
  const int32_t hidden = 1;
  ASSERT_EQ(MidParam_Set(0x1102, &hidden), kMidParamDone);
  EXPECT_EQ(Drive(12), 0);
  const int32_t shown = 0;
  MidParam_Set(0x1102, &shown);
  EXPECT_TRUE(g_guideFixes.empty());
}

TEST_F(FixUpdateTest, AdjustingTheCarPlacesItEverywhere) {
  const mapwriter::Point at = mapwriter::MetresFrom(mapwriter::kDriveOrigin, 100, 0);
  midtest::Reset();
  g_viewCalls.clear();
  EXPECT_EQ(QZMID_AdjustCar(at.x, at.y, 90), 0);
  for (const std::vector<tagMEKLOCINFO>* fixes : {&g_mapFixes, &g_guideFixes, &g_viewFixes}) {
    ASSERT_EQ(fixes->size(), 1u);
    EXPECT_EQ(fixes->front().x, at.x);
    EXPECT_EQ(fixes->front().y, at.y);
    EXPECT_EQ(fixes->front().heading, 90) << "degrees";
  }
  EXPECT_EQ(g_guideGps.front().speedKmh, 0.0) << "no fix goes with it";
  tagMEKLOCINFO module{};
  MEK_LOC_GetLocInfo(&module);
  EXPECT_EQ(module.heading, 9000) << "positioning takes 1/100 degree";
  EXPECT_EQ(g_viewCalls, (std::vector<std::string>{"MidSafe_PlayAlertSound()", "QZMID_SetShowPOIName(0)"}));
  EXPECT_EQ(midtest::Calls(), (std::vector<std::string>{"MidTmcPrompt_Announce()"}));
}

TEST_F(FixUpdateTest, TheSafetySearchFollowsGuidance) {
  struct Case {
    int32_t guiding, routeRoads;
    std::vector<std::string> eachFix;
  };
  const Case cases[] = {{0, 0, {"connected roads 50 400", "search ahead"}},
                        {0, 1, {"connected roads 50 400", "search ahead"}},
                        {1, 1, {"route ahead 500"}},
                        {1, 0, {"search ahead"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.guiding) + " " + std::to_string(c.routeRoads));
    TearDown();
    SetUp();
    g_guiding = c.guiding;
    g_routeRoads = c.routeRoads;
    g_safetySearches.clear();
    const int moved = Drive(12);
    ASSERT_GE(moved, 5);
    std::vector<std::string> expected;
    for (int i = 0; i < moved; ++i) expected.insert(expected.end(), c.eachFix.begin(), c.eachFix.end());
    EXPECT_EQ(g_safetySearches, expected) << "one search a moved fix";
  }
  g_guiding = 0;
  g_routeRoads = 0;
}

TEST_F(FixUpdateTest, ANewAreaIsSpokenThroughTheSoundCallback) {
  const MidSoundCallback callback{Speak};
  ASSERT_EQ(QZMID_SetSoundCallback(&callback), 0);
  struct Case {
    AreaAnswer answer;
    std::vector<std::pair<std::string, int>> spoken;
  };
  const Case cases[] = {{{1, "Entering Haidian"}, {{"Entering Haidian", 3}}},
                        {{1, ""}, {}},          // no announcement this fix
                        {{0, "stale"}, {}}};    // the new area has no names
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.text);
    TearDown();
    SetUp();
    g_spoken.clear();
    g_nextArea = c.answer;
    ASSERT_GE(Drive(3), 1);
    EXPECT_FALSE(g_nextArea.has_value()) << "asked";
    EXPECT_EQ(g_spoken, c.spoken);
  }
  g_spoken.clear();
  ASSERT_GE(Drive(3), 1);
  EXPECT_TRUE(g_spoken.empty()) << "the view wrote no text";
  QZMID_SetSoundCallback(nullptr);
  g_nextArea = AreaAnswer{1, "Entering Haidian"};
  ASSERT_GE(Drive(3), 1);
  EXPECT_TRUE(g_spoken.empty()) << "no callback, nothing spoken";
}

TEST_F(FixUpdateTest, ThePumpAsksOnceForEachRequest) {
  EXPECT_EQ(QZMID_LOC_IsNeedUpdateMap(), 1) << "the started module wants the roads at its start";
  EXPECT_EQ(g_mapLineCalls, 1);
  EXPECT_EQ(QZMID_LOC_IsNeedUpdateMap(), 0) << "the roads are there";
  EXPECT_EQ(g_mapLineCalls, 1);
}

}  // namespace
