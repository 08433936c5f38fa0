// Block frames and unpacked blocks from outside: unpacking and expansion must
// refuse damage without reading or writing past any buffer or overflowing a
// coordinate. The first byte chooses the level and whether the input is a
// frame or an unpacked block; the next eight the mesh origin.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bytes/bytes.h"
#include "map/mesh_block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Expansion is linear in the input; larger inputs add nothing but time.
  constexpr size_t kMaxInput = 64 * 1024;
  constexpr size_t kLeadBytes = 9;
  if (size < kLeadBytes || size > kMaxInput) return 0;
  const uint8_t mode = data[0];
  mapdata::ExpandOptions options;
  options.level = mode % 3;
  options.keepTriangles = (mode & 0x04) != 0;
  options.roadsAOnly = (mode & 0x08) != 0;
  mapdata::MeshSlot slot;
  bytes::Reader origin(data + 1, 8);
  origin.i32le(&slot.index.originX);
  origin.i32le(&slot.index.originY);
  std::vector<uint8_t> block(data + kLeadBytes, data + size);
  if (mode & 0x10) {
    std::vector<uint8_t> unpacked;
    if (mapdata::UnpackBlockFrame(block.data(), block.size(), &unpacked) != mapdata::BlockStatus::kOk) return 0;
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
