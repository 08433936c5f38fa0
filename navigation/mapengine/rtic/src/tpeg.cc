// Mode 2 input: TPEG flows become flow items whose links carry states, TPEG
// events become records of the event list placed on the road.
#include <algorithm>
#include <cstring>
#include <new>

#include "comm/last_error.h"
#include "modules/map.h"
#include "rtic/rtic_state.h"

namespace rtic {
namespace {

// Turns a set of TPEG flows and events into flow items, event records and a flat lookup list per
// level, from which link states are answered. SetTpegData drives it: a complete set first empties
// the store, flow removals follow, then each location table is loaded and its flows and located
// events are stored. Event removals and events given by coordinates come after the tables. The
// lookup lists are built last because they are derived from the finished items.
constexpr int32_t kTpegRemove = 1;
constexpr int32_t kCompleteSet = 0;
constexpr uint32_t kReachMetres = 50;  // a link this near the target distance holds it
// Segment distances count in tens of metres, link lengths in metres.
constexpr int32_t kSegmentUnitMetres = 10;
constexpr int32_t kMaxBindClass = 17;
constexpr int16_t kValueDivisor = 10;
// Indexed by the event's headingIndex; the value is passed as the form of the point to bind.
constexpr int16_t kHeadingCodes[] = {0, 10, 12, 11, 13, 15, 17, 14, 16, 18, 19, 20, 22};
// Sizes charged against kEventScratchBytes for each link an event walks over: a link with 3 points
// costs 36 + 3 x 8 = 60.
constexpr size_t kStoredLinkBytes = 36, kPointBytes = 8;

// The link maps of one location table folder, levels 0-2.
using LinkMaps = std::array<std::vector<uint8_t>, kLinkMapLevels>;

// Unlike ReadWhole of the city loader, this sets no last error; a missing file just skips the
// table.
bool ReadFolderFile(const std::string& path, std::vector<uint8_t>* data) {
  auto file = comm::DataFile::Open(path);
  return file && file->ReadAll(comm::DataFile::kMaxRead, data);
}

std::string TableFolder(const RticState& state, uint16_t table) {
  return state.modeFolder + std::to_string(table) + state.separator;
}

// The slot of location table t, loaded when needed (the oldest of four goes
// first); -1 when its file is missing or does not read.
int LoadTable(RticState& state, uint16_t t) {
  TpegStore& store = *state.tpeg;
  for (size_t i = 0; i < store.tables.size(); ++i)
    if (store.tables[i].number == t) return int(i);
  // Parsed on the side first, so a table that does not read pushes none of the cached ones out.
  TpegTable table;
  table.number = t;
  if (!ReadFolderFile(TableFolder(state, t) + "tmcloc.dat", &table.file) ||
      !ParseLocationTable(table.file, &table.locations))
    return -1;
  // Erasing the front shifts the other slots, so slot numbers and references obtained before this
  // call are no longer valid.
  if (store.tables.size() == kMaxTpegTables) store.tables.erase(store.tables.begin());
  store.tables.push_back(std::move(table));
  return int(store.tables.size() - 1);
}

const tagMEKTPEGLOCREF* FlowReference(const tagMEKTPEGFLOW& flow) {
  return flow.locRef != nullptr ? *flow.locRef : nullptr;
}

// The next location of a walk in direction d; kNoNeighbour ends it.
uint16_t NextLocation(const Location& location, uint8_t direction) {
  // Directions other than 0 and 1 have no neighbour, so such a walk ends after its first location.
  if (direction == 1) return location.positive;
  if (direction == 0) return location.negative;
  return kNoNeighbour;
}

// The first state is taken as it comes, and later ones replace it when they are worse and at most
// kWorstState: 2, then 4, then 3 leaves 4. The test for kStateNone is needed because its value 7
// is above the real states.
void TakeState(FlowLink& link, int32_t state) {
  if (link.state == kStateNone || (state > link.state && state <= kWorstState)) link.state = state;
}

// Takes over the link and computes the bounding box of its points, which are stored as x, y pairs.
// A link without points keeps the default box.
FlowLink MakeFlowLink(TpegLink&& from) {
  FlowLink link;
  link.link = std::move(from);
  const std::vector<int32_t>& p = link.link.points;
  if (p.size() >= 2) {  // a link read with a point count has all its points
    link.minX = link.maxX = p[0];
    link.minY = link.maxY = p[1];
    for (size_t i = 2; i + 1 < p.size(); i += 2) {
      link.minX = std::min(link.minX, p[i]);
      link.maxX = std::max(link.maxX, p[i]);
      link.minY = std::min(link.minY, p[i + 1]);
      link.maxY = std::max(link.maxY, p[i + 1]);
    }
  }
  return link;
}

// Where a flow's segments stand on one level while its locations are walked.
struct SegmentWalk {
  // Index of the current segment, counted down; -1 means that none are left.
  int32_t position = -1;
  // Metres covered so far, carried from one location to the next.
  uint32_t accumulated = 0;
};

// The level's links from the last to the first against the segments from
// the walk's position down.
void ApplySegments(std::vector<FlowLink>& links, const tagMEKTPEGSEGMENT* segments, SegmentWalk& walk) {
  // Segment distances are cumulative along the walk. Take links of 120 m and segments ending at
  // 200 m and 300 m: the first link reaches 120 and takes the first segment's state. The second
  // reaches 240, takes the first state, steps to the next segment and is tried again, so it ends
  // with the worse of both.
  size_t i = links.size();
  while (i > 0 && walk.position >= 0) {
    FlowLink& link = links[i - 1];
    const tagMEKTPEGSEGMENT& segment = segments[walk.position];
    const uint64_t s = uint64_t(walk.accumulated) + link.link.length;
    const int64_t u = int64_t(segment.distance) * kSegmentUnitMetres;
    TakeState(link, segment.state);
    if (int64_t(s) <= u) {
      // Capped so that a very long walk does not wrap round to a small distance.
      walk.accumulated = uint32_t(std::min<uint64_t>(s, UINT32_MAX));
      // A link that ends exactly with its segment uses up both.
      if (int64_t(s) == u) --walk.position;
      --i;
    } else {
      --walk.position;
    }
  }
}

// A flow is stored as one item per location, so all items with its id have to go.
void RemoveFlow(TpegStore& store, int32_t id) {
  store.items.erase(std::remove_if(store.items.begin(), store.items.end(),
                                   [id](const FlowItem& item) { return item.flowId == id; }),
                    store.items.end());
}

// False when the flow store filled: later flows and tables are not stored.
bool StoreFlows(RticState& state, const tagMEKTPEGDATA& data, const TpegTable& table, const LinkMaps& maps) {
  TpegStore& store = *state.tpeg;
  for (int32_t f = 0; f < data.flowCount; ++f) {
    const tagMEKTPEGFLOW& flow = data.flows[f];
    if (flow.action == kTpegRemove) continue;  // removed before the tables
    const tagMEKTPEGLOCREF* ref = FlowReference(flow);
    // Flows of other tables wait for their own table's turn.
    if (ref == nullptr || ref->table != table.number) continue;
    int index = FindLocation(table.locations, ref->locationCode);
    if (index < 0) continue;
    // Without a segment array the count becomes 0 and the walks start at -1, so ApplySegments
    // never reads the null pointer.
    const int32_t segmentCount = flow.segments != nullptr ? flow.segmentCount : 0;
    // Set up outside the location loop, since a segment may run on over the links of the next
    // location.
    std::array<SegmentWalk, kLinkMapLevels> walks;
    for (SegmentWalk& w : walks) w.position = segmentCount - 1;
    // A negative extent counts as 0, and the cap at the table size ends the walk if the neighbours
    // form a ring.
    const size_t extent = std::min<size_t>(size_t(std::max<int16_t>(ref->extent, 0)), table.locations.size());
    for (size_t k = 0; k < extent; ++k) {
      if (store.items.size() >= kMaxFlowItems) return false;
      FlowItem item;
      item.code = table.locations[size_t(index)].code;
      item.flowId = flow.flowId;
      for (int level = 0; level < kLinkMapLevels; ++level) {
        std::vector<TpegLink> read;
        // The link maps are indexed by the location's position in the table, not by its code.
        ReadTpegLinks(maps[size_t(level)], size_t(index), ref->direction, &read);
        std::vector<FlowLink>& links = item.links[size_t(level)];
        for (TpegLink& link : read) links.push_back(MakeFlowLink(std::move(link)));
        ApplySegments(links, flow.segments, walks[size_t(level)]);
      }
      store.items.push_back(std::move(item));
      const uint16_t next = NextLocation(table.locations[size_t(index)], ref->direction);
      if (next == kNoNeighbour) break;
      index = next;
    }
  }
  return true;
}

// Copies all 64 bytes, so the source must be a full array of that size, and then forces a
// terminator.
void CopyName(char (&to)[64], const char* from) {
  std::memcpy(to, from, sizeof to);
  to[sizeof to - 1] = '\0';
}

// A location-referenced event walked over the level-0 links of its
// locations: the record starts at the link that reaches A - B and ends at the
// one that reaches A. False when the scratch area ran out.
bool StoreLocatedEvent(RticState& state, const tagMEKTPEGEVENT& event, const tagMEKTPEGLOCREF& ref,
                       const TpegTable& table, const std::vector<uint8_t>& level0) {
  // Drops every record with this id first, so a repeated event replaces its old record instead of
  // adding a second.
  while (RemoveEvent(state, event.eventId)) {
  }
  int index = FindLocation(table.locations, ref.locationCode);
  if (index < 0) return true;
  const uint32_t a = ref.distances->a, b = ref.distances->b;
  // Distance at which the record starts; it is switched to A once the start is found. With A =
  // 500, B = 200 and links of 100 m, the record starts at the third link (300 + 50 reaches 300)
  // and ends at the fifth (500 + 50 reaches 500).
  uint32_t target = a - b;
  uint64_t walked = 0;
  size_t scratch = 0;
  tagMEKTMCEVENT* record = nullptr;
  const size_t extent = std::min<size_t>(size_t(std::max<int16_t>(ref.extent, 0)), table.locations.size());
  std::vector<TpegLink> links;
  for (size_t k = 0; k < extent; ++k) {
    ReadTpegLinks(level0, size_t(index), ref.direction, &links);
    char roadName[64], locationName[64];
    ReadLocationNames(table.file, table.locations.size(), size_t(index), roadName, locationName);
    for (size_t i = links.size(); i > 0; --i) {
      const TpegLink& link = links[i - 1];
      scratch += kStoredLinkBytes + kPointBytes * link.pointCount;
      // The size is counted before the link is looked at, so links passed on the way to the start
      // use up the area too.
      if (scratch > kEventScratchBytes) return false;
      walked += link.length;
      if (walked + kReachMetres < target) continue;
      if (record == nullptr) {
        // A link without points gives no position, so the start moves on to the next link that has
        // some.
        if (link.pointCount == 0 || link.points.size() < 2) continue;
        record = AppendEvent(state);
        // The event list is full: the event is dropped, but the result stays true because the
        // scratch area did not run out.
        if (record == nullptr) return true;
        record->kind = event.description != nullptr && event.description->kind != nullptr ? *event.description->kind : 0;
        record->eventId = event.eventId;
        record->x = link.points[0];
        record->y = link.points[1];
        record->mesh = link.mesh;
        record->road = link.road;
        if (event.description != nullptr) {
          record->firstValue = event.description->firstValue;
          record->secondValue = event.description->secondValue;
        }
        record->distanceB = b;
        CopyName(record->roadName, roadName);
        CopyName(record->firstName, locationName);
        target = a;
        if (walked + kReachMetres < target) continue;
        return true;  // the same link reaches A: no last name
      }
      // The last name is filled when the event ends at a location with a different name. If the
      // walk ends before A is reached, the record stays without one.
      if (std::strncmp(locationName, record->firstName, sizeof record->firstName) != 0)
        CopyName(record->lastName, locationName);
      return true;
    }
    const uint16_t next = NextLocation(table.locations[size_t(index)], ref.direction);
    if (next == kNoNeighbour) break;
    index = next;
  }
  return true;
}

void StoreCoordinateEvent(RticState& state, const tagMEKTPEGEVENT& event, const tagMEKTPEGCOORDREF& ref) {
  // An index outside the heading table drops the event before anything is bound or stored.
  if (ref.headingIndex < 0 || size_t(ref.headingIndex) >= std::size(kHeadingCodes)) return;
  tagMEKBINDPOINT point{};
  point.x = ref.x;
  point.y = ref.y;
  point.form = kHeadingCodes[ref.headingIndex];
  point.roadClass = int16_t(std::clamp(ref.roadClass, 0, kMaxBindClass));
  point.endFlag = int16_t(ref.value / kValueDivisor);
  tagMEKBINDROAD bound{};
  // An event that binds to no road, or to one without a mesh number, is not stored.
  if (MAP_BindRoadsForPoints(&bound, &point, 1) < 1 || bound.meshNo <= 0) return;
  tagMEKTMCEVENT* record = AppendEvent(state);
  if (record == nullptr) return;
  record->kind = event.description != nullptr && event.description->kind != nullptr ? *event.description->kind : 0;
  record->eventId = event.eventId;
  // The record keeps the event's own coordinates; binding supplies the mesh and the road.
  record->x = ref.x;
  record->y = ref.y;
  record->mesh = bound.meshNo;
  record->road = bound.roadId;
}

// StoreLocatedEvent reads the distances without a check of its own, so this test must come before
// it.
bool LocationReferenced(const tagMEKTPEGEVENT& event) {
  return event.location != nullptr && event.location->locRef != nullptr && event.location->locRef->distances != nullptr;
}

// The location-referenced events of table t.
void StoreLocatedEvents(RticState& state, const tagMEKTPEGDATA& data, const TpegTable& table, const LinkMaps& maps) {
  for (int32_t e = 0; e < data.eventCount && state.eventCount < kMaxEvents; ++e) {
    const tagMEKTPEGEVENT& event = data.events[e];
    if (event.action == kTpegRemove || !LocationReferenced(event) || event.location->locRef->table != table.number)
      continue;
    // Exhausted scratch space ends the located events of this table; the next table starts again.
    if (!StoreLocatedEvent(state, event, *event.location->locRef, table, maps[0])) return;
  }
}

// Removals and coordinate-referenced events, once per data set.
void StoreOtherEvents(RticState& state, const tagMEKTPEGDATA& data) {
  for (int32_t e = 0; e < data.eventCount; ++e) {
    const tagMEKTPEGEVENT& event = data.events[e];
    // This runs after the tables, so a removal also reaches a record stored earlier in the same
    // call.
    if (event.action == kTpegRemove) {
      RemoveEvent(state, event.eventId);
    } else if (!LocationReferenced(event) && event.location != nullptr && event.location->coords != nullptr &&
               event.location->coords->present != 0 && event.location->coords->ref != nullptr) {
      if (state.eventCount >= kMaxEvents) return;
      StoreCoordinateEvent(state, event, *event.location->coords->ref);
    }
  }
}

void BuildLookup(TpegStore& store) {
  for (int level = 0; level < kLinkMapLevels; ++level) {
    std::vector<LookupEntry>& lookup = store.lookup[size_t(level)];
    lookup.clear();
    for (const FlowItem& item : store.items) {
      for (const FlowLink& link : item.links[size_t(level)]) {
        // The limit counts per level. The break leaves the inner loop alone, and the remaining
        // items then stop at their first link.
        if (lookup.size() >= kMaxLookupEntries) break;
        // State 1 is left out because TpegLinkState already answers 1 for a link it does not find.
        if (link.state >= 2 && link.state <= kWorstState)
          lookup.push_back({link.link.mesh, link.link.road, int16_t(link.state)});
      }
    }
  }
}

// The distinct location tables of the flows, then of the location-referenced
// events (a set of events alone is stored too), at most 32.
std::vector<uint16_t> TableNumbers(const tagMEKTPEGDATA& data) {
  std::vector<uint16_t> numbers;
  auto add = [&numbers](const tagMEKTPEGLOCREF* ref) {
    // Keeps the order of first appearance, which is also the order in which tables are processed,
    // so flow tables have priority when space runs short.
    if (ref != nullptr && numbers.size() < kMaxTableNumbers &&
        std::find(numbers.begin(), numbers.end(), ref->table) == numbers.end())
      numbers.push_back(ref->table);
  };
  for (int32_t f = 0; f < data.flowCount; ++f) add(FlowReference(data.flows[f]));
  for (int32_t e = 0; e < data.eventCount; ++e)
    if (LocationReferenced(data.events[e])) add(data.events[e].location->locRef);
  return numbers;
}

}  // namespace

int SetTpegData(RticState& state, const tagMEKTPEGDATA& in) {
  // A copy so that the counts can be corrected without touching the caller's structure; the arrays
  // themselves are still the caller's. A null array or a negative count becomes an empty list.
  tagMEKTPEGDATA data = in;
  if (data.flows == nullptr || data.flowCount < 0) data.flowCount = 0;
  if (data.events == nullptr || data.eventCount < 0) data.eventCount = 0;
  try {
    if (!state.tpeg) state.tpeg = std::make_unique<TpegStore>();
    TpegStore& store = *state.tpeg;
    // Other kinds of update add to what is stored. The cached location tables survive a complete
    // set too.
    if (data.updateKind == kCompleteSet) {
      store.items.clear();
      state.eventCount = 0;
      state.events.fill(tagMEKTMCEVENT{});
    }
    // Removing first frees room under kMaxFlowItems and spares a flow that the same set removes
    // and sends again.
    for (int32_t f = 0; f < data.flowCount; ++f)
      if (data.flows[f].action == kTpegRemove) RemoveFlow(store, data.flows[f].flowId);
    for (uint16_t t : TableNumbers(data)) {
      LinkMaps maps;
      bool present = true;
      // The maps are read before the location table, so a table without maps does not push a
      // cached one out.
      for (int level = 0; level < kLinkMapLevels && present; ++level)
        present = ReadFolderFile(TableFolder(state, t) + "tmcmap" + std::to_string(level) + ".dat", &maps[size_t(level)]);
      if (!present) continue;  // one table's missing maps do not drop the other tables of the set
      const int slot = LoadTable(state, t);
      if (slot < 0) continue;
      // This reference holds until the next LoadTable call, which may erase or move the tables.
      const TpegTable& table = store.tables[size_t(slot)];
      const bool flowsStored = StoreFlows(state, data, table, maps);
      StoreLocatedEvents(state, data, table, maps);
      // The break comes after the events, so the table on which the flow store filled up still
      // gets its located events.
      if (!flowsStored) break;
    }
    StoreOtherEvents(state, data);
    BuildLookup(store);
  } catch (const std::bad_alloc&) {
    COMM_SetLastError(mekerr::kMapMemory);
    // Whatever was stored before memory ran out is kept, and the lists are rebuilt to match it.
    // The store itself may be what failed to allocate, hence the check.
    if (state.tpeg) BuildLookup(*state.tpeg);
  }
  return 1;
}

}  // namespace rtic
