// Candidate roads: the segments near a position whose travel direction
// matches the heading, scored by distance, angle and overshoot with bonuses
// for guide and ring roads and a penalty for roads the current road does not
// lead to, then taken in score order. Each engine brings its own radii,
// windows and weights. Snapping projects a position onto one given road.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "loc/geometry.h"
#include "loc/road_table.h"

namespace loc {

struct Candidate {
  int32_t road;             // index in the road table
  int32_t segment;          // index of the segment's first point
  int32_t distance;         // metres to the segment (clamped)
  int32_t angleDifference;  // |Turn(travel bearing, heading)|
  int32_t travelBearing;    // the segment's bearing in the direction of travel
  int32_t code;             // ProjectionCode, set by scoring
  int32_t reversed;         // 1 when travel runs from the segment's second point to its first
  Point foot;               // the matched point, set by scoring
};

struct ScoredCandidate {
  int32_t candidate;  // index in the candidate list
  int32_t score;      // lower is better
  int32_t connected;  // 1 when the current road leads to the candidate's road
};

struct ScoreWeights {
  int32_t distance;
  int32_t angle;
  int32_t beyond;              // per metre past a segment's end
  int32_t ringBonus;           // for ring roads while engine A is in its ring state
  int32_t guideBonus;          // for roads on the guidance route
  int32_t unconnectedPenalty;  // for roads the current road does not lead to
};

// One engine state's search: radius (metres), angle window (1/100 degree)
// and the weights its candidates are scored with.
struct SearchSet {
  int32_t radius;
  int32_t angle;
  ScoreWeights weights;
};

// Where the car stands as the engine sees it.
struct ScoreContext {
  Point current;            // the current (matched) position
  int32_t currentRoad;      // road index, -1 for none
  bool ringState;           // engine A is in its ring state
};

class CandidateList {
 public:
  static constexpr int kMaxCandidates = 512;

  // Fills the list from all roads.
  void Search(const RoadTable& table, Point p, int32_t heading, int32_t maxDistance, int32_t maxAngle);
  // The same over the roads whose keys are among keys (a ring's members, a
  // list of nearby roads); returns the count.
  int SearchKeys(const RoadTable& table, Point p, int32_t heading, int32_t maxDistance, int32_t maxAngle,
                 const int32_t* keys, int n);

  // Scores every candidate, in list order, into the scored list.
  void Score(const RoadTable& table, Point p, const ScoreWeights& weights, const ScoreContext& context);
  // Sorts the scored list by score; equal scores keep the search's order.
  void Order();

  // A candidate's distance, lowered for a connected entry: 15 m, or 25 m on a
  // guide road while marks are applied.
  int32_t AdjustedDistance(const RoadTable& table, int entry) const;

  const std::vector<Candidate>& candidates() const { return candidates_; }
  const std::vector<ScoredCandidate>& scored() const { return scored_; }

 private:
  template <typename Keep>
  void Collect(const RoadTable& table, Point p, int32_t heading, int32_t maxDistance, int32_t maxAngle, Keep keep);
  bool Connected(const RoadTable& table, const ScoreContext& context, int32_t road) const;

  std::vector<Candidate> candidates_;
  std::vector<ScoredCandidate> scored_;
};

// A candidate's foot, moved to the segment's end point when it falls beyond it.
Point ClampedFoot(const RoadTable& table, const Candidate& c);

struct SnapResult {
  int32_t road;     // the road snapped to (the previous one when it won)
  int32_t segment;  // -1 when no segment qualified
  Point foot;       // on the segment's line; the nearer end point is the caller's for codes -1 and 1
  int32_t code;     // ProjectionCode
};

// Snaps positions onto roads, remembering the last two distinct roads asked
// for, so that a position near both can stay on the previous one.
// A snap's foot, moved to the segment's end point when it falls beyond it
// (the snap must have found a segment).
Point ClampedFoot(const RoadTable& table, const SnapResult& snap);

class Snapper {
 public:
  SnapResult Snap(const RoadTable& table, Point p, int32_t road, bool preferPrevious);
  void Forget() { lastKey_ = previousKey_ = 0; }

 private:
  int32_t lastKey_ = 0;
  int32_t previousKey_ = 0;
};

}  // namespace loc
