#include "loc/compass_heading.h"

#include <gtest/gtest.h>

namespace {

using Car = loc::CompassHeading::Car;

tagMEKSIGNCOMPASS Reading(int32_t azimuth, int32_t time, int8_t mounting = 1) {
  return tagMEKSIGNCOMPASS{mounting, {}, azimuth, time};
}

constexpr Car kSlow{500, 1000, false};

TEST(CompassHeadingTest, MountingTurnsTheReading) {
  struct Case {
    int32_t azimuth;
    int8_t mounting;
    int32_t heading;
  };
  const Case cases[] = {
      {0, 1, 9000}, {9000, 1, 0}, {9000, 2, 9000}, {27000, 3, 0}, {100, 4, 35900},
      {36000, 1, 9000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.azimuth << " mounted " << int{c.mounting});
    EXPECT_EQ(loc::CompassToHeading(c.azimuth, c.mounting), loc::Normalise(c.heading));
  }
}

// A turn of more than 15 degrees at low speed makes the compass trusted;
// from then on every new reading sets the heading.
TEST(CompassHeadingTest, TurnAtLowSpeedIsTrusted) {
  loc::CompassHeading compass;
  int32_t heading = -1;
  EXPECT_FALSE(compass.Take(Reading(9000, 1), kSlow, &heading));   // the first reading
  EXPECT_FALSE(compass.Take(Reading(10500, 2), kSlow, &heading));  // 15 degrees: not more
  EXPECT_TRUE(compass.Take(Reading(12100, 3), kSlow, &heading));   // 16 degrees
  EXPECT_EQ(heading, 36000 - 12100 + 9000);
  EXPECT_FALSE(compass.Take(Reading(12100, 3), kSlow, &heading));  // the same reading again
  EXPECT_TRUE(compass.Take(Reading(12200, 4), kSlow, &heading));   // still trusted
  // Fast again: trusted no more, whatever the compass does.
  EXPECT_FALSE(compass.Take(Reading(20000, 5), Car{1001, 1500, false}, &heading));
  EXPECT_FALSE(compass.Take(Reading(20100, 6), kSlow, &heading));
}

TEST(CompassHeadingTest, RulesThatKeepTheCompassOut) {
  struct Case {
    const char* what;
    int32_t second;  // azimuth of the second reading (the first is 9000)
    Car car;
    int8_t mounting;
    bool taken;
  };
  const Case cases[] = {
      {"slow, 20 degree turn", 11000, kSlow, 1, true},
      {"faster than parameter 3", 11000, Car{900, 800, false}, 1, false},
      {"faster than 10 km/h", 11000, Car{1001, 1500, false}, 1, false},
      {"speed unknown", 11000, Car{-1, 1000, false}, 1, false},
      {"on a shielded road", 11000, Car{500, 1000, true}, 1, false},
      {"azimuth beyond a turn", 47000, kSlow, 1, false},
      {"mounting code 5", 11000, kSlow, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    loc::CompassHeading compass;
    int32_t heading = -1;
    compass.Take(Reading(9000, 1, c.mounting), c.car, &heading);
    EXPECT_EQ(compass.Take(Reading(c.second, 2, c.mounting), c.car, &heading), c.taken);
  }
  // Across north: 359 to 1 degree is a turn of 2 degrees, not 358.
  loc::CompassHeading compass;
  int32_t heading = -1;
  compass.Take(Reading(35900, 1), kSlow, &heading);
  EXPECT_FALSE(compass.Take(Reading(100, 2), kSlow, &heading));
}

}  // namespace
