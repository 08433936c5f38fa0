// Engine A on a road: the heading shown while the fixes' heading differs from
// the road's, under both rule sets (parameter 4), and a fix that has no road
// near it, after which the road must be acquired again.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine_a_states_fixture.h"

namespace {

using loctest::EngineAFixture;
using loctest::LocAt;

constexpr int32_t kRoadKey = 1;
constexpr int32_t kOffRoadSpeed = 400;  // 1/100 km/h: too slow for mode 0's step ahead of the fixes

// A road running east for 2 km; five fixes on it 10 m apart heading east
// (the engine follows it after two or four of them, by parameter 4).
EngineAFixture Fixture() {
  return EngineAFixture(loc::kModeGpsAuto, {loctest::Road(kRoadKey, 1, {loctest::At(0, 0), loctest::At(2000, 0)})},
                        LocAt(0, 0));
}
constexpr int kFixesOnTheRoad = 5;
void OnTheRoad(EngineAFixture& f, int32_t strictRules, double* east) {
  EXPECT_EQ(f.module().SetParam(loc::kParamStrictRules, strictRules), 1);
  for (int i = 0; i < kFixesOnTheRoad; ++i) {
    *east += 10;
    f.Fix(LocAt(*east, 0), 0);
  }
  EXPECT_EQ(f.Info().roadKey, kRoadKey);
}

int32_t Signed(int32_t heading) { return heading > 18000 ? heading - 36000 : heading; }

// Two fixes on the road heading t1, then t2, left of it: the engine proposes
// the fix's heading less a share of the turn, by the rule set, and the
// display turns a quarter of the way towards each proposal (the fixture's
// output rate of 4).
TEST(EngineAFollowTest, TheFixHeadingIsDrawnTowardsTheRoad) {
  struct Case {
    int32_t strict;           // parameter 4
    int32_t t1, t2;           // fix headings, 1/100 degree left of the road
    int32_t shown1, shown2;   // headings proposed, from the road
  };
  const Case cases[] = {
      {0, 500, 500, 0, 0},          // nearly along, fast: the road's
      {0, 2000, 2000, 400, 400},    // - 0.8 d
      {0, 4000, 7000, 800, 2800},   // - 0.6 d
      {0, 5000, 8500, 1000, 4250},  // - 0.5 d
      {1, 2000, 2000, 2000, 2000},  // up to 3000: the fix's
      {1, 3500, 3500, 2800, 2800},  // - 0.2 d
      {1, 4500, 4500, 2700, 2700},  // - 0.4 d
      {1, 5500, 5500, 2750, 2750},  // - 0.5 d
      {1, 3500, 6500, 2800, 2275},  // - 0.65 d
      {1, 4000, 7500, 3200, 3375},  // - 0.55 d
      {1, 5000, 8500, 3000, 3230},  // - 0.4 d, - 0.62 d
  };
  constexpr int32_t kOutputRate = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "parameter 4 = " << c.strict << ", turns " << c.t1 << ", " << c.t2);
    double east = 0;
    EngineAFixture f = Fixture();
    OnTheRoad(f, c.strict, &east);
    f.Fix(LocAt(east += 10, 0), c.t1);
    const int32_t display1 = c.shown1 / kOutputRate;
    EXPECT_NEAR(Signed(f.Info().heading), display1, 2);
    f.Fix(LocAt(east += 10, 0), c.t2);
    EXPECT_EQ(f.Info().roadKey, kRoadKey);
    EXPECT_NEAR(Signed(f.Info().heading), display1 + (c.shown2 - display1) / kOutputRate, 3);
  }
}

// Jump mode (an output rate of 1): a fix of speed 0 within 24 m of the last
// match leaves the display where it stood; a moving fix ahead moves it there.
TEST(EngineAFollowTest, JumpModeHoldsAStandingCar) {
  EngineAFixture f(loc::kModeGps, {loctest::Road(kRoadKey, 1, {loctest::At(0, 0), loctest::At(2000, 0)})},
                   LocAt(0, 0), 1);
  double east = 0;
  for (int i = 0; i < kFixesOnTheRoad; ++i) f.Fix(LocAt(east += 10, 0), 0);
  ASSERT_EQ(f.Info().roadKey, kRoadKey);
  const tagMEKLOCINFO standing = f.Info();
  f.Fix(LocAt(east + 8, 0), 0, 0);  // 8 m on, speed 0
  EXPECT_EQ(f.Info().x, standing.x);
  EXPECT_EQ(f.Info().y, standing.y);
  f.Fix(LocAt(east += 20, 0), 0);  // moving again
  EXPECT_GT(f.Info().x, standing.x);
}

// A receiver may send a fix's speed after its azimuth: the fix is matched
// on the speed it had, and a car held as standing on it moves to the match
// once the fix's own speed arrives.
TEST(EngineAFollowTest, ALateSpeedMovesACarHeldAsStanding) {
  EngineAFixture f(loc::kModeGps, {loctest::Road(kRoadKey, 1, {loctest::At(0, 0), loctest::At(2000, 0)})},
                   LocAt(0, 0), 1);
  double east = 0;
  for (int i = 0; i < kFixesOnTheRoad; ++i) f.Fix(LocAt(east += 10, 0), 0);
  f.Fix(LocAt(east += 8, 0), 0, 0);  // standing
  const tagMEKLOCINFO standing = f.Info();
  const loc::Point ahead = LocAt(east + 8, 0);
  const int32_t time = f.time() + 1000;
  tagMEKSIGNDATA s{};
  s.letter = tagMEKSIGNCHAR{'A', {}, time};
  f.module().SetSignInfo(MEK_SIGN_STATUS, &s);
  s = tagMEKSIGNDATA{};
  s.position = tagMEKSIGNPOS{{'E', 'N'}, {}, ahead.x, ahead.y, ahead.x, ahead.y, time};
  f.module().SetSignInfo(MEK_SIGN_POSITION, &s);
  s = tagMEKSIGNDATA{};
  s.value = tagMEKSIGNVALUE{9000, time};  // east
  f.module().SetSignInfo(MEK_SIGN_AZIMUTH, &s);
  EXPECT_EQ(f.Info().x, standing.x);
  s.value = tagMEKSIGNVALUE{3600, time};
  f.module().SetSignInfo(MEK_SIGN_SPEED, &s);
  EXPECT_NEAR(f.Info().x, ahead.x, 20);
  EXPECT_GT(f.Info().x, standing.x);
}

// A fix 120 m off the road (60 m off before it: a fix more than 100 m from
// the one before is refused) finds no candidate: the car is shown unmatched
// and the road must be acquired again, a fix 60 m off on the way back
// matching nothing. Back on the road, parameter 4 = 1 takes it on the second
// good fix; otherwise the first takes it, as the car lies more than 60 m
// past the anchor held since the first acquisition.
TEST(EngineAFollowTest, NoRoadNearTheFixStartsAcquiringAgain) {
  struct Case {
    int32_t strict;
    int fixesBack;
  };
  for (const Case& c : {Case{1, 2}, Case{0, 1}}) {
    SCOPED_TRACE(testing::Message() << "parameter 4 = " << c.strict);
    double east = 0;
    EngineAFixture f = Fixture();
    OnTheRoad(f, c.strict, &east);
    // (metres north of the road, road shown): 60 m off is still followed.
    for (const auto& [north, shown] : {std::pair{60.0, kRoadKey}, {120.0, 0}, {60.0, 0}}) {
      east += 10;
      f.Fix(LocAt(east, north), 0, kOffRoadSpeed);
      EXPECT_EQ(f.Info().roadKey, shown) << north << " m north";
    }
    int fixes = 0;
    do {
      east += 10;
      f.Fix(LocAt(east, 0), 0);
      ++fixes;
    } while (f.Info().roadKey != kRoadKey && fixes < 10);
    EXPECT_EQ(fixes, c.fixesBack);
  }
}

}  // namespace
