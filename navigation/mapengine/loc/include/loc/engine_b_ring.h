// Engine B on ring roads (roundabouts, form 4): what the engine keeps from
// the moment it enters the ring state until it leaves it. The rules live in
// engine_b_ring.cc as members of EngineB: the test that enters the ring from
// the road, the ring step (the car pulled towards the ring circle and matched
// to the nearest member road, with the leaving rules) and the ring GPS rule
// that stands in for the GPS correction while in the ring.
#pragma once

#include <cstdint>
#include <vector>

#include "loc/geometry.h"

namespace loc {

struct EngineBRing {
  // The circle through the ring's nearest and farthest feet (radius 0: none).
  Point centre{};
  int32_t radius = 0;             // metres
  std::vector<int32_t> members;   // road keys: the ring's roads and the roads that meet them
  // 1/100 degree turned since the ring was entered, counter-clockwise positive.
  int32_t turn = 0;
  bool turned = false;  // the turn has passed 10 degrees either way
  // Metres the car may drive away from the ring before the leaving count
  // starts to tell.
  double allowance = 0;
  // Metres driven outside the circle with the best candidate off the ring.
  double outside = 0;
  // Steps and metres without any candidate.
  int emptySteps = 0;
  double emptyDistance = 0;
  // The fix whose position the ring GPS rule last used (once per fix).
  int32_t pulledFixTime = 0;
  bool pulledOnce = false;
  // The gyro-sample heading turn is taken once per track record.
  bool headingTurned = false;
};

}  // namespace loc
