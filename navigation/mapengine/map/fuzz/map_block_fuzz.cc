// Block frames and unpacked blocks from outside: unpacking and expansion must
// refuse damage without reading or writing past any buffer. The first byte
// chooses the level and whether the input is a frame or an unpacked block.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "map/mesh_block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Expansion is linear in the input; larger inputs add nothing but time.
  constexpr size_t kMaxInput = 64 * 1024;
  if (size < 1 || size > kMaxInput) return 0;
  const uint8_t mode = data[0];
  mapdata::ExpandOptions options;
  options.level = mode % 3;
  options.keepTriangles = (mode & 0x04) != 0;
  options.roadsAOnly = (mode & 0x08) != 0;
  mapdata::MeshSlot slot;
  slot.index.originX = 116250000;
  slot.index.originY = 40000000;
  std::vector<uint8_t> block(data + 1, data + size);
  if (mode & 0x10) {
    std::vector<uint8_t> unpacked;
    if (mapdata::UnpackBlockFrame(data + 1, size - 1, &unpacked) != mapdata::BlockStatus::kOk) return 0;
    block.swap(unpacked);
  }
  if (mapdata::ExpandBlock(block.data(), block.size(), options, &slot) == mapdata::BlockStatus::kOk) {
    // Every index entry points inside the buffer.
    for (const auto& list : {slot.roadsA, slot.roadsB, slot.areas}) {
      for (const mapdata::RecordIndex& r : list) {
        if (r.offset >= slot.buffer.size()) __builtin_trap();
      }
    }
  }
  return 0;
}
