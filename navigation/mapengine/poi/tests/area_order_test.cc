// A nationwide search walks the cities nearest first to its reference point
// when the index lists an area for the point's cell, else in table order.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mapengine/mapengine_poi.h"
#include "mapwriter/data_root.h"
#include "mapwriter/formats.h"
#include "mapwriter/poi_data.h"
#include "modules/poi.h"

namespace {

constexpr int32_t kBeijingX = 116400000, kBeijingY = 39900000;
constexpr int32_t kShanghaiX = 121470000, kShanghaiY = 31230000;

// The synthetic set with POIs in Beijing too (first in the table).
mapwriter::PoiDataSet TwoCities() {
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  mapwriter::PoiBlock block{kBeijingX, kBeijingY, {}};
  mapwriter::PoiEntry e;
  e.name = "南京路面馆";
  e.category6 = 10100;
  e.category4 = 101;
  block.pois.push_back(e);
  mapwriter::PoiArea beijing;
  beijing.blocks = {block};
  set.areas.push_back(beijing);
  const uint32_t column = static_cast<uint32_t>((kBeijingX - 72000000) / 125000 + 1);
  const uint32_t row = static_cast<uint32_t>((56000000 - kBeijingY) / 83333);
  set.cells[row * 576 + column] = {{110101, 1}};
  return set;
}

std::vector<int32_t>* g_cities = nullptr;

int32_t CityOfBatch(const tagMEKPOI* records, int32_t count) {
  if (count > 0) g_cities->push_back(records[0].adminCode / 100);
  return 0;
}

TEST(PoiAreaOrderTest, NearestCityFirstWhenThePointsCellIsListed) {
  mapwriter::DataRoot root;
  mapwriter::WritePoiData(root, TwoCities());
  ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
  const std::string keyword = mapwriter::Gbk("南京");
  struct Case {
    int32_t admin, x, y;
    std::vector<int32_t> cities;
  };
  const Case cases[] = {
      {0, 0, 0, {1101, 3101}},                         // no point: table order
      {0, kShanghaiX, kShanghaiY, {3101, 1101}},       // Shanghai's cell
      {0, kBeijingX, kBeijingY, {1101, 3101}},         // Beijing's cell
      {0, kShanghaiX + 9000000, kShanghaiY, {1101, 3101}},  // a cell the index does not list
      {310000, kShanghaiX, kShanghaiY, {3101}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.admin));
    std::vector<int32_t> cities;
    g_cities = &cities;
    tagMEKSEARCHCOND cond{};
    cond.adminCode = c.admin;
    cond.x = c.x;
    cond.y = c.y;
    cond.keyword = keyword.c_str();
    EXPECT_GT(MEK_SearchPOI(cond, CityOfBatch), 0);
    EXPECT_EQ(cities, c.cities);
  }
  g_cities = nullptr;
  POI_Uninit();
}

// The cities a nationwide or province search over a set hands batches from,
// in the order it hands them.
std::vector<int32_t> CitiesSearched(const mapwriter::PoiDataSet& set, int32_t admin, int32_t x, int32_t y) {
  mapwriter::DataRoot root;
  mapwriter::WritePoiData(root, set);
  std::vector<int32_t> cities;
  if (POI_Init(root.path().c_str(), nullptr, 0, 0, -1) != 1) return {-1};
  const std::string keyword = mapwriter::Gbk("南京");
  g_cities = &cities;
  tagMEKSEARCHCOND cond{};
  cond.adminCode = admin;
  cond.x = x;
  cond.y = y;
  cond.keyword = keyword.c_str();
  MEK_SearchPOI(cond, CityOfBatch);
  g_cities = nullptr;
  POI_Uninit();
  return cities;
}

// One city of a province with a POI named 南京路面馆 at the city's point.
mapwriter::PoiArea OnePoiCity(int provinceSlot, int citySlot, int32_t x, int32_t y) {
  mapwriter::PoiEntry e;
  e.name = "南京路面馆";
  e.category6 = 10100;
  e.category4 = 101;
  mapwriter::PoiArea area;
  area.provinceSlot = provinceSlot;
  area.citySlot = citySlot;
  area.blocks = {mapwriter::PoiBlock{x, y, {e}}};
  return area;
}

uint32_t CellOf(int32_t x, int32_t y) {
  return static_cast<uint32_t>((56000000 - y) / 83333) * 576 + static_cast<uint32_t>((x - 72000000) / 125000 + 1);
}

// Provinces at equal distance: Beijing and Shanghai without a representative
// point (both x + y away), Jiangsu hinted (0; the cell's first records have
// no POIs or no code). Taking the nearest of the rest for each place in turn
// and swapping it there moves Jiangsu to the front and Beijing, the first,
// to its place: Jiangsu, Shanghai, Beijing.
TEST(PoiAreaOrderTest, AreasAtEqualDistanceComeAsTheSwapsLeaveThem) {
  mapwriter::PoiDataSet set = TwoCities();
  constexpr int32_t kNanjingX = 118780000, kNanjingY = 32040000;
  set.provinces[0].x = set.provinces[0].y = 0;
  set.provinces[1].x = set.provinces[1].y = 0;
  set.chars["江"] = {"Jiang", "", ""};
  set.chars["苏"] = {"Su", "", ""};
  set.chars["省"] = {"Sheng", "", ""};
  mapwriter::PoiAdminArea jiangsu{32, "江苏省", kNanjingX, kNanjingY, 0, 0, 0, {}};
  jiangsu.children = {{1, "南京市", kNanjingX, kNanjingY, 0, 0, 0, {}}};
  set.provinces.push_back(jiangsu);
  set.areas.push_back(OnePoiCity(2, 0, kNanjingX, kNanjingY));
  set.cells[CellOf(kNanjingX, kNanjingY)] = {{110101, 0}, {-1, 1}, {320101, 1}};
  EXPECT_EQ(CitiesSearched(set, 0, kNanjingX + 1000, kNanjingY), (std::vector<int32_t>{3201, 3101, 1101}));
  // Without the hint, table order.
  EXPECT_EQ(CitiesSearched(set, 0, 0, 0), (std::vector<int32_t>{1101, 3101, 3201}));
}

// A province of 50 cities: the search reaches the last. The point lies on
// the last city; the cell's hint (a city of another province listed first,
// then the first city) puts the first city first.
TEST(PoiAreaOrderTest, AProvinceSearchReachesEveryCity) {
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  constexpr int32_t kX = 118780000, kY = 32040000;
  set.chars["江"] = {"Jiang", "", ""};
  set.chars["苏"] = {"Su", "", ""};
  set.chars["省"] = {"Sheng", "", ""};
  mapwriter::PoiAdminArea jiangsu{32, "江苏省", kX, kY, 0, 0, 0, {}};
  for (uint8_t n = 1; n <= 50; ++n) jiangsu.children.push_back({n, "南京市", kX + n * 1000, kY, 0, 0, 0, {}});
  set.provinces.push_back(jiangsu);
  set.areas.push_back(OnePoiCity(2, 49, kX, kY));
  set.areas.push_back(OnePoiCity(2, 0, kX, kY));
  set.cells[CellOf(kX, kY)] = {{310101, 1}, {320101, 1}, {330101, 1}};
  for (const int32_t x : {0, kX + 50000})  // table order, hinted
    EXPECT_EQ(CitiesSearched(set, 320000, x, kY), (std::vector<int32_t>{3201, 3250})) << x;
  // A hinted province the table does not hold has no cities to walk.
  EXPECT_EQ(CitiesSearched(set, 330000, kX, kY), std::vector<int32_t>{});
}

}  // namespace
