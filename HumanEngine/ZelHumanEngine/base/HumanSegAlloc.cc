/*
 * Forwards to cutils_aligned_malloc inside a function try block whose guard is given null.
 */
#include "base/HumanSegAlloc.h"

#include <exportguard/export_guard.h>

#include <cutilsplus/AlignedAlloc.h>

extern "C" void* M_32bitAlignedMalloc(unsigned size, unsigned short flags, char* label) try {
  return cutils_aligned_malloc(size, flags, label);
} EXPORT_GUARD(nullptr)
