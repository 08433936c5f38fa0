#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "cutilsplus/Alloc.h"

namespace {

TEST(M32bitAlignedMalloc, RoundsUpToFourBytesAndGivesNothingForZero) {
  EXPECT_EQ(M_32bitAlignedMalloc(0, 257, "encode mask"), nullptr);
  for (size_t size : {1, 4, 5, 7, 8, 1001}) {
    SCOPED_TRACE(size);
    auto* p = static_cast<unsigned char*>(M_32bitAlignedMalloc(size, 257, "decode mask"));
    ASSERT_NE(p, nullptr);
    const size_t rounded = (size + 3) / 4 * 4;
    EXPECT_GE(malloc_usable_size(p), rounded);
    std::memset(p, 0xAB, rounded);  // the whole rounded block is the caller's (the sanitizer checks)
    std::free(p);
  }
  // Sizes past the largest object size are refused before any allocator sees them.
  for (size_t size : {~size_t{0}, ~size_t{0} - 3, size_t(PTRDIFF_MAX) - 2, size_t(PTRDIFF_MAX) + 1})
    EXPECT_EQ(M_32bitAlignedMalloc(size, 0, nullptr), nullptr) << size;
}

}  // namespace
