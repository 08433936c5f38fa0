/*
 * Turns pairs of landmark points into line angles and midpoints, and picks one point out of a
 * filled list of edge candidates. The line angles and their flags tell a caller how to step along
 * the perpendicular, and the candidates met on the way are then handed to one of the two
 * selectors. No state is kept between calls, so results depend on the arguments alone. A selector
 * only reads the slots, which means the search has to be finished before it is called.
 */
#include "face/landmarks/LandmarkGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "face/util/CFaceUtil.h"

namespace landmark {

EyeLine EyeLineOf(const fpf_point& left, const fpf_point& right) {
  // Widening before the subtraction keeps far-apart coordinates from overflowing int. Two equal
  // points set both vertical flags, with both slopes 0.
  const int64_t dx = static_cast<int64_t>(right.x) - left.x;
  const int64_t dy = static_cast<int64_t>(right.y) - left.y;
  EyeLine line{};
  line.angle = std::atan2(static_cast<float>(dy), static_cast<float>(dx)) * 57.29578f;
  line.perpVertical = dy == 0;
  line.perpSlope = line.perpVertical ? 0.0f
                                     : static_cast<float>(std::atan(-static_cast<double>(dx) /
                                                                    static_cast<double>(dy)));
  line.vertical = dx == 0;
  line.slope = line.vertical ? 0.0f
                             : static_cast<float>(std::atan(static_cast<double>(dy) /
                                                            static_cast<double>(dx)));
  return line;
}

int SaturatingInt(double v) {
  // Casting an out-of-range double to int is undefined, so the limits are tested first. The
  // negated comparison catches NaN because every ordered comparison with NaN is false.
  if (!(v > INT_MIN)) return INT_MIN;  // also NaN
  if (v >= INT_MAX) return INT_MAX;
  return static_cast<int>(v);
}

int SearchEnd(int start, int end, int width, int height) {
  const int64_t reach = static_cast<int64_t>(start) + std::max(width, 0) + std::max(height, 0);
  // The cap of INT_MAX - 1 lets a loop running to t <= end step past its end without overflow.
  // Start 10 in a 640 by 480 frame gives at most 1130.
  return static_cast<int>(std::min<int64_t>({end, reach, INT_MAX - 1}));
}

fpf_point MidpointHalved(const fpf_point& a, const fpf_point& b) {
  return fpf_point{(a.x + b.x) / 2, (a.y + b.y) / 2, 0.0f};
}

fpf_point MidpointShifted(const fpf_point& a, const fpf_point& b) {
  return fpf_point{(a.x + b.x) >> 1, (a.y + b.y) >> 1, 0.0f};
}

EdgeChoice SelectFarthestStrongCandidate(const EdgeCandidates<int>& c, const fpf_point& q) {
  // Slot 0 holds the best score, so a best of -100 puts the limit at -90, which no slot can
  // exceed, and nothing is chosen.
  const double strong = 0.9 * c.score(0);
  EdgeChoice choice{kUnsetPoint, INT_MIN};
  const fpf_point& first = c.point(0);
  if (first.x >= 1 && first.y >= 1 && c.score(0) > strong) {
    choice.point = first;
    choice.distance = CFaceUtil::GetDistance(first, q);
  }
  for (int i = 1; i < EdgeCandidates<int>::kSlots; ++i) {
    const fpf_point& p = c.point(i);
    if (p.x <= 0 || p.y <= 0 || c.score(i) <= strong) continue;
    const int d = CFaceUtil::GetDistance(p, q);
    // The strict comparison leaves the earlier slot in place when distances are equal.
    if (d > choice.distance) {
      choice.point = p;
      choice.distance = d;
    }
  }
  return choice;
}

EdgeChoice SelectFarthestStrongCandidateLoose(const EdgeCandidates<float>& c,
                                              const fpf_point& q) {
  const double strong = 0.9 * c.score(0);
  EdgeChoice choice{kUnsetPoint, INT_MIN};
  const int firstDistance = CFaceUtil::GetDistance(c.point(0), q);
  // Coordinates are not tested in this variant. A distance of INT_MIN rules a slot out, here
  // explicitly and below because it cannot exceed the starting value.
  if (firstDistance != INT_MIN && c.score(0) > strong) {
    choice.point = c.point(0);
    choice.distance = firstDistance;
  }
  for (int i = 1; i < EdgeCandidates<float>::kSlots; ++i) {
    if (c.score(i) <= strong) continue;
    const int d = CFaceUtil::GetDistance(c.point(i), q);
    if (d > choice.distance) {
      choice.point = c.point(i);
      choice.distance = d;
    }
  }
  return choice;
}

}  // namespace landmark
