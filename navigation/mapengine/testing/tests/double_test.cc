// The double answers the later modules' tests the way the real modules will:
// pin those answers here.
#include <vector>

#include "gtest/gtest.h"
#include "mektest/double.h"
#include "modules/rtic.h"

namespace {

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
