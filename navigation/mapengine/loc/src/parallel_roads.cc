/*
 * Lists the roads that run beside the matched road close to the car, and marks which of two roads
 * with the same name is the main and which the auxiliary one. Update rebuilds the list: it takes
 * the matched road's direction at the car, searches for candidates, filters them in Collect,
 * removes continuations and names the pairs last. The list is cleared first, so an early return
 * leaves it empty. The candidate list belongs to the caller and holds the results of this search
 * afterwards.
 */
#include "loc/parallel_roads.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "comm/gbk.h"
#include "modules/poi.h"

namespace loc {
namespace {

constexpr int32_t kSearchRadius = 30;     // metres
constexpr int32_t kSearchAngle = 4000;    // 40 degrees
constexpr int32_t kNearestSegmentReach = 1024;
constexpr int32_t kSameDirection = 1499;  // 1/100 degree
constexpr int32_t kBeyondEndTolerance = 1;
constexpr int kMaxNeighbours = 10;
constexpr uint32_t kTextModeParam = 34;

constexpr uint8_t kUnmatchedForms[] = {4, 11, 12, 13, 14, 16};
// Contains all of kUnmatchedForms and also 2, 9 and 10: a matched road of those three forms can
// have parallels but is not listed as one itself.
constexpr uint8_t kSkippedForms[] = {2, 4, 9, 10, 11, 12, 13, 14, 16};

constexpr char kMainSuffix[] = "(main)";
constexpr char kAuxSuffix[] = "(asst)";
constexpr char kMainSuffixGbk[] = "(\xD6\xF7)";
constexpr char kAuxSuffixGbk[] = "(\xB8\xA8)";

template <size_t N>
bool OneOf(uint8_t form, const uint8_t (&forms)[N]) {
  return std::find(forms, forms + N, form) != forms + N;
}

// The matched road's direction at the car: its nearest segment's bearing,
// turned round when it points away from the heading; -1 without a segment.
int32_t RoadDirectionAtCar(const Road& road, Point car, int32_t heading) {
  // Starting at the reach means a segment must be nearer than that to count. Of equally near
  // segments the first one stays.
  int32_t best = kNearestSegmentReach, nearest = -1;
  for (int32_t s = 0; s + 1 < road.pointCount; ++s) {
    const int32_t d = SegmentDistance(car, road.points[s], road.points[s + 1], false);
    if (d < best) {
      best = d;
      nearest = s;
    }
  }
  if (nearest < 0) return -1;
  const int32_t bearing = Bearing(road.points[nearest], road.points[nearest + 1]);
  // A bearing of 18100 against a heading of 200 differs by 17900, more than a quarter turn, so it
  // is turned round to 100.
  return std::abs(Turn(bearing, heading)) > kQuarterTurn ? Normalise(bearing + kHalfTurn) : bearing;
}

// Whether the car's foot on the candidate's segment lies on it, or less
// than a metre past one of its ends.
bool FootOnSegment(const Projection& pr, Point a, Point b) {
  if (pr.code == kOnSegment) return true;
  // Project does not hold its foot to the segment, and Distance truncates to whole metres, so a
  // result of 0 means less than a metre past the end.
  return Distance(pr.foot, pr.code == kBeforeStart ? a : b) < kBeyondEndTolerance;
}

}  // namespace

bool EnglishRoadNames() { return POI_GetParam(kTextModeParam) > 0; }

void ParallelRoads::Update(const RoadTable& table, CandidateList& candidates, const ParallelContext& context,
                           TextLog& log) {
  entries_.clear();
  const int32_t matched = table.IndexOfKey(context.matchedKey);
  if (matched < 0 || context.engineAState == kEngineAStateNoParallels) return;
  const Road& road = table.road(matched);
  if (OneOf(road.form, kUnmatchedForms)) return;
  const int32_t direction = RoadDirectionAtCar(road, context.current, context.heading);
  if (direction < 0) return;
  // The search goes by the car's heading within a wide angle; Collect then compares with the
  // road's own direction, which is steadier against a car that is changing lanes.
  candidates.Search(table, context.current, context.heading, kSearchRadius, kSearchAngle);
  Collect(table, candidates, context, matched, direction);
  DropContinuations(table);
  for (int i = 0; i < count(); ++i) {
    const tagMEKPARALLELROAD& r = entries_[i].record;
    log.AppendFormatted("@PAR %ld %ld %ld %d ", long{r.key}, long{r.meshNo}, long{r.roadId}, i + 1);
  }
  NamePairs(table, context.englishNames);
}

void ParallelRoads::Collect(const RoadTable& table, const CandidateList& candidates, const ParallelContext& context,
                            int32_t matched, int32_t roadDirection) {
  for (const Candidate& c : candidates.candidates()) {
    // When the list is full the remaining candidates are dropped, so the search's order decides
    // which roads get in.
    if (count() > kMaxEntries - 1) break;
    const Road& r = table.road(c.road);
    if (OneOf(r.form, kSkippedForms) || std::abs(Turn(c.travelBearing, roadDirection)) > kSameDirection) continue;
    const Point a = r.points[c.segment], b = r.points[c.segment + 1];
    const Projection pr = Project(a, b, context.current);
    const int32_t d = Distance(context.current, pr.foot);
    // Whole metres from 1 to 29 pass. A road less than a metre from the car is not beside it.
    if (!FootOnSegment(pr, a, b) || d <= 0 || d >= kSearchRadius || c.road == matched) continue;
    // Several segments of one road can be candidates, but its key is listed once.
    const bool listed = std::any_of(entries_.begin(), entries_.end(),
                                    [&](const Entry& e) { return e.record.key == r.key; });
    if (listed) continue;
    // Zeroing the entry supplies the zero byte that ends the name; the limit given to GbkFit
    // leaves room for it.
    Entry e{};
    e.road = c.road;
    e.record.meshNo = r.meshNo;
    e.record.roadId = r.roadId;
    e.record.key = r.key;
    if (r.name != nullptr) {
      std::memcpy(e.record.name, r.name, GbkFit(r.name, r.nameLength, sizeof e.record.name - 1));
    }
    entries_.push_back(e);
  }
}

// A listed road that continues another listed road (stands in its connection
// list) is the same carriageway, not a parallel one.
void ParallelRoads::DropContinuations(const RoadTable& table) {
  std::vector<bool> removed(entries_.size(), false);
  for (size_t i = 0; i < entries_.size(); ++i) {
    // A removed road removes no others. When two listed roads connect to each other, the first
    // stays and the second goes; without this check both would vanish.
    if (removed[i]) continue;
    int n = 0;
    for (int32_t e = table.road(entries_[i].road).firstConnection; e >= 0 && n < kMaxNeighbours;
         e = table.connection(e).next, ++n) {
      const int32_t key = table.road(table.connection(e).road).key;
      for (size_t j = 0; j < entries_.size(); ++j) {
        if (entries_[j].record.key == key) removed[j] = true;
      }
    }
  }
  size_t kept = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (!removed[i]) entries_[kept++] = entries_[i];
  }
  entries_.resize(kept);
}

void ParallelRoads::NamePairs(const RoadTable& table, bool english) {
  const char* main = english ? kMainSuffix : kMainSuffixGbk;
  const char* aux = english ? kAuxSuffix : kAuxSuffixGbk;
  // The names are copied before a suffix is added. Compared in the records, a third road of the
  // same name would no longer match the first two.
  std::vector<std::string> names;
  for (const Entry& e : entries_) names.emplace_back(e.record.name);
  auto append = [](tagMEKPARALLELROAD& r, const char* suffix) {
    const size_t used = strnlen(r.name, sizeof r.name), add = std::strlen(suffix);
    // A suffix goes in whole or not at all, so a long name is never left with half of one. The
    // strict comparison keeps a byte for the closing zero.
    if (used + add < sizeof r.name) std::memcpy(r.name + used, suffix, add + 1);
  };
  for (size_t i = 0; i < entries_.size(); ++i) {
    for (size_t j = i + 1; j < entries_.size(); ++j) {
      if (names[i].empty() || names[i] != names[j]) continue;
      const uint8_t ci = table.road(entries_[i].road).roadClass, cj = table.road(entries_[j].road).roadClass;
      if (ci == cj) continue;
      // The lower class number is taken as the main road. Pairs of equal class were skipped above,
      // as nothing tells them apart.
      append(entries_[i].record, ci < cj ? main : aux);
      append(entries_[j].record, ci < cj ? aux : main);
    }
  }
}

// The caller provides room for n records; the return value says how many were filled.
int ParallelRoads::Get(tagMEKPARALLELROAD* out, int n) const {
  if (out == nullptr || n <= 0) return 0;
  const int copied = std::min(n, count());
  for (int i = 0; i < copied; ++i) out[i] = entries_[i].record;
  return copied;
}

}  // namespace loc
