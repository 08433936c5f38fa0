// The index lists of the GL ES frame over hand-made records: which list a
// record goes to (road class and flags, traffic state, route flags), the
// order the lists are carved in, a work buffer too small for them, and the
// area runs with their 512-run limit.
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "guidemid/midgl_lists.h"

namespace {

// Each test builds a few records, sorts them into index lists and compares the indexes that come
// out. For roads, traffic and routes a count call runs first and a list call then carves the lists
// out of one shared index memory and fills them; area runs need a single call. Memory supplies
// that buffer with guard words behind the stated capacity, so a write just past the end shows. Its
// memory member points into words and keeps its used count from call to call, so a Memory can be
// moved, but a copy would still point at the source's buffer.
struct Memory {
  explicit Memory(int32_t capacity, int32_t guard = 4) : words(size_t(capacity + guard), kGuard) {
    memory = {words.data(), capacity, 0};
  }
  // Starts at the capacity the sorter was told, not at the end of the vector, so it reads just the
  // extra words (four by default). A write farther out is not seen here.
  bool GuardKept() const {
    for (size_t i = size_t(memory.capacity); i < words.size(); ++i) {
      if (words[i] != kGuard) return false;
    }
    return true;
  }
  static constexpr int32_t kGuard = 0x5A5A5A5A;
  std::vector<int32_t> words;
  MidGlIndexMemory memory;
};

// The copy ends at filled, so a list cut short by a full buffer compares by the indexes it holds.
std::vector<int32_t> Indexes(const MidGlIndexList& list) { return {list.indexes, list.indexes + list.filled}; }

// The (class, list kind) pairs that hold record 0.
std::set<std::pair<int32_t, int32_t>> ListsOf(MidGlRoadClassTable& table) {
  std::set<std::pair<int32_t, int32_t>> where;
  for (int32_t c = kMidGlFirstRoadClass; c <= kMidGlLastRoadClass; ++c) {
    for (int32_t k = 0; k < kMidGlRoadListKinds; ++k) {
      if (MidGL_RoadList(&table, c, k)->filled > 0) where.insert({c, k});
    }
  }
  return where;
}

// Every case sorts one record, so a list with anything in it must hold index 0 and the set of
// non-empty lists is the whole result. For example, class 20 with flags 0x03 at level 7 goes to
// the elevated list instead of the ordinary one, and with b on also to the flag 2 list.
TEST(MidGlRoadClasses, EachRecordGoesToTheListsItsClassFlagsLevelAndSwitchesGive) {
  struct Case {
    int32_t allClasses, level, a, b, roadClass, flags;
    std::set<std::pair<int32_t, int32_t>> lists;
  };
  const Case cases[] = {
      {0, 10, 1, 1, 12, 0x07, {{12, kMidGlOrdinary}}},  // setting 40 = 0: classes 10-14, ordinary only
      {0, 10, 0, 0, 20, 0x00, {}},                      // a class-20 road is not kept
      {1, 10, 0, 0, 20, 0x00, {{20, kMidGlOrdinary}}},
      {1, 6, 0, 0, 20, 0x01, {{20, kMidGlOrdinary}}},  // below level 7 flag 0x01 is ignored
      {1, 7, 0, 0, 20, 0x01, {{20, kMidGlElevated}}},
      {1, 7, 0, 1, 20, 0x03, {{20, kMidGlElevated}, {20, kMidGlFlag2}}},
      {1, 7, 1, 0, 20, 0x05, {{20, kMidGlElevated}}},  // flag 4 not for elevated records
      {1, 5, 1, 1, 30, 0x06, {{30, kMidGlOrdinary}, {30, kMidGlFlag4}}},  // flag 4 before flag 2
      {1, 5, 0, 1, 30, 0x06, {{30, kMidGlOrdinary}, {30, kMidGlFlag2}}},
      {1, 5, 0, 0, 30, 0x06, {{30, kMidGlOrdinary}}},
      {1, 5, 0, 0, 40, 0x00, {{40, kMidGlOrdinary}}},
      {1, 5, 0, 0, 41, 0x00, {}},
      {1, 5, 0, 0, 9, 0x00, {}},
  };
  for (const Case& c : cases) {
    tagMEKLINEOBJECT line{};
    line.roadClass = uint8_t(c.roadClass);
    line.flags = uint8_t(c.flags);
    // The options take a and b first, while a case row starts with allClasses and level. All four
    // are integers, so a swapped order would still compile.
    const MidGlRoadOptions options{c.a, c.b, c.allClasses, c.level};
    MidGlRoadClassTable table;
    Memory memory(64);
    MidGL_CountRoadClasses(&line, 1, &table, &options);
    MidGL_ListRoadClasses(&line, 1, &table, &options, &memory.memory);
    EXPECT_EQ(ListsOf(table), c.lists) << "class " << c.roadClass << " flags " << c.flags << " level " << c.level;

    // World lines carry the flags in the third byte.
    tagMEKLINEOBJECT world{};
    world.roadClass = uint8_t(c.roadClass);
    world.value = uint8_t(c.flags);
    // The same table and memory serve again without a reset. One record fills at most two lists in
    // each sort, so 64 indexes are ample for both.
    MidGL_CountWorldRoadClasses(&world, 1, &table, &options);
    MidGL_ListWorldRoadClasses(&world, 1, &table, &options, &memory.memory);
    EXPECT_EQ(ListsOf(table), c.lists) << "world class " << c.roadClass;
  }
}

// Class 30 comes first among the records yet its list starts behind those of class 10, which works
// only because the list sizes are known before the first index is written.
TEST(MidGlRoadClasses, ListsAreCarvedByClassThenKindAndFilledInRecordOrder) {
  // Records: class 30 ordinary, class 10 elevated, class 10 ordinary with
  // flag 4, class 30 ordinary.
  std::vector<tagMEKLINEOBJECT> lines(4);
  lines[0].roadClass = 30;
  lines[1].roadClass = 10;
  lines[1].flags = 0x01;
  lines[2].roadClass = 10;
  lines[2].flags = 0x04;
  lines[3].roadClass = 30;
  const MidGlRoadOptions options{1, 0, 1, 8};
  MidGlRoadClassTable table;
  Memory memory(16);
  MidGL_CountRoadClasses(lines.data(), 4, &table, &options);
  MidGL_ListRoadClasses(lines.data(), 4, &table, &options, &memory.memory);
  const int32_t* base = memory.words.data();
  // Record 2 takes class 10's first slot, record 1 the elevated one, and record 2 again the flag 4
  // one, so class 30 starts at base + 3. With its two records that makes five indexes used for
  // four records.
  EXPECT_EQ(MidGL_RoadList(&table, 10, kMidGlOrdinary)->indexes, base);
  EXPECT_EQ(MidGL_RoadList(&table, 10, kMidGlElevated)->indexes, base + 1);
  EXPECT_EQ(MidGL_RoadList(&table, 10, kMidGlFlag4)->indexes, base + 2);
  EXPECT_EQ(MidGL_RoadList(&table, 30, kMidGlOrdinary)->indexes, base + 3);
  EXPECT_EQ(Indexes(*MidGL_RoadList(&table, 30, kMidGlOrdinary)), (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(Indexes(*MidGL_RoadList(&table, 10, kMidGlFlag4)), (std::vector<int32_t>{2}));
  EXPECT_EQ(memory.memory.used, 5);
}

// Class 10 needs four indexes and class 11 six, but there is room for six in all: class 10 is
// served in full and class 11 keeps its first two records, 4 and 5.
TEST(MidGlRoadClasses, AWorkBufferTooSmallCutsTheListsAndIsNeverOverrun) {
  std::vector<tagMEKLINEOBJECT> lines(10);
  for (size_t i = 0; i < lines.size(); ++i) lines[i].roadClass = uint8_t(i < 4 ? 10 : 11);
  const MidGlRoadOptions options{0, 0, 1, 8};
  MidGlRoadClassTable table;
  Memory memory(6);
  MidGL_CountRoadClasses(lines.data(), 10, &table, &options);
  MidGL_ListRoadClasses(lines.data(), 10, &table, &options, &memory.memory);
  EXPECT_EQ(Indexes(*MidGL_RoadList(&table, 10, kMidGlOrdinary)), (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(Indexes(*MidGL_RoadList(&table, 11, kMidGlOrdinary)), (std::vector<int32_t>{4, 5}));
  EXPECT_TRUE(memory.GuardKept());

  // Lists carved after the memory ran out hold nothing.
  MidGlStateLists states;
  tagMEKTRAFFICLINE jam{};
  jam.state = 5;
  MidGL_CountTrafficInfo(&jam, 1, &states);
  // State 5 belongs to list 3, which would hold this record if the road lists had not already used
  // up the same memory.
  MidGL_ListTrafficInfo(&jam, 1, &states, &memory.memory);
  EXPECT_EQ(states.lists[3].filled, 0);
  EXPECT_TRUE(memory.GuardKept());
}

// State 1 goes to list 0, states 2 and 3 share list 1, state 4 goes to list 2 and state 5 to list
// 3. States 6, 0 and -1 go nowhere, but their records still count as positions, which is why the
// last state 3 appears as index 8.
TEST(MidGlStateLists, StatesGoToTheirListsAndOthersAreDropped) {
  const int8_t states[] = {1, 2, 3, 4, 5, 6, 0, -1, 3};
  std::vector<tagMEKTRAFFICLINE> info(std::size(states));
  std::vector<tagMEKPATHLINE> links(std::size(states));
  for (size_t i = 0; i < info.size(); ++i) {
    info[i].state = states[i];
    links[i].trafficState = states[i];
  }
  const std::vector<int32_t> expected[kMidGlStateLists] = {{0}, {1, 2, 8}, {3}, {4}};
  using Count = void (*)(const tagMEKPATHLINE*, int32_t, MidGlStateLists*);
  using List = void (*)(const tagMEKPATHLINE*, int32_t, MidGlStateLists*, MidGlIndexMemory*);
  // Both sorts of path lines share one signature and must agree, so they run through one loop; the
  // traffic info sort takes another record type and is called on its own below.
  const std::pair<Count, List> pathSorts[] = {{MidGL_CountTrafficLinks, MidGL_ListTrafficLinks},
                                              {MidGL_CountPathTraffic, MidGL_ListPathTraffic}};
  for (const auto& sort : pathSorts) {
    MidGlStateLists lists;
    Memory memory(32);
    sort.first(links.data(), int32_t(links.size()), &lists);
    sort.second(links.data(), int32_t(links.size()), &lists, &memory.memory);
    for (int32_t l = 0; l < kMidGlStateLists; ++l) EXPECT_EQ(Indexes(lists.lists[l]), expected[l]) << l;
  }
  MidGlStateLists lists;
  Memory memory(32);
  MidGL_CountTrafficInfo(info.data(), int32_t(info.size()), &lists);
  MidGL_ListTrafficInfo(info.data(), int32_t(info.size()), &lists, &memory.memory);
  for (int32_t l = 0; l < kMidGlStateLists; ++l) EXPECT_EQ(Indexes(lists.lists[l]), expected[l]) << l;
}

// Flag 0x20 separates the remaining lists from the passed ones and 0x10 picks the second list of
// each pair. Flag 0x40 acts like 0x10 only while s37 is on: 0x60 gives R1 with it and R0 without.
// With variant 1 the same two choices lead to the variant lists, and s33 drops the passed segment.
TEST(MidGlRouteLists, SegmentsGoToTheRemainingOrPassedListsByFlagsAndSettings) {
  struct Case {
    uint8_t flags;
    int32_t s33, s37, variant;
    int32_t list;  // -1: none
  };
  const Case cases[] = {
      {0x20, 0, 0, 0, kMidGlRouteR0},        {0x30, 0, 0, 0, kMidGlRouteR1},
      {0x70, 0, 0, 0, kMidGlRouteR1},        {0x60, 0, 1, 0, kMidGlRouteR1},
      {0x60, 0, 0, 0, kMidGlRouteR0},        {0x60, 0, 1, 1, kMidGlRouteVariant1},
      {0x60, 0, 0, 1, kMidGlRouteVariant0},  {0x00, 0, 0, 0, kMidGlRouteP0},
      {0x10, 0, 0, 0, kMidGlRouteP1},        {0x10, 1, 0, 0, -1},
  };
  for (const Case& c : cases) {
    tagMEKPATHLINE segment{};
    segment.flags = c.flags;
    tagMEKPATHLINE3D segment3D{};
    segment3D.flags = c.flags;
    const MidGlRouteOptions options{c.s33, c.s37, c.variant};
    MidGlRouteLists lists, lists3D;
    Memory memory(16);
    MidGL_CountRouteSegments(&segment, 1, &lists, &options);
    // The result is 1 even for the last case, whose segment enters no list, so it does not tell
    // whether anything was listed.
    ASSERT_EQ(MidGL_ListRouteSegments(&segment, 1, &lists, &options, &memory.memory), 1);
    MidGL_CountRouteSegments25D(&segment3D, 1, &lists3D, &options);
    ASSERT_EQ(MidGL_ListRouteSegments25D(&segment3D, 1, &lists3D, &options, &memory.memory), 1);
    // Looks at every list, so a segment that also landed in a second one fails; a case with list
    // -1 matches no index and needs them all empty.
    for (int32_t l = 0; l < kMidGlRouteLists; ++l) {
      EXPECT_EQ(lists.lists[l].filled, l == c.list ? 1 : 0) << int(c.flags) << " list " << l;
      EXPECT_EQ(lists3D.lists[l].filled, l == c.list ? 1 : 0) << int(c.flags) << " 3D list " << l;
    }
  }
  MidGlRouteLists lists;
  const MidGlRouteOptions options{};
  Memory memory(4);
  // A null record array returns 0 although the count says 3.
  EXPECT_EQ(MidGL_ListRouteSegments(nullptr, 3, &lists, &options, &memory.memory), 0);
}

std::vector<tagMEKAREAOBJECT> Areas(const std::vector<int32_t>& classes) {
  std::vector<tagMEKAREAOBJECT> areas(classes.size());
  for (size_t i = 0; i < classes.size(); ++i) areas[i].areaClass = uint8_t(classes[i]);
  return areas;
}

TEST(MidGlAreaRuns, EqualNeighboursShareARunAndTheLastOfFiveHundredTwelveTakesTheRest) {
  std::vector<tagMEKAREAOBJECT> areas = Areas({1, 1, 2, 1, 3, 3});
  MidGlAreaRuns runs;
  Memory memory(kMidGlWorkIndexes);
  // Classes 1, 1, 2, 1, 3, 3 give four runs: the later 1 starts a run of its own, as only
  // neighbours are joined.
  ASSERT_EQ(MidGL_MakeAreaRuns(areas.data(), 6, nullptr, &runs, &memory.memory), 4);
  EXPECT_EQ(std::vector<int32_t>(runs.runs[0].indexes, runs.runs[0].indexes + runs.runs[0].count),
            (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(runs.runs[2].areaClass, 1);
  EXPECT_EQ(std::vector<int32_t>(runs.runs[3].indexes, runs.runs[3].indexes + runs.runs[3].count),
            (std::vector<int32_t>{4, 5}));

  // 600 records of alternating classes: 511 runs of one, the last takes 89.
  std::vector<int32_t> classes(600);
  for (size_t i = 0; i < classes.size(); ++i) classes[i] = 1 + int32_t(i % 2);
  areas = Areas(classes);
  // A fresh buffer, since the first call has already used part of the old one. The move hands over
  // the vector's storage, so the pointer inside memory stays valid.
  memory = Memory(kMidGlWorkIndexes);
  ASSERT_EQ(MidGL_MakeAreaRuns(areas.data(), 600, nullptr, &runs, &memory.memory), kMidGlMaxAreaRuns);
  EXPECT_EQ(runs.runs[kMidGlMaxAreaRuns - 2].count, 1);
  EXPECT_EQ(runs.runs[kMidGlMaxAreaRuns - 1].count, 600 - (kMidGlMaxAreaRuns - 1));
  // The last run starts at record 511, so its entry 88 is record 599. It takes records of both
  // classes, so a run at the limit need not be of one class.
  EXPECT_EQ(runs.runs[kMidGlMaxAreaRuns - 1].indexes[88], 599);
}

TEST(MidGlAreaRuns, FilteredClassesAreSkippedWithoutEndingARunAndMemoryBoundsTheRecords) {
  const std::vector<tagMEKAREAOBJECT> areas = Areas({101, 7, 101, 102, 9, 102, 101});
  MidGlAreaRuns runs;
  Memory memory(kMidGlWorkIndexes);
  // The return type is spelled out because the comparison alone would make the lambda return bool.
  auto world = [](int32_t c) -> int32_t { return c >= 101 && c <= 103; };
  // Record 1 is dropped, so records 0 and 2 become neighbours and share a run; 3 and 5 do the
  // same, and 6 stands alone.
  ASSERT_EQ(MidGL_MakeAreaRuns(areas.data(), 7, world, &runs, &memory.memory), 3);
  EXPECT_EQ(std::vector<int32_t>(runs.runs[0].indexes, runs.runs[0].indexes + runs.runs[0].count),
            (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(std::vector<int32_t>(runs.runs[1].indexes, runs.runs[1].indexes + runs.runs[1].count),
            (std::vector<int32_t>{3, 5}));

  Memory small(3);
  // Room for three indexes admits just records 0 to 2. Without a filter class 7 is kept and parts
  // the two 101s, giving three runs of one.
  ASSERT_EQ(MidGL_MakeAreaRuns(areas.data(), 7, nullptr, &runs, &small.memory), 3);
  EXPECT_EQ(runs.runs[2].count, 1);
  EXPECT_TRUE(small.GuardKept());
  EXPECT_EQ(MidGL_MakeAreaRuns(nullptr, 7, nullptr, &runs, &small.memory), 0);
}

}  // namespace
