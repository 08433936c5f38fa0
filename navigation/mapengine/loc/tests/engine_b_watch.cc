/*
 * Lays out test drives for engine B and records how the engine behaves during them. A builder
 * places roads end to end in metres from the drive origin and notes the legs the car follows;
 * CourseDrive turns both into drive options. Watch hooks an observer into such a drive and appends
 * one Step per call. The other helpers set up a module in mode 15 or feed it samples by hand.
 */
#include "engine_b_watch.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <utility>

#include "packet_fixture.h"

namespace loctest {
namespace {

constexpr double kCourseRingRadius = 60;

// Position and heading (radians, anticlockwise from east) carry over between calls, so the order
// of Road and Ring calls shapes the course.
class CourseBuilder {
 public:
  // A road from where the last one ended: each step turns by the given
  // degrees (anticlockwise) and then runs the given metres.
  void Road(int32_t key, const std::vector<std::pair<double, double>>& steps, uint8_t structure = 0) {
    mapwriter::PacketRoad r;
    r.key = key;
    r.roadId = key;
    r.meshNo = 700000;
    r.structure = structure;
    r.points.push_back(mapwriter::MetresFrom(mapwriter::kDriveOrigin, east_, north_));
    for (const auto& [turn, metres] : steps) {
      heading_ += turn * kPi / 180;
      east_ += metres * std::cos(heading_);
      north_ += metres * std::sin(heading_);
      r.points.push_back(mapwriter::MetresFrom(mapwriter::kDriveOrigin, east_, north_));
      course_.legs.push_back({east_, north_, key});
    }
    course_.roads.push_back(r);
  }
  // The ring around a centre north of where the last road ended; the car
  // drives the first three quarters.
  void Ring() {
    const double centreEast = east_, centreNorth = north_ + kCourseRingRadius;
    for (int quarter = 0; quarter < 4; ++quarter) {
      mapwriter::PacketRoad r;
      r.key = kRingQuarter + quarter;
      r.roadId = r.key;
      r.meshNo = 700000;
      r.direction = 2;
      r.form = 4;
      for (int k = 0; k <= 4; ++k) {
        // Quarter 0 starts at -90 degrees, the south point, and each k adds 22.5; quarter 2 with k
        // = 4 gives 12 x 22.5 - 90 = 180, the west point.
        const double a = (quarter * 4 + k) * kPi / 8 - kPi / 2;
        east_ = centreEast + kCourseRingRadius * std::cos(a);
        north_ = centreNorth + kCourseRingRadius * std::sin(a);
        r.points.push_back(mapwriter::MetresFrom(mapwriter::kDriveOrigin, east_, north_));
        // k = 0 repeats the point where the previous leg ended, so it adds no leg.
        if (k > 0 && quarter < 3) course_.legs.push_back({east_, north_, r.key});
      }
      course_.roads.push_back(r);
      // The fourth quarter runs back to the south point, so the west point is saved here and
      // restored after the loop for the next road to start from.
      if (quarter == 2) {
        exitEast_ = east_;
        exitNorth_ = north_;
      }
    }
    east_ = exitEast_;
    north_ = exitNorth_;
    heading_ = kPi;
  }
  Course Take() { return std::move(course_); }

 private:
  Course course_;
  double east_ = 0, north_ = 0, heading_ = 0;
  double exitEast_ = 0, exitNorth_ = 0;
};

}  // namespace

DriveOptions CourseDrive(const Course& course, uint32_t seed) {
  DriveOptions o;
  o.seed = seed;
  o.legs = course.legs;
  o.network = course.roads;
  o.outageRoad = kCurvedTunnel;
  return o;
}

Course TestCourse() {
  CourseBuilder b;
  b.Road(kApproach, {{0, 200}});
  // The turns cancel out (+30, -60, +30 degrees), so the road ends heading east again.
  b.Road(kCurvedTunnel, {{0, 50}, {15, 50}, {15, 50}, {-15, 50}, {-15, 50}, {-15, 50}, {-15, 50}, {15, 50},
                         {15, 50}}, 2);
  std::vector<std::pair<double, double>> bend = {{0, 100}};
  for (int i = 0; i < 9; ++i) bend.push_back({10, 10});
  bend.push_back({0, 150});
  b.Road(kBend, bend);
  b.Ring();
  b.Road(kExitWest, {{0, 150}});
  return b.Take();
}


std::unique_ptr<loc::Positioning> GyroModule(bool biasKnown) {
  auto module = std::make_unique<loc::Positioning>();
  const tagMEKLOCCONFIG config{15, 4};
  // The bias is stored as a sign (1 for minus) and decimal digits: 1, 0, 3, 0 reads as -0.03.
  const tagMEKLOCSTORAGE storage{1, 0, static_cast<int8_t>(biasKnown ? 3 : 0), 0, mapwriter::kDriveOrigin.x, mapwriter::kDriveOrigin.y, 0};
  module->Init(&config, &storage);
  return module;
}

double OffRoad(const loc::Positioning& m, int32_t key, loc::Point p) {
  const int32_t i = m.table().IndexOfKey(key);
  if (i < 0) return -1;
  const loc::Road& r = m.table().road(i);
  int32_t nearest = 0, best = INT32_MAX;
  for (int32_t s = 0; s + 1 < r.pointCount; ++s) {
    const int32_t d = loc::SegmentDistance(p, r.points[s], r.points[s + 1], false);
    if (d < best) {
      best = d;
      nearest = s;
    }
  }
  return loc::SegmentDistance(p, r.points[nearest], r.points[nearest + 1], true);
}

DriveResult Watch(loc::Positioning& m, DriveOptions o, std::vector<Step>* steps) {
  o.sensors = true;
  // Replaces any observer the caller set, in this function's own copy of the options.
  o.observe = [&m, steps](int32_t elapsed, loc::Point truth, int32_t key) {
    tagMEKLOCINFO info;
    m.GetLocInfo(&info);
    int32_t count = 0, reckoned[3] = {};
    m.ExtendedData(1, &count, reckoned);
    tagMEKPARALLELROAD roads[10];
    steps->push_back({elapsed, key, m.engineB().state(), info.roadKey, m.engineB().lastCorrection(),
                      OffRoad(m, key, {reckoned[0], reckoned[1]}), loc::DistanceReal({info.x, info.y}, truth),
                      m.GetParallelRoad(roads, 10)});
  };
  return Drive(m, o);
}

std::vector<DriveLeg> MainRoadThen(DriveLeg last) {
  return {{200, 0, mapwriter::kDriveMainWest},
          {400, 0, mapwriter::kDriveMainMiddle},
          {600, 0, mapwriter::kDriveMainEast},
          last};
}

std::unique_ptr<loc::Positioning> CarOnRoadOne(const mapwriter::RoadPacket& packet) {
  auto m = std::make_unique<loc::Positioning>();
  const tagMEKLOCCONFIG config{15, 4};
  const loc::Point start = loctest::LocAt(-100, 0);
  const tagMEKLOCSTORAGE storage{1, 0, 0, 0, start.x, start.y, 0};
  m->Init(&config, &storage);
  m->PacketDataFromMap(start.x, start.y, packet.packet());
  const tagMEKCARPOS car{start.x, start.y, 0, 1};
  // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; the module
  // is returned even if placing the car failed.
  EXPECT_EQ(m->SetCarPos(&car), 1);
  return m;
}

void Roll(loc::Positioning& m, int32_t* time, int32_t gyro) {
  tagMEKSIGNDATA s{};
  s.gyro.count = 1;
  s.gyro.interval = 100;
  s.gyro.time = *time;
  s.gyro.readings[0] = gyro;
  m.SetSignInfo(MEK_SIGN_GYRO, &s);
  // Cleared so that nothing of the gyro burst stays in the pulse sample. With *time at 1000 the
  // reading is stamped 1000, the pulses 1050, and the next call starts at 1100.
  s = tagMEKSIGNDATA{};
  s.pulse = tagMEKSIGNPULSE{10, 100, *time + 50};
  m.SetSignInfo(MEK_SIGN_ODOMETER, &s);
  *time += 100;
}

}  // namespace loctest
