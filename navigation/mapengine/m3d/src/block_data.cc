/*
 * Unpacks a compressed block and parses the line and area records in it. DecodeBlock inflates the
 * bytes and passes them to IndexBlock, which parses each record once, to check it and to note its
 * bounding box and byte offset. The raw bytes are kept, and ReadLine or ReadArea parses a single
 * record again from its offset when it is needed.
 */
#include "m3d/block_data.h"

#include <algorithm>
#include <limits>

#include "bytes/bytes.h"
#include "comm/uncompress.h"

namespace m3d {
namespace {

// The top bit selects the index width and the low 15 bits are the count: 0x8003 means three
// triangles of 6 bytes, 0x0003 three of 4 bytes.
constexpr uint16_t kWideTriangles = 0x8000;
constexpr uint16_t kTriangleCountMask = 0x7FFF;
constexpr uint8_t kModelFlag = 1;

bool ReadSteps(bytes::Reader& in, uint16_t count, std::vector<Step>* out) {
  // Checked before the resize, so a false count cannot cause a large allocation; with 4 bytes per
  // step assured, the reads below cannot run out.
  if (in.remaining() / 4 < count) return false;
  out->resize(count);
  for (Step& s : *out) {
    in.i16le(&s.dx);
    in.i16le(&s.dy);
  }
  return true;
}

bool ParseLine(bytes::Reader& in, LineRecord* out) {
  uint8_t extra = 0;
  uint16_t count = 0;
  if (!in.u8(&out->mapClass) || !in.u8(&extra) || !in.u16le(&count)) return false;
  return ReadSteps(in, count, &out->points) && in.skip(extra);
}

bool ParseArea(bytes::Reader& in, AreaRecord* out) {
  uint8_t extra = 0, modelFlag = 0, reserved = 0;
  uint16_t count = 0, triangleWord = 0;
  if (!in.u8(&out->mapClass) || !in.u8(&extra) || !in.u16le(&count) || !in.u16le(&out->storeys) ||
      !in.u8(&modelFlag) || !in.u8(&out->heightFlag) || !in.u16le(&triangleWord) || !in.u8(&out->style) ||
      !in.u8(&reserved))
    return false;
  if (!ReadSteps(in, count, &out->points)) return false;
  out->wideTriangles = (triangleWord & kWideTriangles) != 0;
  const size_t triangles = triangleWord & kTriangleCountMask;
  const size_t triangleBytes = out->wideTriangles ? 6 : 4;
  if (in.remaining() / triangleBytes < triangles) return false;
  out->triangles.resize(triangles * 3);
  for (size_t t = 0; t < triangles; ++t) {
    for (size_t v = 0; v < 3; ++v) {
      uint16_t index = 0;
      if (out->wideTriangles) {
        in.u16le(&index);
      } else {
        uint8_t narrow = 0;
        in.u8(&narrow);
        index = narrow;
      }
      // Keeps each stored index within the record's own points.
      if (index >= count) return false;
      out->triangles[t * 3 + v] = index;
    }
    // A narrow triangle is three index bytes and one byte of padding.
    if (!out->wideTriangles) in.skip(1);
  }
  if (!in.skip(extra)) return false;
  out->hasModel = modelFlag == kModelFlag;
  // Without a model, out->model keeps what a reused record held before, so test hasModel first.
  if (out->hasModel) {
    return in.u16le(&out->model.model) && in.u16le(&out->model.parameter) && in.i16le(&out->model.anchor.dx) &&
           in.i16le(&out->model.anchor.dy);
  }
  return true;
}

// Starts from an inverted box that the first point replaces; a record without points keeps it
// inverted.
RecordBox BoxOf(const std::vector<Step>& points, size_t offset) {
  RecordBox box{std::numeric_limits<int16_t>::max(), std::numeric_limits<int16_t>::min(),
                std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max(), uint32_t(offset)};
  for (const Step& s : points) {
    box.minDx = std::min(box.minDx, s.dx);
    box.maxDx = std::max(box.maxDx, s.dx);
    box.minDy = std::min(box.minDy, s.dy);
    box.maxDy = std::max(box.maxDy, s.dy);
  }
  return box;
}

template <class Record, class Parse>
bool IndexRecords(bytes::Reader& in, int32_t count, Parse parse, std::vector<RecordBox>* boxes) {
  // Every record takes at least its header, so a count beyond that is a lie.
  if (count < 0 || size_t(count) > in.remaining() / 4) return false;
  boxes->reserve(size_t(count));
  Record record;
  for (int32_t i = 0; i < count; ++i) {
    // Taken before parsing, so that a later seek lands on the record's header.
    const size_t at = in.pos();
    if (!parse(in, &record)) return false;
    boxes->push_back(BoxOf(record.points, at));
  }
  return true;
}

}  // namespace

// The data starts with both counts, then come all lines, then all areas. One bad record rejects
// the block, and *out is written only on success.
bool IndexBlock(std::vector<uint8_t> data, DecodedBlock* out) {
  bytes::Reader in(data.data(), data.size());
  int32_t lines = 0, areas = 0;
  if (!in.i32le(&lines) || !in.i32le(&areas)) return false;
  DecodedBlock block;
  if (!IndexRecords<LineRecord>(in, lines, ParseLine, &block.lineBoxes) ||
      !IndexRecords<AreaRecord>(in, areas, ParseArea, &block.areaBoxes))
    return false;
  block.data = std::move(data);
  *out = std::move(block);
  return true;
}

bool DecodeBlock(const uint8_t* stream, uint32_t packed, uint32_t unpacked, DecodedBlock* out) {
  if (stream == nullptr || packed == 0 || unpacked == 0 || unpacked > kMaxBlockBytes) return false;
  std::vector<uint8_t> data(unpacked);
  // Passed in as the buffer's capacity and compared afterwards as the size produced; a short
  // result is refused as well.
  uint32_t produced = unpacked;
  if (COMM_Uncompress(kUncompressMode, data.data(), &produced, stream, packed) != 0 || produced != unpacked)
    return false;
  return IndexBlock(std::move(data), out);
}

// The offset must come from a box of the same block, since other positions would be parsed as if a
// record began there.
bool ReadLine(const DecodedBlock& block, uint32_t offset, LineRecord* out) {
  bytes::Reader in(block.data.data(), block.data.size());
  return in.seek(offset) && ParseLine(in, out);
}

bool ReadArea(const DecodedBlock& block, uint32_t offset, AreaRecord* out) {
  bytes::Reader in(block.data.data(), block.data.size());
  return in.seek(offset) && ParseArea(in, out);
}

}  // namespace m3d
