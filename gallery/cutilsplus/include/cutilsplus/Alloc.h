// The imaging libraries' allocator: a heap block of `size` rounded up to a
// multiple of 4 bytes, null for 0. `flags` and `label` are not used. Release
// the block with free().
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

__attribute__((visibility("default"))) void* M_32bitAlignedMalloc(size_t size, unsigned int flags,
                                                                  const char* label);

#ifdef __cplusplus
}
#endif
