// The doubles answer as their callers expect of the real parts: the drawing
// engine refuses style indexes past its tables and copies 128 widths.
#include "gtest/gtest.h"
#include "mapengine/mapengine_tur.h"
#include "mapengine/mapengine_wrn.h"
#include "midtest/doubles.h"
#include "midtest/qre_recorder.h"

namespace {

TEST(GuidemidDoubles, DrawingEngineRefusesStylesPastItsTables) {
  midtest::Reset();
  struct Case {
    int32_t index;
    int line, area, building;
  };
  for (const Case& c : {Case{0, 1, 1, 1}, Case{99, 1, 1, 1}, Case{100, 1, 1, 0}, Case{149, 1, 1, 0},
                        Case{150, 0, 0, 0}, Case{-1, 0, 0, 0}}) {
    EXPECT_EQ(QRE_SetLineInfo(c.index, DrawLineStyle{}), c.line) << c.index;
    EXPECT_EQ(QRE_SetAreaInfo(c.index, DrawAreaStyle{}), c.area) << c.index;
    EXPECT_EQ(QRE_SetBuildingInfo(c.index, DrawBuildingStyle{}), c.building) << c.index;
  }
  EXPECT_EQ(midtest::CallsStartingWith("QRE_SetLineInfo(150,").size(), 1u);
}

TEST(GuidemidDoubles, DrawingEngineCopiesAllAdvanceWidths) {
  midtest::Reset();
  int32_t widths[129];
  widths[128] = -7;
  ASSERT_EQ(QRE_GetParam(kQreAdvanceWidths, widths), 1);
  EXPECT_EQ(widths[0], 1000);
  EXPECT_EQ(widths[65], 1065);
  EXPECT_EQ(widths[127], 1127);
  EXPECT_EQ(widths[128], -7);
}

TEST(GuidemidDoubles, CallsAreRecordedWithTheirArguments) {
  midtest::Reset();
  MEK_WRN_SetSystemParam(5, -3);
  midtest::SafetyParams()[5] = -3;
  EXPECT_EQ(MEK_WRN_GetSystemParam(5), -3);
  MEK_TUR_SetDataPath("/t/", 2, 0, 0);
  EXPECT_EQ(midtest::Calls(), (std::vector<std::string>{"MEK_WRN_SetSystemParam(5,-3)", "MEK_TUR_SetDataPath(/t/,2,0,0)"}));
  midtest::Reset();
  EXPECT_TRUE(midtest::Calls().empty());
  EXPECT_EQ(MEK_WRN_GetSystemParam(5), -1);  // the real engine's answer: no safety data
}

}  // namespace
