// Start-up, frames and clean-up again and again on each frame path: once the
// first cycles have made what a process makes once (the driver's and the
// font library's one-time state, the C++ runtime's pools), the live heap after
// a cycle stays where it was, whatever the number of cycles. A block a cycle
// leaves behind (a picture, a glyph cache, a texture record kept past the
// clean-up) grows it by at least its size every cycle.
#include <cstddef>
#include <cstdint>

#include "gtest/gtest.h"
#include "lifecycle_cycle.h"
#include "whole_stack_city.h"

namespace {

using navtest::FramePath;

class LifecycleTest : public navtest::WholeStackCity<::testing::TestWithParam<FramePath>> {
 protected:
  void TearDown() override { guidejnitest::WriteConfiguration(*city_, guidejnitest::CityScreen{}); }
};

// The cycles before the first figure: the first cycle makes the once-only
// state, the second and third settle the allocator's own records.
constexpr int kSettlingCycles = 3;
// The cycles measured: under the sanitizers a GL cycle takes about 0.5 s.
constexpr int kMeasuredCycles = 20;
// The margin over the measured cycles: under the sanitizers, whose count of
// live bytes is exact, these cycles leave the heap where it was to the byte
// on either path; the smallest block a cycle could keep (a 32 x 32 RGB565
// icon) is 2 kB, 40 kB over these cycles.
constexpr ptrdiff_t kMarginBytes = 16 * 1024;

TEST_P(LifecycleTest, HeapStaysFlatOverCycles) {
  if (!navtest::UseFramePath(*city_, GetParam())) GTEST_SKIP() << "no EGL GL ES 1.1";
  const char* step = "";
  for (int cycle = 0; cycle < kSettlingCycles; ++cycle) ASSERT_TRUE(navtest::RunLifecycle(&step)) << step;
  const navtest::MemoryFigures settled = navtest::MeasureMemory();
  for (int cycle = 0; cycle < kMeasuredCycles; ++cycle) ASSERT_TRUE(navtest::RunLifecycle(&step)) << step;
  const navtest::MemoryFigures last = navtest::MeasureMemory();
  EXPECT_LE(ptrdiff_t(last.heapBytes) - ptrdiff_t(settled.heapBytes), kMarginBytes)
      << "heap after the settling cycles " << settled.heapBytes << " bytes, after " << kMeasuredCycles
      << " more " << last.heapBytes;
}

INSTANTIATE_TEST_SUITE_P(Paths, LifecycleTest, ::testing::Values(FramePath::kSoftware, FramePath::kGles),
                         [](const ::testing::TestParamInfo<FramePath>& info) {
                           return info.param == FramePath::kGles ? "Gles" : "Software";
                         });

}  // namespace
