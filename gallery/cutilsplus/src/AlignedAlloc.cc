#include "cutilsplus/AlignedAlloc.h"

#include <exportguard/export_guard.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" void* cutils_aligned_malloc(size_t size, unsigned int flags, const char* label) try {
  // No allocator gives a block past the largest object size: such a size is refused here.
  if (size == 0 || size > size_t(PTRDIFF_MAX) - 3) return nullptr;
  return std::malloc((size + 3) & ~size_t{3});
} EXPORT_GUARD(nullptr)
