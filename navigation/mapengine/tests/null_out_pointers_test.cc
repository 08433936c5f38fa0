// The map module's exports that hand a result out through a pointer, given a
// null pointer, through the shipped library over the writer's city: each
// answers 0 (nothing handed over), where the same call with a real pointer
// answers its result.
#include <functional>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_map.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/city_view_objects.h"
#include "mapwriter/data_root.h"
#include "mapwriter/synthetic_city.h"

namespace {

// On 南京路 of the writer's city.
constexpr int32_t kRoadX = 116310000;
constexpr int32_t kRoadY = 39850200;

class NullOutPointers : public ::testing::Test {
 protected:
  void SetUp() override {
    const mapwriter::SyntheticCity city = mapwriter::MakeSyntheticCity();
    mapwriter::CityMaps maps = mapwriter::MakeCityMaps(city);
    mapwriter::CityViewObjects objects = mapwriter::MakeCityViewObjects();
    mapwriter::AddCityViewObjects(maps, &objects);
    mapwriter::WriteCityRoot(root_, city, maps);
    ASSERT_EQ(MEK_Initialize(root_.path().c_str(), root_.path().c_str(), (root_ / "user/").c_str()), 1);
    view_ = MEK_GetViewMapObject(0, 1);
    MEK_SetMapViewParam(0, 480 | 272 << 16, view_);
    MEK_MoveMap(view_, 1, 116345000, 39896000);
    ASSERT_EQ(MEK_ZoomMap(view_, 9), 1);
  }
  void TearDown() override { MEK_Release(); }

  mapwriter::DataRoot root_;
  tagMEKMAPOBJECT* view_ = nullptr;
};

struct Row {
  const char* name;
  // The call with a null out pointer, and (where the city gives a result
  // there) the same call with a real one.
  std::function<int(tagMEKMAPOBJECT*)> withNull;
  std::function<int(tagMEKMAPOBJECT*)> withPointer;
};

TEST_F(NullOutPointers, AnswerNothingHandedOver) {
  tagMEKBINDROAD* roads = nullptr;
  ASSERT_EQ(MEK_GetNearestRoad(500, &roads, kRoadX, kRoadY, 1), 1);
  const int32_t roadId = roads[0].chinaRoadId;
  const int32_t point[3] = {kRoadX, kRoadY, 0};
  const std::vector<Row> rows = {
      {"MEK_CalDistByCarInfo", [&](auto*) { return MEK_CalDistByCarInfo(kRoadX, kRoadY, roadId, 90, nullptr); },
       [&](auto*) {
         int32_t distance = 0;
         return MEK_CalDistByCarInfo(kRoadX, kRoadY, roadId, 90, &distance);
       }},
      {"MEK_GetAreaObject", [](auto* v) { return MEK_GetAreaObject(nullptr, v); },
       [](auto* v) {
         const void* list = nullptr;
         return MEK_GetAreaObject(&list, v);
       }},
      {"MEK_GetLineObject", [](auto* v) { return MEK_GetLineObject(nullptr, v); },
       [](auto* v) {
         const void* list = nullptr;
         return MEK_GetLineObject(&list, v);
       }},
      {"MEK_GetWorldAreaObj", [](auto* v) { return MEK_GetWorldAreaObj(nullptr, v); }, nullptr},
      {"MEK_GetWorldLineObj", [](auto* v) { return MEK_GetWorldLineObj(nullptr, v); }, nullptr},
      {"MEK_GetPointObject", [](auto* v) { return MEK_GetPointObject(nullptr, v); },
       [](auto* v) {
         tagMEKLABELOBJECT* list = nullptr;
         return MEK_GetPointObject(&list, v);
       }},
      {"MEK_GetWorldPointObj", [](auto* v) { return MEK_GetWorldPointObj(nullptr, v); }, nullptr},
      {"MEK_GetArrowObject", [](auto* v) { return MEK_GetArrowObject(nullptr, v); }, nullptr},
      {"MEK_GetMapLine", [](auto*) { return MEK_GetMapLine(500, kRoadX, kRoadY, nullptr); },
       [](auto*) {
         tagMEKMAPLINEPACKET* packet = nullptr;
         return MEK_GetMapLine(500, kRoadX, kRoadY, &packet);
       }},
      {"MEK_GetBindRoad", [](auto*) { return MEK_GetBindRoad(nullptr, kRoadX, kRoadY, -1); },
       [](auto*) {
         tagMEKBINDROAD* found = nullptr;
         return MEK_GetBindRoad(&found, kRoadX, kRoadY, -1);
       }},
      {"MEK_GetNearestRoad", [](auto*) { return MEK_GetNearestRoad(500, nullptr, kRoadX, kRoadY, 1); },
       [](auto*) {
         tagMEKBINDROAD* found = nullptr;
         return MEK_GetNearestRoad(500, &found, kRoadX, kRoadY, 1);
       }},
      {"MEK_GetNearestRoadEx", [](auto*) { return MEK_GetNearestRoadEx(500, nullptr, kRoadX, kRoadY, 1); },
       [](auto*) {
         tagMEKBINDROAD* found = nullptr;
         return MEK_GetNearestRoadEx(500, &found, kRoadX, kRoadY, 1);
       }},
      {"MEK_GetBindRoadbyName",
       [](auto*) { return MEK_GetBindRoadbyName(nullptr, kRoadX, kRoadY, 1, "\xC4\xCF\xBE\xA9\xC2\xB7"); },
       nullptr},
      {"MEK_GetRoadInfo kind", [&](auto*) {
         int32_t form = 0;
         return MEK_GetRoadInfo(kRoadX, kRoadY, roadId, nullptr, &form);
       }, nullptr},
      {"MEK_GetRoadInfo form", [&](auto*) {
         int32_t kind = 0;
         return MEK_GetRoadInfo(kRoadX, kRoadY, roadId, &kind, nullptr);
       }, nullptr},
      {"MEK_GetBindRoadbyChinaId", [&](auto*) { return MEK_GetBindRoadbyChinaId(nullptr, kRoadX, kRoadY, -1, roadId); },
       nullptr},
      {"MEK_GetParallelRoad", [&](auto*) { return MEK_GetParallelRoad(point, nullptr); }, nullptr},
      {"MEK_GetBindRoadInfoEx", [](auto*) { return MEK_GetBindRoadInfoEx(nullptr, 8); }, nullptr},
      {"MEK_GetNearByInfo", [](auto*) { return MEK_GetNearByInfo(kRoadX, kRoadY, 0, nullptr); }, nullptr},
      {"MEK_GetMapDetailInfo", [](auto* v) { return MEK_GetMapDetailInfo(nullptr, v); }, nullptr},
      {"MEK_GetAvoidRoadInfo", [](auto*) {
         tagMEKAVOIDLINE* lines = nullptr;
         int32_t count = 0;
         return MEK_GetAvoidRoadInfo(nullptr, &lines, &count, kRoadX, kRoadY);
       }, nullptr},
      {"MEK_GetCurRoadName", [&](auto*) { return MEK_GetCurRoadName(nullptr, 64, roadId); }, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.withPointer) {
      EXPECT_GT(row.withPointer(view_), 0) << "the city gives a result here";
    }
    EXPECT_EQ(row.withNull(view_), 0);
  }
}

}  // namespace
