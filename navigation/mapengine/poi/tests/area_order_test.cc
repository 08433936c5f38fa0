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

}  // namespace
