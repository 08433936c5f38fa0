// The double answers the later modules' tests the way the real modules will:
// pin those answers here.
#include <vector>

#include "gtest/gtest.h"
#include "mektest/double.h"
#include "modules/rtic.h"
#include "modules/user.h"

namespace {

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

TEST(DoubleTest, TrafficStates) {
  mektest::Reset();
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
