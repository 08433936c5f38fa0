#include "comm/gbk.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// "人民路" in GBK, then ASCII: cuts land between characters only.
constexpr char kMixed[] = "\xC8\xCB\xC3\xF1\xC2\xB7" "A1";

TEST(GbkFit, CutsOnWholeCharacters) {
  const size_t length = std::strlen(kMixed);
  struct Case {
    size_t limit;
    size_t fits;
  } cases[] = {{0, 0}, {1, 0}, {2, 2}, {3, 2}, {5, 4}, {6, 6}, {7, 7}, {8, 8}, {100, 8}};
  for (const Case& c : cases) EXPECT_EQ(GbkFit(kMixed, length, c.limit), c.fits) << "limit " << c.limit;
}

TEST(GbkFit, ALeadByteAtTheEndCountsAlone) {
  const char text[] = "A\xC8";
  EXPECT_EQ(GbkFit(text, 2, 2), 2u);
  EXPECT_EQ(GbkFit(text, 2, 1), 1u);
  // 0x80 is a single byte, not a lead.
  EXPECT_EQ(GbkFit("\x80" "B", 2, 1), 1u);
}

}  // namespace
