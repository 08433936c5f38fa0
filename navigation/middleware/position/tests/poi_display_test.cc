// The POI display switches over the engine started on the writer's city: the
// kinds drawn first as the map module receives them, and a category's
// status set and read back through the POI module.
#include <vector>

#include "guide_city.h"
#include "guidemid/midutil.h"
#include "mapengine/mapengine_poi.h"

namespace {

std::vector<std::vector<int32_t>> g_specialKinds;

}  // namespace

extern "C" int __real_MEK_SetSpecialPoi(int32_t count, const int32_t* values);
extern "C" int __wrap_MEK_SetSpecialPoi(int32_t count, const int32_t* values) {
  g_specialKinds.emplace_back(values, values + count);
  return __real_MEK_SetSpecialPoi(count, values);
}

namespace {

using PoiDisplayTest = GuideCity;

TEST_F(PoiDisplayTest, TheKindsDrawnFirstAreTheItemsSecondWords) {
  g_specialKinds.clear();
  const int32_t items[] = {7, 1100, 8, 1203, 9, 1501};
  EXPECT_EQ(QZMID_SetDisplayPoiPriority(items, 3), 0);
  ASSERT_EQ(g_specialKinds.size(), 1u);
  EXPECT_EQ(g_specialKinds[0], (std::vector<int32_t>{1100, 1203, 1501}));
  EXPECT_EQ(QZMID_SetDisplayPoiPriority(items, 0), 1);
  EXPECT_EQ(QZMID_SetDisplayPoiPriority(nullptr, 3), 1);
  EXPECT_EQ(g_specialKinds.size(), 1u) << "refused before the engine";
}

TEST_F(PoiDisplayTest, ACategorySwitchedOffAndOn) {
  // The first top category of the city's POI data (codes are category x 100).
  int code = 0;
  for (int category = 100; category <= 2000 && code == 0; category += 100) {
    if (MEK_GetPoiCategoryStatus(category * 100) == 1) code = category * 100;
  }
  ASSERT_NE(code, 0) << "the city's POI data has categories shown";
  int status = -1;
  ASSERT_EQ(QZMID_SetPoiCategoryShowStatus(code, 0), 0);
  ASSERT_EQ(QZMID_GetPoiCategoryShowStatus(code, &status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(QZMID_SetPoiCategoryShowStatus(code, 1), 0);
  ASSERT_EQ(QZMID_GetPoiCategoryShowStatus(code, &status), 0);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(QZMID_SetPoiCategoryShowStatus(code, 2), -1) << "a status is 0 or 1";
  EXPECT_EQ(QZMID_GetPoiCategoryShowStatus(code, nullptr), 1);
}

}  // namespace
