// Link states: the lookup of the route search and guidance, the per-link
// congestion input of mode 1 and the link positions.
#include <algorithm>

#include "comm/guarded.h"
#include "modules/rtic.h"
#include "rtic/bodies.h"
#include "rtic/rtic_state.h"

namespace rtic {
namespace {

// Answers what traffic state a link has and takes in congestion records, with the path chosen by
// the mode. Mode 0 goes from a road through the link table to a location and reads the state of
// one of its directions; mode 2 searches the lookup lists built from TPEG flows. Mode 1 works the
// other way: RTIC_SetTrafficInfo writes states into the link state table, and route lookups get 0.
// FindLinkState turns mesh, level and link into a table index for both the writing of states and
// the reading of positions.
constexpr int32_t kValidEntry = 127;
constexpr int kRunListMode = 1;

// Congestion 1, 2 and 3 become states 1, 3 and 4. Other values put the link back to kStateLoaded.
int8_t StateOfCongestion(int32_t index) {
  switch (index) {
    case 1: return 1;
    case 2: return 3;
    case 3: return 4;
    default: return kStateLoaded;
  }
}

void SetLinkState(RticState& state, int32_t mesh, int level, int32_t link, int32_t congestion) {
  const int entry = FindLinkState(state, mesh, level, link);
  // Links the city's table does not hold are passed over without an error.
  if (entry >= 0) state.linkStates.links[size_t(entry)].state = StateOfCongestion(congestion);
}

// Spreads one record over consecutive links that start at firstLink. In the run list mode list
// entry i belongs to link firstLink + i; in the other modes the record's own congestion covers
// linkCount links when there is no list.
void ApplyRecord(RticState& state, const tagMEKRTICINFO& record, int readingMode) {
  // Link numbers start at 1, and FindLinkState refuses 0.
  if (record.firstLink == 0) return;
  const tagMEKRTICLINKSTATE* list = record.list;
  if (readingMode == kRunListMode) {
    if (record.listCount == 0 || list == nullptr) return;
    // A single entry stands for the whole run here, and its marker is not looked at: firstLink 100
    // with linkCount 3 sets links 100, 101 and 102 to the same state.
    if (record.listCount == 1 && record.linkCount > 1) {
      for (uint32_t i = 0; i < record.linkCount; ++i)
        SetLinkState(state, record.mesh, record.level, int32_t(record.firstLink + i), list[0].congestion);
      return;
    }
    for (uint32_t i = 0; i < record.listCount; ++i)
      if (list[i].marker == kValidEntry)
        SetLinkState(state, record.mesh, record.level, int32_t(record.firstLink + i), list[i].congestion);
    return;
  }
  if (record.listCount == 0) {
    for (uint32_t i = 0; i < record.linkCount; ++i)
      SetLinkState(state, record.mesh, record.level, int32_t(record.firstLink + i), record.congestion);
  } else if (record.listCount == 1 && list != nullptr && list[0].marker == kValidEntry) {
    SetLinkState(state, record.mesh, record.level, record.firstLink, list[0].congestion);
  }
}

// Mode 0, level 0: the state of the location direction that covers the road.
int LocationLinkState(RticState& state, int32_t mesh, int32_t road, int32_t* out) {
  const int meshIndex = FindMesh(state, MeshTable::kLevel0, state.linkTable.meshes, mesh);
  if (meshIndex < 0) return 0;
  const LinkTableEntry* entry = state.linkTable.Entry(size_t(meshIndex), road);
  // Entries can name a location index outside the table; such a road counts as not covered.
  if (entry == nullptr || entry->location >= state.locations.size()) return 0;
  const Location& location = state.locations[entry->location];
  // The entry's flag picks the direction of the location. A value still at kStateLoaded is
  // reported as kStateNone, though the call returns 1 because the road was found.
  const int8_t value = entry->positive == 1 ? location.positiveState : location.negativeState;
  *out = value == kStateLoaded ? kStateNone : value;
  return 1;
}

// Mode 0, levels 1 and 2: the worst state in 1-5 of the level-0 roads the
// link covers, 7 when none has one.
int LevelLinkState(RticState& state, MeshTable table, int32_t mesh, int32_t link, int32_t* out) {
  const LevelLinks& links = table == MeshTable::kLevel1 ? state.level1Links : state.level2Links;
  const int meshIndex = FindMesh(state, table, links.meshes, mesh);
  if (meshIndex < 0) return 0;
  // Null for a link number beyond the mesh's list; the answer is then kStateNone with result 1, as
  // for a link without covered roads.
  const std::vector<uint32_t>* entries = links.Entries(size_t(meshIndex), link);
  int8_t worst = kStateNone;
  if (entries != nullptr) {
    for (uint32_t e : *entries) {
      if (e >= state.linkTable.entries.size()) continue;
      const LinkTableEntry& entry = state.linkTable.entries[e];
      if (entry.location >= state.locations.size()) continue;
      const Location& location = state.locations[entry.location];
      const int8_t value = entry.positive == 1 ? location.positiveState : location.negativeState;
      // kStateNone is 7, above the real states, so the first usable value needs its own test; by
      // comparison alone it would never replace 7. Road states 1, 4 and 7 give 4.
      if (value >= 1 && value <= kWorstState && (worst == kStateNone || value > worst)) worst = value;
    }
  }
  *out = worst;
  return 1;
}

// Mode 2: the state of the level's lookup table, 1 (free flow) for a link it
// does not hold.
int TpegLinkState(const TpegStore& store, int level, int32_t mesh, int32_t road, int32_t* out) {
  *out = 1;
  if (level < 0 || level >= kLinkMapLevels) return 0;
  // The first match answers, so when several flows cover a road the item stored earliest decides.
  for (const LookupEntry& e : store.lookup[size_t(level)]) {
    if (e.mesh == mesh && e.road == road) {
      *out = e.state;
      return 1;
    }
  }
  return 0;
}

}  // namespace

// Gives the index into the table's whole link list, or -1. That index also serves as the record
// number when RTIC_GetLinkPosition reads the position file, so the order of the list must match
// that file.
int FindLinkState(RticState& state, int32_t mesh, int level, int32_t link) {
  if (level < 0 || level >= kRoadLevels || link <= 0) return -1;
  const int meshIndex = FindMesh(state, MeshTable::kLinkStates, state.linkStates.meshes, mesh);
  if (meshIndex < 0) return -1;
  // Each mesh owns kRoadLevels neighbouring runs, one per level.
  const LinkRun& run = state.linkStates.runs[size_t(meshIndex) * kRoadLevels + size_t(level)];
  auto first = state.linkStates.links.begin() + run.first, last = first + run.count;
  // The binary search needs link numbers in ascending order within the run.
  auto it = std::lower_bound(first, last, link, [](const LinkState& l, int32_t n) { return l.link < n; });
  return it != last && it->link == link ? int(it - state.linkStates.links.begin()) : -1;
}

}  // namespace rtic

using rtic::RticState;

int RTIC_GetLinkTrafficState(int level, int32_t meshNo, int32_t linkNo, int32_t* state) {
  // Stands in for a null state pointer so that the lookups below can write their result without a
  // check.
  int32_t ignored;
  int32_t* out = state != nullptr ? state : &ignored;
  *out = kMekTrafficStateNone;
  RticState* s = rtic::State();
  if (s == nullptr) return 0;
  if (s->mode == rtic::kLocationMode) {
    if (!s->linkTable.loaded()) return 0;
    if (level == 0) return rtic::LocationLinkState(*s, meshNo, linkNo, out);
    // Every level other than 0 and 1 is answered from the level-2 lists.
    return rtic::LevelLinkState(*s, level == 1 ? rtic::MeshTable::kLevel1 : rtic::MeshTable::kLevel2, meshNo, linkNo, out);
  }
  // TPEG states are given out while the display flag is on; with it off the result is 0 and the
  // state stays none.
  if (s->mode == rtic::kTpegMode && s->tpeg && s->displayOn()) return rtic::TpegLinkState(*s->tpeg, level, meshNo, linkNo, out);
  return 0;  // mode 1 answers no route lookup
}

// Returns 1 once the input is accepted, whether or not a record matched a link.
int RTIC_SetTrafficInfo(const tagMEKRTICINFO* first, int32_t count, int32_t readingMode) {
  RticState* state = rtic::State();
  if (state == nullptr || !state->linkStates.loaded() || first == nullptr || count < 1) return 0;
  const tagMEKRTICINFO* record = first;
  // The records form a chain through next; the walk ends at count or at the end of the chain,
  // whichever comes first.
  for (int32_t i = 0; i < count && record != nullptr; ++i, record = record->next)
    rtic::ApplyRecord(*state, *record, readingMode);
  return 1;
}

// Fills x and y of the entries whose link is found and leaves the others as the caller set them.
// The result is 1 as soon as the file opens, so it does not tell how many positions were read.
int RTIC_GetLinkPosition(tagMEKRTICLINKPOS* entries, int32_t count) {
  RticState* state = rtic::State();
  if (state == nullptr || !state->linkStates.loaded() || entries == nullptr || count <= 0 ||
      state->selectedCity < 0)
    return 0;
  return COMM_Guarded(mekerr::kMapMemory, 0, [&] {
    auto file = comm::DataFile::Open(rtic::CityFile(*state, state->cities[size_t(state->selectedCity)], "tmclocex.dat"));
    if (!file) return 0;
    for (int32_t i = 0; i < count; ++i) {
      tagMEKRTICLINKPOS& entry = entries[i];
      const int index = rtic::FindLinkState(*state, entry.mesh, entry.level, entry.link);
      if (index >= 0) rtic::ReadLinkPosition(*file, size_t(index), &entry.x, &entry.y);
    }
    return 1;
  });
}
