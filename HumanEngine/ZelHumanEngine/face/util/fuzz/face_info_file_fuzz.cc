// Debug face file decoding: any bytes either decode to a whole file's worth or
// are refused; a decoded file encodes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "face/util/FaceInfoFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int32_t count = 0;
  FACE_INFO_t face;
  if (!faceinfofile::Decode(data, size, &count, &face)) return 0;
  const std::vector<uint8_t> again = faceinfofile::Encode(count, face);
  if (again.size() != size || std::memcmp(again.data(), data, size) != 0) std::abort();
  return 0;
}
