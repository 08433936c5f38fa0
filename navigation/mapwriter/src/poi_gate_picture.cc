/*
 * Packs one gate picture into a byte record: a label count, the length-prefixed picture block,
 * then the variable-length labels.
 */
#include "mapwriter/poi_gate_picture.h"

#include "bytes/bytes.h"

namespace mapwriter {

namespace {
constexpr int32_t kKindWithReserve = 1;
constexpr size_t kReservedBytes = 8;
constexpr size_t kKindBytes = 4;
}  // namespace

std::vector<uint8_t> BuildPoiGatePicture(int32_t kind, const std::vector<uint8_t>& picture,
                                         const std::vector<PoiGateLabel>& labels) {
  const size_t reserve = kind == kKindWithReserve ? kReservedBytes : 0;
  bytes::Writer w;
  w.u8(static_cast<uint8_t>(labels.size()));
  // The length covers kind, reserve and picture but not the labels: kind 1 with 100 picture bytes
  // gives 4 + 8 + 100 = 112.
  w.u32le(static_cast<uint32_t>(kKindBytes + reserve + picture.size()));
  w.i32le(kind);
  w.zeros(reserve);
  w.bytes(picture.data(), picture.size());
  for (const PoiGateLabel& label : labels) {
    w.u8(label.kind);
    // Length in bytes, not numbers; one byte holds at most 127 numbers.
    w.u8(static_cast<uint8_t>(2 * label.numbers.size()));
    w.i16le(label.x);
    w.i16le(label.y);
    for (uint16_t n : label.numbers) w.u16le(n);
  }
  return w.data();
}

}  // namespace mapwriter
