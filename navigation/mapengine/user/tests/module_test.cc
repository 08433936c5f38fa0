#include "user/errors.h"
#include "user_fixture.h"

namespace {

TEST_F(UserTest, ParametersKeepOnlyTheirAcceptedValues) {
  struct Case {
    uint32_t id;
    intptr_t value;
    intptr_t readBack;
  };
  const Case cases[] = {
      {26, 7, 0x20}, {26, 0, 0},     {27, 1, 0x40},  {27, 0, 0},      {28, 2, 2},     {28, 3, 2},
      {28, -1, 2},   {29, 5, 1},     {43, 30, 30},   {43, 0, 30},     {43, 201, 30},  {44, 1, 1},
      {44, 201, 1},  {76, 1, 1},     {76, 2, 1},     {88, 0x1234, 0x1234},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(USER_SetParam(c.id, c.value), 1) << c.id;
    EXPECT_EQ(USER_GetParam(c.id), c.readBack) << c.id << " " << c.value;
  }
  EXPECT_EQ(USER_SetParam(30, 1), 0);
  EXPECT_EQ(USER_GetParam(30), 255);
  // A start sets the defaults again.
  ASSERT_EQ(Start(), 1);
  EXPECT_EQ(USER_GetParam(28), 1);
  EXPECT_EQ(USER_GetParam(43), 50);
  EXPECT_EQ(USER_GetParam(44), 200);
  EXPECT_EQ(USER_GetParam(88), 255);
}

TEST_F(UserTest, StartNeedsAFolderThatFitsAPath) {
  EXPECT_EQ(USER_Init(nullptr), 0);
  EXPECT_EQ(COMM_GetLastError(), user::kErrMissing);
  const std::string deep = folder_ + std::string(100, 'd') + "/";
  EXPECT_EQ(USER_Init(deep.c_str()), 0);
  tagMEKAVOIDINFO* list = nullptr;
  EXPECT_EQ(USER_GetAllAvoidInfo(&list, 1), 0);
  USER_Release();
  EXPECT_EQ(USER_DelAllAvoidInfo(), 0);  // not started
}

TEST_F(UserTest, FolderSwitchAndBack) {
  ASSERT_EQ(Start(), 1);
  EXPECT_TRUE(Exists("user/trc/AvoidInfo.ai"));
  root_.MakeFolder("other");
  const std::string other = root_ / "other/";
  ASSERT_EQ(USER_SetFavoritePath(other.c_str()), 1);
  EXPECT_TRUE(Exists("other/trc/AvoidInfo.ai"));
  tagMEKAVOIDINFO road{};
  road.meshNo = 3;
  road.roadNo = 4;
  road.exclusion = 5;
  ASSERT_EQ(USER_AddAvoidInfo(road), 1);
  EXPECT_EQ(FileSize("other/trc/AvoidInfo.ai"), 120u + 248);
  EXPECT_EQ(FileSize("user/trc/AvoidInfo.ai"), 120u);
  ASSERT_EQ(USER_SetFavoritePath(nullptr), 1);  // back to the start folder
  EXPECT_EQ(USER_CheckAvoidRoad(3, 4), 0);
  ASSERT_EQ(USER_SetFavoritePath(other.c_str()), 1);
  EXPECT_EQ(USER_CheckAvoidRoad(3, 4), 1);
}

}  // namespace
