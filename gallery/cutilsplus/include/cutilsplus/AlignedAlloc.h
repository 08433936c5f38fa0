// The labelled allocator behind M_32bitAlignedMalloc: `size` rounded up to a
// multiple of 4 bytes from the ordinary heap (null for 0). The flags and the
// label are accepted for the callers' sake and not used. Free with free().
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

void* cutils_aligned_malloc(size_t size, unsigned int flags, const char* label);

#ifdef __cplusplus
}
#endif
