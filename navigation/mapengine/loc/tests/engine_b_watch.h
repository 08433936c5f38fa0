// Engine B drives watched step by step (test tooling): a gyro module at
// the drive origin, what the engine did at every 100 ms step of a drive, and
// a test course of its own with a bending shielded road, a bend of short
// segments and a ring of radius 60 m.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "drive_sim.h"
#include "loc/positioning.h"
#include "mapwriter/road_packet.h"

namespace loctest {

inline constexpr double kPi = 3.141592653589793;

// Mode 15 at the drive origin facing east. The simulated gyro drifts 0.03
// per ms; a stored bias of -0.03 cancels it, 0 leaves it to turn the
// reckoned heading by 0.3 degrees a second.
std::unique_ptr<loc::Positioning> GyroModule(bool biasKnown);

// Metres from p across a road of the module's table: to the line of its
// segment nearest to p, so that running ahead along the road does not count;
// -1 for an unknown key.
double OffRoad(const loc::Positioning& m, int32_t key, loc::Point p);

// What the engine did at each 100 ms step of a drive.
struct Step {
  int32_t elapsed;
  int32_t trueKey;
  int32_t state;
  int32_t shownKey;
  loc::TrackCorrection correction;
  double reckonedOff;  // the dead-reckoned position's metres from the true road
  double shownError;   // metres from the displayed position to the truth
  int parallels;
};

// Drives with the gyro and odometer, every step appended to steps.
DriveResult Watch(loc::Positioning& m, DriveOptions o, std::vector<Step>* steps);

// Mode 15, no gyro bias, the car set onto road 1 of a packet laid out
// around packet_fixture.h's origin, 100 m west of it, heading east.
std::unique_ptr<loc::Positioning> CarOnRoadOne(const mapwriter::RoadPacket& packet);

// 100 ms: a gyro burst of one reading (1/100 degree, clockwise) and 1 m of
// pulses; *time moves on by 100 ms.
void Roll(loc::Positioning& m, int32_t* time, int32_t gyro);

// East along the main road from the drive origin, then one leg more.
std::vector<DriveLeg> MainRoadThen(DriveLeg last);

// The test course, from the drive origin, east first: an approach road, a
// shielded road of 50 m segments bending 15 degrees at each point (an S), a
// road with a 90 degree bend left of 10 m segments, then north into a ring
// road of radius 60 m (four quarters, anticlockwise from its south point)
// and out west from its west point.
enum CourseRoad : int32_t {
  kApproach = 1,
  kCurvedTunnel = 2,
  kBend = 3,
  kRingQuarter = 10,  // 10 to 13 from the south point
  kExitWest = 20,
};

struct Course {
  std::vector<mapwriter::PacketRoad> roads;
  std::vector<DriveLeg> legs;
};

Course TestCourse();

// A drive round the course, the GPS out in the curved tunnel.
DriveOptions CourseDrive(const Course& course, uint32_t seed);

}  // namespace loctest
