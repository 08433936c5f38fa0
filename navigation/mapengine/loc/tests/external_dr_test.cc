// Mode 2: the external dead-reckoning unit's results blended into the fixes,
// the creep of the display near road ends, and drives whose roads come from
// the map module through MEK_GetMapLine.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "drive_external.h"
#include "drive_sim.h"
#include "loc/positioning.h"
#include "mapengine/mapengine_map.h"
#include "mapwriter/drive_network_root.h"
#include "mapwriter/formats.h"
#include "modules/map.h"
#include "modules/poi.h"
#include "packet_fixture.h"

namespace {

using loc::Positioning;
using loctest::At;
using loctest::LocAt;
using mapwriter::kDriveOrigin;

constexpr int32_t kModeExternal = 2;
constexpr int32_t kExternalFixEvery = 200;  // ms: mode 2's receiver
constexpr int32_t kCarHeadingEast = 0;
constexpr int32_t kOneDegree = 100;

// The drive network as map data: the map module serves the roads around a
// point with their keys, attributes, points (on the mesh's third-of-a-metre
// grid) and names (through the POI module's dictionary) as the packet the
// positioning module takes.
TEST(MapServedDriveTest, TheMapServesTheDriveNetwork) {
  const mapwriter::DataRoot root;
  mapwriter::WriteDriveNetworkRoot(root);
  ASSERT_EQ(MAP_Init(root.path().c_str()), 1);
  ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
  const std::string servedName = mapwriter::Gbk(mapwriter::kDriveServedName);
  const mapwriter::RoadPacket expected(mapwriter::DriveNetwork());
  struct Case {
    double east, north;
    std::vector<int32_t> keys;     // must be served
    std::vector<int32_t> absent;  // lie too far
  };
  const Case cases[] = {
      {0, 0, {mapwriter::kDriveMainWest, mapwriter::kDriveAuxiliary, mapwriter::kDriveCrossFirst}, {mapwriter::kDriveRingFirst}},
      {600, 850, {mapwriter::kDriveNorthbound, mapwriter::kDriveRingFirst, mapwriter::kDriveRingFirst + 3}, {mapwriter::kDriveMainWest}},
      {900, 0, {mapwriter::kDriveTunnel}, {mapwriter::kDriveMainWest}},
  };
  for (const Case& c : cases) {
    const mapwriter::Point at = mapwriter::MetresFrom(kDriveOrigin, c.east, c.north);
    tagMEKMAPLINEPACKET* packet = nullptr;
    ASSERT_EQ(MEK_GetMapLine(loc::Positioning::kPacketRadius, at.x, at.y, &packet), 1);
    ASSERT_NE(packet, nullptr);
    SCOPED_TRACE(testing::Message() << "around " << c.east << " E, " << c.north << " N: " << packet->count << " roads");
    auto find = [&](const tagMEKMAPLINEPACKET* p, int32_t key) -> const tagMEKMAPLINE* {
      for (int i = 0; i < p->count; ++i) {
        if (p->lines[i].chinaRoadId == key) return &p->lines[i];
      }
      return nullptr;
    };
    for (int32_t key : c.keys) {
      const tagMEKMAPLINE* got = find(packet, key);
      const tagMEKMAPLINE* want = find(expected.packet(), key);
      ASSERT_NE(got, nullptr) << key;
      EXPECT_EQ(got->direction, want->direction) << key;
      EXPECT_EQ(got->roadClass, want->roadClass) << key;
      EXPECT_EQ(got->form, want->form) << key;
      EXPECT_EQ(got->structure, want->structure) << key;
      const std::string name = got->name ? std::string(got->name, size_t(got->nameLength)) : "";
      EXPECT_EQ(name, want->nameLength > 0 ? servedName : "") << key;
      ASSERT_EQ(got->pointCount, want->pointCount) << key;
      for (int i = 0; i < got->pointCount; ++i) {
        EXPECT_LE(loc::DistanceReal({got->points[2 * i], got->points[2 * i + 1]},
                                    {want->points[2 * i], want->points[2 * i + 1]}),
                  0.5)
            << key << " point " << i;
      }
    }
    for (int32_t key : c.absent) EXPECT_EQ(find(packet, key), nullptr) << key;
  }
  POI_Uninit();
  MAP_Release();
}

// A module in mode 2 with a straight two-way road from (0, 0) to (1000, 0)
// east, the car placed at its west end; fixes five a second, each after the
// unit's result.
class ExternalBlendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Start(std::vector<mapwriter::PacketRoad>{loctest::Road(1, 1, {At(0, 0), At(500, 0), At(1000, 0)})});
  }
  void Start(std::vector<mapwriter::PacketRoad> roads, int32_t mode = kModeExternal) {
    module_ = std::make_unique<Positioning>();
    unit_ = loctest::ExternalUnit{};
    packet_ = std::make_unique<mapwriter::RoadPacket>(std::move(roads));
    const tagMEKLOCCONFIG config{mode, 4};
    const mapwriter::Point p = At(0, 0);
    const tagMEKLOCSTORAGE storage{0, 0, 0, 0, p.x, p.y, kCarHeadingEast};
    module_->Init(&config, &storage);
    module_->PacketDataFromMap(p.x, p.y, packet_->packet());
  }
  // The point ahead metres along the course and left metres to its left.
  mapwriter::Point Along(double ahead, double left) const {
    const double a = course_ * 3.141592653589793 / 18000;
    return At(ahead * std::cos(a) - left * std::sin(a), ahead * std::sin(a) + left * std::cos(a));
  }
  // The car (truth) at east metres along the course (east unless turned) at
  // 10 m/s; the receiver's fix lies fixNorth metres to its left (fixAhead
  // ahead) of it.
  void Fix(double east, bool gpsUsable, double fixNorth = 0, double fixAhead = 0, int32_t unitTurn = 0,
           int32_t gpsHeading = kCarHeadingEast) {
    time_ += fixEvery_;
    if (unitOn_) unit_.Send(*module_, time_, east, loc::Normalise(course_ - unitTurn), gpsUsable);
    const mapwriter::Point fix = Along(east + fixAhead, fixNorth);
    tagMEKSIGNDATA s{};
    s.letter = tagMEKSIGNCHAR{'A', {}, time_};
    module_->SetSignInfo(MEK_SIGN_STATUS, &s);
    s.value = tagMEKSIGNVALUE{speed_, time_};
    module_->SetSignInfo(MEK_SIGN_SPEED, &s);
    s = tagMEKSIGNDATA{};
    s.position = tagMEKSIGNPOS{{'E', 'N'}, {}, fix.x, fix.y, fix.x, fix.y, time_};
    module_->SetSignInfo(MEK_SIGN_POSITION, &s);
    s = tagMEKSIGNDATA{};
    s.value = tagMEKSIGNVALUE{loc::HeadingToAzimuth(loc::Normalise(gpsHeading + course_)), time_};
    module_->SetSignInfo(MEK_SIGN_AZIMUTH, &s);
    module_->GeneratePos(time_);
  }
  // Usable fixes on the road from east onwards, 2 m apart, until the blend
  // has trusted the GPS again; returns where the car is.
  double Settle(double east = 0) {
    for (int i = 0; i < 60; ++i, east += 2) Fix(east, true);
    return east;
  }
  tagMEKLOCINFO Info() const {
    tagMEKLOCINFO info;
    module_->GetLocInfo(&info);
    return info;
  }
  // Metres east and north of the origin.
  static double East(loc::Point p) { return loc::DistanceReal(LocAt(0, 0), {p.x, LocAt(0, 0).y}); }
  static double North(loc::Point p) {
    const double d = loc::DistanceReal(LocAt(0, 0), {LocAt(0, 0).x, p.y});
    return p.y >= LocAt(0, 0).y ? d : -d;
  }

  std::unique_ptr<Positioning> module_;
  std::unique_ptr<mapwriter::RoadPacket> packet_;
  loctest::ExternalUnit unit_;
  bool unitOn_ = true;
  int32_t speed_ = 3600;  // 1/100 km/h: 36 km/h
  int32_t course_ = kCarHeadingEast;
  int32_t fixEvery_ = kExternalFixEvery;
  int32_t time_ = 100000;
};

// Acquired with usable results the blend first carries the fixes itself (the
// GPS is not yet proven) and then, after 25 usable results in a row, takes
// the GPS.
TEST_F(ExternalBlendTest, TheGpsIsTrustedAfterTwentyFiveUsableResults) {
  const loc::ExternalDeadReckoning& blend = module_->engineA().external();
  double east = 0;
  for (int i = 0; i < 25; ++i, east += 2) Fix(east, true);
  EXPECT_FALSE(blend.Active());
  // The 26th result starts the blend: results 1 to 25 carry the fixes from
  // where the car was, and the match goes on with the car.
  for (int i = 0; i < 25; ++i, east += 2) {
    Fix(east, true);
    ASSERT_TRUE(blend.usingExternal()) << i;
    EXPECT_NEAR(East({Info().x, Info().y}), east, 1) << i;
  }
  Fix(east, true);
  EXPECT_FALSE(blend.usingExternal());
  EXPECT_EQ(module_->engineAState(), loc::kOnRoad);
}

// The receiver drifts 25 m north while the unit finds it unusable: each fix
// is replaced by the origin carried the unit's 2 m along the heading, so the
// match stays on the road and advances with the car.
TEST_F(ExternalBlendTest, UnusableGpsIsReplacedByDeadReckoning) {
  double east = Settle();
  const double startEast = East({Info().x, Info().y});
  for (int i = 0; i < 20; ++i, east += 2) Fix(east, false, 25);
  const tagMEKLOCINFO info = Info();
  EXPECT_EQ(info.roadKey, 1);
  EXPECT_LE(std::fabs(North({info.x, info.y})), 0.5);
  // 20 results of 2 m each.
  EXPECT_NEAR(East({info.x, info.y}) - startEast, 40, 1.5);
  EXPECT_TRUE(module_->engineA().external().usingExternal());
  // The stored position sample holds the origin, not the fix as received.
  const tagMEKSIGNDATA* stored = module_->store().Peek(MEK_SIGN_POSITION, 0);
  EXPECT_LE(std::fabs(North({stored->position.x, stored->position.y})), 0.5);
  EXPECT_GE(North({stored->position.receivedX, stored->position.receivedY}), 20);
}

// The unit's turn (w3) replaces the azimuth: origin heading minus the turn.
TEST_F(ExternalBlendTest, TheUnitsTurnReplacesTheAzimuth) {
  const double east = Settle();
  Fix(east, false, 0, 0, 4 * kOneDegree);
  EXPECT_EQ(module_->store().Peek(MEK_SIGN_AZIMUTH, 0)->value.value, loc::Normalise(kCarHeadingEast - 4 * kOneDegree));
}

// A fix farther from the car than eight of the unit's error estimates (15 m
// while the GPS is lost: 120 m) is believed at once.
TEST_F(ExternalBlendTest, AFarFixEndsTheDeadReckoning) {
  double east = Settle();
  for (int i = 0; i < 5; ++i, east += 2) Fix(east, false, 25);
  ASSERT_TRUE(module_->engineA().external().usingExternal());
  Fix(east, false, 0, 130);
  Fix(east + 2, false, 0, 130);
  EXPECT_FALSE(module_->engineA().external().usingExternal());
}

// A unit whose heading runs 3 degrees off: its origin drifts off the road,
// and every 50 m of steady driving it is put back onto the match.
TEST_F(ExternalBlendTest, TheOriginReturnsToTheMatchOnSteadyStretches) {
  double east = Settle();
  double worst = 0;
  for (int i = 0; i < 100; ++i, east += 2) {
    Fix(east, false, 25, 0, -3 * kOneDegree);
    const loc::Pose origin = module_->engineA().external().origin();
    worst = std::max(worst, std::fabs(North({origin.x, origin.y})));
  }
  // 50 m at 3 degrees is 2.6 m; without the return 200 m would be 10.5 m.
  EXPECT_LE(worst, 3.5);
  EXPECT_EQ(Info().roadKey, 1);
}

// Below 5 km/h the origin is not put back onto the match; a unit heading 10
// degrees off carries it away from the road. Once it stands more than 10 m
// beside the display, on the side where the fix as received lies but
// farther, it is pulled halfway back to the display.
TEST_F(ExternalBlendTest, AnOriginBesideTheDisplayIsPulledBack) {
  // (A road 30 degrees north of east: on a road along a meridian or a
  // parallel the display and the origin beside it share a coordinate, and
  // such points have no sector.)
  course_ = 30 * kOneDegree;
  Start({loctest::Road(1, 1, {Along(0, 0), Along(1000, 0)})});
  double east = Settle();
  speed_ = 400;
  double worst = 0;
  for (int i = 0; i < 100; ++i, east += 2) {
    // The fix as received 8 m left of the road, about level with the display
    // (which runs behind the car here), so that both lie to its left.
    Fix(east, false, 8, -14, -10 * kOneDegree);
    const loc::Pose origin = module_->engineA().external().origin();
    const mapwriter::Point a = Along(0, 0), b = Along(1000, 0);
    worst = std::max<double>(worst, loc::SegmentDistance({origin.x, origin.y}, {a.x, a.y}, {b.x, b.y}, true));
  }
  // 200 m at 10 degrees would carry it 35 m off; pulled back it never
  // stands more than a step beyond 10 m (a little over 20 m).
  EXPECT_LE(worst, 22);
  EXPECT_GT(worst, 10);
  EXPECT_EQ(Info().roadKey, 1);
}

// Fixes as received that run ahead of the origin lengthen the unit's next
// distance by 5% (2.1 m instead of 2 m), fixes behind shorten it by 5%.
TEST_F(ExternalBlendTest, FixesAheadOrBehindScaleTheNextStep) {
  for (const double ahead : {20.0, -20.0}) {
    SetUp();  // a fresh module and unit
    double east = Settle();
    // (A metre north: a fix on the origin's own latitude has no sector.)
    for (int i = 0; i < 3; ++i, east += 2) Fix(east, false, 1, ahead);
    ASSERT_EQ(module_->engineA().external().speedCorrection(), ahead > 0 ? 1 : -1);
    const double before = East({module_->engineA().external().origin().x, 0});
    for (int i = 0; i < 10; ++i, east += 2) Fix(east, false, 1, ahead);
    const double after = East({module_->engineA().external().origin().x, 0});
    EXPECT_NEAR(after - before, ahead > 0 ? 21 : 19, 0.1) << ahead;
  }
}

// On a shielded road the rule that starts shifted matching measures in mode
// 2 from the fix as received to the match: fixes 30 m beside the road start
// it though the dead-reckoned match lies on the road (and the blend starts
// over); 20 m beside it they do not.
TEST_F(ExternalBlendTest, ShiftedMatchingStartsFromTheFixAsReceived) {
  for (const double beside : {30.0, 20.0}) {
    SCOPED_TRACE(testing::Message() << beside << " m beside");
    mapwriter::PacketRoad shielded = loctest::Road(1, 1, {At(0, 0), At(500, 0), At(1000, 0)});
    shielded.structure = 2;
    Start({shielded});
    double east = Settle();
    for (int i = 0; i < 3 && module_->engineAState() == loc::kOnRoad; ++i, east += 2) Fix(east, false, beside);
    EXPECT_LE(module_->engineA().record(0).roadDistance, 1);
    EXPECT_EQ(module_->engineAState(), beside > 25 ? loc::kShifted : loc::kOnRoad);
    EXPECT_EQ(module_->engineA().external().usingExternal(), beside <= 25);
  }
}

// Near a road's exit end the display creeps 1 m ahead of where it stood (the
// heading steady), not to the fix, and holds there against the next frame.
// On an exit ramp, on a road bent near its end and while turning more than
// 15 degrees it follows the fix.
TEST_F(ExternalBlendTest, TheDisplayCreepsNearTheRoadsEnd) {
  enum Outcome { kCreeps, kFollows };
  struct Case {
    const char* what;
    uint8_t form;
    double bendNorth;      // of the road's last 20 m
    int32_t gpsTurn;       // of the last fix's heading
    Outcome outcome;
    double creep;          // metres
  };
  // A turn of 1 to 3 degrees doubles the creep.
  const Case cases[] = {{"straight", 0, 0, 0, kCreeps, 1},
                        {"turning 2 degrees", 0, 0, 2 * kOneDegree, kCreeps, 4},
                        {"turning 20 degrees", 0, 0, 20 * kOneDegree, kFollows, 0},
                        {"exit ramp", 9, 0, 0, kFollows, 0},
                        {"bent at its end", 0, 10, 0, kFollows, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<mapwriter::PacketRoad> roads{
        loctest::Road(1, 1, {At(0, 0), At(280, 0), At(300, c.bendNorth)}, c.form),
        loctest::Road(2, 1, {At(300, c.bendNorth), At(600, 0)})};
    Start(roads);
    double east = Settle();
    while (East({Info().x, Info().y}) < 272) Fix(east, true), east += 2;
    const double before = East({Info().x, Info().y});
    Fix(east, true, 0, 0, 0, loc::Normalise(kCarHeadingEast + c.gpsTurn));
    const double after = East({Info().x, Info().y});
    const double fix = East({module_->engineA().record(0).matched.x, 0});
    EXPECT_EQ(module_->displayDriven(), c.outcome != kFollows);
    const double expected = c.outcome == kCreeps ? before + c.creep : fix;
    EXPECT_NEAR(after, expected, 0.3) << "before " << before << ", fix " << fix;
    module_->GeneratePos(time_ + 100);  // a frame keeps the display where the step left it
    EXPECT_NEAR(East({Info().x, Info().y}), after, 0.01);
  }
}

// Just past a road's entry end the creep may carry the display no more than
// 15 m into the road; beyond that the display follows the fix.
TEST_F(ExternalBlendTest, TheCreepStopsFifteenMetresIntoARoad) {
  Start({loctest::Road(1, 1, {At(0, 0), At(300, 0)}), loctest::Road(2, 1, {At(300, 0), At(600, 0)})});
  double east = Settle();
  int crept = 0;
  while (east < 400) {
    const double before = East({Info().x, Info().y});
    Fix(east, true);
    east += 2;
    const double after = East({Info().x, Info().y});
    if (!module_->displayDriven() || module_->engineA().record(0).roadKey != 2 || before < 300 || before >= 320) {
      continue;
    }
    ++crept;
    EXPECT_LE(after, 315.5) << "from " << before;
  }
  EXPECT_GT(crept, 0);
}

// The off-road test of mode 2 compares records 0, 4 and 9 (its fixes come
// five a second); modes 0 and 1 records 0, 1 and 2. Fixes 60 m beside the
// road heading 40 degrees away from it are off the road after 3 fixes in
// mode 1 and after 10 in mode 2.
TEST_F(ExternalBlendTest, ModeTwoJudgesLeavingTheRoadOverTenFixes) {
  struct Case {
    int32_t mode;
    int32_t fixEvery;
    int farFixesOnRoad;  // the last far fix still matched
  };
  for (const Case c : {Case{1, 1000, 2}, Case{kModeExternal, kExternalFixEvery, 9}}) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode);
    Start({loctest::Road(1, 1, {At(0, 0), At(1000, 0)})}, c.mode);
    unitOn_ = false;
    fixEvery_ = c.fixEvery;
    double east = 0;
    for (int i = 0; i < 15; ++i, east += 2) Fix(east, true);
    ASSERT_EQ(module_->engineAState(), loc::kOnRoad);
    for (int i = 1; i <= c.farFixesOnRoad + 1; ++i, east += 2) {
      Fix(east, true, 60, 0, 0, 40 * kOneDegree);
      EXPECT_EQ(module_->engineAState(), i <= c.farFixesOnRoad ? loc::kOnRoad : loc::kAcquiring) << "far fix " << i;
    }
  }
}

// Mode 2 over the map's roads, five fixes a second: east along the main road,
// whose middle part runs among high buildings where the receiver's fixes lag
// 30 m and drift 25 m north (beyond the auxiliary road, 20 m north) and the
// unit finds the GPS unusable. The unit's dead reckoning keeps the match on
// the main road and the display on the car; without the unit the display
// lags with the fixes.
TEST(ExternalDriveTest, TheBlendKeepsTheDisplayOnTheRoadAmongHighBuildings) {
  const std::vector<loctest::DriveLeg> east = {{200, 0, mapwriter::kDriveMainWest},
                                               {400, 0, mapwriter::kDriveMainMiddle},
                                               {580, 0, mapwriter::kDriveMainEast}};
  struct Run {
    bool blend;
    bool azimuthFirst;
  };
  for (const uint32_t seed : {1u, 2u, 3u}) {
    for (const Run run : {Run{true, false}, Run{true, true}, Run{false, false}}) {
      const bool blend = run.blend;
      loctest::DriveOptions options;
      options.seed = seed;
      options.azimuthFirst = run.azimuthFirst;
      options.legs = east;
      options.fixEveryMs = kExternalFixEvery;
      options.canyonRoad = mapwriter::kDriveMainMiddle;
      options.canyonNorth = 25;
      options.canyonEast = -30;
      options.externalUnit = blend;
      const tagMEKLOCCONFIG config{kModeExternal, 4};
      const tagMEKLOCSTORAGE storage{0, 0, 0, 0, kDriveOrigin.x, kDriveOrigin.y, kCarHeadingEast};
      const loctest::DriveResult r = loctest::DriveOverMap(config, storage, options);
      const int frames = static_cast<int>(r.outageError.size());
      auto shown = [&](int32_t key) { return r.outageKeys.count(key) ? r.outageKeys.at(key) : 0; };
      SCOPED_TRACE(testing::Message() << "seed " << seed << (blend ? ", with the unit" : ", without") << (run.azimuthFirst ? ", azimuth first" : "") << ": acquisition "
                                      << r.acquisitionMs << " ms, matched " << r.matchedAfterAcquisition << " of "
                                      << r.fixesAfterAcquisition << ", canyon frames " << frames << " on main "
                                      << shown(mapwriter::kDriveMainMiddle) << " on auxiliary "
                                      << shown(mapwriter::kDriveAuxiliary) << ", cross-track p95 "
                                      << loctest::Percentile(r.crossTrack, 95) << " max "
                                      << loctest::Percentile(r.crossTrack, 100) << ", error in canyon p50 "
                                      << loctest::Percentile(r.outageError, 50) << " max "
                                      << loctest::Percentile(r.outageError, 100) << ", creep frames "
                                      << r.displayDrivenFrames << ", packets " << r.packets);
      EXPECT_EQ(frames, 40);  // 200 m at 10 m/s, a frame every 500 ms of the 100 ms truth steps
      EXPECT_GE(r.packets, 5);  // a packet every 80 to 100 m of the 580 m
      if (!blend) {
        // The fixes' lag shows: half the frames 20 m or more behind the car.
        EXPECT_GE(loctest::Percentile(r.outageError, 50), 20);
        continue;
      }
      // Dead reckoned, the display is near the car: the median error stays
      // under 10 m (the unit's steps are shortened by 5% while the lagging
      // fixes stand behind the origin), at most 25 m where the creep's 1 to
      // 2 m a fix near the road's end fall behind the car's 2 m.
      EXPECT_LE(loctest::Percentile(r.outageError, 50), 10);
      EXPECT_LE(loctest::Percentile(r.outageError, 100), 25);
      EXPECT_LE(r.acquisitionMs, 1000);
      EXPECT_EQ(shown(mapwriter::kDriveAuxiliary), 0);
      EXPECT_GE(shown(mapwriter::kDriveMainMiddle), frames - 2);
      EXPECT_GE(r.matchedAfterAcquisition, r.fixesAfterAcquisition - 10);
      EXPECT_LE(loctest::Percentile(r.crossTrack, 100), 1.0);
      EXPECT_GT(r.displayDrivenFrames, 0);
      // The auxiliary road 20 m beside the main road runs the same way.
      EXPECT_EQ(r.parallelKeysOnMain, (std::vector<int32_t>{mapwriter::kDriveAuxiliary}));
    }
  }
}

}  // namespace
