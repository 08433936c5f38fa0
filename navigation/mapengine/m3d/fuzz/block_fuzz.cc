// 3D blocks from outside: the reader must refuse damage without reading past
// the bytes, and every record it indexes must read back with its triangles
// inside its points. The first byte chooses the input: 0 a decoded block,
// 1 a block frame as the 3dmap file holds it (packed length, unpacked length,
// the zlib stream), 2 a block package header file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "m3d/block_data.h"
#include "m3d/m3d_files.h"

namespace {

void CheckRecords(const m3d::DecodedBlock& block) {
  m3d::LineRecord line;
  for (const m3d::RecordBox& box : block.lineBoxes) {
    if (!m3d::ReadLine(block, box.offset, &line)) __builtin_trap();
  }
  m3d::AreaRecord area;
  for (const m3d::RecordBox& box : block.areaBoxes) {
    if (!m3d::ReadArea(block, box.offset, &area)) __builtin_trap();
    for (uint16_t v : area.triangles) {
      if (v >= area.points.size()) __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::vector<uint8_t> body(data + 1, data + size);
  m3d::DecodedBlock block;
  if (data[0] == 0) {
    if (m3d::IndexBlock(std::move(body), &block)) CheckRecords(block);
  } else if (data[0] == 1) {
    auto file = comm::DataFile::FromBytes(std::move(body));
    uint32_t packed = 0, unpacked = 0;
    std::vector<uint8_t> stream;
    if (m3d::ReadBlockFrame(*file, 0, &packed, &unpacked, &stream) &&
        m3d::DecodeBlock(stream.data(), packed, unpacked, &block)) {
      if (block.data.size() != unpacked) __builtin_trap();
      CheckRecords(block);
    }
  } else if (data[0] == 2) {
    m3d::PackageHeader header;
    if (m3d::ReadPackageHeader(*comm::DataFile::FromBytes(std::move(body)), &header) && size < 1 + 140)
      __builtin_trap();  // the head and the mesh information need 140 bytes
  }
  return 0;
}
