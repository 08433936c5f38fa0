// Arbitrary module bytes, split where the first byte says.
#include <cstddef>
#include <cstdint>

#include "guidemid/midloc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t cut = data[0] % size;
  MidGnssBin_Parse(data + 1, cut, 1);
  MidGnssBin_Parse(data + 1 + cut, size - 1 - cut, 2);
  return 0;
}
