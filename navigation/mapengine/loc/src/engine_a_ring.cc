// Engine A on ring roads (state 2): entered from the on-road state near a
// ring; while the car is near the ring only the ring's own roads and the
// roads that meet it are candidates, ring roads preferred; a road that is not
// a ring returns the engine to following roads.
#include <cstdint>

#include "loc/engine_a.h"
#include "loc/positioning.h"
#include "loc/rings.h"

namespace loc {
namespace {

constexpr int32_t kEngineARingCentreReach = 250;  // metres of ring feet around the car
constexpr int32_t kRingFarMargin = 79;     // metres beyond the radius: search every road
constexpr int32_t kRingPreference = 16;    // metres: a fix this near a ring stays on the ring
constexpr SearchSet kRingFarSet{90, 9000, {500, 3, 500, 0, 10000, 20000}};
constexpr SearchSet kRingNearSet{70, 9000, {200, 1, 1000, 4000, 5000, 2000}};

}  // namespace

void EngineA::EnterRingIfNear(Positioning& m) {
  const RoadTable& table = m.table_;
  const MatchRecord& r = records_[0];
  const int32_t matched = table.IndexOfKey(r.roadKey);
  if (NearRing(table, matched, r.matched) != 1) return;
  const int32_t ring = table.road(matched).form == kRingForm ? matched : FindConnectedRing(table, matched);
  Point centre{};
  // Without a span of ring feet around the car there is no centre to tell
  // near from far: the engine stays on the road until there is one.
  if (ring < 0 || RingCentre(table, r.matched, kEngineARingCentreReach, RingFeet::kEngineA, &centre) == 0) return;
  ringMembers_ = RingMembers(table, ring);
  ringCentre_ = centre;
  ringRadius_ = Distance(table.road(ring).points[0], centre);
  state_ = kRingRoad;
}

void EngineA::RingStep(Positioning& m) {
  MatchRecord& r = records_[0];
  const RoadTable& table = m.table_;
  CandidateList& list = m.candidates_;
  const bool far = Distance(r.fix, ringCentre_) > ringRadius_ + kRingFarMargin;
  const SearchSet& set = far ? kRingFarSet : kRingNearSet;
  if (far) {
    list.Search(table, r.fix, r.fixHeading, set.radius, set.angle);
  } else {
    list.SearchKeys(table, r.fix, r.fixHeading, set.radius, set.angle, ringMembers_.data(),
                    static_cast<int>(ringMembers_.size()));
  }
  if (list.candidates().empty()) {
    Unmatched();
    state_ = kAcquiring;
    return;
  }
  list.Score(table, r.fix, set.weights, {{m.current_.x, m.current_.y}, table.IndexOfKey(m.matchedKey_), true});
  list.Order();
  const auto& scored = list.scored();
  auto roadOf = [&](size_t i) -> const Road& { return table.road(list.candidates()[scored[i].candidate].road); };
  size_t chosen = 0;
  if (RingDistance(table, r.fix) < kRingPreference) {
    for (size_t i = 0; i < scored.size(); ++i) {
      if (roadOf(i).form == kRingForm) {
        chosen = i;
        break;
      }
    }
  }
  TakeCandidate(m, static_cast<int>(chosen));
  BlendHeading(m);
  if (roadOf(chosen).form != kRingForm) state_ = kOnRoad;
}

}  // namespace loc
