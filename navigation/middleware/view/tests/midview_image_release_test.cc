// Releasing a picture: its buffers always, its record only when asked.
#include "guidemid/midimage.h"
#include "guidemid/midview_startup.h"
#include "gtest/gtest.h"

namespace {

// Flag 0 leaves the record zeroed for reuse; flag 1 frees it too (a leak
// of the record shows under the leak checker).
TEST(ImageRelease, BuffersAlwaysTheRecordByItsFlag) {
  MidImage* kept = MidImg_New(6, 4, nullptr);
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(kept->pixels, nullptr);
  MidImg_Release(kept, 0);
  EXPECT_EQ(kept->pixels, nullptr);
  EXPECT_EQ(kept->alpha, nullptr);
  EXPECT_EQ(kept->width, 0);
  EXPECT_EQ(kept->height, 0);
  MidImg_Release(kept, 1);

  MidImage* freed = MidImg_New(6, 4, nullptr);
  ASSERT_NE(freed, nullptr);
  MidImg_Release(freed, 1);
}

}  // namespace
