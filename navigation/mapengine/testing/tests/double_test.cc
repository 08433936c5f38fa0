// The double answers the later modules' tests the way the real modules will:
// pin those answers here.
#include <vector>

#include "gtest/gtest.h"
#include "mektest/double.h"
#include "modules/icon.h"
#include "modules/rtic.h"
#include "modules/user.h"
#include "modules/view.h"

namespace {

tagMEKMAPOBJECT View() {
  tagMEKMAPOBJECT view{};
  view.centerX = 116300000;
  view.centerY = 39900000;
  view.unitsPerPixelX = 100;
  view.unitsPerPixelY = 100;
  view.screenRight = 480;
  view.screenBottom = 272;
  view.screenCenterX = 240;
  view.screenCenterY = 136;
  view.level = 9;
  return view;
}

TEST(DoubleTest, PlainProjectionAndClipIntoTheSharedBuffer) {
  tagMEKMAPOBJECT view = View();
  EXPECT_EQ(VIEW_GetScaleLevel(&view), 9);
  int32_t point[2];
  EXPECT_EQ(VIEW_WorldToScreen(116300000 + 1000, 39900000 + 500, point, &view, 0), 1);
  EXPECT_EQ(point[0], 250);
  EXPECT_EQ(point[1], 131);

  // In view, far east of it, back in view: two parts.
  const int32_t line[] = {116300000, 39900000, 116301000, 39900000, 117000000, 39900000,
                          116302000, 39900000, 116303000, 39900000};
  int32_t* out = nullptr;
  int32_t counts[20] = {};
  ASSERT_EQ(VIEW_ClipPolyline(line, 2, &out, counts, &view), 1);
  EXPECT_EQ(counts[0], 2);
  EXPECT_EQ(out[2], 250);
  ASSERT_EQ(VIEW_ClipPolyline(line, 5, &out, counts, &view), 1);
  EXPECT_EQ(counts[0], 5);  // every segment's box touches the screen row
  const int32_t away[] = {116300000, 39900000, 117000000, 41000000, 117000000, 42000000,
                          116300000, 39900000, 116301000, 39900000};
  ASSERT_EQ(VIEW_ClipPolyline(away, 5, &out, counts, &view), 2);
  EXPECT_EQ(counts[0], 2);
  EXPECT_EQ(counts[1], 3);
  EXPECT_EQ(out[4], 7240);  // the second part's first point: where the line came back from

  std::vector<int32_t> many(2 * 3500, 0);
  for (size_t i = 0; i < 3500; ++i) {
    many[2 * i] = 116300000;
    many[2 * i + 1] = 39900000;
  }
  int32_t n = 0;
  EXPECT_NE(VIEW_ProjectPoints(many.data(), 3500, &out, &n, &view), 0);
  EXPECT_EQ(n, kViewPointCapacity);

  const int32_t offscreen[] = {118000000, 41000000, 118001000, 41000000, 118001000, 41001000};
  VIEW_ClipPolygon(offscreen, 3, &out, &n, &view);
  EXPECT_EQ(n, 0);
}

TEST(DoubleTest, TemporaryAvoidListKeepsTheUserModulesRules) {
  mektest::Reset();
  tagMEKAVOIDINFO info{};
  info.meshNo = 7;
  info.roadNo = 3;
  EXPECT_EQ(USER_AddTempAvoidInfo(info), 1);
  EXPECT_EQ(USER_AddTempAvoidInfo(info), 1);  // held already: not added again
  EXPECT_EQ(mektest::TempAvoidList().size(), 1u);
  info.exclusion = -1;
  EXPECT_EQ(USER_AddTempAvoidInfo(info), 0);
  info.exclusion = 0;
  for (int road = 10; road < 29; ++road) {
    info.roadNo = road;
    EXPECT_EQ(USER_AddTempAvoidInfo(info), 1);
  }
  info.roadNo = 99;
  EXPECT_EQ(USER_AddTempAvoidInfo(info), 0);  // 20 held
  EXPECT_EQ(mektest::TempAvoidList().size(), 20u);

  EXPECT_EQ(USER_CheckAvoidRoad(7, 3), 0);  // the temporary list is not the stored one
  mektest::AvoidList().push_back(tagMEKAVOIDINFO{7, 3, {}, 0, 0, 0, 0, -1, {}, {}});
  EXPECT_EQ(USER_CheckAvoidRoad(7, 3), 1);
  tagMEKAVOIDINFO* table = nullptr;
  EXPECT_EQ(USER_GetAllAvoidInfo(&table, 0), 1);
  EXPECT_EQ(table->roadNo, 3);
  EXPECT_EQ(USER_GetAllAvoidInfo(&table, 2), 0);
  EXPECT_EQ(USER_GetAllAvoidInfo(nullptr, 0), 0);
}

TEST(DoubleTest, LogosAndTrafficStates) {
  mektest::Reset();
  const tagMEKLOGOTYPE* logos = nullptr;
  EXPECT_EQ(ICON_GetLogoTable(&logos), 0);
  EXPECT_EQ(logos, nullptr);
  mektest::LogoTable() = {{1, 53, 100}, {2, 7, 200}};
  EXPECT_EQ(ICON_GetLogoTable(&logos), 2);
  EXPECT_EQ(logos[0].summaryType, 53);

  int32_t state = 0;
  EXPECT_EQ(RTIC_GetLinkTrafficState(0, 5, 6, &state), 0);
  EXPECT_EQ(state, kMekTrafficStateNone);
  mektest::SetTrafficState(0, 5, 6, 3);
  EXPECT_EQ(RTIC_GetLinkTrafficState(0, 5, 6, &state), 1);
  EXPECT_EQ(state, 3);
  EXPECT_EQ(RTIC_GetLinkTrafficState(1, 5, 6, &state), 0);
  EXPECT_EQ(state, kMekTrafficStateNone);
}

}  // namespace
