// The details of one POI through the exports over the real engine: the
// writer's city with gates (their pictures in the icon store), groups of
// related POIs and an area with the POIs inside it.
#include "guidemid/midpoi_detail.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "failalloc/sweep.h"
#include "mapengine/mapengine_poi.h"
#include "mapwriter/formats.h"
#include "mapwriter/icon_data.h"
#include "mapwriter/poi_gate_picture.h"
#include "search_fixture.h"

namespace {

using mapwriter::Gbk;

constexpr int32_t kCity = 310100;

// A number text of at most three characters as the area list stores it:
// two bytes of a 16-bit value, then one byte.
mapwriter::PoiMember Member(int32_t poi, const char* text) {
  const std::string t(text);
  const auto at = [&](size_t k) { return k < t.size() ? static_cast<uint8_t>(t[k]) : uint8_t{0}; };
  return {poi, static_cast<int16_t>(at(0) | at(1) << 8), at(2)};
}

mapwriter::PoiDataSet DetailSet() {
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  mapwriter::PoiExternal& e = set.areas[0].external;
  e.gates = {{3, 1, {{121470100, 31230100}, {121470200, 31230200}}}, {4, 2, {{121470300, 31230300}}}};
  e.relations = {{5, {{6, 310101}, {99, 110100}, {7, 310104}}}, {10, {{11, 310100}, {5, 310100}}}};
  e.memberships = {{13, {{12, 1, 1}}}, {14, {{15, 7, 1}, {16, 8, 2}}}};
  e.insides = {{14, 77, {Member(15, "3"), Member(16, "03"), Member(17, "12"), Member(18, "7"), Member(19, "100")}}};
  return set;
}

class PoiDetailTest : public SearchEngine {
 protected:
  void SetUp() override {
    mapwriter::WritePoiData(data_, set_, "poi/");
    mapwriter::WritePoiData(data_, mapwriter::SyntheticUserPoiSet(), "user/");
    // Gate picture 1 holds the bytes 7 8 9 and one label 南京 of kind 5 at
    // (-3, 12); picture 2 no picture bytes.
    mapwriter::NamedIndexFile pictures;
    pictures.dataName = "poi\\gates.dat";
    const mapwriter::PoiGateLabel label{5, -3, 12, mapwriter::NumberPoiDictionary(set_).Encode("南京")};
    pictures.pictures = {{mapwriter::BuildPoiGatePicture(0, {1}, {}), {}, {}, 0},
                         {mapwriter::BuildPoiGatePicture(1, {7, 8, 9}, {label}), {}, {}, 0},
                         {mapwriter::BuildPoiGatePicture(0, {}, {}), {}, {}, 0}};
    mapwriter::WriteNamedIndex(data_, "resc196_180", "poiidx.dat", pictures);
    StartEngine();
    midtest::Reset();
  }
  static tagQPOI PoiNumber(int32_t number, int32_t city = kCity) {
    tagQPOI poi{};
    poi.field7 = city;
    poi.field14 = number;
    return poi;
  }
  std::string Name(size_t n) const {
    for (const auto& b : set_.areas[0].blocks) {
      if (n < b.pois.size()) return Gbk(b.pois[n].name);
      n -= b.pois.size();
    }
    throw std::out_of_range("no such POI");
  }

  const mapwriter::PoiDataSet set_ = DetailSet();
};

TEST_F(PoiDetailTest, RelatedPoisOfAHeadAndOfAMember) {
  struct Case {
    int32_t poi;
    std::vector<int32_t> related;  // the engine's group: a member sees its head first
  };
  for (const Case& c : {Case{5, {6, 7}}, Case{7, {5, 6}}, Case{10, {11, 5}}}) {
    SCOPED_TRACE(c.poi);
    const tagQPOI poi = PoiNumber(c.poi);
    tagQRELATIONSHIPLIST* list = nullptr;
    ASSERT_EQ(QZMID_GetRelationshipPOI(&poi, &list), 0);
    ASSERT_NE(list, nullptr);
    int32_t count = 0;
    const tagMEKRELATEDPOI* engine = nullptr;
    ASSERT_NE(MEK_GetRelationShipPoi(kCity, c.poi, &count, &engine), 0);
    ASSERT_EQ(list->count, static_cast<int32_t>(c.related.size()));
    for (int32_t i = 0; i < list->count; ++i) {
      EXPECT_EQ(std::string(list->items[i].name), Name(static_cast<size_t>(c.related[i])));
      EXPECT_EQ(list->items[i].y, engine[i].y);  // the y first
      EXPECT_EQ(list->items[i].x, engine[i].x);
    }
    EXPECT_EQ(QZMID_FreeRelationshipPOI(&list), 0);
    EXPECT_EQ(list, nullptr);
  }
}

TEST_F(PoiDetailTest, RelationshipRefusals) {
  tagQRELATIONSHIPLIST* list = nullptr;
  const tagQPOI unknown = PoiNumber(42), negativeCity = PoiNumber(5, -1), negativeKey = PoiNumber(-5);
  EXPECT_EQ(QZMID_GetRelationshipPOI(&unknown, &list), 3);
  EXPECT_EQ(QZMID_GetRelationshipPOI(&negativeCity, &list), 1);
  EXPECT_EQ(QZMID_GetRelationshipPOI(&negativeKey, &list), 1);
  EXPECT_EQ(QZMID_GetRelationshipPOI(nullptr, &list), 1);
  EXPECT_EQ(QZMID_GetRelationshipPOI(&unknown, nullptr), 1);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(QZMID_FreeRelationshipPOI(&list), 0);
  EXPECT_EQ(QZMID_FreeRelationshipPOI(nullptr), 1);
}

TEST_F(PoiDetailTest, AreaOfAMemberWithThePoisInsideByNumberText) {
  const tagQPOI member = PoiNumber(16);
  tagQSETTAREAINFO* info = nullptr;
  ASSERT_EQ(QZMID_GetSettAreaInfo(&member, &info), 0);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->areaCode, 14);
  EXPECT_EQ(info->areaName[0], '\0');  // the engine names no area
  // By the texts' values; "03" goes in front of the "3" listed before it.
  const std::vector<std::string> numbers = {"03", "3", "7", "12", "100"};
  const std::vector<size_t> pois = {16, 15, 18, 17, 19};
  ASSERT_EQ(info->count, 5);
  const tagMEKAREAMEMBER* engine = nullptr;
  ASSERT_EQ(MEK_GetSettAreaInsidePoi(kCity, 14, &engine), 5);
  for (int32_t i = 0; i < info->count; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::string(info->items[i].number, 4).c_str(), numbers[i]);
    EXPECT_EQ(std::string(info->items[i].name), Name(pois[i]));
    const tagMEKAREAMEMBER& same = engine[pois[i] - 15];  // the engine's list goes by POI number
    EXPECT_EQ(info->items[i].x, same.x);
    EXPECT_EQ(info->items[i].y, same.y);
  }
  EXPECT_EQ(QZMID_FreeSettAreaInfo(&info), 0);
  EXPECT_EQ(info, nullptr);
}

TEST_F(PoiDetailTest, AreaRefusals) {
  tagQSETTAREAINFO* info = nullptr;
  // Not a member of an area; a member of an area that lists nothing inside.
  const tagQPOI outside = PoiNumber(3), emptyArea = PoiNumber(12);
  EXPECT_EQ(QZMID_GetSettAreaInfo(&outside, &info), 3);
  EXPECT_EQ(QZMID_GetSettAreaInfo(&emptyArea, &info), 3);
  EXPECT_EQ(QZMID_GetSettAreaInfo(nullptr, &info), 1);
  EXPECT_EQ(QZMID_GetSettAreaInfo(&outside, nullptr), 1);
  EXPECT_EQ(info, nullptr);
  EXPECT_EQ(QZMID_FreeSettAreaInfo(&info), 0);
  EXPECT_EQ(QZMID_FreeSettAreaInfo(nullptr), 1);
}

TEST_F(PoiDetailTest, GatesWithTheirPicture) {
  const tagQPOI poi = PoiNumber(3);
  tagQPOIGATEINFO* info = nullptr;
  ASSERT_EQ(QZMID_GetPOIGateInfo(&poi, &info), 0);
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->count, 2);
  EXPECT_EQ(info->gates[0].x, 121470100);
  EXPECT_EQ(info->gates[0].y, 31230100);
  EXPECT_EQ(info->gates[1].x, 121470200);
  EXPECT_EQ(info->gates[1].y, 31230200);
  EXPECT_EQ(info->gates[0].labelKind, 5);
  EXPECT_EQ(info->gates[0].labelX, -3);
  EXPECT_EQ(info->gates[0].labelY, 12);
  EXPECT_EQ(std::string(info->gates[0].name), Gbk("南京"));
  EXPECT_EQ(info->gates[1].name[0], '\0');  // the picture labels one gate
  ASSERT_NE(info->picture, nullptr);
  ASSERT_EQ(info->picture->size, 3);
  EXPECT_EQ(std::vector<uint8_t>(info->picture->data, info->picture->data + 3), (std::vector<uint8_t>{7, 8, 9}));
  EXPECT_EQ(QZMID_FreePOIGateInfo(&info, 0, 0), 0);  // the picture goes back to the engine (the leak check sees it)
  EXPECT_EQ(info, nullptr);
  EXPECT_EQ(QZMID_FreePOIGateInfo(&info, 0, 0), 2);
  EXPECT_EQ(QZMID_FreePOIGateInfo(nullptr, 0, 0), 2);
}

TEST_F(PoiDetailTest, GateWithoutPictureBytesAndPoisWithoutGates) {
  const tagQPOI poi = PoiNumber(4);
  tagQPOIGATEINFO* info = nullptr;
  ASSERT_EQ(QZMID_GetPOIGateInfo(&poi, &info), 0);
  ASSERT_EQ(info->count, 1);
  EXPECT_EQ(info->gates[0].x, 121470300);
  ASSERT_NE(info->picture, nullptr);
  EXPECT_EQ(info->picture->size, 0);
  EXPECT_EQ(info->picture->data, nullptr);
  EXPECT_EQ(QZMID_FreePOIGateInfo(&info, 0, 0), 0);

  const tagQPOI noGate = PoiNumber(5), otherCity = PoiNumber(3, 110100);
  EXPECT_EQ(QZMID_GetPOIGateInfo(&noGate, &info), 3);
  EXPECT_EQ(QZMID_GetPOIGateInfo(&otherCity, &info), 3);
  EXPECT_EQ(QZMID_GetPOIGateInfo(nullptr, &info), 1);
  EXPECT_EQ(QZMID_GetPOIGateInfo(&noGate, nullptr), 1);
  EXPECT_EQ(info, nullptr);
}

// Memory running out at each block of each detail call in turn (the C
// allocator and operator new alike, one block and every block from it on):
// the call hands out its whole record or answers 2 (no memory) or 3 (the
// engine read nothing), with nothing left behind; the next call succeeds.
class PoiDetailMemory : public PoiDetailTest, public ::testing::WithParamInterface<failalloc::SweepPart> {};

TEST_P(PoiDetailMemory, Call) {
  static const tagQPOI kHead = PoiNumber(5), kMember = PoiNumber(16), kGated = PoiNumber(3);
  static tagQRELATIONSHIPLIST* related = nullptr;
  static tagQSETTAREAINFO* area = nullptr;
  static tagQPOIGATEINFO* gates = nullptr;
  const auto none = [] {};
  const std::vector<failalloc::SweepCall> calls = {
      {"QZMID_GetRelationshipPOI", none, [] { return int64_t{QZMID_GetRelationshipPOI(&kHead, &related)}; }, 0, {2, 3},
       [] { QZMID_FreeRelationshipPOI(&related); }, [] { return related != nullptr && related->count == 2; }},
      {"QZMID_GetSettAreaInfo", none, [] { return int64_t{QZMID_GetSettAreaInfo(&kMember, &area)}; }, 0, {2, 3},
       [] { QZMID_FreeSettAreaInfo(&area); },
       [] { return area != nullptr && area->count == 5 && std::string(area->items[0].number, 2) == "03"; }},
      {"QZMID_GetPOIGateInfo", none, [] { return int64_t{QZMID_GetPOIGateInfo(&kGated, &gates)}; }, 0, {2, 3},
       [] { QZMID_FreePOIGateInfo(&gates, 0, 0); },
       [] { return gates != nullptr && gates->count == 2 && gates->picture != nullptr && gates->picture->size == 3; }},
  };
  failalloc::SweepTablePart(calls, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Parts, PoiDetailMemory, ::testing::ValuesIn(failalloc::SweepParts(3)),
                         failalloc::SweepPartName);

}  // namespace
