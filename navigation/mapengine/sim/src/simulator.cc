/*
 * Turns a table of guide points into a moving position, one call of Step at a time. BuildStretch
 * resamples the next piece of road into samples_, LookAhead and SamplesToMove choose how far to go
 * from the route distance and the speed, and Move advances the index or builds the following
 * stretch. Step then reports the new sample, or spreads a sharp bend over several calls. All of
 * them share current_ and the stretchPoint_/stretchShape_ pair, which marks where the present
 * stretch ends and the next begins. The first Step after Start resets this state before anything
 * reads the samples.
 */
#include "sim/simulator.h"

#include <algorithm>
#include <cmath>

#include "comm/geometry.h"

namespace sim {
namespace {

constexpr int32_t kShapesPerStretch = 50;
constexpr double kStretchLimitMetres = 8000;
constexpr double kSampleMetres = 2.0;
constexpr int32_t kMaxSteps = 3999;
constexpr int32_t kTenthsPerMetre = 10;
constexpr int32_t kSampleScale = 10;  // samples are in 1e-7 degree
constexpr uint8_t kStopFlag = 0x08;
constexpr double kHeadingStepLimit = 20.0;
constexpr int32_t kEndSlowSamples = 51;
constexpr int32_t kNearSamples = 5, kEndSamples = 2, kFastSamples = 20;
constexpr double kNearMetres = 201, kPastMetres = 39, kBehindMetres = 199, kJumpMetres = 200;
// The jump range begins one code below the turn range, so AdaptiveJump can aim at a code 22 that
// LookAhead would not pick by itself.
constexpr int8_t kFirstTurnCode = 23, kLastTurnCode = 92, kFirstJumpCode = 22;

double Metres(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return COMM_CalcSphereDistance(x1, y1, x2, y2);
}

double Wrap(double a) {
  a = std::fmod(a, 360.0);
  return a < 0 ? a + 360.0 : a;
}

// The short way round from `from` to `to`, in degrees (-180..180].
double TurnBetween(double from, double to) {
  double d = to - from;
  if (d > 183) d -= 360;
  if (d < -177) d += 360;
  return d;
}

}  // namespace

int Simulator::SetParam(uint32_t id, intptr_t value) {
  if (id == kParamSpeed) {
    // Only the low byte is kept, so 259 is stored as 3. Values above 3 are stored too, and
    // SamplesToMove answers them with 0 outside the slow zones.
    speed_ = static_cast<uint8_t>(value);
    return 1;
  }
  // The simulating id is accepted without effect; Start and End are what switch the drive.
  return id == kParamSimulating ? 1 : 0;
}

intptr_t Simulator::GetParam(uint32_t id) const {
  if (id == kParamSimulating) return simulating_ ? 1 : 0;
  if (id == kParamSpeed) return speed_;
  return 0;
}

// Keeps the pointer without copying the table, so the table must outlive the drive. Nothing is
// read here: clearing started_ makes the next Step reset and build the first stretch. The speed
// carries over.
int Simulator::Start(tagMEKGUIDEPOINT* table, int32_t count) {
  simulating_ = true;
  started_ = false;
  table_ = table;
  count_ = count;
  return 1;
}

int Simulator::End() {
  if (!simulating_) return 0;
  simulating_ = started_ = false;
  return 1;
}

// Puts the drive back at the route's start but keeps the table, the speed and the simulating
// state. The far negative lastManeuverEnd_ lets LookAhead search at once, as no maneuver has been
// passed yet.
void Simulator::Reset() {
  stretchPoint_ = stretchShape_ = 0;
  stretchEndDistance_ = 0;
  samples_.clear();
  carry_.clear();
  current_ = previous_ = 0;
  lastHeading_ = 0;
  lookAheadWanted_ = true;
  adaptiveDone_ = false;
  lookAhead_ = -1;
  near_ = false;
  lastManeuverEnd_ = -1e9;
  turning_ = false;
}

// Adds the lengths between shape points 0 and `shape` to the guide point's own start distance;
// shape 0 gives that start distance unchanged.
double Simulator::RouteDistanceOf(int32_t point, int32_t shape) const {
  const tagMEKGUIDEPOINT& p = table_[point];
  double d = p.startDistance;
  for (int32_t i = 1; i <= shape && i < p.shapeCount; ++i) {
    d += Metres(p.shape[2 * i - 2], p.shape[2 * i - 1], p.shape[2 * i], p.shape[2 * i + 1]);
  }
  return d;
}

// Counts back from the stretch's end. With the end at 1000 m, 101 samples and current_ at 60, 40
// samples of 2 m are left, which gives 920 m.
double Simulator::CarRouteDistance() const {
  const auto left = static_cast<double>(static_cast<int32_t>(samples_.size()) - 1 - current_);
  return stretchEndDistance_ - left * spacing_;
}

Simulator::Built Simulator::BuildStretch() {
  const tagMEKGUIDEPOINT& last = table_[count_ - 1];
  if (stretchPoint_ >= count_ - 1 && stretchShape_ >= last.lastShape) return Built::kEnd;
  std::vector<std::pair<int32_t, int32_t>> shapes;  // x, y in 1e-6 degree
  const double startDistance = RouteDistanceOf(stretchPoint_, stretchShape_);
  int32_t point = stretchPoint_, shape = stretchShape_;
  auto take = [&](int32_t i, int32_t s) {
    const tagMEKGUIDEPOINT& p = table_[i];
    const std::pair<int32_t, int32_t> xy{p.shape[2 * s], p.shape[2 * s + 1]};
    // A repeated point is not stored, since it would make a segment of no length, but point and
    // shape still advance past it.
    if (shapes.empty() || shapes.back() != xy) shapes.push_back(xy);
    point = i;
    shape = s;
  };
  for (int32_t i = stretchPoint_; i < count_ && static_cast<int32_t>(shapes.size()) < kShapesPerStretch; ++i) {
    const tagMEKGUIDEPOINT& p = table_[i];
    // A flagged point closes the stretch before its own shapes are taken. The size test lets the
    // next stretch, which starts with the point just before, run on into it.
    if (i > stretchPoint_ && (p.flags & kStopFlag) != 0 && shapes.size() >= 2) break;
    bool over = false;
    for (int32_t s = i == stretchPoint_ ? stretchShape_ : 0;
         s <= p.lastShape && static_cast<int32_t>(shapes.size()) < kShapesPerStretch; ++s) {
      take(i, s);
      // Tested after the take, so the shape point that crosses the limit still belongs to the
      // stretch, which can therefore be longer than 8000 m.
      if (RouteDistanceOf(i, s) - startDistance > kStretchLimitMetres) {
        over = true;
        break;
      }
    }
    if (over) break;
  }
  if (shapes.size() < 2) {
    // One point only: the walk stopped at a repeat of it, whose route
    // distance lies far past the start (the table's distances disagree with
    // its shapes). The stretch is built again from there, so that no point
    // is skipped; a walk that got no further has reached the route's end.
    if (point == stretchPoint_ && shape == stretchShape_) return Built::kEnd;
    stretchPoint_ = point;
    stretchShape_ = shape;
    return BuildStretch();
  }
  double tenths = 0;
  std::vector<double> along(shapes.size(), 0);
  for (size_t i = 1; i < shapes.size(); ++i) {
    tenths += Metres(shapes[i - 1].first, shapes[i - 1].second, shapes[i].first, shapes[i].second) * kTenthsPerMetre;
    along[i] = tenths;
  }
  auto steps = static_cast<int32_t>(tenths / (kSampleMetres * kTenthsPerMetre));
  spacing_ = kSampleMetres;
  // Long stretches get wider spacing instead of more samples: 10,000 m would need 5000 steps of 2
  // m, so it gets 3999 steps of about 2.5 m.
  if (steps > kMaxSteps) {
    spacing_ = tenths / kTenthsPerMetre / kMaxSteps;
    steps = kMaxSteps;
  }
  samples_.clear();
  auto push = [&](int64_t x, int64_t y) {
    if (samples_.empty() || samples_.back().x != x || samples_.back().y != y) samples_.push_back({x, y});
  };
  push(int64_t(shapes[0].first) * kSampleScale, int64_t(shapes[0].second) * kSampleScale);
  size_t seg = 1;
  // `at` only grows, so seg never has to move back. Each sample lies on the straight line between
  // two shape points, with f as the share of that segment covered; the cap at 1.0 keeps rounding
  // from overshooting its end.
  for (int32_t k = 1; k <= steps; ++k) {
    const double at = k * spacing_ * kTenthsPerMetre;
    while (seg + 1 < shapes.size() && along[seg] < at) ++seg;
    const double length = along[seg] - along[seg - 1];
    const double f = length > 0 ? std::min((at - along[seg - 1]) / length, 1.0) : 1.0;
    const double x = shapes[seg - 1].first + (double(shapes[seg].first) - shapes[seg - 1].first) * f;
    const double y = shapes[seg - 1].second + (double(shapes[seg].second) - shapes[seg - 1].second) * f;
    push(std::llround(x * kSampleScale), std::llround(y * kSampleScale));
  }
  // The last whole step can fall short of the end: 101 m gives 50 steps up to 100 m, and this adds
  // the point at 101 m. If the step already landed there, push drops the repeat.
  push(int64_t(shapes.back().first) * kSampleScale, int64_t(shapes.back().second) * kSampleScale);
  // The end point is stored only once the samples exist. The next stretch starts on this same
  // shape point, so the two join without a gap.
  stretchPoint_ = point;
  stretchShape_ = shape;
  stretchStartDistance_ = startDistance;
  stretchEndDistance_ = startDistance + tenths / kTenthsPerMetre;
  current_ = previous_ = 0;
  return Built::kStretch;
}

double Simulator::SegmentHeading(const Sample& a, const Sample& b) const {
  return COMM_CalcAngle(static_cast<int32_t>(a.x / kSampleScale), static_cast<int32_t>(a.y / kSampleScale),
                        static_cast<int32_t>(b.x / kSampleScale), static_cast<int32_t>(b.y / kSampleScale));
}

void Simulator::LookAhead() {
  const double car = CarRouteDistance();
  // The next maneuver is looked for only once the car is more than 39 m past the last one, and not
  // while an adaptive jump is in force.
  if (lookAheadWanted_ && !adaptiveDone_ && car - lastManeuverEnd_ > kPastMetres) {
    for (int32_t i = std::max(lookAhead_, 0); i < count_; ++i) {
      const tagMEKGUIDEPOINT& p = table_[i];
      const double end = RouteDistanceOf(i, p.lastShape);
      // The distance tests skip maneuvers lying 199 m or more behind the car and the one already
      // passed.
      if (p.maneuver >= kFirstTurnCode && p.maneuver <= kLastTurnCode && end > car - kBehindMetres &&
          end > lastManeuverEnd_) {
        lookAhead_ = i;
        lookAheadWanted_ = false;
        break;
      }
    }
  }
  if (lookAhead_ >= 0 && !lookAheadWanted_ && !near_) {
    const double end = RouteDistanceOf(lookAhead_, table_[lookAhead_].lastShape);
    if (end - car < kNearMetres) near_ = true;
  }
}

int32_t Simulator::SamplesToMove() {
  const int32_t left = static_cast<int32_t>(samples_.size()) - 1 - current_;
  const tagMEKGUIDEPOINT& last = table_[count_ - 1];
  // stretchPoint_ and stretchShape_ give the end of the present stretch, so this holds when it
  // reaches at least the last shape point but one. The final 51 samples then go by two at a time,
  // whatever the speed.
  if (stretchPoint_ == count_ - 1 && stretchShape_ >= last.lastShape - 1 && left <= kEndSlowSamples) return kEndSamples;
  if (near_) {
    const double end = RouteDistanceOf(lookAhead_, table_[lookAhead_].lastShape);
    // With a maneuver ending at 1000 m, the slow pace runs from just after 799 m to 1039 m; past
    // that the search is opened again.
    if (CarRouteDistance() - end > kPastMetres) {
      near_ = false;
      lookAheadWanted_ = true;
      adaptiveDone_ = false;
      lastManeuverEnd_ = end;
      // This may equal count_. LookAhead does not index the table with it until its bounded search
      // has found a new maneuver.
      lookAhead_ = lookAhead_ + 1;
    } else {
      return kNearSamples;
    }
  }
  switch (speed_) {
    case 0: return 1;
    case 1: return 10;
    case 2: return kFastSamples;
    case 3:
      if (adaptiveDone_) return kFastSamples;
      // The jump places the car itself, so 0 tells Step not to move it again.
      AdaptiveJump();
      return 0;
    default: return 0;
  }
}

void Simulator::AdaptiveJump() {
  const double car = CarRouteDistance();
  for (int32_t i = 0; i < count_; ++i) {
    const tagMEKGUIDEPOINT& p = table_[i];
    const double end = RouteDistanceOf(i, p.lastShape);
    if (p.maneuver < kFirstJumpCode || p.maneuver > kLastTurnCode || end <= car) continue;
    if (end - car <= kJumpMetres) {
      lookAhead_ = i;
      lookAheadWanted_ = false;
      Move(10);
      return;
    }
    // Rebuild from 200 m before it, walking back over its shape points.
    int32_t point = i, shape = p.lastShape;
    // Walks back until at least 200 m lie before the maneuver's end, but never across a flagged
    // point or the route's start.
    while (RouteDistanceOf(point, shape) > end - kJumpMetres) {
      if (shape > 0) {
        --shape;
      } else if (point > 0 && (table_[point].flags & kStopFlag) == 0) {
        --point;
        shape = table_[point].lastShape;
      } else {
        break;
      }
    }
    stretchPoint_ = point;
    stretchShape_ = shape;
    adaptiveDone_ = true;
    lookAhead_ = i;
    lookAheadWanted_ = false;
    if (BuildStretch() == Built::kStretch) {
      // The shape point walked back to may lie farther back: the car lands
      // on the sample 200 m before the maneuver.
      const double at = (end - kJumpMetres - stretchStartDistance_) / spacing_;
      current_ = previous_ = std::clamp(static_cast<int32_t>(at), 0, static_cast<int32_t>(samples_.size()) - 1);
      near_ = true;  // 200 m before it: the slow approach starts at once
    }
    return;
  }
  // No maneuver is left ahead, so the car jumps to the last 51 samples of the route's final piece,
  // where the slow end pace applies.
  const tagMEKGUIDEPOINT& last = table_[count_ - 1];
  stretchPoint_ = count_ - 1;
  stretchShape_ = std::max(last.lastShape - 1, 0);
  adaptiveDone_ = true;
  if (BuildStretch() == Built::kStretch) {
    current_ = std::max(static_cast<int32_t>(samples_.size()) - 1 - kEndSlowSamples, 0);
  }
}

bool Simulator::Move(int32_t n) {
  // A move that would reach or pass the last sample goes to the next stretch's first sample
  // instead, which is the same place; the surplus is dropped. From sample 95 of 101, a move of 10
  // does this.
  if (current_ + n < static_cast<int32_t>(samples_.size()) - 1) {
    previous_ = current_;
    current_ += n;
    return true;
  }
  carry_.assign(samples_.begin() + std::min<size_t>(samples_.size(), static_cast<size_t>(current_)), samples_.end());
  const Built b = BuildStretch();
  if (b == Built::kStretch) {
    previous_ = 0;
    return true;
  }
  return false;
}

void Simulator::Emit(const Sample& from, const Sample& to, double fraction, tagMEKLOCINFO* out) {
  *out = tagMEKLOCINFO{};
  out->x = static_cast<int32_t>(std::llround((from.x + (to.x - from.x) * fraction) / double(kSampleScale)));
  out->y = static_cast<int32_t>(std::llround((from.y + (to.y - from.y) * fraction) / double(kSampleScale)));
  // Rounding can turn 359.6 into 360, which the remainder brings back to 0.
  out->heading = static_cast<int32_t>(std::lround(Wrap(lastHeading_))) % 360;
}

int Simulator::Step(tagMEKLOCINFO* out) {
  if (!simulating_ || out == nullptr || table_ == nullptr || count_ < 1) return 0;
  if (!started_) {
    Reset();
    if (BuildStretch() != Built::kStretch) return 0;
    lastHeading_ = samples_.size() > 1 ? SegmentHeading(samples_[0], samples_[1]) : 0;
    started_ = true;
    Emit(samples_[0], samples_[0], 0, out);
    return 1;
  }
  // While a bend is being spread out, current_ already stands on turnTo_, so these calls only
  // slide the reported position and heading towards it.
  if (turning_) {
    ++turnAt_;
    lastHeading_ = Wrap(lastHeading_ + turnStep_);
    if (turnAt_ >= turnSteps_) {
      turning_ = false;
      lastHeading_ = turnTarget_;
    }
    Emit(turnFrom_, turnTo_, double(turnAt_) / turnSteps_, out);
    return 1;
  }
  LookAhead();
  const int32_t n = SamplesToMove();
  // Taken by value, because Move may refill samples_, and after SamplesToMove, because a jump may
  // have replaced the stretch. After a jump `from` equals `to`, so the new place is reported
  // without a turn.
  Sample from = samples_[static_cast<size_t>(current_)];
  if (n > 0 && !Move(n)) {
    // The route is used up: the last shape point once, then a new drive.
    const tagMEKGUIDEPOINT& last = table_[count_ - 1];
    const Sample end{int64_t(last.shape[2 * last.lastShape]) * kSampleScale,
                     int64_t(last.shape[2 * last.lastShape + 1]) * kSampleScale};
    Reset();
    if (BuildStretch() != Built::kStretch) return 0;
    Emit(end, end, 0, out);
    return 1;
  }
  const Sample to = samples_[static_cast<size_t>(current_)];
  if (from.x == to.x && from.y == to.y) {
    Emit(to, to, 0, out);
    return 1;
  }
  const double heading = SegmentHeading(from, to);
  const double turn = TurnBetween(lastHeading_, heading);
  if (std::fabs(turn) >= kHeadingStepLimit) {
    // The threshold of 20 degrees gives at least two steps, so the divisions are sound. A turn of
    // 90 degrees takes 9 steps of 10, and one of 35 takes 3 of about 11.7. The first is made in
    // this call.
    turnSteps_ = static_cast<int32_t>(2 * std::fabs(turn) / kHeadingStepLimit);
    turnStep_ = turn / turnSteps_;
    turnTarget_ = heading;
    turnFrom_ = from;
    turnTo_ = to;
    turnAt_ = 1;
    turning_ = turnSteps_ > 1;
    lastHeading_ = Wrap(lastHeading_ + turnStep_);
    Emit(from, to, 1.0 / turnSteps_, out);
    return 1;
  }
  lastHeading_ = heading;
  Emit(to, to, 0, out);
  return 1;
}

}  // namespace sim
