// The index lists of the GL ES frame: see guidemid/midgl_lists.h.
#include "guidemid/midgl_lists.h"

#include <cstring>

namespace {

// Sorts records of roads, traffic and routes into lists of their indexes, so that each list can be
// drawn on its own without copying records. The work takes two passes with the same sorting code:
// the first only counts, then Carve gives every list its room in one shared index memory and the
// second pass fills it. Both passes must therefore see the same records and options. Areas need
// only one pass, because their runs follow the record order and grow one after the other.
constexpr uint8_t kElevatedFlag = 0x01;
constexpr uint8_t kFlag2 = 0x02;
constexpr uint8_t kFlag4 = 0x04;
// Below this scale level the elevated flag is ignored and the road is listed as an ordinary one.
constexpr int32_t kElevatedFromLevel = 7;
constexpr int32_t kLastSimpleClass = 14;

// The remaining flag is tested first and picks the P or the R lists. The twin flag then picks the
// second list of the pair, and the variant flag matters only on a remaining segment without the
// twin flag.
constexpr uint8_t kRouteTwinFlag = 0x10;
constexpr uint8_t kRouteRemainingFlag = 0x20;
constexpr uint8_t kRouteVariantFlag = 0x40;

// Carves the room of every list in order; a list the memory cannot hold in
// full gets what is left.
void Carve(MidGlIndexList* lists, int32_t listCount, MidGlIndexMemory* memory) {
  // With 10 indexes left and lists that counted 8, 5 and 3, the first gets 8, the second is cut to
  // 2 and the third gets none and a null pointer.
  for (int32_t i = 0; i < listCount; ++i) {
    MidGlIndexList& list = lists[i];
    const int32_t room = memory->capacity - memory->used;
    if (list.count > room) list.count = room;
    list.indexes = list.count > 0 ? memory->indexes + memory->used : nullptr;
    // The count now means the room of the list, and filled tells how much of it Put has used.
    list.filled = 0;
    memory->used += list.count;
  }
}

// Entries beyond the room are dropped, so a list that was cut short keeps its earliest records. A
// list without room has count 0, and its null pointer is never written through.
void Put(MidGlIndexList* list, int32_t index) {
  if (list->filled < list->count) list->indexes[list->filled++] = index;
}
// Takes the unused index to match Put, so the sorting functions accept either one as their emit.
void Count(MidGlIndexList* list, int32_t) { ++list->count; }

template <typename Lists>
void Clear(Lists* lists) {
  // All bytes zero means no count, nothing filled and no index pointer; this holds only while the
  // list structures stay plain data.
  std::memset(lists, 0, sizeof(*lists));
}

// --- Road classes ---

template <typename Emit>
void SortRoad(int32_t index, int32_t roadClass, uint8_t flags, MidGlRoadClassTable* table,
              const MidGlRoadOptions& options, Emit emit) {
  // This check also protects MidGL_RoadList, which computes the row from the class without testing
  // it.
  if (roadClass < kMidGlFirstRoadClass || roadClass > kMidGlLastRoadClass) return;
  if (options.allClasses == 0) {
    // In the simple mode the flags play no part, and classes above 14 are left out altogether.
    if (roadClass <= kLastSimpleClass) emit(MidGL_RoadList(table, roadClass, kMidGlOrdinary), index);
    return;
  }
  const bool flag2 = options.flag2Switch == 1 && (flags & kFlag2) != 0;
  // An elevated road goes to the elevated list instead of the ordinary one, and its flag 4 is not
  // looked at.
  if (options.scaleLevel >= kElevatedFromLevel && (flags & kElevatedFlag) != 0) {
    emit(MidGL_RoadList(table, roadClass, kMidGlElevated), index);
    if (flag2) emit(MidGL_RoadList(table, roadClass, kMidGlFlag2), index);
    return;
  }
  emit(MidGL_RoadList(table, roadClass, kMidGlOrdinary), index);
  // Flag 4 wins over flag 2, so a road enters at most two lists. Flags 0x06 with both switches at
  // 1 give ordinary and flag-4; with the flag-4 switch off they give ordinary and flag-2.
  if (options.flag4Switch == 1 && (flags & kFlag4) != 0) {
    emit(MidGL_RoadList(table, roadClass, kMidGlFlag4), index);
  } else if (flag2) {
    emit(MidGL_RoadList(table, roadClass, kMidGlFlag2), index);
  }
}

template <typename Emit>
void SortRoads(const tagMEKLINEOBJECT* lines, int32_t count, bool world, MidGlRoadClassTable* table,
               const MidGlRoadOptions& options, Emit emit) {
  if (lines == nullptr) return;
  for (int32_t i = 0; i < count; ++i) {
    // World lines carry their flag bits in the value field, the flat lines in the flags field.
    SortRoad(i, lines[i].roadClass, world ? lines[i].value : lines[i].flags, table, options, emit);
  }
}

// The table is cleared even when options or lines are null, so the result is then a valid table of
// zero counts.
void CountRoads(const tagMEKLINEOBJECT* lines, int32_t count, bool world, MidGlRoadClassTable* table,
                const MidGlRoadOptions* options) {
  if (table == nullptr) return;
  Clear(table);
  if (options != nullptr) SortRoads(lines, count, world, table, *options, Count);
}

// Needs the counts that CountRoads left in the table for the same lines, world choice and options.
// Different arguments would make the room and the entries disagree.
void ListRoads(const tagMEKLINEOBJECT* lines, int32_t count, bool world, MidGlRoadClassTable* table,
               const MidGlRoadOptions* options, MidGlIndexMemory* memory) {
  if (table == nullptr || options == nullptr || memory == nullptr) return;
  // The table is carved as one flat array, class by class from the lowest, so when memory runs
  // short the higher classes lose their room first.
  Carve(&table->lists[0][0], kMidGlRoadClasses * kMidGlRoadListKinds, memory);
  SortRoads(lines, count, world, table, *options, Put);
}

// --- Traffic states ---

int32_t StateList(int32_t state) {
  // States 2 and 3 share a list. A state outside 1 to 5 gets -1, and SortStates leaves its record
  // out.
  switch (state) {
    case 1: return 0;
    case 2:
    case 3: return 1;
    case 4: return 2;
    case 5: return 3;
    default: return -1;
  }
}

// stateOf(i) gives the state of record i.
template <typename StateOf, typename Emit>
void SortStates(int32_t count, StateOf stateOf, MidGlStateLists* lists, Emit emit) {
  for (int32_t i = 0; i < count; ++i) {
    const int32_t list = StateList(stateOf(i));
    if (list >= 0) emit(&lists->lists[list], i);
  }
}

// The null check of the records comes in as a flag, because stateOf hides the pointer and must not
// be called when there are none.
template <typename StateOf>
void CountStates(bool haveRecords, int32_t count, StateOf stateOf, MidGlStateLists* lists) {
  if (lists == nullptr) return;
  Clear(lists);
  if (haveRecords) SortStates(count, stateOf, lists, Count);
}

template <typename StateOf>
void ListStates(bool haveRecords, int32_t count, StateOf stateOf, MidGlStateLists* lists, MidGlIndexMemory* memory) {
  if (lists == nullptr || memory == nullptr) return;
  Carve(lists->lists, kMidGlStateLists, memory);
  if (haveRecords) SortStates(count, stateOf, lists, Put);
}

// Only the pointer is captured, so building this on null does no harm as long as the result is not
// called.
auto InfoStates(const tagMEKTRAFFICLINE* lines) {
  return [lines](int32_t i) { return int32_t{lines[i].state}; };
}
// The path's records keep the state in their second word.
auto PathStates(const tagMEKPATHLINE* links) {
  return [links](int32_t i) { return links[i].trafficState; };
}

// --- Route segments ---

template <typename Emit>
void SortSegment(int32_t index, uint8_t flags, MidGlRouteLists* lists, const MidGlRouteOptions& options, Emit emit) {
  MidGlIndexList* l = lists->lists;
  if ((flags & kRouteRemainingFlag) == 0) {
    // A nonzero setting 33 drops the segments without the remaining flag from all lists.
    if (options.setting33 == 0) emit(&l[(flags & kRouteTwinFlag) != 0 ? kMidGlRouteP1 : kMidGlRouteP0], index);
    return;
  }
  // The twin flag decides before the variant flag: 0x70 goes to R1 whatever the settings are.
  if ((flags & kRouteTwinFlag) != 0) {
    emit(&l[kMidGlRouteR1], index);
  } else if ((flags & kRouteVariantFlag) == 0) {
    emit(&l[kMidGlRouteR0], index);
  } else if (options.productVariant != 0) {
    // The product variant has two lists of its own for these segments; otherwise they join R0 or
    // R1. Flags 0x60 with setting 37 at 1 go to variant 1 in the product variant and to R1
    // elsewhere.
    emit(&l[options.setting37 == 1 ? kMidGlRouteVariant1 : kMidGlRouteVariant0], index);
  } else {
    emit(&l[options.setting37 == 1 ? kMidGlRouteR1 : kMidGlRouteR0], index);
  }
}

// Works for the flat and the 3D path lines alike, since the flags field is all it reads from a
// segment.
template <typename Segment, typename Emit>
void SortSegments(const Segment* segments, int32_t count, MidGlRouteLists* lists, const MidGlRouteOptions& options,
                  Emit emit) {
  for (int32_t i = 0; i < count; ++i) SortSegment(i, segments[i].flags, lists, options, emit);
}

template <typename Segment>
void CountSegments(const Segment* segments, int32_t count, MidGlRouteLists* lists, const MidGlRouteOptions* options) {
  if (lists == nullptr) return;
  Clear(lists);
  if (segments != nullptr && options != nullptr) SortSegments(segments, count, lists, *options, Count);
}

template <typename Segment>
int32_t ListSegments(const Segment* segments, int32_t count, MidGlRouteLists* lists, const MidGlRouteOptions* options,
                     MidGlIndexMemory* memory) {
  // On 0 the lists are left as they were. A result of 1 says that the listing ran, not that every
  // segment found room.
  if (segments == nullptr || count <= 0 || lists == nullptr || options == nullptr || memory == nullptr) return 0;
  Carve(lists->lists, kMidGlRouteLists, memory);
  SortSegments(segments, count, lists, *options, Put);
  return 1;
}

// Records walked in order into runs of one class (a refused class skipped
// without ending a run); the last of maxRuns runs takes every later record.
template <typename ClassOf>
int32_t MakeRuns(int32_t count, ClassOf classOf, MidGlAreaClassFilter keep, int32_t maxRuns, MidGlAreaRuns* runs,
                 MidGlIndexMemory* memory) {
  if (runs == nullptr) return 0;
  runs->runCount = 0;
  if (count <= 0 || memory == nullptr) return 0;
  MidGlAreaRun* run = nullptr;
  // Every kept record takes one index, so the walk ends when the memory is full and later records
  // are left out.
  for (int32_t i = 0; i < count && memory->used < memory->capacity; ++i) {
    const int32_t areaClass = classOf(i);
    if (keep != nullptr && keep(areaClass) == 0) continue;
    const bool lastRun = runs->runCount == maxRuns;
    // Once the last run is open, a change of class no longer starts another, and that run keeps
    // its first class. With two runs allowed, classes 5, 5, 7, 9 give a run of 5 with records 0
    // and 1 and a run of 7 with records 2 and 3.
    if (run == nullptr || (run->areaClass != areaClass && !lastRun)) {
      run = &runs->runs[runs->runCount++];
      *run = {areaClass, 0, memory->indexes + memory->used};
    }
    // Only the newest run grows, and used advances with it, so the indexes of a run stay
    // contiguous without counting them first.
    run->indexes[run->count++] = i;
    ++memory->used;
  }
  return runs->runCount;
}

}  // namespace

extern "C" {

// Every call clears and hands out the same static buffer from its start. Lists carved from an
// earlier call lose their indexes, so finish drawing them before asking again. The memory is not
// the caller's to free, and two threads must not use it at once.
MidGlIndexMemory* MidGL_WorkMemory(void) {
  static int32_t buffer[kMidGlWorkIndexes];
  static MidGlIndexMemory memory;
  std::memset(buffer, 0, sizeof(buffer));
  memory = {buffer, kMidGlWorkIndexes, 0};
  return &memory;
}

// The lists must already hold their counts, because these decide how the room is shared out.
void MidGL_CarveLists(MidGlIndexList* lists, int32_t listCount, MidGlIndexMemory* memory) {
  if (lists != nullptr && memory != nullptr) Carve(lists, listCount, memory);
}

// The class must lie between the first and the last road class, as neither it nor the kind is
// checked here.
MidGlIndexList* MidGL_RoadList(MidGlRoadClassTable* table, int32_t roadClass, int32_t kind) {
  return &table->lists[roadClass - kMidGlFirstRoadClass][kind];
}

void MidGL_CountRoadClasses(const tagMEKLINEOBJECT* lines, int32_t count, MidGlRoadClassTable* table,
                            const MidGlRoadOptions* options) {
  CountRoads(lines, count, false, table, options);
}
void MidGL_ListRoadClasses(const tagMEKLINEOBJECT* lines, int32_t count, MidGlRoadClassTable* table,
                           const MidGlRoadOptions* options, MidGlIndexMemory* memory) {
  ListRoads(lines, count, false, table, options, memory);
}
void MidGL_CountWorldRoadClasses(const tagMEKLINEOBJECT* lines, int32_t count, MidGlRoadClassTable* table,
                                 const MidGlRoadOptions* options) {
  CountRoads(lines, count, true, table, options);
}
void MidGL_ListWorldRoadClasses(const tagMEKLINEOBJECT* lines, int32_t count, MidGlRoadClassTable* table,
                                const MidGlRoadOptions* options, MidGlIndexMemory* memory) {
  ListRoads(lines, count, true, table, options, memory);
}

// Null lines still clear the lists, so they read as empty afterwards.
void MidGL_CountTrafficInfo(const tagMEKTRAFFICLINE* lines, int32_t count, MidGlStateLists* lists) {
  CountStates(lines != nullptr, count, InfoStates(lines), lists);
}
void MidGL_ListTrafficInfo(const tagMEKTRAFFICLINE* lines, int32_t count, MidGlStateLists* lists,
                           MidGlIndexMemory* memory) {
  ListStates(lines != nullptr, count, InfoStates(lines), lists, memory);
}
void MidGL_CountTrafficLinks(const tagMEKPATHLINE* links, int32_t count, MidGlStateLists* lists) {
  CountStates(links != nullptr, count, PathStates(links), lists);
}
void MidGL_ListTrafficLinks(const tagMEKPATHLINE* links, int32_t count, MidGlStateLists* lists,
                            MidGlIndexMemory* memory) {
  ListStates(links != nullptr, count, PathStates(links), lists, memory);
}
// Sorts by the same state field as MidGL_CountTrafficLinks and gives the same counts for the same
// records.
void MidGL_CountPathTraffic(const tagMEKPATHLINE* links, int32_t count, MidGlStateLists* lists) {
  CountStates(links != nullptr, count, PathStates(links), lists);
}
void MidGL_ListPathTraffic(const tagMEKPATHLINE* links, int32_t count, MidGlStateLists* lists,
                           MidGlIndexMemory* memory) {
  ListStates(links != nullptr, count, PathStates(links), lists, memory);
}

// Without segments or options every count ends at 0.
void MidGL_CountRouteSegments(const tagMEKPATHLINE* segments, int32_t count, MidGlRouteLists* lists,
                              const MidGlRouteOptions* options) {
  CountSegments(segments, count, lists, options);
}
int32_t MidGL_ListRouteSegments(const tagMEKPATHLINE* segments, int32_t count, MidGlRouteLists* lists,
                                const MidGlRouteOptions* options, MidGlIndexMemory* memory) {
  return ListSegments(segments, count, lists, options, memory);
}
// The path's 3D lines are the engine's 2D line entries with ground points:
// their flags are the second byte, as in the 2D list (the third holds the
// width class).
void MidGL_CountRouteSegments25D(const tagMEKPATHLINE3D* segments, int32_t count, MidGlRouteLists* lists,
                                 const MidGlRouteOptions* options) {
  CountSegments(segments, count, lists, options);
}
int32_t MidGL_ListRouteSegments25D(const tagMEKPATHLINE3D* segments, int32_t count, MidGlRouteLists* lists,
                                   const MidGlRouteOptions* options, MidGlIndexMemory* memory) {
  return ListSegments(segments, count, lists, options, memory);
}

int32_t MidGL_MakeAreaRuns(const tagMEKAREAOBJECT* areas, int32_t count, MidGlAreaClassFilter keep,
                           MidGlAreaRuns* runs, MidGlIndexMemory* memory) {
  // A count of 0 makes MakeRuns reset the run count and return before it reads any area.
  if (areas == nullptr) count = 0;
  return MakeRuns(count, [areas](int32_t i) { return int32_t(areas[i].areaClass); }, keep, kMidGlMaxAreaRuns, runs,
                  memory);
}

int32_t MidGL_MakeGroundAreaRuns(const tagMEKWORLDAREAOBJ* areas, int32_t count, MidGlAreaRuns* runs,
                                 MidGlIndexMemory* memory) {
  if (areas == nullptr) count = 0;
  // Ground areas have no class filter, so every class forms runs, up to a limit separate from that
  // of the flat areas.
  return MakeRuns(count, [areas](int32_t i) { return int32_t(areas[i].areaClass); }, nullptr,
                  kMidGlMaxGroundAreaRuns, runs, memory);
}

}  // extern "C"
