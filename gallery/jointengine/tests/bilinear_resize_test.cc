#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "BilinearResize.h"

namespace jointengine {
namespace {

TEST(BilinearResize, SamplesAtTheStepsOfTheSmallerSide) {
  // A 2 x 2 image whose channels are 0 and 200 along x (channel 0), along y
  // (channel 1), both (channel 2) and constant (channel 3).
  const std::vector<uint8_t> source = {
      0, 0, 0, 77, 200, 0, 100, 77,  // row 0
      0, 200, 100, 77, 200, 200, 200, 77,  // row 1
  };
  const std::vector<uint8_t> out = BilinearResize(source.data(), 2, 2, 4, 4);
  ASSERT_EQ(out.size(), 4u * 4u * 4u);
  // x and y are sampled at 0, 0.25, 0.5 and 0.75.
  const int expected[] = {0, 50, 100, 150};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      const uint8_t* pixel = &out[(i * 4 + j) * 4];
      EXPECT_EQ(pixel[0], expected[j]) << i << "," << j;
      EXPECT_EQ(pixel[1], expected[i]) << i << "," << j;
      EXPECT_EQ(pixel[3], 77);
    }
  }
  // Channel 2 is bilinear: (0, 100; 100, 200) at (0.75, 0.75) is 150.
  EXPECT_EQ(out[(3 * 4 + 3) * 4 + 2], 150);
  EXPECT_EQ(out[(0 * 4 + 2) * 4 + 2], 50);
}

TEST(BilinearResize, ShrinksTruncatesAndRefusesEmptySizes) {
  std::vector<uint8_t> source(10 * 1 * 4);
  for (int x = 0; x < 10; ++x) source[x * 4] = static_cast<uint8_t>(x * 25 + 1);
  // 10 -> 4: x = 9/4 * j = 0, 2.25, 4.5, 6.75; values truncated.
  const std::vector<uint8_t> out = BilinearResize(source.data(), 10, 1, 4, 1);
  ASSERT_EQ(out.size(), 16u);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[4], 57);   // 51 + 0.25 * 25 = 57.25
  EXPECT_EQ(out[8], 113);  // 101 + 0.5 * 25 = 113.5
  EXPECT_EQ(out[12], 169); // 151 + 0.75 * 25 = 169.75
  EXPECT_TRUE(BilinearResize(source.data(), 10, 1, 0, 1).empty());
  EXPECT_TRUE(BilinearResize(nullptr, 10, 1, 4, 1).empty());
}

}  // namespace
}  // namespace jointengine
