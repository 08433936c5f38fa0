// The index lists of the GL ES frame: the engine's line, traffic, route and
// area records sorted by road class, flag, state and class run into lists
// of record indexes, so that each list goes to the drawing engine in one
// call. Every index array is carved, list after list, out of one index
// memory (the GL frame's work buffer); nothing is allocated per record.
// Each sort is two passes: a count that sizes the lists, then a fill that
// carves and fills them. A list the memory cannot hold in full keeps what
// fits (its count is cut to its carved room), and the lists after it get
// none, so a list never runs past its room. One thread draws.
#pragma once

#include <stdint.h>

#include "navi/mek_guide_objects.h"
#include "navi/mek_rtic_records.h"
#include "navi/mek_view_objects.h"

extern "C" {

// The work buffer the lists are carved from: 102,400 bytes.
inline constexpr int32_t kMidGlWorkIndexes = 102400 / 4;

struct MidGlIndexMemory {
  int32_t* indexes;
  int32_t capacity;  // indexes
  int32_t used;
};
// The GL frame's own work buffer, zeroed and handed out from its start.
MidGlIndexMemory* MidGL_WorkMemory(void);

// One list: its size from the counting pass (cut to the room carved), the
// indexes the filling pass put in, and the carved room.
struct MidGlIndexList {
  int32_t count;
  int32_t filled;
  int32_t* indexes;
};

// Carves the room of listCount lists, in order, out of the memory (each
// list's count sized by a counting pass), their fill counters at 0.
void MidGL_CarveLists(MidGlIndexList* lists, int32_t listCount, MidGlIndexMemory* memory);

// Road classes 10-40, four lists each.
inline constexpr int32_t kMidGlFirstRoadClass = 10;
inline constexpr int32_t kMidGlLastRoadClass = 40;
inline constexpr int32_t kMidGlRoadClasses = kMidGlLastRoadClass - kMidGlFirstRoadClass + 1;
enum MidGlRoadList : int32_t { kMidGlOrdinary = 0, kMidGlElevated, kMidGlFlag4, kMidGlFlag2, kMidGlRoadListKinds };
struct MidGlRoadClassTable {
  MidGlIndexList lists[kMidGlRoadClasses][kMidGlRoadListKinds];
};
// The list of road class c (10-40) and kind k.
MidGlIndexList* MidGL_RoadList(MidGlRoadClassTable* table, int32_t roadClass, int32_t kind);

// What the road sort reads besides the records: the flag-4 switch (a), the
// flag-2 switch (b), setting 40 and the scale level.
struct MidGlRoadOptions {
  int32_t flag4Switch;
  int32_t flag2Switch;
  int32_t allClasses;  // setting 40: 0 keeps classes 10-14 only, all ordinary
  int32_t scaleLevel;  // 7 and above: flag 0x01 goes to the elevated list
};
// Line records carry their flags in the second byte, world line records in
// the third.
void MidGL_CountRoadClasses(const tagMEKLINEOBJECT* lines, int32_t count, MidGlRoadClassTable* table,
                            const MidGlRoadOptions* options);
void MidGL_ListRoadClasses(const tagMEKLINEOBJECT* lines, int32_t count, MidGlRoadClassTable* table,
                           const MidGlRoadOptions* options, MidGlIndexMemory* memory);
void MidGL_CountWorldRoadClasses(const tagMEKLINEOBJECT* lines, int32_t count, MidGlRoadClassTable* table,
                                 const MidGlRoadOptions* options);
void MidGL_ListWorldRoadClasses(const tagMEKLINEOBJECT* lines, int32_t count, MidGlRoadClassTable* table,
                                const MidGlRoadOptions* options, MidGlIndexMemory* memory);

// Traffic states: 1 -> list 0; 2 and 3 -> list 1; 4 -> list 2; 5 -> list 3;
// other states are dropped.
inline constexpr int32_t kMidGlStateLists = 4;
struct MidGlStateLists {
  MidGlIndexList lists[kMidGlStateLists];
};
// The engine's traffic information.
void MidGL_CountTrafficInfo(const tagMEKTRAFFICLINE* lines, int32_t count, MidGlStateLists* lists);
void MidGL_ListTrafficInfo(const tagMEKTRAFFICLINE* lines, int32_t count, MidGlStateLists* lists,
                           MidGlIndexMemory* memory);
// The path's link traffic and the path traffic (state in the second word).
void MidGL_CountTrafficLinks(const tagMEKPATHLINE* links, int32_t count, MidGlStateLists* lists);
void MidGL_ListTrafficLinks(const tagMEKPATHLINE* links, int32_t count, MidGlStateLists* lists,
                            MidGlIndexMemory* memory);
void MidGL_CountPathTraffic(const tagMEKPATHLINE* links, int32_t count, MidGlStateLists* lists);
void MidGL_ListPathTraffic(const tagMEKPATHLINE* links, int32_t count, MidGlStateLists* lists,
                           MidGlIndexMemory* memory);

// Route segments: the remaining part (flag 0x20) in R0/R1, the passed part
// in P0/P1; the product variant keeps the 0x40 segments of the remaining
// part in two lists of their own (one per value of setting 37) that no pass
// draws.
enum MidGlRouteList : int32_t {
  kMidGlRouteR0 = 0,
  kMidGlRouteR1,
  kMidGlRouteP0,
  kMidGlRouteP1,
  kMidGlRouteVariant0,
  kMidGlRouteVariant1,
  kMidGlRouteLists
};
struct MidGlRouteLists {
  MidGlIndexList lists[kMidGlRouteLists];
};
// Settings 33 (not 0: the passed part is not listed) and 37, and the
// product variant flag.
struct MidGlRouteOptions {
  int32_t setting33;
  int32_t setting37;
  int32_t productVariant;
};
void MidGL_CountRouteSegments(const tagMEKPATHLINE* segments, int32_t count, MidGlRouteLists* lists,
                              const MidGlRouteOptions* options);
// 1 when it made the lists (records and memory for them), else 0.
int32_t MidGL_ListRouteSegments(const tagMEKPATHLINE* segments, int32_t count, MidGlRouteLists* lists,
                                const MidGlRouteOptions* options, MidGlIndexMemory* memory);
void MidGL_CountRouteSegments25D(const tagMEKPATHLINE3D* segments, int32_t count, MidGlRouteLists* lists,
                                 const MidGlRouteOptions* options);
int32_t MidGL_ListRouteSegments25D(const tagMEKPATHLINE3D* segments, int32_t count, MidGlRouteLists* lists,
                                   const MidGlRouteOptions* options, MidGlIndexMemory* memory);

// Area runs: records walked in order, a record of the previous record's
// class joins the run, any other class starts one; at most 512 runs, the
// last taking every later record. With a class filter, records of classes
// it refuses are skipped and do not end a run.
inline constexpr int32_t kMidGlMaxAreaRuns = 512;
struct MidGlAreaRun {
  int32_t areaClass;
  int32_t count;
  int32_t* indexes;
};
struct MidGlAreaRuns {
  int32_t runCount;
  MidGlAreaRun runs[kMidGlMaxAreaRuns];
};
typedef int32_t (*MidGlAreaClassFilter)(int32_t areaClass);
// Returns the run count; 0 without records or memory.
int32_t MidGL_MakeAreaRuns(const tagMEKAREAOBJECT* areas, int32_t count, MidGlAreaClassFilter keep,
                           MidGlAreaRuns* runs, MidGlIndexMemory* memory);
// The same runs over the world areas of the 2.5D ground, every class kept, at
// most 511 runs.
inline constexpr int32_t kMidGlMaxGroundAreaRuns = 511;
int32_t MidGL_MakeGroundAreaRuns(const tagMEKWORLDAREAOBJ* areas, int32_t count, MidGlAreaRuns* runs,
                                 MidGlIndexMemory* memory);

}  // extern "C"
