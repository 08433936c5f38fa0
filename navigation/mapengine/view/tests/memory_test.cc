// A start whose shared point buffers cannot be allocated fails; the module
// then clips and projects nothing, and a later start succeeds.
#include "gtest/gtest.h"
#include "failalloc/failalloc.h"
#include "modules/view.h"

namespace {

TEST(ViewMemoryTest, StartFailsWhenABufferCannotBeAllocated) {
  tagMEKMAPOBJECT* main = VIEW_GetMainMapObject();
  const int32_t line[] = {main->centerX, main->centerY, main->centerX + 100, main->centerY};
  for (long n = 0; n < 3; ++n) {
    failalloc::Refuse(n);
    EXPECT_EQ(VIEW_Init(), 0) << n;
    EXPECT_TRUE(failalloc::Stop()) << n;
    int32_t* out = nullptr;
    int32_t counts[20] = {};
    EXPECT_EQ(VIEW_ClipPolyline(line, 2, &out, counts, main), 0) << n;
    EXPECT_EQ(out, nullptr) << n;
    int32_t count = -1;
    EXPECT_EQ(VIEW_ProjectPoints(line, 2, &out, &count, main), 1);
    EXPECT_EQ(count, 0) << n;
    VIEW_ClipPolygon(line, 2, &out, &count, main);
    EXPECT_EQ(count, 0) << n;
  }
  ASSERT_EQ(VIEW_Init(), 1);
  int32_t count = -1;
  int32_t* out = nullptr;
  EXPECT_EQ(VIEW_ProjectPoints(line, 2, &out, &count, main), 1);
  EXPECT_EQ(count, 2);
  VIEW_Release();
}

}  // namespace
