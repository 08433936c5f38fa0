// The measures both safety searches share: car heading and speed, search
// distances and boxes, the rhumb-line distance and the direction test.
// Positions are in 1e-6 degree, distances in metres, directions in compass
// degrees (north 0, east 90) unless a name says otherwise.
#pragma once

#include <cstdint>

namespace wrn {

// Alert states of a point (one byte each).
enum AlertState : uint8_t { kIdle = 0, kPassed = 1, kAnnounced = 2, kInRange = 4 };

// The car as a search step sees it, from the packed word: bits 0-15 the
// direction counter-clockwise from east in degrees, bits 16-31 the speed in
// km/h.
struct Car {
  int32_t x = 0, y = 0;
  int32_t direction = 0;  // as packed: counter-clockwise from east
  int32_t heading = 0;    // compass bearing of the direction
  int32_t speed = 0;      // km/h
  int32_t metresPerStep = 0;  // how far the car gets in a second
};
Car UnpackCar(uint32_t directionAndSpeed, int32_t x, int32_t y);

// Search distances for the car's speed from the camera base D and zone base E.
struct Ranges {
  int32_t cameraNear = 0, cameraFar = 0;  // D1, D2
  int32_t zoneNear = 0, zoneFar = 0;      // E1, E2
};
Ranges RangesFor(int32_t speed, int32_t cameraBase, int32_t zoneBase);

// True when the point lies inside the box of half-sizes that a radius of r
// metres gives around the car.
bool InBox(const Car& car, int32_t x, int32_t y, int32_t radius);

// Rhumb-line distance in whole metres.
int32_t RhumbDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Direction test answers.
enum DirectionAnswer : int { kAhead = 0, kBehind = 1, kWrongWay = 2, kOffRoad = 3, kOpposing = 4 };

struct DirectionCheck {
  bool speedType = false;    // speed limit zone (and type 1 in the user search)
  bool userSearch = false;   // direction 0 also means every direction
  int32_t lateralLimit = 20;  // metres; 0 skips the lateral check
};
// Where a point of direction p lies for the car, distance metres away.
int DirectionTest(const Car& car, int32_t x, int32_t y, int32_t p, int32_t distance, const DirectionCheck& check);

// Steady-heading gate: true from the fifth consecutive call whose direction
// changed by less than 50 degrees.
struct HeadingCounter {
  uint16_t count = 0;
  uint16_t last = 0;
};
bool HeadingIsSteady(HeadingCounter* counter, int32_t direction);

}  // namespace wrn
