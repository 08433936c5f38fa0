// The texture cache: pictures the middleware decodes itself (lane marks, the
// 2D car, cross, sky and turn pictures, the merged icon atlas) held as GL
// textures in 20 entries that the picture primitives draw by index.
//
// Input pictures: RGB 5-6-5 words, raw (rgbSize = 2 x width x height bytes) or
// run-length pairs of uint16 (value, count) filling rows in turn; an optional
// 5-bit alpha plane, raw (alphaSize = width x height) or byte pairs (value,
// count). Entry 4 becomes RGBA 8-8-8-8, the others RGBA 4-4-4-4; the atlas
// (entry 5) arrives as RGBA 4-4-4-4 with power-of-two sides.
#pragma once

#include <cstddef>
#include <cstdint>

namespace draw3d {

constexpr int kCacheEntries = 20;
enum CacheTexIndex {
  kCacheLaneMark = 0,
  kCacheCar2D = 1,
  kCache32BitPicture = 4,
  eCache_Tex_Idx_CommIcon = 5,
};

struct CacheTexInfo {
  int32_t TexName;
  int32_t TexWidth;
  int32_t TexHeight;
  int32_t ImgWidth;
  int32_t ImgHeight;
  int32_t Unused;
  int32_t IsAtlas;
  int32_t CellWidth;
  int32_t CellHeight;
  int32_t CellGap;
  int32_t CellGap2;
};

struct MergIconTexInfo {
  int32_t TexName;
  int32_t CellWidth;
  int32_t CellHeight;
  int32_t Width;
  int32_t Height;
  int32_t Gap;
  int32_t IconsPerRow;
};

const CacheTexInfo& CacheEntry(int index);
const MergIconTexInfo& mergIconTexInfo();
void ReleaseTextureCache();

// Decodes `size` bytes of run-length pairs into exactly `count` values; runs
// past the end are cut, pixels no run reaches are 0.
void DecodeRuns565(const uint8_t* data, size_t size, uint16_t* out, size_t count);
void DecodeRunsAlpha(const uint8_t* data, size_t size, uint8_t* out, size_t count);
// The smallest power of two not below n (n >= 1).
int32_t TextureSide(int32_t n);

}  // namespace draw3d
