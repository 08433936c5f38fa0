// The doubles record the calls that pass through them and answer what the
// test scripts.
#include "gtest/gtest.h"
#include "mapengine/mapengine_tur.h"
#include "mapengine/mapengine_wrn.h"
#include "midtest/doubles.h"

namespace {

TEST(GuidemidDoubles, CallsAreRecordedWithTheirArguments) {
  midtest::Reset();
  MEK_WRN_SetSystemParam(5, -3);
  MEK_TUR_SetDataPath("/t/", 2, 0, 0);
  EXPECT_EQ(midtest::Calls(), (std::vector<std::string>{"MEK_WRN_SetSystemParam(5,-3)", "MEK_TUR_SetDataPath(/t/,2,0,0)"}));
  midtest::Reset();
  EXPECT_TRUE(midtest::Calls().empty());
}

}  // namespace
