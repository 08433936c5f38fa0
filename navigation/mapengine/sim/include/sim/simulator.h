// Route simulation: a pretend car driven along a route's guidance points.
// The road ahead is cut into stretches of up to 50 shape points resampled
// every 2 m (at most 4,000 samples); each step moves a number of samples set
// by the speed, slows down near maneuvers and at the end, and turns the
// heading in steps of at most 10 degrees. Reaching the end gives the last
// shape point once and starts the drive again from the route's start.
#pragma once

#include <cstdint>
#include <vector>

#include "navi/mek_loc_records.h"
#include "navi/mek_route_records.h"

namespace sim {

constexpr uint32_t kParamSimulating = 18, kParamSpeed = 24;

class Simulator {
 public:
  int SetParam(uint32_t id, intptr_t value);
  intptr_t GetParam(uint32_t id) const;
  int Start(tagMEKGUIDEPOINT* table, int32_t count);
  int End();
  bool Simulating() const { return simulating_; }
  // True when the drive is on this point table of this many points.
  bool Drives(const tagMEKGUIDEPOINT* table, int32_t count) const { return table_ == table && count_ == count; }
  // Clears the location record and fills position (1e-6 degree) and heading
  // (1/100 degree counter-clockwise from east, the location record's unit):
  // 1, or 0 when not simulating or when nothing can be driven.
  int Step(tagMEKLOCINFO* out);

 private:
  struct Sample {
    int64_t x, y;  // 1e-7 degree
  };
  enum class Built { kStretch, kEnd, kNothing };

  void Reset();
  Built BuildStretch();
  double RouteDistanceOf(int32_t point, int32_t shape) const;
  double CarRouteDistance() const;
  int32_t SamplesToMove();
  bool Move(int32_t n);
  void AdaptiveJump();
  void LookAhead();
  void Emit(const Sample& from, const Sample& to, double fraction, tagMEKLOCINFO* out);
  double SegmentHeading(const Sample& a, const Sample& b) const;

  tagMEKGUIDEPOINT* table_ = nullptr;
  int32_t count_ = 0;
  bool simulating_ = false;
  bool started_ = false;
  uint8_t speed_ = 1;

  int32_t stretchPoint_ = 0, stretchShape_ = 0;
  double stretchStartDistance_ = 0, stretchEndDistance_ = 0;  // metres along the route
  std::vector<Sample> samples_;
  double spacing_ = 2.0;
  int32_t current_ = 0, previous_ = 0;
  std::vector<Sample> carry_;
  double lastHeading_ = 0;
  bool lookAheadWanted_ = true, adaptiveDone_ = false;
  int32_t lookAhead_ = -1;
  bool near_ = false;
  double lastManeuverEnd_ = -1e9;
  // Turn smoothing.
  bool turning_ = false;
  Sample turnFrom_{}, turnTo_{};
  double turnTarget_ = 0, turnStep_ = 0;
  int32_t turnSteps_ = 0, turnAt_ = 0;
};

}  // namespace sim
