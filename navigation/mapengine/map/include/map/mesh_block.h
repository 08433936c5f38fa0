// The block of one mesh: the framed zlib stream in a block file and the
// unpacked block with its 16 cells and four lists of compact records, which
// are expanded into a mesh slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "map/mesh_slot.h"

namespace mapdata {

// Largest counts a block may announce: the road searches keep one seen-bit per
// road record in 3,000 bytes, and copy a road's points into a 3,000-point
// buffer.
constexpr int32_t kMaxLineRecords = 24000;
constexpr int32_t kMaxListRecords = 65535;
constexpr int32_t kMaxRecordPoints = 3000;
// Largest unpacked block accepted (the real ones stay far below).
constexpr int32_t kMaxUnpackedBytes = 32 << 20;

enum class BlockStatus { kOk, kMemory, kDamaged };

// Reads the frame (i32 packed length P, i32 unpacked length U, P bytes of zlib
// stream) at the position of the open block file and inflates it to exactly
// U bytes.
BlockStatus ReadBlockFrame(std::FILE* file, int32_t position, std::vector<uint8_t>* unpacked);
// The same over a frame in memory.
BlockStatus UnpackBlockFrame(const uint8_t* frame, size_t size, std::vector<uint8_t>* unpacked);

struct ExpandOptions {
  int level = 0;               // 0-2
  bool keepTriangles = false;  // map parameter 78
  bool roadsAOnly = false;     // the road searches' single-mesh load
};

// Copies the cells and expands the lists of an unpacked block into the slot,
// whose index record (origin) is already set. Every count, offset and length is
// checked against the block before anything is written, and an origin off
// the globe is refused; on failure the slot's cells and lists are left empty.
BlockStatus ExpandBlock(const uint8_t* block, size_t size, const ExpandOptions& options,
                        MeshSlot* slot);

// Absolute point of block units (u, v) at a level.
void MAP_ExpandMeshPoint(int32_t originX, int32_t originY, int32_t* x, int32_t* y, int16_t u,
                         int16_t v, int level);

}  // namespace mapdata
