// A decoded 3D block and its record boxes.
//
// Decoded block (little-endian):
//   i32 line record count, i32 area record count, then the line records and
//   after them the area records.
//   line: u8 class, u8 extra byte count E, u16 point count N, N points
//         (i16 dx, i16 dy), E bytes.
//   area: u8 class, u8 E, u16 N, u16 storeys, u8 model flag (1 = an 8-byte
//         model entry closes the record), u8 height flag (2 = flat), u16
//         triangle word (bits 0-14 count, bit 15 = 6-byte triangles of three
//         u16 indices, else 4-byte triangles whose first three bytes are the
//         indices), u8 style, u8 reserved; N points, the triangles, E bytes,
//         then the model entry (u16 model, u16 parameter, i16 dx, i16 dy).
// Points are steps from the mesh origin: x = x0 + dx x 4, y = y0 - dy x 3.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace m3d {

// Largest decoded block taken; also bounds what one stream may inflate to.
constexpr uint32_t kMaxBlockBytes = 4u << 20;
// The inflater's mode word for 3D blocks and objects (it does not change the result).
constexpr int kUncompressMode = 5;

// A record's box in block steps (dy grows southwards); a record without
// points has an inverted box that meets nothing.
struct RecordBox {
  int16_t minDx;
  int16_t maxDy;
  int16_t maxDx;
  int16_t minDy;
  uint32_t offset;  // of the record in the decoded data
};

struct Step {
  int16_t dx;
  int16_t dy;
};

struct LineRecord {
  uint8_t mapClass = 0;
  std::vector<Step> points;
};

struct ModelEntry {
  uint16_t model = 0;
  uint16_t parameter = 0;
  Step anchor{};
};

struct AreaRecord {
  uint8_t mapClass = 0;
  uint16_t storeys = 0;
  uint8_t heightFlag = 0;
  uint8_t style = 0;
  bool wideTriangles = false;
  std::vector<Step> points;
  std::vector<uint16_t> triangles;  // three vertex indices each, all below the point count
  bool hasModel = false;
  ModelEntry model;
};

struct DecodedBlock {
  std::vector<uint8_t> data;
  std::vector<RecordBox> lineBoxes;
  std::vector<RecordBox> areaBoxes;
  size_t BytesHeld() const {
    return data.size() + (lineBoxes.size() + areaBoxes.size()) * sizeof(RecordBox);
  }
};

// Indexes decoded bytes: false (out untouched) when a count is negative, a
// record runs past the data or a triangle names a vertex the record lacks.
bool IndexBlock(std::vector<uint8_t> data, DecodedBlock* out);
// Inflates a block stream of `packed` bytes that must yield exactly `unpacked`
// bytes (at most kMaxBlockBytes), then indexes it.
bool DecodeBlock(const uint8_t* stream, uint32_t packed, uint32_t unpacked, DecodedBlock* out);

// The record at a box's offset of an indexed block.
bool ReadLine(const DecodedBlock& block, uint32_t offset, LineRecord* out);
bool ReadArea(const DecodedBlock& block, uint32_t offset, AreaRecord* out);

}  // namespace m3d
