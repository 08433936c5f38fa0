/*
 * Checks which roads are listed as running beside the car, how they are named and how they are
 * logged and copied out. A Street packs a few hand-laid roads into a packet, builds the road table
 * from it and runs updates for a car at the origin heading east. The tests then compare keys in
 * list order, so the order is part of what they pin down. The log and the list belong to the
 * Street, and repeated updates on one Street share them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "log_reader.h"
#include "loc/parallel_roads.h"
#include "packet_fixture.h"

namespace {

using loc::ParallelRoads;
using loctest::At;
using loctest::LocAt;
using loctest::Road;
using mapwriter::PacketRoad;

const std::string kName = "\xB1\xB1\xBB\xB7\xC2\xB7";  // a road name in GBK
constexpr int32_t kHeadingEast = 0;

// The packet is a member declared ahead of the table built from it, so it outlives that table.
struct Street {
  explicit Street(std::vector<PacketRoad> roads) : packet(std::move(roads)) { table.Build(packet.packet()); }

  // Lists around a car at (0, 0) heading east, matched to road 1.
  std::vector<int32_t> Update(bool english = false, int32_t matchedKey = 1, int32_t engineAState = 0) {
    parallels.Update(table, candidates, {matchedKey, LocAt(0, 0), kHeadingEast, engineAState, english}, log);
    std::vector<int32_t> keys;
    for (int i = 0; i < parallels.count(); ++i) keys.push_back(parallels.entry(i).key);
    return keys;
  }
  std::string Name(int i) const { return parallels.entry(i).name; }

  mapwriter::RoadPacket packet;
  loc::RoadTable table;
  loc::CandidateList candidates;
  loc::TextLog log;
  ParallelRoads parallels;
};

// Runs straight through the car along the east axis, with class 2, and gives the direction the
// other roads are compared with.
PacketRoad Matched() { return Road(1, 1, {At(-200, 0), At(200, 0)}, 0, 2); }

// Road 7 passes about 7 m from the car, so its angle and not its distance must keep it out. Road 2
// comes before road 6 although it is farther away, 20 m against 10 m: the order is not by
// distance.
TEST(ParallelRoads, OnlyRoadsBesideTheCarInItsDirectionAreListed) {
  Street s({Matched(), Road(2, 2, {At(-200, 20), At(200, 20)}), Road(3, 3, {At(-200, -20), At(200, -20)}),
           Road(4, 2, {At(-200, 40), At(200, 40)}), Road(5, 2, {At(-200, 10), At(200, 10)}, 4),
           Road(6, 1, {At(-200, -10), At(200, 30)}), Road(7, 1, {At(-50, -25), At(50, 11)})});
  // 3 runs west; 4 lies 40 m off; 5 is a ring road; 6 runs at 6 degrees to
  // the matched road, 7 at 20.
  EXPECT_EQ(s.Update(), (std::vector<int32_t>{2, 6}));
  const tagMEKPARALLELROAD& e = s.parallels.entry(0);
  EXPECT_EQ(e.meshNo, 500002);
  EXPECT_EQ(e.roadId, 2);
  EXPECT_STREQ(e.name, "");

  std::string drained(4096, '\0');
  // Cutting to the drained length drops the unused zero bytes, which ReadLog would otherwise
  // return as one more record.
  drained.resize(s.log.Drain(drained.data(), 4096));
  const auto records = loctest::ReadLog(drained);
  ASSERT_EQ(records.size(), 2u);
  // Key, mesh number and road id are followed by the place in the list, counted from 1. Road()
  // makes the mesh number as 500000 plus the key.
  EXPECT_EQ(records[0].text, "@PAR 2 500002 2 1 ");
  EXPECT_EQ(records[1].text, "@PAR 6 500006 6 2 ");
  EXPECT_TRUE(records[1].checkOk);
}

TEST(ParallelRoads, NoListWithoutAUsableMatch) {
  Street s({Matched(), Road(2, 1, {At(-200, 20), At(200, 20)}), Road(7, 1, {At(-200, 0), At(200, 0)}, 4),
           Road(8, 1, {At(0, 0)})});
  // The first update must find road 2; otherwise the empty lists below would prove nothing. It
  // also leaves a list behind that the next update has to clear.
  EXPECT_EQ(s.Update().size(), 1u);
  EXPECT_TRUE(s.Update(false, 0).empty());
  EXPECT_TRUE(s.Update(false, 99).empty());
  EXPECT_TRUE(s.Update(false, 1, loc::kEngineAStateNoParallels).empty());
  EXPECT_TRUE(s.Update(false, 7).empty());  // matched to a ring road
  EXPECT_TRUE(s.Update(false, 8).empty());  // a road of one point has no direction
}

TEST(ParallelRoads, ARoadContinuingAnotherListedRoadIsDropped) {
  // Both roads lie 15 m to the side and meet at (0, 15), level with the car, so each would qualify
  // alone; the first one stays.
  Street s({Matched(), Road(2, 1, {At(-200, 15), At(0, 15)}), Road(3, 1, {At(0, 15), At(200, 15)})});
  EXPECT_EQ(s.Update(), (std::vector<int32_t>{2}));
}

TEST(ParallelRoads, SameNamePairsAreToldApartByClass) {
  for (bool english : {false, true}) {
    Street s({Matched(), Road(2, 2, {At(-200, 20), At(200, 20)}, 0, 4, kName),
             Road(3, 1, {At(-200, -15), At(200, -15)}, 0, 2, kName),
             Road(4, 1, {At(-200, 10), At(200, 10)}, 0, 6, "Other"),
             Road(5, 1, {At(-200, -25), At(200, -25)}, 0, 6, "Other")});
    EXPECT_EQ(s.Update(english), (std::vector<int32_t>{2, 3, 4, 5}));
    // The lower class number gets the main suffix: road 3 with class 2 against road 2 with class
    // 4. The language changes the suffix and leaves the name bytes alone.
    const std::string main = english ? "(main)" : "(\xD6\xF7)";
    const std::string aux = english ? "(asst)" : "(\xB8\xA8)";
    EXPECT_EQ(s.Name(0), kName + aux);
    EXPECT_EQ(s.Name(1), kName + main);
    EXPECT_EQ(s.Name(2), "Other");  // equal classes: no suffix
    EXPECT_EQ(s.Name(3), "Other");
  }
}

TEST(ParallelRoads, LongNamesAreCutAtACharacterAndSuffixesOnlyWhenTheyFit) {
  // Grows by one two-byte character at a time to 120 bytes. The extra "x" shifts the character
  // boundaries to odd offsets, so 99 bytes end on a whole character in one name and in the middle
  // of one in the other.
  std::string longName;
  while (longName.size() < 120) longName += "\xB1\xB1";
  const std::string oddName = "x" + longName;
  Street s({Matched(), Road(2, 1, {At(-200, 20), At(200, 20)}, 0, 4, oddName),
           Road(3, 1, {At(-200, -15), At(200, -15)}, 0, 2, oddName),
           Road(4, 1, {At(-200, 10), At(200, 10)}, 0, 6, "Short"), Road(5, 1, {At(-200, 5), At(200, 5)}, 0, 7, "Short"),
           Road(6, 1, {At(-200, -5), At(200, -5)}, 0, 7, longName)});
  s.Update();
  EXPECT_EQ(s.Name(0), oddName.substr(0, 99));  // "x" and 49 whole characters
  EXPECT_EQ(s.Name(1), oddName.substr(0, 99));  // no room for a suffix
  EXPECT_EQ(s.Name(2), "Short(\xD6\xF7)");
  EXPECT_EQ(s.Name(3), "Short(\xB8\xA8)");
  EXPECT_EQ(s.Name(4), longName.substr(0, 98));  // 49 characters: the 50th would be cut in half
}

TEST(ParallelRoads, CopiedOutUpToTheCountAsked) {
  std::vector<PacketRoad> roads = {Matched()};
  // Roads 10 to 14 lie 5, 10, 15, 20 and 25 m north of the car.
  for (int i = 0; i < 5; ++i) roads.push_back(Road(10 + i, 2, {At(-200, 5 + 5 * i), At(200, 5 + 5 * i)}));
  Street s(std::move(roads));
  EXPECT_EQ(s.Update().size(), 5u);
  tagMEKPARALLELROAD out[5] = {};
  EXPECT_EQ(s.parallels.Get(out, 3), 3);
  EXPECT_EQ(out[2].key, 12);
  // Still zero because three entries were asked for; this has to be checked before the last call
  // fills the whole array.
  EXPECT_EQ(out[3].key, 0);
  EXPECT_EQ(s.parallels.Get(out, 0), 0);
  EXPECT_EQ(s.parallels.Get(nullptr, 3), 0);
  EXPECT_EQ(s.parallels.Get(out, 9), 5);
}

TEST(ParallelRoads, TextModeComesFromThePoiModule) {
  EXPECT_FALSE(loc::EnglishRoadNames());  // a POI module that never started: the GBK texts
}

}  // namespace
