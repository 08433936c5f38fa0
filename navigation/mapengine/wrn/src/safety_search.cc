// The safety data search: the meshes around the car, their records checked
// against the car's position, heading and speed, the nearest hits chosen and
// the one alert of the step announced.
#include <algorithm>
#include <cstring>

#include "comm/guarded.h"
#include "modules/wrn.h"
#include "modules/m3d_grid.h"
#include "wrn/alert_text.h"
#include "wrn/safety_types.h"
#include "wrn/wrn_state.h"

namespace wrn {
namespace {

// Lateral offset allowed for a speed zone in the safety data; other points
// use the DirectionCheck default.
constexpr int32_t kZoneLateralLimit = 4;
// A later hit replaces a kind's result only when nearer by more than this.
constexpr int32_t kResultMargin = 1;

// inForce is kept apart from the lists because an empty list has two meanings: with the filter in
// force the slot is skipped, without it every record is checked.
struct LinkFilter {
  bool inForce = false;
  std::array<std::vector<uint16_t>, kMeshSlots> links;  // per slot
};

// The meshes within half a mesh of the car (at most 2 x 2).
std::vector<int32_t> MeshesAround(int32_t x, int32_t y) {
  // Coordinates are millionths of a degree and rows count from the north. The two limits of each
  // pair lie one mesh apart, so a car normally touches two rows and two columns: at x 116400000, y
  // 39900000 these are rows 192 and 193 and columns 355 and 356. Positions outside the grid are
  // clamped to its edge.
  constexpr int64_t kRowHeight = 83333, kColumnWidth = 125000;
  const int64_t firstRow = std::clamp<int64_t>((55958333 - int64_t(y)) / kRowHeight, 0, m3dgrid::kRows - 1);
  const int64_t lastRow = std::clamp<int64_t>((56041667 - int64_t(y)) / kRowHeight, 0, m3dgrid::kRows - 1);
  // Columns start at 1 while rows start at 0, which makes mesh numbers start at 1, as ReadMesh
  // requires.
  const int64_t firstColumn = std::clamp<int64_t>((int64_t(x) - 72062501) / kColumnWidth + 1, 1, m3dgrid::kColumns);
  const int64_t lastColumn = std::clamp<int64_t>((int64_t(x) - 71937499) / kColumnWidth + 1, 1, m3dgrid::kColumns);
  std::vector<int32_t> meshes;
  for (int64_t row = firstRow; row <= lastRow; ++row)
    for (int64_t column = firstColumn; column <= lastColumn && meshes.size() < kMeshSlots; ++column)
      meshes.push_back(int32_t(column + row * m3dgrid::kColumns));
  return meshes;
}

// Keeps the loaded slots of listed meshes (with their states), resets the
// others to their mesh and reads them.
void RefreshSlots(SafetyBlock* block, const std::vector<int32_t>& meshes) {
  std::array<MeshSlot, kMeshSlots> fresh;
  // Points into the block's current slots, so those must stay untouched until the moves below.
  std::array<MeshSlot*, kMeshSlots> kept{};
  for (size_t i = 0; i < meshes.size(); ++i) {
    auto held = std::find_if(block->slots.begin(), block->slots.end(),
                             [&](const MeshSlot& slot) { return slot.loaded && slot.mesh == meshes[i]; });
    if (held != block->slots.end()) {
      kept[i] = &*held;
      continue;
    }
    fresh[i].mesh = meshes[i];
    fresh[i].loaded = true;
    // A mesh that cannot be read becomes an empty slot still marked loaded, so it is not read
    // again on each step while it stays listed.
    if (!ReadMesh(*block->file, meshes[i], &fresh[i].records)) fresh[i].records.clear();
    // states runs parallel to records: the same index in both means the same point.
    fresh[i].states.assign(fresh[i].records.size(), kIdle);
  }
  // Every read went through: only now do the kept slots move over, so a read
  // that runs out of memory leaves the block's slots as they were.
  for (size_t i = 0; i < meshes.size(); ++i)
    if (kept[i] != nullptr) fresh[i] = std::move(*kept[i]);
  block->slots = std::move(fresh);
}

LinkFilter FilterFor(const SafetyBlock& block, int32_t linkCount, const int32_t* links) {
  LinkFilter filter;
  // Without links the filter stays out of force and every record is checked.
  if (links == nullptr || linkCount <= 0) return filter;
  filter.inForce = true;
  for (int32_t i = 0; i < linkCount; ++i) {
    // links is a flat list of mesh and link pairs, so a linkCount of 3 reads six values. Pairs
    // whose mesh is in no slot are dropped.
    const int32_t mesh = links[2 * i], link = links[2 * i + 1];
    for (size_t slot = 0; slot < kMeshSlots; ++slot) {
      std::vector<uint16_t>& list = filter.links[slot];
      if (block.slots[slot].mesh == mesh && list.size() < kMaxLinksPerMesh) list.push_back(uint16_t(link));
    }
  }
  return filter;
}

// Once the list is full, further hits are dropped in scan order, whatever their distance.
void AddHit(SafetyBlock* block, int32_t distance, uint8_t state, size_t slot, size_t index) {
  if (block->hits.size() >= kMaxSafetyHits) return;
  block->hits.push_back(Hit{distance, state, uint8_t(slot), uint16_t(index)});
}

// Carries what stays the same for all points of one step, plus flags, which gathers kPassedFlag
// across the CheckPoint calls and becomes the start of the search's return value.
struct StepContext {
  SafetyBlock* block;
  const Car& car;
  Ranges ranges;
  int32_t hazardDistance;
  bool withHazards;
  bool filtered;
  int32_t flags = 0;
};

// Links filtered out never reach here: their records are set idle first.
void CheckPoint(StepContext* step, size_t slot, size_t index) {
  SafetyBlock& block = *step->block;
  const SafetyRecord& record = block.slots[slot].records[index];
  // A reference into the slot, so changes last into the next step. CheckPoint moves points between
  // idle, in range and passed; the move to kAnnounced is made by the search once it has compared
  // all hits.
  uint8_t& state = block.slots[slot].states[index];
  const Car& car = step->car;
  const Kind kind = SafetyKind(record.type, step->withHazards);
  const Ranges& r = step->ranges;
  DirectionCheck check;
  if (step->filtered) check.lateralLimit = 0;
  auto distance = [&] { return RhumbDistance(car.x, car.y, record.x, record.y); };
  switch (kind) {
    case Kind::kCamera:
    case Kind::kCrossing: {
      // A point outside the box is given the far distance itself, so the next test treats it as
      // out of range.
      const int32_t metres = InBox(car, record.x, record.y, r.cameraFar) ? distance() : r.cameraFar;
      if (metres >= r.cameraFar) {
        // A passed point matches neither branch below and stays silent, so a car lingering near it
        // hears nothing more. Reaching cameraFar resets it here and lets it be announced on a
        // later approach.
        state = kIdle;
        return;
      }
      const bool camera = kind == Kind::kCamera;
      const int test = DirectionTest(car, record.x, record.y, record.direction, metres, check);
      if (state == kAnnounced) {
        if (test == kBehind) {
          state = kPassed;
          if (camera) step->flags |= kPassedFlag;
          return;
        }
        // Reports the distance expected one step on. At 100 km/h a step is 27 metres: a camera 40
        // metres away is reported at 13, while one at 20 metres would be behind by then, so it
        // counts as passed and gives a last hit at 0.
        int32_t left = metres - car.metresPerStep;
        if (left < 1) {
          state = kPassed;
          if (camera) step->flags |= kPassedFlag;
          left = 0;
        }
        AddHit(&block, left, kAnnounced, slot, index);
      } else if ((state == kIdle || state == kInRange) && metres < r.cameraNear && test == kAhead) {
        if (camera) state = kInRange;
        // A crossing's hit carries 3 instead of kInRange, which keeps it out of the choice of the
        // announced point; it can still become a result.
        AddHit(&block, metres, camera ? kInRange : 3, slot, index);
      }
      return;
    }
    case Kind::kZone: {
      check.speedType = true;
      if (!step->filtered) check.lateralLimit = kZoneLateralLimit;
      if (state == kAnnounced) {
        const int32_t metres = InBox(car, record.x, record.y, r.zoneFar) ? distance() : r.zoneFar;
        // A new zone must test as ahead, but an announced one is dropped only when out of range or
        // opposing, so other direction results do not end it.
        if (metres < r.zoneFar && DirectionTest(car, record.x, record.y, record.direction, metres, check) != kOpposing)
          AddHit(&block, metres, kAnnounced, slot, index);
        else
          state = kIdle;
      } else if (state == kIdle || state == kInRange) {
        // The state is left alone here: idle and in range are handled alike, so a stale in-range
        // state does no harm to the next test.
        if (!InBox(car, record.x, record.y, r.zoneNear)) return;
        const int32_t metres = distance();
        if (metres < r.zoneNear && DirectionTest(car, record.x, record.y, record.direction, metres, check) == kAhead) {
          state = kInRange;
          AddHit(&block, metres, kInRange, slot, index);
        }
      }
      return;
    }
    case Kind::kHazard: {
      // Hazards use one distance for both entry and release, and once announced they are followed
      // without a direction test.
      const int32_t g = step->hazardDistance;
      if (state == kAnnounced) {
        const int32_t metres = InBox(car, record.x, record.y, g) ? distance() : g;
        if (metres < g)
          AddHit(&block, metres, kAnnounced, slot, index);
        else
          state = kIdle;
      } else if ((state == kIdle || state == kInRange) && InBox(car, record.x, record.y, g)) {
        const int32_t metres = distance();
        if (metres < g && DirectionTest(car, record.x, record.y, record.direction, metres, check) == kAhead)
          AddHit(&block, metres, 3, slot, index);
      }
      return;
    }
    case Kind::kNone: return;
  }
}

tagMEKSAFEALERT AlertOf(const SafetyRecord& record, int32_t distance) {
  tagMEKSAFEALERT alert{};
  alert.type = record.type;
  alert.speedLimit = record.speedLimit;
  alert.direction = record.direction;
  alert.x = record.x;
  alert.y = record.y;
  alert.distance = distance;
  return alert;
}

}  // namespace
}  // namespace wrn

int32_t WRN_SearchInDataWithString(uint32_t directionAndSpeed, int32_t x, int32_t y, int32_t linkCount,
                                   const int32_t* links, char* text, tagMEKSAFEALERT* alert, int32_t* count,
                                   tagMEKSAFEALERT** results) {
  using namespace wrn;
  SafetyBlock* block = State().safety.get();
  if (block == nullptr) return 0;
  // The pointer handed out through results leads into this vector, so its contents last only until
  // the next search. Clearing comes before the heading gate so that a gated step leaves nothing
  // from the last one.
  block->results.clear();
  block->hits.clear();
  if (alert != nullptr) *alert = tagMEKSAFEALERT{};
  if (count != nullptr) *count = 0;
  if (results != nullptr) *results = nullptr;
  const Car car = UnpackCar(directionAndSpeed, x, y);
  // Advances the heading counter as well as testing it, so it must run once per step.
  if (!HeadingIsSteady(&block->heading, car.direction)) return 0;
  return COMM_Guarded(kNoMemoryCode, 0, [&]() -> int32_t {
    RefreshSlots(block, MeshesAround(x, y));
    const LinkFilter filter = FilterFor(*block, linkCount, links);
    StepContext step{block, car, RangesFor(car.speed, block->params[kCameraDistanceParam], block->params[kZoneDistanceParam]),
                     block->params[kHazardDistanceParam], block->params[kHazardParam] == kSearchHazards, filter.inForce};
    for (size_t slot = 0; slot < kMeshSlots; ++slot) {
      MeshSlot& mesh = block->slots[slot];
      const std::vector<uint16_t>& listed = filter.links[slot];
      // Records in a slot without listed links keep their states, unlike unlisted records in a
      // slot that has some, which are set idle below.
      if (filter.inForce && listed.empty()) continue;
      for (size_t i = 0; i < mesh.records.size(); ++i) {
        const bool filteredOut =
            filter.inForce && std::find(listed.begin(), listed.end(), mesh.records[i].link) == listed.end();
        if (filteredOut) {
          mesh.states[i] = kIdle;
          continue;
        }
        CheckPoint(&step, slot, i);
      }
    }
    // The nearest in-range hit is announced; per kind the nearest hit is the result.
    const Hit* announced = nullptr;
    const Hit* nearest[3] = {nullptr, nullptr, nullptr};  // zone, camera, crossing or sign
    for (const Hit& hit : block->hits) {
      const SafetyRecord& record = block->slots[hit.slot].records[hit.index];
      // Points announced earlier carry kAnnounced and so cannot be chosen again; this is what
      // keeps an alert from repeating at each step.
      if (hit.state == kInRange && (announced == nullptr || hit.distance < announced->distance)) announced = &hit;
      const Kind kind = SafetyKind(record.type, true);
      const int which = kind == Kind::kZone ? 0 : kind == Kind::kCamera ? 1 : 2;
      // The margin favours the earlier hit when two are almost level: after one at 300 metres, 299
      // does not replace it but 298 does.
      if (nearest[which] == nullptr || hit.distance < nearest[which]->distance - kResultMargin) nearest[which] = &hit;
    }
    int32_t flags = step.flags;
    constexpr int32_t kKindFlags[3] = {kZoneFlag, kCameraFlag, kSignFlag};
    for (int which = 0; which < 3; ++which) {
      const Hit* hit = nearest[which];
      if (hit == nullptr) continue;
      const SafetyRecord& record = block->slots[hit->slot].records[hit->index];
      flags |= kKindFlags[which];
      // A limit of 0 means no limit to compare, and driving exactly at the limit does not count as
      // speeding.
      if (which < 2 && record.speedLimit != 0 && record.speedLimit < car.speed) flags |= kSpeedingFlag;
      // Crossings and signs are never chosen as the announced point, so the one returned as a
      // result is marked here instead. From the next step on it takes the announced branch of
      // CheckPoint.
      if (which == 2) block->slots[hit->slot].states[hit->index] = kAnnounced;
      block->results.push_back(AlertOf(record, hit->distance));
    }
    if (announced != nullptr) {
      const SafetyRecord& record = block->slots[announced->slot].records[announced->index];
      block->slots[announced->slot].states[announced->index] = kAnnounced;
      flags |= kAnnouncedFlag;
      // The text and the alert share this rounded distance, while the results keep the measured
      // one. With rounding 3, 274 becomes 250 and 275 becomes 300.
      const int32_t told = ToldDistance(announced->distance, block->params[kRoundingParam]);
      WRN_BuildAlertText(record.type, record.speedLimit, told,
                         TextCode(record.speedLimit, car.speed, block->params[kSpeedingParam]),
                         block->params[kLanguageParam], text);
      if (alert != nullptr) *alert = AlertOf(record, told);
    }
    if (count != nullptr) *count = int32_t(block->results.size());
    if (results != nullptr) *results = block->results.empty() ? nullptr : block->results.data();
    return flags;
  });
}
