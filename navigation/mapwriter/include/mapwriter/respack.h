// The drawing engine's resource pack "RESPACK.DAT": a 400-byte directory of
// 20 entries (tag, item count, offset, size, stored size; int32 each), then
// each entry's data, stored plain or zlib-compressed. Texture records and the
// string background are laid out as the engine reads them.
#pragma once

#include <cstdint>
#include <vector>

namespace mapwriter {

struct PackEntryData {
  int32_t tag = 0;
  int32_t itemCount = 0;
  std::vector<uint8_t> data;  // empty: an empty entry (size 0)
  bool compressed = false;
};

// The pack with entries 0..19 (fewer: the rest empty).
std::vector<uint8_t> BuildResPack(const std::vector<PackEntryData>& entries);

// One texture record: bits per pixel, mip level count, sides, pixel data.
std::vector<uint8_t> TextureRecord(uint8_t bitsPerPixel, uint8_t levelCount, int32_t width, int32_t height,
                                   const std::vector<uint8_t>& pixels);
// The string background entry: five layout values, sides, RGBA pixels.
std::vector<uint8_t> StringBackground(const int32_t layout[5], int32_t width, int32_t height,
                                      const std::vector<uint8_t>& rgba);

}  // namespace mapwriter
