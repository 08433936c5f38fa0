// Pack entry 3 of "RESPACK.DAT": the 11 road textures. The entry opens with
// 11 int32 offsets (from the entry start), one per texture; each texture is a
// 52-byte header of little-endian u32 fields, then its pixel surfaces:
//   +0 header size (52)  +4 height  +8 width  +12 mipmap count (levels past 0)
//   +16 pixel format flags (low byte 23: luminance-alpha, else RGBA;
//       0x100: mipmaps present)  +20 surface size  +24 bits per pixel
//   +28..+47 masks and magic (zero here)  +48 surface count  +52 pixels
#pragma once

#include <cstdint>
#include <vector>

namespace mapwriter {

constexpr int kRoadTextureCount = 11;
constexpr uint32_t kRoadTextureHeaderBytes = 52;
constexpr uint32_t kRoadFormatLuminanceAlpha = 23;
constexpr uint32_t kRoadFormatRgba = 18;
constexpr uint32_t kRoadFlagMipmaps = 0x100;

struct RoadTexture {
  uint32_t width = 2;
  uint32_t height = 2;
  uint32_t mipmapCount = 0;
  uint32_t flags = kRoadFormatLuminanceAlpha;
  uint32_t bitsPerPixel = 16;
  uint32_t surfaceCount = 1;
  uint32_t headerSize = kRoadTextureHeaderBytes;
  std::vector<uint8_t> pixels;  // every surface with its levels
};

// One texture: header and pixels.
std::vector<uint8_t> RoadTextureRecord(const RoadTexture& texture);
// The entry: offsets, then the textures in order.
std::vector<uint8_t> RoadTextureEntry(const std::vector<RoadTexture>& textures);
// A 2 x 2 luminance-alpha texture of one luminance and alpha.
RoadTexture PlainRoadTexture(uint8_t luminance, uint8_t alpha);

}  // namespace mapwriter
