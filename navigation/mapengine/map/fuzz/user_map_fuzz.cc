// User map layer blocks from outside: the frame (packed and unpacked lengths
// and the zlib stream) or, with the first byte odd, the unpacked records.
// Damage is refused without reading past the input; every loaded record
// keeps a terminated name.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "map/mesh_block.h"
#include "map/view_objects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kMaxInput = 64 * 1024;
  if (size < 1 || size > kMaxInput) return 0;
  std::vector<uint8_t> block(data + 1, data + size);
  if ((data[0] & 1) == 0) {
    std::vector<uint8_t> unpacked;
    if (mapdata::UnpackBlockFrame(block.data(), block.size(), &unpacked) != mapdata::BlockStatus::kOk) return 0;
    block.swap(unpacked);
  }
  std::vector<tagMEKLABELOBJECT> records;
  if (!mapdata::ParseUserMapRecords(block.data(), block.size(), &records)) return 0;
  if (records.size() * 16 > block.size()) __builtin_trap();
  for (const tagMEKLABELOBJECT& r : records) {
    if (r.type != mapdata::kUserMapType || memchr(r.text, 0, sizeof r.text) == nullptr) __builtin_trap();
  }
  return 0;
}
