// The distinct draw layers of a line pass: lines' layer bytes and a path's
// segment bytes, signed, ascending, bounded by the capacity.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "guidemid/midview_layers.h"

namespace {

struct LayerCase {
  const char* name;
  std::vector<uint8_t> lineLayers;
  std::vector<uint8_t> pathLayers;
  int32_t capacity;
  std::vector<int32_t> expected;
};

TEST(MidViewCollectLayers, DistinctAscendingAndBounded) {
  const LayerCase cases[] = {
      {"lines only, repeats once", {3, 1, 3, 2, 1}, {}, 20, {1, 2, 3}},
      {"path segments join the lines", {2}, {5, 2, 0}, 20, {0, 2, 5}},
      {"bytes are signed", {0xFF, 4}, {0x80}, 20, {-128, -1, 4}},
      {"path only", {}, {7}, 20, {7}},
      {"capacity stops collection", {9, 8, 7, 6}, {}, 2, {8, 9}},
      {"capacity above twenty is cut",
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24},
       {},
       50,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
  };
  for (const LayerCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<tagMEKLINEOBJECT> lines(c.lineLayers.size());
    for (size_t i = 0; i < lines.size(); ++i) lines[i].value = c.lineLayers[i];
    std::vector<tagMEKPATHLINE> segments(c.pathLayers.size());
    for (size_t i = 0; i < segments.size(); ++i) segments[i].widthClass = c.pathLayers[i];
    tagMEKPATHOBJECT path{};
    path.lineCount = int32_t(segments.size());
    path.lines = segments.data();
    std::vector<int32_t> layers(kMidViewMaxLayers + 1, 77);
    const int32_t n = MidView_CollectLayers(lines.empty() ? nullptr : lines.data(), int32_t(lines.size()),
                                            segments.empty() ? nullptr : &path, layers.data(), c.capacity, 0);
    ASSERT_EQ(n, int32_t(c.expected.size()));
    EXPECT_EQ(std::vector<int32_t>(layers.begin(), layers.begin() + n), c.expected);
    // Everything after the held layers up to the capacity is free; nothing
    // past twenty entries is written.
    for (int32_t i = n; i < std::min(c.capacity, kMidViewMaxLayers); ++i) EXPECT_EQ(layers[size_t(i)], -1) << i;
    EXPECT_EQ(layers[kMidViewMaxLayers], 77);
  }
}

// Flag 1 keeps the layers a first call collected and adds the new ones in
// order; flag 0 starts again.
TEST(MidViewCollectLayers, SecondCallKeepsOrClearsTheHeldLayers) {
  tagMEKLINEOBJECT first[2] = {};
  first[0].value = 4;
  first[1].value = 1;
  tagMEKLINEOBJECT second[2] = {};
  second[0].value = 2;
  second[1].value = 4;
  int32_t layers[kMidViewMaxLayers];
  ASSERT_EQ(MidView_CollectLayers(first, 2, nullptr, layers, kMidViewMaxLayers, 0), 2);
  ASSERT_EQ(MidView_CollectLayers(second, 2, nullptr, layers, kMidViewMaxLayers, 1), 3);
  EXPECT_EQ(std::vector<int32_t>(layers, layers + 3), (std::vector<int32_t>{1, 2, 4}));
  ASSERT_EQ(MidView_CollectLayers(second, 2, nullptr, layers, kMidViewMaxLayers, 0), 2);
  EXPECT_EQ(std::vector<int32_t>(layers, layers + 2), (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(MidView_CollectLayers(nullptr, 0, nullptr, layers, kMidViewMaxLayers, 0), 0);
  EXPECT_EQ(layers[0], -1);
}

}  // namespace
