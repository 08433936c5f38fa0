// Test tooling, never shipped: memory running short. Linked into a test
// program (the draw3d_refusing_allocator objects), it replaces the program's
// operator new, plain and nothrow, single and array: from the given size on
// every block is refused (std::bad_alloc, or null for the nothrow forms), as a
// device short of memory refuses the large blocks first. Other blocks come
// from the operator new the program would have had (the sanitizer's or the
// standard library's), so that new and delete still pair.
#pragma once

#include <cstddef>

namespace draw3d {

// Blocks of `size` bytes or more are refused from now on; 0: none is.
void RefuseBlocksFrom(size_t size);

// Refuses blocks from `size` on while it lives.
class ShortMemory {
 public:
  explicit ShortMemory(size_t size) { RefuseBlocksFrom(size); }
  ~ShortMemory() { RefuseBlocksFrom(0); }
  ShortMemory(const ShortMemory&) = delete;
  ShortMemory& operator=(const ShortMemory&) = delete;
};

}  // namespace draw3d
