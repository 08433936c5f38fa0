/*
 * Serialises road textures: a record is a fixed header followed by pixels, and an entry is an
 * offset table followed by its records. PlainRoadTexture supplies a texture of four equal
 * luminance and alpha pairs.
 */
#include "mapwriter/road_textures.h"

#include "bytes/bytes.h"

namespace mapwriter {

std::vector<uint8_t> RoadTextureRecord(const RoadTexture& t) {
  bytes::Writer w;
  w.u32le(t.headerSize);
  w.u32le(t.height);
  w.u32le(t.width);
  w.u32le(t.mipmapCount);
  w.u32le(t.flags);
  // Bytes per surface: 64 bytes in 4 surfaces give 16. No surfaces give 0 instead of a division by
  // zero.
  w.u32le(static_cast<uint32_t>(t.surfaceCount != 0 ? t.pixels.size() / t.surfaceCount : 0));
  w.u32le(t.bitsPerPixel);
  w.zeros(20);
  w.u32le(t.surfaceCount);
  w.bytes(t.pixels.data(), t.pixels.size());
  return w.data();
}

std::vector<uint8_t> RoadTextureEntry(const std::vector<RoadTexture>& textures) {
  std::vector<std::vector<uint8_t>> records;
  for (const RoadTexture& t : textures) records.push_back(RoadTextureRecord(t));
  bytes::Writer w;
  // Offsets count from the entry's start, past the table: records of 60 and 80 bytes begin at 8
  // and 68.
  uint32_t offset = static_cast<uint32_t>(4 * records.size());
  for (const auto& r : records) {
    w.u32le(offset);
    offset += static_cast<uint32_t>(r.size());
  }
  for (const auto& r : records) w.bytes(r.data(), r.size());
  return w.data();
}

RoadTexture PlainRoadTexture(uint8_t luminance, uint8_t alpha) {
  RoadTexture t;
  for (int i = 0; i < 4; ++i) {
    t.pixels.push_back(luminance);
    t.pixels.push_back(alpha);
  }
  return t;
}

}  // namespace mapwriter
