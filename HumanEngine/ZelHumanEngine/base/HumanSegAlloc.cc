#include "base/HumanSegAlloc.h"

#include <cutilsplus/AlignedAlloc.h>

extern "C" void* M_32bitAlignedMalloc(unsigned size, unsigned short flags, char* label) {
  return cutils_aligned_malloc(size, flags, label);
}
