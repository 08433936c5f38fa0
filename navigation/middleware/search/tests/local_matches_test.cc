// Name and address searches with local matches switched on (parameter
// 0x4002): the dealers of the search area and the favourites that hold the
// keyword come into the results beside the engine's POIs, in score order.
#include <cstring>
#include <string>
#include <vector>

#include "guidemid/midarea.h"
#include "guidemid/midcfg.h"
#include "guidemid/middealer.h"
#include "guidemid/midfavorite.h"
#include "guidemid/midpoi_search.h"
#include "mapengine/mapengine_poi.h"
#include "mapwriter/dealer_file.h"
#include "navi/mek_loc_records.h"
#include "opened_view.h"
#include "search_fixture.h"
#include "settings_fixture.h"

namespace {

// Runs whole searches through the exported calls over a small dealer file, a stored favourite and
// the engine's data, then looks the results up by name. The dealers hold the keyword in the name,
// in the address, or in the name but in another province, so each search has some that must appear
// and some that must not.
const char kNanjing[] = "\xC4\xCF\xBE\xA9";  // 南京 in GBK

// Dealers made here share one position, so only name, address and admin code can decide which of
// them a search returns.
mapwriter::DealerEntry Dealer(const std::string& name, const std::string& address, int32_t adminCode) {
  mapwriter::DealerEntry d;
  d.name = name;
  d.address = address;
  d.brand = 0;
  d.x = 121471000;
  d.y = 31231000;
  d.adminCode = adminCode;
  return d;
}

class LocalMatchesTest : public SearchEngine {
 protected:
  void SetUp() override {
    SearchEngine::SetUp();
    mapwriter::QconfigDat dat;
    dat.values.SetText(midcfg::kResPath, "/sdcard/navi/res/");
    dat.values.SetI32(7628, 1);  // parameter 0x4002: local matches
    files_.MakeFolder("Config");
    files_.WriteDat(dat);
    files_.Write("res/DealerInfo.dat",
                 mapwriter::DealerFileBytes({Dealer(std::string("Dealer ") + kNanjing, "Harbour Road 1", 310101),
                                             Dealer("Dealer East", std::string(kNanjing) + " Road 9", 310104),
                                             Dealer(std::string("Far ") + kNanjing, "Beijing Road", 110101)},
                                            1));
    ASSERT_EQ(MidCfg_Load(kBase), 0);
    QZMID_SetCurAdarea(2, 310100);  // refused by its level, kept as the search area
    // The car stands 1000 coordinate units from the dealers on both axes (121470000 against
    // 121471000, 31230000 against 31231000), so a dealer's distance cannot come out as 0.
    tagMEKLOCINFO car{};
    car.x = 121470000;
    car.y = 31230000;
    MidView_StoreCarPosition(&car);
  }
  void TearDown() override {
    MidDealer_Cleanup();
    MidFavorite_Cleanup();
    MidCfg_Cleanup();
    SearchEngine::TearDown();
  }
  // A failing step gives an empty list, the same as no match, so a test that expects a name to be
  // absent also needs one it expects to find. The page is copied into the vector, so the caller
  // does not hold on to the middleware's list.
  static std::vector<tagQPOI> Search(int type, const char* keyword) {
    tagQSEARCHCONDITION c{};
    c.searchType = type;
    std::strncpy(c.keyword, keyword, sizeof c.keyword - 1);
    if (QZMID_InitSearchCondition(&c) != 0 || QZMID_StartSearchPOI(&c) != 0) return {};
    tagQPOIREQUEST request{0, 500};
    tagQPOIRESULT* page = nullptr;
    if (QZMID_GetPOIResult(&request, &page) != 0) return {};
    return std::vector<tagQPOI>(page->pois, page->pois + page->count);
  }
  // The pointer leads into found, so the vector must outlive it; the first entry whose whole name
  // is equal wins.
  static const tagQPOI* Named(const std::vector<tagQPOI>& found, const std::string& name) {
    for (const tagQPOI& poi : found) {
      if (name == poi.firstText) return &poi;
    }
    return nullptr;
  }

  SettingsFiles files_;
  OpenedView view_;
};

TEST_F(LocalMatchesTest, NameSearchesTakeTheAreasDealersAndFavourites) {
  tagQPOI home = Poi(121460000, 31220000, "");
  std::strcpy(home.firstText, (std::string("My ") + kNanjing).c_str());
  ASSERT_EQ(QZMID_AddFavorite(3, 1, &home), 0);

  const std::vector<tagQPOI> found = Search(0, kNanjing);
  const tagQPOI* dealer = Named(found, std::string("Dealer ") + kNanjing);
  ASSERT_NE(dealer, nullptr);
  EXPECT_EQ(dealer->field7, 310101);
  EXPECT_EQ(dealer->x, 121471000);
  EXPECT_STREQ(dealer->secondText, "Harbour Road 1");
  EXPECT_GT(dealer->field4, 0);  // its distance from the car
  int32_t mask = 0;
  // The expected mask is asked of the engine directly and must be non-zero, or the comparison
  // below would also hold for a name without a match.
  MEK_GetKeywordMatchInfo(7, dealer->firstText, kNanjing, &mask);
  EXPECT_NE(mask, 0);
  EXPECT_EQ(dealer->matchInfo, mask) << "the keyword's place in the name";
  EXPECT_EQ(dealer->field5, dealer->matchInfo) << "a dealer's match score is its match info";
  EXPECT_NE(Named(found, std::string("My ") + kNanjing), nullptr);
  EXPECT_EQ(Named(found, std::string("Far ") + kNanjing), nullptr);  // another province
  EXPECT_EQ(Named(found, "Dealer East"), nullptr);                   // its address holds the keyword
  // Higher field5 comes first and equal scores go by the smaller field4: the pairs (8, 50), (8,
  // 120), (5, 10) would pass.
  for (size_t i = 1; i < found.size(); ++i) {
    EXPECT_TRUE(found[i - 1].field5 > found[i].field5 ||
                (found[i - 1].field5 == found[i].field5 && found[i - 1].field4 <= found[i].field4))
        << i;
  }
}

TEST_F(LocalMatchesTest, AddressSearchesMatchTheDealersAddresses) {
  const std::vector<tagQPOI> found = Search(4, kNanjing);
  const tagQPOI* dealer = Named(found, "Dealer East");
  ASSERT_NE(dealer, nullptr);
  EXPECT_EQ(dealer->field7, 310104);
  // This dealer has the keyword in its name only; its address is Harbour Road 1, so an address
  // search must leave it out.
  EXPECT_EQ(Named(found, std::string("Dealer ") + kNanjing), nullptr);
}

}  // namespace
