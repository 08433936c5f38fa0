// What the depth service relies on of the tables: landscape sizes whose widths
// are multiples of 16, sane crop margins, and a clip table that clamps.
#include <gtest/gtest.h>

#include "duallens/ResolutionTable.h"

namespace {

TEST(ResolutionTable, EntriesAreLandscapeWithWidthsOfSixteenAndMarginsInside) {
  ASSERT_GT(android::ResolutionNum, 1);
  for (int i = 0; i < android::ResolutionNum; ++i) {
    const int32_t* entry = android::ResolutionTable[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(entry[android::kResolutionWidth] % 16, 0);
    EXPECT_GT(entry[android::kResolutionWidth], entry[android::kResolutionHeight]);
    EXPECT_LT(entry[android::kResolutionCropHeightStart] + entry[android::kResolutionCropHeightBot], 720);
    EXPECT_LT(entry[android::kResolutionCropWidthStart] + entry[android::kResolutionCropWidthBot], 1280);
  }
}

TEST(ResolutionTable, ClipTableClampsToAByte) {
  for (int i = 0; i < android::kClipTableSize; ++i) EXPECT_EQ(android::M_ClipTable_zero[i], i < 255 ? i : 255);
}

}  // namespace
