// The shared search measures: direction test, heading gate, distances.
#include <gtest/gtest.h>

#include "wrn/measures.h"
#include "wrn/wrn_state.h"

namespace {

using namespace wrn;

constexpr int32_t kX = 116400000, kY = 39900000;
constexpr uint32_t kNorthAt50 = 90 | 50u << 16;  // heading north, 50 km/h

TEST(WrnMeasures, DirectionTest) {
  const Car car = UnpackCar(kNorthAt50, kX, kY);
  ASSERT_EQ(car.heading, 0);
  DirectionCheck camera;
  DirectionCheck zone;
  zone.speedType = true;
  zone.lateralLimit = 4;
  struct Case {
    int32_t dx, dy, direction;
    const DirectionCheck& check;
    int expected;
  } cases[] = {
      {0, 1000, 0, camera, kAhead},       // straight ahead, same way
      {0, -1000, 0, camera, kBehind},     // bearing 180
      {0, 0, 0, camera, kBehind},         // on the car
      {0, 1000, 30, camera, kAhead},      // 30 degrees off: accepted
      {0, 1000, 330, camera, kAhead},
      {0, 1000, 40, camera, kWrongWay},   // 40 degrees off: rejected
      {0, 1000, 360, camera, kAhead},     // every direction
      {0, 1000, 14, zone, kAhead},        // zones allow 14 degrees
      {0, 1000, 20, zone, kWrongWay},
      {0, 1000, 180, zone, kOpposing},    // the other carriageway
      {100, 1000, 0, zone, kOffRoad},     // 10 m beside the road
      {100, 1000, 0, camera, kAhead},     // cameras allow 20 m aside
  };
  for (const Case& c : cases) {
    const int32_t x = kX + c.dx, y = kY + c.dy;
    EXPECT_EQ(DirectionTest(car, x, y, c.direction, RhumbDistance(kX, kY, x, y), c.check), c.expected)
        << c.dx << "," << c.dy << " p " << c.direction;
  }
}

TEST(WrnMeasures, SearchRunsFromTheFifthSteadyStep) {
  HeadingCounter counter;
  for (int step = 1; step <= 4; ++step) EXPECT_FALSE(HeadingIsSteady(&counter, 90 + step)) << step;
  EXPECT_TRUE(HeadingIsSteady(&counter, 95));
  EXPECT_TRUE(HeadingIsSteady(&counter, 100));
  EXPECT_FALSE(HeadingIsSteady(&counter, 160));  // a turn of 60 degrees restarts the count
  for (int step = 2; step <= 4; ++step) EXPECT_FALSE(HeadingIsSteady(&counter, 160));
  EXPECT_TRUE(HeadingIsSteady(&counter, 160));
  HeadingCounter wrap;
  for (int32_t d : {355, 2, 350, 5}) EXPECT_FALSE(HeadingIsSteady(&wrap, d));
  EXPECT_TRUE(HeadingIsSteady(&wrap, 358));  // across north counts as steady
}

TEST(WrnMeasures, DistancesAndRanges) {
  EXPECT_EQ(RhumbDistance(kX, kY, kX, kY + 9000), 1000);  // 0.009 degree of latitude
  EXPECT_EQ(RhumbDistance(kX, kY, kX + 9000, kY), RhumbDistance(kX + 9000, kY, kX, kY));
  const Ranges slow = RangesFor(60, 200, 100), middle = RangesFor(61, 200, 100), fast = RangesFor(91, 200, 100);
  EXPECT_EQ(slow.cameraNear, 200);
  EXPECT_EQ(slow.cameraFar, 400);
  EXPECT_EQ(middle.cameraNear, 400);
  EXPECT_EQ(middle.zoneNear, 250);
  EXPECT_EQ(fast.cameraFar, 800);
  EXPECT_EQ(fast.zoneFar, 450);
  EXPECT_EQ(UnpackCar(100u << 16, 0, 0).metresPerStep, 27);
  EXPECT_EQ(UnpackCar(301u << 16, 0, 0).metresPerStep, 0);
  EXPECT_EQ(ToldDistance(274, 3), 250);
  EXPECT_EQ(ToldDistance(275, 3), 300);
  EXPECT_EQ(ToldDistance(274, 4), 274);
}

}  // namespace
