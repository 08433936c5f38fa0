#include "base/HumanSegAlloc.h"

#include <cstdlib>

extern "C" void* M_32bitAlignedMalloc(unsigned size, unsigned short, char*) {
  if (size == 0 || size > 0xFFFFFFFFu - 3) return nullptr;
  return std::malloc((size + 3u) & ~3u);
}
