/*
 * Holds a private copy of the map's road lines and the graph of which road can be driven into from
 * which. Build empties the table, copies roads, points and names into pools, then links the roads;
 * the other methods read that result. Roads point into the pools, and each road's connections form
 * a linked list of indices into one shared vector, ended by -1. Guide keys are kept apart from the
 * roads, so they outlast a rebuild, but the marks they give must be applied again.
 */
#include "loc/road_table.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "clamp/clamp.h"

namespace loc {
namespace {

constexpr int kMaxSuccessors = 10;
constexpr int kTwoWaySuccessorScan = 20;
constexpr int kConnectionCountLimit = 65;

bool KnownDirection(uint8_t d) { return d == kTwoWay || d == kOneWayForward || d == kOneWayBackward; }

bool Meet(Point a, Point b) {
  // Tests a square around the point rather than a circle. Widening to 64 bits before subtracting
  // keeps far-apart coordinates from overflowing.
  return std::llabs(int64_t(a.x) - b.x) <= RoadTable::kMeetUnits &&
         std::llabs(int64_t(a.y) - b.y) <= RoadTable::kMeetUnits;
}

// One end point through which a car may enter a road.
struct Entry {
  Point point;
  int32_t road;
};

}  // namespace

void RoadTable::Free() {
  roads_.clear();
  points_.clear();
  names_.clear();
  connections_.clear();
  // The marks vanish with the roads, so nothing is left for ApplyMarks to undo.
  marksApplied_ = false;
  lastFound_ = 0;
}

void RoadTable::Build(const tagMEKMAPLINEPACKET* packet) {
  Free();
  if (packet == nullptr || packet->count <= 0 || packet->lines == nullptr) return;
  CopyRoads(*packet, std::min(packet->count, kMaxRoads));
  Connect();
}

void RoadTable::CopyRoads(const tagMEKMAPLINEPACKET& packet, int32_t n) {
  // Counts first: the pools are sized once, so the roads can point into them.
  std::vector<int32_t> pointCounts(n), nameLengths(n);
  size_t totalPoints = 0, totalNames = 0;
  for (int32_t i = 0; i < n; ++i) {
    const tagMEKMAPLINE& line = packet.lines[i];
    // All roads share one point budget. The road that reaches it is cut short, and later ones stay
    // in the table with no points, so road indices still match the packet's.
    const int32_t room = kMaxPoints - static_cast<int32_t>(totalPoints);
    pointCounts[i] = line.points == nullptr ? 0 : std::clamp(line.pointCount, 0, room);
    nameLengths[i] = line.name == nullptr ? 0 : static_cast<uint16_t>(line.nameLength);
    totalPoints += pointCounts[i];
    // The extra byte per road, named or not, stays zero and terminates the name.
    totalNames += nameLengths[i] + 1;
  }
  // The pools must reach their final size before any pointer into them is taken; growing them
  // afterwards would leave the roads pointing at freed memory.
  points_.resize(totalPoints);
  names_.assign(totalNames, 0);
  roads_.resize(n);
  size_t pointAt = 0, nameAt = 0;
  for (int32_t i = 0; i < n; ++i) {
    const tagMEKMAPLINE& line = packet.lines[i];
    Road& road = roads_[i];
    road = Road{line.mark, line.direction, line.roadClass, line.form, line.structure, line.value9,
                static_cast<uint16_t>(nameLengths[i]), line.chinaRoadId, pointCounts[i], line.length,
                line.value14, line.meshNo, line.roadId, points_.data() + pointAt, nullptr, -1};
    for (int32_t p = 0; p < pointCounts[i]; ++p) {
      points_[pointAt + p] = {line.points[2 * p], line.points[2 * p + 1]};
    }
    pointAt += pointCounts[i];
    if (nameLengths[i] > 0) {
      std::memcpy(names_.data() + nameAt, line.name, nameLengths[i]);
      road.name = names_.data() + nameAt;
    }
    nameAt += nameLengths[i] + 1;
  }
}

// Every road's list holds, in index order, the roads that can be entered at
// one of its exit points. Candidates come from the entry points sorted by x,
// which gives the same lists as comparing every pair of roads.
void RoadTable::Connect() {
  const int32_t n = count();
  // A one-way road is left at the end its direction leads to and entered at the other; a two-way
  // road allows both at both ends.
  auto exitsAtFirst = [](const Road& r) { return r.direction != kOneWayForward; };
  auto exitsAtLast = [](const Road& r) { return r.direction != kOneWayBackward; };
  auto entersAtFirst = [](const Road& r) { return r.direction != kOneWayBackward; };
  auto entersAtLast = [](const Road& r) { return r.direction != kOneWayForward; };
  auto first = [](const Road& r) { return r.points[0]; };
  auto last = [](const Road& r) { return r.points[r.pointCount - 1]; };
  auto usable = [](const Road& r) { return KnownDirection(r.direction) && r.pointCount > 0; };

  std::vector<Entry> entries;
  entries.reserve(2 * n);
  for (int32_t k = 0; k < n; ++k) {
    const Road& r = roads_[k];
    if (!usable(r)) continue;
    if (entersAtFirst(r)) entries.push_back({first(r), k});
    if (entersAtLast(r)) entries.push_back({last(r), k});
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.point.x < b.point.x; });

  connections_.reserve(4 * n);
  std::vector<int32_t> near;
  for (int32_t i = 0; i < n; ++i) {
    Road& ri = roads_[i];
    if (!usable(ri)) continue;
    near.clear();
    auto gather = [&](Point exit) {
      // The binary search finds the first entry within reach in x, and the loop stops past the
      // last one; Meet then also checks y.
      auto it = std::lower_bound(entries.begin(), entries.end(), int64_t(exit.x) - kMeetUnits,
                                 [](const Entry& e, int64_t x) { return e.point.x < x; });
      for (; it != entries.end() && it->point.x <= int64_t(exit.x) + kMeetUnits; ++it) {
        if (it->road != i && Meet(it->point, exit)) near.push_back(it->road);
      }
    };
    if (exitsAtFirst(ri)) gather(first(ri));
    if (exitsAtLast(ri)) gather(last(ri));
    // A road can be gathered twice, through both of its ends. Sorting restores index order, which
    // the sort by x had lost, and lets unique drop the repeats.
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());

    // Points at the slot that must receive the next entry's index. Appending may move the vector,
    // so the slot is written before the append and the pointer is taken anew after it.
    int32_t* tail = &ri.firstConnection;
    for (int32_t k : near) {
      const Road& rk = roads_[k];
      int32_t code = 0;
      // The order of these tests decides the code when the roads meet at more than one pair of
      // ends, as only one entry is stored per pair of roads.
      if (exitsAtFirst(ri) && entersAtFirst(rk) && Meet(first(rk), first(ri))) {
        code = kFirstMeetsFirst;
      } else if (exitsAtFirst(ri) && entersAtLast(rk) && Meet(last(rk), first(ri))) {
        code = kLastMeetsFirst;
      } else if (exitsAtLast(ri) && entersAtFirst(rk) && Meet(first(rk), last(ri))) {
        code = kFirstMeetsLast;
      } else if (exitsAtLast(ri) && entersAtLast(rk) && Meet(last(rk), last(ri))) {
        code = kLastMeetsLast;
      }
      if (code == 0) continue;
      *tail = static_cast<int32_t>(connections_.size());
      connections_.push_back({k, code, -1});
      tail = &connections_.back().next;
    }
  }
}

int32_t RoadTable::IndexOfKey(int32_t key) const {
  if (key == 0 || roads_.empty()) return -1;
  // Repeated lookups of the same key skip the linear scan. The bounds check comes first because
  // the remembered index may not fit the present table.
  if (lastFound_ < count() && roads_[lastFound_].key == key) return lastFound_;
  for (int32_t i = 0; i < count(); ++i) {
    if (roads_[i].key == key) {
      lastFound_ = i;
      return i;
    }
  }
  return -1;
}

void RoadTable::SetGuideKeys(int32_t n, const int32_t* keys) {
  guideKeys_.clear();
  if (n <= 0 || keys == nullptr) return;
  guideKeys_.assign(keys, keys + n);
  // ApplyMarks uses a binary search, which needs sorted keys.
  std::stable_sort(guideKeys_.begin(), guideKeys_.end());
}

void RoadTable::ApplyMarks() {
  if (!guideKeys_.empty()) {
    for (Road& r : roads_) {
      if (std::binary_search(guideKeys_.begin(), guideKeys_.end(), r.key)) r.mark = kGuideMark;
    }
    marksApplied_ = true;
  } else if (marksApplied_) {
    // Runs once after the guide keys are emptied. Marked roads get kDeliveredMark, not the value
    // they had before, because that was overwritten.
    for (Road& r : roads_) {
      if (r.mark == kGuideMark) r.mark = kDeliveredMark;
    }
    marksApplied_ = false;
  }
}

// Writes at most kMaxSuccessors road indices, so out needs room for 10. A one-way road has a
// single exit end and all its connections qualify; for a two-way road only those at the end chosen
// by atStart do.
int RoadTable::Successors(int32_t road, bool atStart, int32_t* out) const {
  if (!valid(road)) return 0;
  const Road& r = roads_[road];
  const bool oneWay = r.direction == kOneWayForward || r.direction == kOneWayBackward;
  int written = 0, looked = 0;
  for (int32_t e = r.firstConnection; e >= 0 && written < kMaxSuccessors; e = connections_[e].next) {
    const Connection& c = connections_[e];
    if (!oneWay) {
      // Connections at the wrong end count towards the scan limit as well, so matches after the
      // twentieth entry are not reported.
      if (++looked > kTwoWaySuccessorScan) break;
      const bool atFirst = c.code == kFirstMeetsFirst || c.code == kLastMeetsFirst;
      if (atFirst != atStart) continue;
    }
    out[written++] = c.road;
  }
  return written;
}

// The count stops at 65, which therefore means 65 or more.
int RoadTable::ConnectionCount(int32_t road) const {
  if (!valid(road)) return 0;
  int n = 0;
  for (int32_t e = roads_[road].firstConnection; e >= 0 && n < kConnectionCountLimit; e = connections_[e].next) ++n;
  return n;
}

// Returns 0 for travel in point order, 1 against it and -1 if it cannot be told.
int RoadTable::TravelSense(int32_t heading, int32_t road) const {
  if (!valid(road)) return -1;
  const Road& r = roads_[road];
  if (r.direction == kOneWayForward) return 0;
  if (r.direction == kOneWayBackward) return 1;
  if (r.direction != kTwoWay || r.pointCount < 2) return -1;
  // The bearing spans the first two segments where there are two, so a bend further along a
  // two-way road has no influence. A difference of exactly a quarter turn counts as against.
  const int32_t bearing = Bearing(r.points[0], r.points[r.pointCount < 3 ? 1 : 2]);
  return std::abs(Turn(bearing, heading)) < kQuarterTurn ? 0 : 1;
}

// With legs of 100 and 50 m and q on the first leg, 30 m before its end, the remaining length is
// 30 + 50 = 80, and fromStart gives 150 - 80 = 70.
int32_t RoadTable::RoadRemaining(int32_t road, int32_t segment, Point q, bool fromStart) const {
  if (!valid(road)) return 0;
  const Road& r = roads_[road];
  if (segment < 0 || segment + 1 >= r.pointCount) return 0;
  // In 64 bits and held at int's end: the road's points come from the map
  // file, and a leg off the globe reads as the farthest distance an int holds.
  int64_t remaining = Distance(q, r.points[segment + 1]);
  for (int32_t p = segment + 1; p + 1 < r.pointCount; ++p) remaining += Distance(r.points[p], r.points[p + 1]);
  if (!fromStart) return clamp::Saturate<int32_t>(remaining);
  int64_t total = 0;
  for (int32_t p = 0; p + 1 < r.pointCount; ++p) total += Distance(r.points[p], r.points[p + 1]);
  return clamp::Saturate<int32_t>(total - remaining);
}

}  // namespace loc
