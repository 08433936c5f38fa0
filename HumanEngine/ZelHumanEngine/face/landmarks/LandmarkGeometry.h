// Geometry shared by the landmark steps: the eye line of a face and the edge
// candidate search along a line of points.
#pragma once

#include <climits>

#include "face/records/FaceRecords.h"

namespace landmark {

// The eye line from the left eye L to the right eye R (dx = R.x - L.x,
// dy = R.y - L.y) and its perpendicular.
struct EyeLine {
  float angle;         // atan2(dy, dx) in degrees
  float perpSlope;     // atan(-dx / dy) in radians; 0 when dy = 0
  bool perpVertical;   // dy = 0: the perpendicular is vertical
  float slope;         // atan(dy / dx) in radians; 0 when dx = 0
  bool vertical;       // dx = 0
};

EyeLine EyeLineOf(const fpf_point& left, const fpf_point& right);

// Midpoints: the sums halved by integer division, or shifted right by one; the
// two differ only for negative sums (unset points).
fpf_point MidpointHalved(const fpf_point& a, const fpf_point& b);
fpf_point MidpointShifted(const fpf_point& a, const fpf_point& b);

constexpr fpf_point kUnsetPoint{-1, -1, 0.0f};

// A search distance bound from a double, held within int range.
int SaturatingInt(double v);

// The last distance a search from `start` may reach: beyond width + height
// steps every point of a line from inside the frame has left it, so a
// search bounded there finds the same candidates and cannot run away on a
// record whose points lie far outside the frame.
int SearchEnd(int start, int end, int width, int height);

inline bool SamePosition(const fpf_point& a, const fpf_point& b) {
  return a.x == b.x && a.y == b.y;
}

// Five candidate slots. A score goes into the first slot whose score it
// exceeds, replacing that slot (the others are not shifted), so slot 0 always
// holds the best score.
template <typename Score>
class EdgeCandidates {
 public:
  static constexpr int kSlots = 5;

  explicit EdgeCandidates(Score empty) {
    for (int i = 0; i < kSlots; ++i) {
      points_[i] = kUnsetPoint;
      scores_[i] = empty;
    }
  }

  void Offer(const fpf_point& p, Score score) {
    for (int i = 0; i < kSlots; ++i) {
      if (score > scores_[i]) {
        points_[i] = p;
        scores_[i] = score;
        return;
      }
    }
  }

  // Scores every t of start..end (inclusive); with `skipRepeats` a point equal
  // to the previous one is not scored again.
  template <typename PointAt, typename ScoreAt>
  void Search(int start, int end, bool skipRepeats, PointAt pointAt, ScoreAt scoreAt) {
    fpf_point previous{};
    bool havePrevious = false;
    for (int t = start; t <= end; ++t) {
      fpf_point p = pointAt(t);
      if (skipRepeats && havePrevious && SamePosition(p, previous)) continue;
      previous = p;
      havePrevious = true;
      Offer(p, scoreAt(p));
    }
  }

  const fpf_point& point(int i) const { return points_[i]; }
  Score score(int i) const { return scores_[i]; }

 private:
  fpf_point points_[kSlots];
  Score scores_[kSlots];
};

struct EdgeChoice {
  fpf_point point;  // kUnsetPoint when nothing qualified
  int distance;     // its distance to the reference point; INT_MIN when nothing qualified
};

// Among the strong candidates (score above 0.9 × the best score, which must be
// positive, and coordinates set) the one farthest from q.
EdgeChoice SelectFarthestStrongCandidate(const EdgeCandidates<int>& c, const fpf_point& q);

// The chin-below-the-philtrum variant: slot 0 is always taken (even when it is
// still empty), later slots need only a greater distance and a strong score.
EdgeChoice SelectFarthestStrongCandidateLoose(const EdgeCandidates<float>& c, const fpf_point& q);

}  // namespace landmark
