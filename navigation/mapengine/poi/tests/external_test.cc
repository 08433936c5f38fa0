// Gates, related POIs and area members of the synthetic city's external
// data, the gate picture blob, and external sections whose counts and
// offsets lie.
#include "poi/external.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "mapengine/mapengine_poi.h"
#include "mapwriter/data_root.h"
#include "mapwriter/formats.h"
#include "mapwriter/icon_data.h"
#include "mapwriter/poi_data.h"
#include "modules/icon.h"
#include "modules/poi.h"
#include "poi/dictionary.h"
#include "poi/poi_state.h"
#include "poi/text.h"

namespace {

using mapwriter::Gbk;

mapwriter::PoiDataSet ExternalSet() {
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  mapwriter::PoiExternal& e = set.areas[0].external;
  e.gates = {{4, 9, {}}, {3, 1, {{121470100, 31230100}, {121470200, 31230200}}}};
  e.relations = {{5, {{6, 310101}, {99, 110100}, {7, 310104}}}, {10, {{11, 310100}, {12, 110100}, {5, 310100}}}, {18, {{19, 310100}, {40, 310100}}}};
  e.memberships = {{13, {{12, 1, 1}}}, {14, {{15, 7, 1}, {16, 8, 2}}}};
  e.insides = {{13, 0, {{12, 0, 0}}}, {14, 77, {{17, 3, 4}, {15, 5, 6}}}, {18, 0, {{19, 0, 0}, {40, 0, 0}}}};
  return set;
}

class PoiExternalTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    set_ = new mapwriter::PoiDataSet(ExternalSet());
    root_ = new mapwriter::DataRoot;
    mapwriter::WritePoiData(*root_, *set_);
  }
  static void TearDownTestSuite() {
    delete root_;
    delete set_;
  }
  void SetUp() override { ASSERT_EQ(POI_Init(root_->path().c_str(), nullptr, 0, 0, -1), 1); }
  void TearDown() override { POI_Uninit(); }
  static const mapwriter::PoiEntry& Poi(size_t n) {
    for (const auto& b : set_->areas[0].blocks) {
      if (n < b.pois.size()) return b.pois[n];
      n -= b.pois.size();
    }
    throw std::out_of_range("no such POI");
  }
  static std::vector<int32_t> Numbers(const tagMEKRELATEDPOI* list, int32_t count) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < count; ++i) out.push_back(list[i].poiNumber);
    return out;
  }

  static mapwriter::PoiDataSet* set_;
  static mapwriter::DataRoot* root_;
};
mapwriter::PoiDataSet* PoiExternalTest::set_ = nullptr;
mapwriter::DataRoot* PoiExternalTest::root_ = nullptr;

// Selecting the city (whole names or its block table) reads its 32-byte
// external head where the writer put it.
TEST_F(PoiExternalTest, SelectingTheCityReadsItsExternalHead) {
  std::vector<int32_t> heads;
  mapwriter::BuildPoiExternFile(*set_, std::vector<uint8_t>(112, 0), "china", &heads);
  ASSERT_GT(heads.at(0), 0);
  const std::vector<uint8_t> expected =
      root_->Read("dbdata/china/allextern.pdt", static_cast<size_t>(heads[0]), poi::kAreaHeadBytes);
  for (const int mode : {poi::kModeNames, poi::kModeBlockTable}) {
    SCOPED_TRACE(mode);
    POI_Uninit();
    ASSERT_EQ(POI_Init(root_->path().c_str(), nullptr, 0, 0, -1), 1);
    ASSERT_EQ(POI_SelectArea(310100, mode), poi::kSelectCity);
    EXPECT_EQ(poi::PoiIndex()->externHead, expected);
  }
}

TEST_F(PoiExternalTest, GatesOfAPoi) {
  const tagMEKPOIGATE* table = nullptr;
  int32_t picture = 0;
  ASSERT_EQ(POI_GetPoiGateInfo(310100, 3, &table, &picture), 2);
  EXPECT_EQ(picture, 1);
  EXPECT_EQ(table[0].x, 121470100);
  EXPECT_EQ(table[1].y, 31230200);
  EXPECT_EQ(table[2].x, 0);
  // A POI whose entry lists no gate, one without an entry, codes without a
  // city part or data.
  EXPECT_EQ(POI_GetPoiGateInfo(310100, 4, &table, &picture), 0);
  EXPECT_EQ(POI_GetPoiGateInfo(310100, 5, &table, &picture), 0);
  EXPECT_EQ(POI_GetPoiGateInfo(310000, 3, &table, &picture), 0);
  EXPECT_EQ(POI_GetPoiGateInfo(110100, 3, &table, &picture), 0);
  // Without the icon store's picture the export answers 0.
  tagMEKPOIGATEPIC pic{};
  EXPECT_EQ(MEK_GetPoiGateInfo(310100, 3, &table, &pic), 0);
  EXPECT_EQ(pic.data, nullptr);
}

// A gate picture blob: label count, B, kind, picture (from byte 9, or 17
// with kind 1), then the labels (kind, text bytes, x, y, dictionary numbers).
std::vector<uint8_t> GateBlob(int32_t kind, const std::vector<uint8_t>& picture,
                              const std::vector<std::vector<uint8_t>>& labels) {
  std::vector<uint8_t> blob = {static_cast<uint8_t>(labels.size())};
  const auto put32 = [&](int32_t v) {
    for (int k = 0; k < 4; ++k) blob.push_back(static_cast<uint8_t>(uint32_t(v) >> (8 * k)));
  };
  put32(static_cast<int32_t>(picture.size()) + (kind == 1 ? 12 : 4));
  put32(kind);
  if (kind == 1) blob.insert(blob.end(), 8, 0);
  blob.insert(blob.end(), picture.begin(), picture.end());
  for (const auto& l : labels) blob.insert(blob.end(), l.begin(), l.end());
  return blob;
}

TEST_F(PoiExternalTest, GatePictureBlobGivesThePictureAndItsLabels) {
  const poi::Dictionary& dict = poi::PoiIndex()->dict;
  const uint16_t nan = poi::CodeToNumber(dict, poi::GbkUnits(Gbk("南"))[0]);
  const uint16_t jing = poi::CodeToNumber(dict, poi::GbkUnits(Gbk("京"))[0]);
  ASSERT_GT(nan, 0);
  const std::vector<uint8_t> label = {3, 4, 10, 0, 0xFE, 0xFF, static_cast<uint8_t>(nan), static_cast<uint8_t>(nan >> 8),
                                      static_cast<uint8_t>(jing), static_cast<uint8_t>(jing >> 8)};
  for (int32_t kind : {0, 1}) {
    SCOPED_TRACE(kind);
    std::vector<uint8_t> blob = GateBlob(kind, {7, 8, 9}, {label, label});
    blob.resize(blob.size() - 2);  // the second label runs past the end
    tagMEKPOIGATEPIC pic{};
    EXPECT_EQ(POI_ParsePoiGatePic(blob.data(), static_cast<uint32_t>(blob.size()), &pic), 2);
    ASSERT_EQ(pic.size, 3);
    ASSERT_NE(pic.data, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(pic.data, pic.data + 3), (std::vector<uint8_t>{7, 8, 9}));
    const tagMEKPOIGATE& g = poi::PoiIndex()->gates[0];
    EXPECT_EQ(g.labelKind, 3);
    EXPECT_EQ(g.labelX, 10);
    EXPECT_EQ(g.labelY, -2);
    EXPECT_EQ(std::string(g.label), Gbk("南京"));
    EXPECT_EQ(poi::PoiIndex()->gates[1].label[0], 0);
    EXPECT_EQ(POI_FreePoiGatePicBuf(&pic), 1);
    EXPECT_EQ(pic.data, nullptr);
    EXPECT_EQ(MEK_FreePoiGatePicBuf(&pic), 1);  // a second release frees nothing
  }
  EXPECT_EQ(MEK_FreePoiGatePicBuf(nullptr), 1);
  // Bit 7 of a label's length marks a cut text: in the single-byte coding
  // the row ends in three full stops; the two-byte coding ignores it.
  const struct {
    int32_t coding;
    uint8_t length;
    const char* tail;
  } cuts[] = {{1, 0x84, "..."}, {1, 0x04, ""}, {0, 0x84, ""}};
  for (const auto& c : cuts) {
    SCOPED_TRACE(std::to_string(c.coding) + " " + std::to_string(c.length));
    ASSERT_GT(POI_SetParam(34, c.coding), 0);
    std::vector<uint8_t> cutLabel = label;
    cutLabel[1] = c.length;
    const std::vector<uint8_t> blob = GateBlob(0, {1}, {cutLabel});
    tagMEKPOIGATEPIC pic{};
    EXPECT_EQ(POI_ParsePoiGatePic(blob.data(), static_cast<uint32_t>(blob.size()), &pic), 1);
    const tagMEKPOIGATE& g = poi::PoiIndex()->gates[0];
    EXPECT_NE(g.label[0], 0);
    EXPECT_EQ(std::string(g.label + sizeof g.label - 4), c.tail);
    EXPECT_EQ(g.label[sizeof g.label - 1], 0);
    POI_FreePoiGatePicBuf(&pic);
  }
  ASSERT_GT(POI_SetParam(34, 0), 0);
  // A picture larger than the limit keeps its size and no data; a blob
  // shorter than its picture copies nothing.
  std::vector<uint8_t> big = GateBlob(0, {}, {});
  big[1] = 0x10, big[2] = 0x00, big[3] = 0x10;  // B = 0x100010
  tagMEKPOIGATEPIC pic{};
  EXPECT_EQ(POI_ParsePoiGatePic(big.data(), static_cast<uint32_t>(big.size()), &pic), 0);
  EXPECT_EQ(pic.size, 0x100010 - 4);
  EXPECT_EQ(pic.data, nullptr);
  std::vector<uint8_t> cut = GateBlob(0, {1, 2, 3, 4}, {});
  cut.pop_back();
  EXPECT_EQ(POI_ParsePoiGatePic(cut.data(), static_cast<uint32_t>(cut.size()), &pic), 0);
  EXPECT_EQ(pic.data, nullptr);
  EXPECT_EQ(POI_ParsePoiGatePic(cut.data(), 8, &pic), 0);
}

TEST_F(PoiExternalTest, GateInfoTakesItsPictureFromTheIconStore) {
  // POI 3's gates name picture 1 of the icon store's POI pictures: a blob of
  // kind 1 holding the picture 7 8 9 and one label 南京 of kind 5 at (-3, 12).
  const std::vector<uint16_t> nanjing = mapwriter::NumberPoiDictionary(*set_).Encode("南京");
  ASSERT_EQ(nanjing.size(), 2u);
  std::vector<uint8_t> label = {5, 4, 0xFD, 0xFF, 12, 0};
  for (uint16_t n : nanjing) label.insert(label.end(), {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)});
  mapwriter::NamedIndexFile pictures;
  pictures.resourceSet = 2;
  pictures.dataName = "poi\\gates.dat";
  pictures.pictures = {{GateBlob(0, {1}, {}), {}, {}, 0}, {GateBlob(1, {7, 8, 9}, {label}), {}, {}, 0}};
  mapwriter::WriteNamedIndex(*root_, "resc800_480", "poiidx.dat", pictures);
  struct IconStore {
    ~IconStore() { ICON_Release(); }
  } icons;
  ASSERT_EQ(ICON_Init(root_->path().c_str(), 2), 1);
  const tagMEKPOIGATE* table = nullptr;
  tagMEKPOIGATEPIC pic{};
  EXPECT_EQ(MEK_GetPoiGateInfo(310100, 3, &table, &pic), 2);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table[0].x, 121470100);
  EXPECT_EQ(table[1].y, 31230200);
  EXPECT_EQ(table[0].labelKind, 5);
  EXPECT_EQ(table[0].labelX, -3);
  EXPECT_EQ(table[0].labelY, 12);
  EXPECT_EQ(std::string(table[0].label), Gbk("南京"));
  EXPECT_EQ(table[1].label[0], 0);
  ASSERT_EQ(pic.size, 3);
  ASSERT_NE(pic.data, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(pic.data, pic.data + 3), (std::vector<uint8_t>{7, 8, 9}));
  EXPECT_EQ(MEK_FreePoiGatePicBuf(&pic), 1);
  EXPECT_EQ(pic.data, nullptr);
  // A POI without gates answers 0 and leaves the record alone.
  EXPECT_EQ(MEK_GetPoiGateInfo(310100, 4, &table, &pic), 0);
  EXPECT_EQ(pic.data, nullptr);
}

TEST_F(PoiExternalTest, RelatedPoisOfAHeadAndOfAMember) {
  int32_t count = 0;
  const tagMEKRELATEDPOI* list = nullptr;
  // The head of the first group: its members of the same city.
  ASSERT_EQ(MEK_GetRelationShipPoi(310100, 5, &count, &list), 1);
  EXPECT_EQ(Numbers(list, count), (std::vector<int32_t>{6, 7}));
  EXPECT_EQ(std::string(list[0].name), Gbk(Poi(6).name));
  EXPECT_EQ(list[0].x, 121470000 + 4 * Poi(6).dx);
  EXPECT_EQ(list[0].y, 31230000 - 3 * Poi(6).dy);
  // A member: the head first, then the others.
  ASSERT_EQ(MEK_GetRelationShipPoi(310100, 7, &count, &list), 2);
  EXPECT_EQ(Numbers(list, count), (std::vector<int32_t>{5, 6}));
  EXPECT_EQ(std::string(list[0].name), Gbk(Poi(5).name));
  // The head of a later group.
  ASSERT_EQ(MEK_GetRelationShipPoi(310100, 10, &count, &list), 1);
  EXPECT_EQ(Numbers(list, count), (std::vector<int32_t>{11, 5}));
  // A group naming a POI the city does not hold answers 0 and hands out
  // nothing.
  count = -1;
  list = nullptr;
  EXPECT_EQ(MEK_GetRelationShipPoi(310100, 18, &count, &list), 0);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(list, nullptr);
  // POI 12 of another city in that group is no member here.
  EXPECT_EQ(MEK_GetRelationShipPoi(310100, 12, &count, &list), 0);
  EXPECT_EQ(MEK_GetRelationShipPoi(310100, 42, &count, &list), 0);
  EXPECT_EQ(MEK_GetRelationShipPoi(110100, 5, &count, &list), 0);
}

TEST_F(PoiExternalTest, AreaMembership) {
  tagMEKAREAMEMBER r{};
  ASSERT_EQ(MEK_GetSettAreaPoiInfo(310100, 16, &r), 1);
  EXPECT_EQ(r.areaPoi, 14);
  EXPECT_EQ(r.value16, 8);
  EXPECT_EQ(r.value8, 2);
  EXPECT_EQ(MEK_GetSettAreaPoiInfo(310100, 3, &r), 0);
  EXPECT_EQ(r.areaPoi, 0);

  const tagMEKAREAMEMBER* list = nullptr;
  ASSERT_EQ(MEK_GetSettAreaInsidePoi(310100, 14, &list), 2);
  EXPECT_EQ(list[0].memberPoi, 15);  // by member number
  EXPECT_EQ(list[0].value16, 5);
  EXPECT_EQ(list[1].memberPoi, 17);
  EXPECT_EQ(list[1].value8, 4);
  EXPECT_EQ(list[1].areaPoi, 14);
  EXPECT_EQ(std::string(list[1].name), Gbk(Poi(17).name));
  EXPECT_EQ(MEK_GetSettAreaInsidePoi(310100, 3, &list), 0);
  list = nullptr;
  EXPECT_EQ(MEK_GetSettAreaInsidePoi(310100, 18, &list), 0);  // POI 40 is not in the city
  EXPECT_EQ(list, nullptr);
}

// Gates beyond 20 and related or inside POIs beyond 48 are left out; the
// inside list keeps the first 48 entries of the file, then orders them.
TEST_F(PoiExternalTest, ListsAreCutToTheirBuffers) {
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  mapwriter::PoiExternal& e = set.areas[0].external;
  mapwriter::PoiGate gate{20, 1, {}};
  for (int32_t k = 0; k < 21; ++k) gate.points.push_back({121000000 + k, 31000000 + k});
  e.gates = {gate};
  mapwriter::PoiRelation group{20, {}};
  mapwriter::PoiInsideList inside{20, 0, {}};
  for (int32_t k = 0; k < 50; ++k) {
    group.members.push_back({k % 20, 310100});
    inside.members.push_back({k < 48 ? 29 - k % 29 : 0, static_cast<int16_t>(k), 1});
  }
  e.relations = {group};
  e.insides = {inside};
  mapwriter::DataRoot root;
  mapwriter::WritePoiData(root, set);
  POI_Uninit();
  ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);

  const tagMEKPOIGATE* table = nullptr;
  int32_t picture = 0;
  ASSERT_EQ(POI_GetPoiGateInfo(310100, 20, &table, &picture), 20);
  EXPECT_EQ(table[19].x, 121000019);
  EXPECT_EQ(table[19].y, 31000019);

  int32_t count = 0;
  const tagMEKRELATEDPOI* related = nullptr;
  ASSERT_EQ(MEK_GetRelationShipPoi(310100, 20, &count, &related), 1);
  std::vector<int32_t> expected;
  for (int32_t k = 0; k < 48; ++k) expected.push_back(k % 20);
  EXPECT_EQ(Numbers(related, count), expected);

  const tagMEKAREAMEMBER* members = nullptr;
  ASSERT_EQ(MEK_GetSettAreaInsidePoi(310100, 20, &members), 48);
  EXPECT_EQ(members[0].memberPoi, 1);  // the two 0 entries lie past the first 48
  EXPECT_EQ(members[47].memberPoi, 29);
  for (int k = 1; k < 48; ++k) EXPECT_LE(members[k - 1].memberPoi, members[k].memberPoi) << k;
}

TEST_F(PoiExternalTest, LyingCountsAndOffsetsAnswerNothing) {
  // The city's external head lies right after the file header.
  struct Lie {
    size_t word;
    uint32_t value;
  };
  const Lie lies[] = {{1, 0x7FFFFFFF}, {0, 0x7FFFFFF0}, {4, 0x40000000}, {5, 0x7FFFFFF0}, {3, 0x7FFFFFFF}, {7, 0x7FFFFFFF}};
  for (const Lie& lie : lies) {
    SCOPED_TRACE(lie.word);
    mapwriter::DataRoot root;
    mapwriter::WritePoiData(root, *set_);
    const std::string path = root.path() + "dbdata/china/allextern.pdt";
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fseek(f, static_cast<long>(112 + 4 * lie.word), SEEK_SET);
    const uint8_t bytes[4] = {static_cast<uint8_t>(lie.value), static_cast<uint8_t>(lie.value >> 8),
                              static_cast<uint8_t>(lie.value >> 16), static_cast<uint8_t>(lie.value >> 24)};
    std::fwrite(bytes, 1, 4, f);
    std::fclose(f);
    POI_Uninit();
    ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
    const tagMEKPOIGATE* table = nullptr;
    int32_t picture = 0, count = 0;
    const tagMEKRELATEDPOI* related = nullptr;
    const tagMEKAREAMEMBER* members = nullptr;
    tagMEKAREAMEMBER member{};
    const int gates = POI_GetPoiGateInfo(310100, 3, &table, &picture);
    const int relation = MEK_GetRelationShipPoi(310100, 5, &count, &related);
    const int area = MEK_GetSettAreaPoiInfo(310100, 16, &member);
    const int inside = MEK_GetSettAreaInsidePoi(310100, 14, &members);
    EXPECT_EQ(gates, lie.word <= 1 ? 0 : 2);
    EXPECT_EQ(relation, lie.word == 4 || lie.word == 5 ? 0 : 1);
    EXPECT_EQ(area, lie.word == 3 ? 0 : 1);
    EXPECT_EQ(inside, lie.word == 7 ? 0 : 2);
  }
}

}  // namespace
