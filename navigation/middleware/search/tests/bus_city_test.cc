// The bus query's city text over the synthetic city written as one data root
// (its admin code grid places the start in a district): "0" and the
// district's number of POIs, at most four characters, terminated.
#include <cmath>
#include <cstring>
#include <string>

#include "guidemid/midbus.h"
#include "guidemid/midfavorite.h"
#include "mapengine/mapengine.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/data_root.h"
#include "mapwriter/poi_data.h"
#include "midtest/doubles.h"

namespace {

int32_t Deg(double degrees) { return static_cast<int32_t>(std::lround(degrees * 1000000)); }

// The POI set with the Beijing city's two districts, whose POI counts the
// query writes.
mapwriter::PoiDataSet WithDistricts() {
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  for (mapwriter::PoiAdminArea& province : set.provinces) {
    if (province.number != 11) continue;
    province.children[0].children = {{1, "西区", Deg(116.30), Deg(39.95), 1234567, 0, 0, {}},
                                     {2, "东区", Deg(116.42), Deg(39.88), 42, 0, 0, {}}};
  }
  return set;
}

class BusCityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mapwriter::WriteCityRoot(root_, city_, maps_);
    mapwriter::WritePoiData(root_, WithDistricts());
    const std::string data = root_.path(), user = root_ / "user/";
    ASSERT_EQ(MEK_Initialize(data.c_str(), data.c_str(), user.c_str()), 1);
    midtest::Reset();
  }
  void TearDown() override {
    MidFavorite_Cleanup();
    MEK_Release();
  }

  mapwriter::DataRoot root_;
  mapwriter::SyntheticCity city_ = mapwriter::MakeSyntheticCity();
  mapwriter::CityMaps maps_ = mapwriter::MakeCityMaps(city_);
};

TEST_F(BusCityTest, TheStartDistrictsPoiCountAsTheCityText) {
  struct Case {
    const char* where;
    double x, y;
    const char* city;
  };
  for (const Case& c : {Case{"west district, cut to four characters", 116.30, 39.95, "0123"},
                        Case{"east district", 116.42, 39.88, "042"},
                        Case{"outside every area: left as it was", 116.485, 39.85, "keep"}}) {
    SCOPED_TRACE(c.where);
    const tagQBUSREQUEST request{Deg(c.x), Deg(c.y), Deg(116.40), Deg(39.90), 0};
    BusPlanRequest out{};
    std::memset(out.city, 'x', sizeof out.city);
    std::strcpy(out.city, "keep");
    ASSERT_EQ(QZMID_ByBusRequestNet(&request, &out), 0);
    EXPECT_STREQ(out.city, c.city);
    EXPECT_EQ(out.city[5], 'x');  // the text ends inside its five bytes
  }
}

}  // namespace
