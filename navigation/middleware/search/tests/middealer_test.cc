// The dealer search through its export on dealer files the map writer makes
// in the resource folder of a loaded configuration: by name, area and
// radius, brand filter, nearest first with equal distances later first, the
// older layout, a missing file.
#include "guidemid/middealer.h"

#include <cstring>
#include <string>
#include <vector>

#include "guidemid/midcfg.h"
#include "mapwriter/dealer_file.h"
#include "midtest/gbk_texts.h"
#include "navi/mek_loc_records.h"
#include "opened_view.h"
#include "settings_fixture.h"

namespace {

mapwriter::DealerEntry Dealer(const char* name, uint16_t brand, int32_t x, int32_t adminCode) {
  mapwriter::DealerEntry d;
  d.name = name;
  d.brand = brand;
  d.x = x;
  d.y = 31230000;
  d.adminCode = adminCode;
  return d;
}

class DealerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    midtest::Reset();
    tagMEKLOCINFO car{};  // the search centre is the car the view keeps
    car.x = 121470000;
    car.y = 31230000;
    MidView_StoreCarPosition(&car);
    mapwriter::QconfigDat dat;
    dat.values.SetText(midcfg::kResPath, "/sdcard/navi/res/");
    dat.values.SetI32(10900, 5000);  // the dealer radius, parameter 0x1104
    files_.MakeFolder("Config");
    files_.WriteDat(dat);
    ASSERT_EQ(MidCfg_Load(kBase), 0);
  }
  void TearDown() override {
    MidDealer_Cleanup();
    MidCfg_Cleanup();
  }
  void WriteDealers(uint16_t layout) {
    files_.Write("res/DealerInfo.dat",
                 mapwriter::DealerFileBytes({Dealer("Alpha Motors", 1, 121470000, 310101),
                                             Dealer("Beta Motors", 1, 121480000, 310104),
                                             Dealer("Alpha Other", 2, 121470000, 310101),
                                             Dealer("Delta Motors", 1, 121480000, 310104),
                                             Dealer("Alpha Beijing", 1, 116400000, 110101)},
                                            layout));
  }
  static std::string Search(tagQDEALERCONDITION* c) {
    tagQDEALERLIST* list = nullptr;
    const int result = QZMID_Search4SDealer(c, &list);
    if (result != 0) return std::to_string(result);
    std::string names;
    for (int i = 0; i < list->count; ++i) names += std::string(list->items[i].name) + ";";
    return names;
  }
  static tagQDEALERCONDITION Condition(int32_t code, const char* keyword, int32_t brand = 1) {
    tagQDEALERCONDITION c{};
    c.adminCode = code;
    c.brand = brand;
    std::strncpy(c.keyword, keyword, sizeof c.keyword - 1);
    return c;
  }

  SettingsFiles files_;
  OpenedView view_;
};

TEST_F(DealerTest, ByNameAreaAndRadius) {
  WriteDealers(1);
  tagQDEALERCONDITION c = Condition(0, "Alpha");
  EXPECT_EQ(Search(&c), "Alpha Motors;Alpha Beijing;");
  EXPECT_EQ(c.x, 121470000);  // the car, written back
  c = Condition(310000, "Motors");
  EXPECT_EQ(Search(&c), "Alpha Motors;Delta Motors;Beta Motors;");  // equal distances: later first
  c = Condition(310100, "");
  EXPECT_EQ(Search(&c), "Alpha Motors;Delta Motors;Beta Motors;");
  c = Condition(310101, "");  // not a multiple of 100: no area matches
  EXPECT_EQ(Search(&c), "3");
  c = Condition(0, "");
  EXPECT_EQ(Search(&c), "Alpha Motors;Delta Motors;Beta Motors;");
  EXPECT_EQ(c.radius, 5000);
  c = Condition(0, "", 2);
  EXPECT_EQ(Search(&c), "Alpha Other;");
  EXPECT_EQ(QZMID_Search4SDealer(nullptr, nullptr), 1);
}

TEST_F(DealerTest, TheOlderLayoutHasNoBrands) {
  WriteDealers(0);
  tagQDEALERCONDITION c = Condition(110000, "", 0);
  EXPECT_EQ(Search(&c), "Alpha Beijing;");
}

// The older layout's 100-byte texts go into 64-byte names and addresses and
// 32-byte third texts: a character on a field's last byte is left out whole.
TEST_F(DealerTest, OlderLayoutTextsCutShortEndOnAWholeCharacter) {
  using midtest::GbkCut;
  struct Case {
    GbkCut name;   // and address
    GbkCut third;  // the same text
  };
  for (const Case& k : {Case{{62, 1, 62, 0}, {62, 1, 31, 0}}, Case{{61, 2, 61, 1}, {61, 2, 31, 0}},
                        Case{{1, 40, 1, 31}, {1, 40, 1, 15}}, Case{{0, 40, 0, 31}, {0, 40, 0, 15}}}) {
    mapwriter::DealerEntry d = Dealer("", 0, 121470000, 110101);
    d.name = d.address = d.third = k.name.Text();
    files_.Write("res/DealerInfo.dat", mapwriter::DealerFileBytes({d}, 0));
    MidDealer_Cleanup();
    tagQDEALERCONDITION c = Condition(110000, "", 0);
    tagQDEALERLIST* list = nullptr;
    ASSERT_EQ(QZMID_Search4SDealer(&c, &list), 0);
    ASSERT_EQ(list->count, 1);
    EXPECT_EQ(std::string(list->items[0].name), k.name.Kept()) << k.name.ascii << '+' << k.name.characters;
    EXPECT_EQ(std::string(list->items[0].address), k.name.Kept());
    EXPECT_EQ(std::string(list->items[0].third), k.third.Kept());
  }
}

TEST_F(DealerTest, AMissingOrDamagedFileFindsNothing) {
  tagQDEALERCONDITION c = Condition(0, "Alpha");
  EXPECT_EQ(Search(&c), "3");
  std::vector<uint8_t> damaged = mapwriter::DealerFileBytes({Dealer("Alpha Motors", 1, 121470000, 310101)}, 1);
  damaged.pop_back();
  files_.Write("res/DealerInfo.dat", damaged);
  EXPECT_EQ(Search(&c), "3");
}

}  // namespace
