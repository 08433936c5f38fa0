// The dual-lens library's camera tables: the main camera resolutions the
// depth service accepts, and the clip table of its colour conversions.
#pragma once

#include <cstdint>

namespace android {

// Fields of one ResolutionTable entry, in order. The crop margins say which
// part of the secondary camera's wider view matches the main image.
enum ResolutionField {
  kResolutionWidth = 0,
  kResolutionHeight,
  kResolutionCropHeightStart,  // top
  kResolutionCropHeightBot,    // bottom
  kResolutionCropWidthStart,   // left
  kResolutionCropWidthBot,     // right
  kResolutionFieldCount,
};

// Landscape sizes (widths multiples of 16). The first entry is taken as it
// is; a main image matching any other entry is scaled to the working size.
extern const int32_t ResolutionTable[][kResolutionFieldCount];
extern const int32_t ResolutionNum;

// Clamps an index 0..262 to 0..255 (the largest index a conversion with the
// service's coefficients reaches is 262).
inline constexpr int kClipTableSize = 263;
extern const uint8_t M_ClipTable_zero[kClipTableSize];

}  // namespace android
