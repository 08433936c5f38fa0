// The user POI data version through the exports over the real engine.
#include "guidemid/midugc.h"

#include <string>

#include "search_fixture.h"

namespace {

using UgcTest = SearchEngine;

TEST_F(UgcTest, TheVersionIsKeptAndRefusedWhenTooLong) {
  char text[kMidUgcVersionSize] = {};
  EXPECT_EQ(QZMID_SetUgcDataVerion("12.5.0060", 0, 0), 0);
  ASSERT_EQ(QZMID_GetUgcDataVerion(text, 0, 0, 0), 0);
  EXPECT_STREQ(text, "12.5.0060");
  EXPECT_EQ(QZMID_SetUgcDataVerion(std::string(32, '9').c_str(), 0, 0), -1);
  EXPECT_EQ(QZMID_SetUgcDataVerion(nullptr, 0, 0), 1);
  EXPECT_EQ(QZMID_GetUgcDataVerion(nullptr, 0, 0, 0), 1);
}

}  // namespace
