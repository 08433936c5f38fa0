// Mode 2 through MEK_SetTrafficEvent: TPEG flows giving the links of their
// locations states by segment distances, TPEG events placed on the road by
// their distances, removals, complete sets and the four location tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "mapengine/mapengine.h"
#include "comm/last_error.h"
#include "mapengine/mapengine_rtic.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/traffic_data.h"
#include "failalloc/failalloc.h"
#include "modules/rtic.h"
#include "one_flow_set.h"
#include "rtic/rtic_state.h"
#include "rtic/traffic_files.h"

namespace {

class TpegTest : public ::testing::Test {
 protected:
  TpegTest() : maps_(mapwriter::MakeCityMaps(mapwriter::MakeSyntheticCity())), city_(mapwriter::MakeTrafficCity(maps_)) {}
  ~TpegTest() override { RTIC_TrafficFinal(); }

  void Start(const mapwriter::TrafficCity& city) {
    RTIC_TrafficFinal();
    mapwriter::WriteTrafficTpegMode(root_, city);
    RTIC_Init(root_.path().c_str());
    MEK_SetParam(42, 2);
    MEK_SetParam(19, 1);
    lengths_.clear();
    std::vector<rtic::TpegLink> links;
    const std::vector<uint8_t> map = mapwriter::BuildTpegLinkMap(city, 0);
    for (size_t i = 0; i < city.locations.size(); ++i) {
      ASSERT_TRUE(rtic::ReadTpegLinks(map, i, 1, &links));
      for (const rtic::TpegLink& l : links) lengths_.push_back(l.length);
    }
  }
  mapwriter::TrafficRoadRef Street(size_t i) const { return city_.locations[i].positiveRoads[0]; }
  static int State(mapwriter::TrafficRoadRef road, int* result = nullptr) {
    int32_t state = 0;
    const int found = RTIC_GetLinkTrafficState(0, road.mesh, road.road, &state);
    if (result != nullptr) *result = found;
    return state;
  }
  std::vector<int> States() const { return {State(Street(0)), State(Street(1)), State(Street(2))}; }

  struct Flow {
    int32_t id;
    int32_t action;
    tagMEKTPEGLOCREF ref;
    std::vector<tagMEKTPEGSEGMENT> segments;
  };
  // Sends the flows (and events) as one data set.
  static void Send(int32_t updateKind, std::vector<Flow> flows, const std::vector<tagMEKTPEGEVENT>& events = {}) {
    std::vector<const tagMEKTPEGLOCREF*> refs(flows.size());
    std::vector<tagMEKTPEGFLOW> records(flows.size());
    for (size_t i = 0; i < flows.size(); ++i) {
      refs[i] = &flows[i].ref;
      records[i] = tagMEKTPEGFLOW{};
      records[i].flowId = flows[i].id;
      records[i].action = flows[i].action;
      records[i].locRef = &refs[i];
      records[i].segmentCount = uint16_t(flows[i].segments.size());
      records[i].segments = flows[i].segments.data();
    }
    tagMEKTPEGDATA data{};
    data.updateKind = updateKind;
    data.flows = records.data();
    data.flowCount = int32_t(records.size());
    data.events = events.data();
    data.eventCount = int32_t(events.size());
    ASSERT_EQ(MEK_SetTrafficEvent(&data, 0), 1);
  }
  static tagMEKTPEGLOCREF Ref(uint16_t code, int16_t extent, uint16_t table = 7,
                              const tagMEKTPEGDISTANCES* distances = nullptr) {
    tagMEKTPEGLOCREF r{};
    r.table = table;
    r.locationCode = code;
    r.extent = extent;
    r.direction = 1;
    r.distances = distances;
    return r;
  }
  static tagMEKTPEGSEGMENT Segment(int32_t distance, int32_t state) { return {0, distance, state, 0}; }

  mapwriter::DataRoot root_;
  mapwriter::CityMaps maps_;
  mapwriter::TrafficCity city_;
  std::vector<uint16_t> lengths_;  // metres of the links in location order
};

TEST_F(TpegTest, FlowsGiveTheirLinksStates) {
  Start(city_);
  int result = -1;
  EXPECT_EQ(State(Street(0), &result), 7) << "before any TPEG input";
  EXPECT_EQ(result, 0);
  Send(0, {});
  EXPECT_EQ(State(Street(0), &result), 1) << "display on: free flow by default";
  EXPECT_EQ(result, 0);
  struct Case {
    const char* what;
    std::vector<tagMEKTPEGSEGMENT> segments;
    std::vector<int> states;
  };
  const Case cases[] = {
      {"one long segment covers the three locations", {Segment(100000, 4)}, {4, 4, 4}},
      {"the last segment meets the first link; the walk carries on over the next locations",
       {Segment(100000, 3), Segment(lengths_[0] / 10, 5)},
       {5, 3, 3}},
      {"a segment the first link passes gives it its state; the next, lower one does not replace it",
       {Segment(100000, 3), Segment(lengths_[0] / 10 - 1, 5)},
       {5, 3, 3}},
      {"a higher state of the next segment replaces the passed one's",
       {Segment(100000, 5), Segment(lengths_[0] / 10 - 1, 3)},
       {5, 5, 5}},
      {"state 2 replaces free flow", {Segment(100000, 2)}, {2, 2, 2}},
      {"no segments: free flow", {}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    Send(0, {{1, 0, Ref(1001, 3), c.segments}});
    EXPECT_EQ(States(), c.states) << c.what;
  }
  Send(0, {{1, 0, Ref(1002, 2), {Segment(100000, 4)}}});
  EXPECT_EQ(States(), (std::vector<int>{1, 4, 4})) << "from the second location";
  Send(1, {{1, 1, Ref(1002, 2), {}}});
  EXPECT_EQ(States(), (std::vector<int>{1, 1, 1})) << "removed: every item of the flow goes";
  Send(1, {{2, 0, Ref(1001, 1), {Segment(100000, 5)}}, {3, 0, Ref(999, 1), {Segment(100000, 5)}},
           {4, 0, Ref(1003, 1, 8), {Segment(100000, 5)}}});
  EXPECT_EQ(States(), (std::vector<int>{5, 1, 1})) << "unknown codes and tables are skipped";
  Send(0, {});
  EXPECT_EQ(States(), (std::vector<int>{1, 1, 1})) << "a complete set without flows drops them all";
  MEK_SetParam(19, 0);
  EXPECT_EQ(State(Street(0), &result), 7);
  EXPECT_EQ(result, 0);
}

// A flow whose segment covers only the last link of a location leaves the
// first one in state 1.
TEST_F(TpegTest, SegmentsOfTheLastLinksOnly) {
  mapwriter::TrafficCity city = city_;
  city.locations[0].positiveRoads = {Street(0), Street(1)};
  Start(city);
  Send(0, {{1, 0, Ref(1001, 1), {Segment(lengths_[1] / 10, 4)}}});
  int result = -1;
  EXPECT_EQ(State(Street(1), &result), 4);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(State(Street(0), &result), 1);
  EXPECT_EQ(result, 0);
}

TEST_F(TpegTest, EventsPlacedByTheirDistances) {
  Start(city_);
  uint32_t kind = 0x1234;
  tagMEKTPEGEVENTDESC description{};
  description.firstValue = 11;
  description.secondValue = 22;
  description.kind = &kind;
  // A - B falls on the first street, A on the second.
  const uint32_t a = uint32_t(lengths_[0]) + lengths_[1] - 10, b = lengths_[1];
  const tagMEKTPEGDISTANCES spans = {a, b};
  const tagMEKTPEGDISTANCES sameLink = {uint32_t(lengths_[0]) - 20, 10};
  const tagMEKTPEGDISTANCES beyond = {1000000, 10};
  const tagMEKTPEGLOCREF refs[3] = {Ref(1001, 3, 7, &spans), Ref(1001, 3, 7, &sameLink), Ref(1001, 3, 7, &beyond)};
  const tagMEKTPEGLOCATION where[3] = {{&refs[0], nullptr}, {&refs[1], nullptr}, {&refs[2], nullptr}};
  const std::vector<tagMEKTPEGEVENT> events = {
      {9, 0, &description, &where[0]}, {10, 0, &description, &where[1]}, {11, 0, &description, &where[2]}};
  Send(0, {}, events);
  tagMEKTMCEVENT* list = nullptr;
  int32_t count = 0;
  ASSERT_EQ(MEK_GetEventInfo(&list, &count), 1);
  ASSERT_EQ(count, 2) << "the event beyond its locations' links is not added";
  const mapwriter::CityRoad* street0 = nullptr;
  for (const mapwriter::CityRoad& r : city_.roads)
    if (r.mesh == Street(0).mesh && r.roadId == Street(0).road) street0 = &r;
  ASSERT_NE(street0, nullptr);
  EXPECT_EQ(list[0].eventId, 9);
  EXPECT_EQ(list[0].kind, kind);
  EXPECT_EQ(list[0].mesh, Street(0).mesh);
  EXPECT_EQ(list[0].road, Street(0).road);
  EXPECT_EQ(list[0].x, street0->points.front().x);
  EXPECT_STREQ(list[0].roadName, "South Street");
  EXPECT_STREQ(list[0].firstName, "Gate 1");
  EXPECT_STREQ(list[0].lastName, "Gate 2");
  EXPECT_EQ(list[0].firstValue, 11u);
  EXPECT_EQ(list[0].secondValue, 22u);
  EXPECT_EQ(list[0].distanceB, b);
  EXPECT_STREQ(list[1].lastName, "") << "A on the same link";
  // The same id again replaces its record; a removal takes it out.
  Send(1, {}, {events[0]});
  RTIC_GetEventList(&list, &count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(list[1].eventId, 9);
  const tagMEKTPEGEVENT removal = {10, 1, nullptr, nullptr};
  Send(1, {}, {removal});
  RTIC_GetEventList(&list, &count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(list[0].eventId, 9);
}

TEST_F(TpegTest, AFifthLocationTableEvictsTheFirst) {
  for (uint16_t t = 1; t <= 5; ++t) {
    mapwriter::TrafficCity city = city_;
    city.tpegTable = t;
    mapwriter::WriteTrafficTpegMode(root_, city);
  }
  Start(city_);
  std::vector<Flow> flows;
  for (uint16_t t = 1; t <= 5; ++t) flows.push_back({t, 0, Ref(1001, 1, t), {Segment(100000, 3)}});
  Send(0, flows);
  std::vector<uint16_t> tables;
  for (const rtic::TpegTable& table : rtic::State()->tpeg->tables) tables.push_back(table.number);
  EXPECT_EQ(tables, (std::vector<uint16_t>{2, 3, 4, 5}));
  EXPECT_EQ(rtic::State()->tpeg->items.size(), 5u);
  EXPECT_EQ(State(Street(0)), 3);
}

// A flow in the negative direction walks its locations' negative neighbours:
// from 1003 back towards 1001.
TEST_F(TpegTest, NegativeFlowsWalkBackwards) {
  Start(city_);
  struct Case {
    uint16_t code;
    int16_t extent;
    std::vector<int> states;
  };
  struct Directed {
    uint8_t direction;
    Case c;
  };
  // A direction other than 0 and 1 reads the negative links and walks no further.
  for (const Directed& d : {Directed{0, {1003, 3, {4, 4, 4}}}, Directed{0, {1002, 3, {4, 4, 1}}},
                            Directed{0, {1001, 3, {4, 1, 1}}}, Directed{0, {1003, 2, {1, 4, 4}}},
                            Directed{2, {1003, 3, {1, 1, 4}}}}) {
    const Case& c = d.c;
    tagMEKTPEGLOCREF ref = Ref(c.code, c.extent);
    ref.direction = d.direction;
    Send(0, {{1, 0, ref, {Segment(100000, 4)}}});
    EXPECT_EQ(States(), c.states) << c.code << " extent " << c.extent << " direction " << int(d.direction);
  }
}

// A location table whose tmcloc.dat is missing or cut before its location
// count, or whose folder lacks one of its link maps, gives no states and is
// not kept; the other table of the same data set still is.
TEST_F(TpegTest, ATableWithoutItsFilesIsSkipped) {
  mapwriter::TrafficCity other = city_;
  other.tpegTable = 9;
  const std::vector<uint8_t> locations = mapwriter::BuildTrafficLocationFile(other, true);
  enum class Fault { kNoLocationFile, kCutLocationFile, kNoLinkMap };
  for (Fault fault : {Fault::kNoLocationFile, Fault::kCutLocationFile, Fault::kNoLinkMap}) {
    mapwriter::WriteTrafficTpegMode(root_, other);
    if (fault == Fault::kNoLocationFile) {
      ASSERT_EQ(std::remove((root_ / "tmc/tpeg/9/tmcloc.dat").c_str()), 0);
    } else if (fault == Fault::kCutLocationFile) {
      root_.Write("tmc/tpeg/9/tmcloc.dat", std::vector<uint8_t>(locations.begin(), locations.begin() + long(rtic::kFileHeaderBytes) + 3));
    } else {
      ASSERT_EQ(std::remove((root_ / "tmc/tpeg/9/tmcmap1.dat").c_str()), 0);
    }
    Start(city_);
    Send(0, {{1, 0, Ref(1001, 1, 9), {Segment(100000, 5)}}, {2, 0, Ref(1002, 1, 7), {Segment(100000, 3)}}});
    EXPECT_EQ(States(), (std::vector<int>{1, 3, 1})) << int(fault);
    ASSERT_EQ(rtic::State()->tpeg->tables.size(), 1u) << int(fault);
    EXPECT_EQ(rtic::State()->tpeg->tables[0].number, 7) << int(fault);
  }
}

// A location table cut inside its names: a location whose road name is there
// but whose own name is cut gets neither; the event is still placed.
TEST_F(TpegTest, EventNamesCutShortAreLeftEmpty) {
  std::vector<uint8_t> file = mapwriter::BuildTrafficLocationFile(city_, true);
  const size_t names = file.size() - 3 * 2 * 64;  // three locations, two 64-byte names each
  for (size_t cut : {names + 64 + 20, names + 20}) {
    Start(city_);
    root_.Write("tmc/tpeg/7/tmcloc.dat", std::vector<uint8_t>(file.begin(), file.begin() + long(cut)));
    const tagMEKTPEGDISTANCES spans = {uint32_t(lengths_[0]) + lengths_[1] - 10, lengths_[1]};
    const tagMEKTPEGLOCREF ref = Ref(1001, 3, 7, &spans);
    const tagMEKTPEGLOCATION where = {&ref, nullptr};
    Send(0, {}, {{9, 0, nullptr, &where}});
    tagMEKTMCEVENT* list = nullptr;
    int32_t count = 0;
    ASSERT_EQ(MEK_GetEventInfo(&list, &count), 1);
    ASSERT_EQ(count, 1) << cut - names;
    EXPECT_EQ(list[0].mesh, Street(0).mesh);
    EXPECT_STREQ(list[0].roadName, "") << cut - names;
    EXPECT_STREQ(list[0].firstName, "") << cut - names;
    EXPECT_STREQ(list[0].lastName, "") << cut - names;
  }
}

// Each allocation of a data set fails once in turn: the call still answers 1
// with the map module's memory code and no exception, what was stored stays
// readable, and the same set is taken whole once memory is there.
TEST_F(TpegTest, ADataSetThatRunsOutOfMemoryKeepsWhatWasStored) {
  const rtictest::OneFlowSet set(Ref(1001, 3), Segment(100000, 4));
  bool failed = true;
  for (long n = 0; failed; ++n) {
    Start(city_);
    COMM_SetLastError(0);
    failalloc::Refuse(n);
    const int answer = MEK_SetTrafficEvent(&set.data, 0);
    failed = failalloc::Stop();
    EXPECT_EQ(answer, 1) << "allocation " << n;
    const std::vector<int> states = States();
    if (failed) {
      EXPECT_EQ(COMM_GetLastError(), 0x1010000u) << "allocation " << n;
      // 7 before the module had a store to keep flows in; else a link has a
      // state of the flow or free flow.
      for (int state : states) EXPECT_TRUE(state == 1 || state == 4 || state == 7) << "allocation " << n;
    } else {
      EXPECT_EQ(COMM_GetLastError(), 0u);
      EXPECT_EQ(states, (std::vector<int>{4, 4, 4}));
    }
  }
}

}  // namespace
