// The POI search's heartbeat relay and the POI module started alone (no
// engine start-up): the search centre is then the condition's point even
// where the host leaves it 0, and the module's stop forgets the results.
#include <string>
#include <utility>
#include <vector>

#include "guidemid/midpoi_search.h"
#include "mapengine/mapengine_poi.h"
#include "navi/mek_guide_records.h"
#include "navi/mek_loc_records.h"
#include "opened_view.h"
#include "search_fixture.h"

namespace {

constexpr int32_t kCityX = 121470000, kCityY = 31230000;

// The route a type 5 search covers, scripted while set, and the centre each
// engine search was asked for.
std::vector<tagMEKGUIDEROAD>* g_route = nullptr;
std::vector<std::pair<int32_t, int32_t>> g_centres;

}  // namespace

extern "C" int32_t __real_MidGuide_GetRoadList(struct tagMEKROUTE*, tagMEKGUIDEROAD**, int32_t);
extern "C" int32_t __wrap_MidGuide_GetRoadList(struct tagMEKROUTE* route, tagMEKGUIDEROAD** list, int32_t mode) {
  if (g_route == nullptr) return __real_MidGuide_GetRoadList(route, list, mode);
  *list = g_route->data();
  return static_cast<int32_t>(g_route->size());
}
extern "C" int __real_MEK_SearchPOI(tagMEKSEARCHCOND, MEKSearchResult);
extern "C" int __wrap_MEK_SearchPOI(tagMEKSEARCHCOND cond, MEKSearchResult result) {
  g_centres.emplace_back(cond.x, cond.y);
  return __real_MEK_SearchPOI(cond, result);
}

namespace {

struct Beat {
  int32_t first, second, count;
};
std::vector<Beat> g_beats;
int32_t RecordBeat(int32_t first, int32_t second, int32_t count) {
  g_beats.push_back({first, second, count});
  return 0;
}

tagQSEARCHCONDITION Around(int32_t x, int32_t y) {
  tagQSEARCHCONDITION c{};
  c.searchType = 3;
  c.radius = 50000;
  c.centerX = x;
  c.centerY = y;
  return c;
}

int Search(const tagQSEARCHCONDITION& c) {
  const int init = QZMID_InitSearchCondition(&c);
  return init != 0 ? init : QZMID_StartSearchPOI(&c);
}

int32_t ResultCount() {
  tagQPOIREQUEST request{0, 500};
  tagQPOIRESULT* page = nullptr;
  return QZMID_GetPOIResult(&request, &page) == 0 ? page->total : 0;
}

class PoiModuleTest : public SearchEngine {
 protected:
  void SetUp() override {
    SearchEngine::SetUp();
    tagMEKLOCINFO car{};  // in the city: a search without a centre is around it
    car.x = kCityX;
    car.y = kCityY;
    MidView_StoreCarPosition(&car);
    g_beats.clear();
  }
  void TearDown() override {
    QZMID_RegisterPOIHeartbeat(nullptr);
    MidPoi_Cleanup();
    SearchEngine::TearDown();
  }
  OpenedView view_;
};

TEST_F(PoiModuleTest, TheHeartbeatCountsTheEngineStepsOfEachSearch) {
  ASSERT_EQ(QZMID_RegisterPOIHeartbeat(RecordBeat), 0);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    g_beats.clear();
    ASSERT_EQ(Search(Around(kCityX, kCityY)), 0);
    ASSERT_FALSE(g_beats.empty());
    for (size_t i = 0; i < g_beats.size(); ++i) {
      EXPECT_EQ(g_beats[i].count, static_cast<int32_t>(i + 1));  // counted from 1 again in each search
      EXPECT_EQ(g_beats[i].first, 0);
      EXPECT_EQ(g_beats[i].second, 0);
    }
  }
  ASSERT_EQ(QZMID_RegisterPOIHeartbeat(nullptr), 0);
  g_beats.clear();
  EXPECT_EQ(Search(Around(kCityX, kCityY)), 0);
  EXPECT_TRUE(g_beats.empty());
}

TEST_F(PoiModuleTest, AloneTheCentreIsAlwaysTheConditionsPoint) {
  // With the engine started, a condition without a centre searches around the car.
  ASSERT_EQ(Search(Around(0, 0)), 0);
  MEK_Release();

  EXPECT_EQ(QZMID_InitPOI(nullptr, "", ""), 1);
  EXPECT_EQ(QZMID_InitPOI("", nullptr, ""), 1);
  EXPECT_EQ(QZMID_InitPOI("", "", nullptr), 1);
  EXPECT_EQ(MidPoi_IsStandAlone(), 0);
  ASSERT_EQ(QZMID_InitPOI(data_.path().c_str(), (data_ / "poi/").c_str(), (data_ / "user/").c_str()), 0);
  EXPECT_EQ(MidPoi_IsStandAlone(), 1);
  EXPECT_EQ(ResultCount(), 0);  // the start forgets the held results
  EXPECT_EQ(Search(Around(0, 0)), 3);
  ASSERT_EQ(Search(Around(kCityX, kCityY)), 0);
  EXPECT_GT(ResultCount(), 10);

  EXPECT_EQ(QZMID_UninitPOI(), 0);
  EXPECT_EQ(MidPoi_IsStandAlone(), 0);
  EXPECT_EQ(ResultCount(), 0);
  StartEngine();  // for the fixture's release
}

// A route search from the car is around the car, and started alone around
// the condition's point, not the car's; from the route start it is around
// the route's first road either way.
TEST_F(PoiModuleTest, ARouteSearchFromTheCarIsAroundTheCarOrAloneTheConditionsPoint) {
  std::vector<tagMEKGUIDEROAD> route(2);
  route[0].x = kCityX - 20000;
  route[0].y = kCityY - 20000;
  route[0].fromPrevious = 3000;
  route[1].x = kCityX - 10000;
  route[1].y = kCityY - 10000;
  route[1].fromPrevious = 3000;
  route[1].fromCar = 1500;
  route[1].flags = 0x04;  // the car's road
  struct Case {
    int32_t scope, x, y;
  };
  const auto centres = [](const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.scope);
      tagQSEARCHCONDITION condition = Around(kCityX + 10000, kCityY + 10000);
      condition.searchType = 5;
      condition.scope = c.scope;
      g_centres.clear();
      Search(condition);
      ASSERT_FALSE(g_centres.empty());
      EXPECT_EQ(g_centres.front(), std::make_pair(c.x, c.y));
    }
  };
  g_route = &route;
  centres({{1, kCityX, kCityY}, {0, kCityX - 20000, kCityY - 20000}});
  MEK_Release();
  ASSERT_EQ(QZMID_InitPOI(data_.path().c_str(), (data_ / "poi/").c_str(), (data_ / "user/").c_str()), 0);
  centres({{1, kCityX + 10000, kCityY + 10000}, {0, kCityX - 20000, kCityY - 20000}});
  g_route = nullptr;
  EXPECT_EQ(QZMID_UninitPOI(), 0);
  StartEngine();  // for the fixture's release
}

}  // namespace
