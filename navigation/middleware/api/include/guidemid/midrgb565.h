// RGB565 colours as the middleware's pictures and raster code use them:
// red in bits 11-15, green in bits 5-10, blue in bits 0-4.
#pragma once

#include <stdint.h>

// Spreads green into bits 21-26, away from red and blue, with empty guard
// bits above each channel, so one multiplication weights all three.
inline constexpr uint32_t kMidRgb565SplitMask = 0x07E0F81Fu;
inline constexpr uint32_t kMidRgb565FullWeight = 32;

// 0x00RRGGBB to RGB565, red in the high bits.
inline uint16_t MidRgb565_Pack(uint32_t rgb) {
  return static_cast<uint16_t>((((rgb >> 16) & 0xFFu) >> 3) << 11 | (((rgb >> 8) & 0xFFu) >> 2) << 5 | (rgb & 0xFFu) >> 3);
}

// 0x00RRGGBB to RGB565 with blue in the high bits.
inline uint16_t MidRgb565_PackSwapped(uint32_t rgb) {
  return static_cast<uint16_t>(((rgb & 0xFFu) >> 3) << 11 | (((rgb >> 8) & 0xFFu) >> 2) << 5 | ((rgb >> 16) & 0xFFu) >> 3);
}

// Per channel dst + floor((colour - dst) * weight / 32), weight 0 to 32: 32
// stores the colour, 0 keeps the pixel.
inline uint16_t MidRgb565_Blend(uint16_t colour, uint16_t dst, uint32_t weight) {
  const uint32_t s = (colour | static_cast<uint32_t>(colour) << 16) & kMidRgb565SplitMask;
  const uint32_t d = (dst | static_cast<uint32_t>(dst) << 16) & kMidRgb565SplitMask;
  const uint32_t r = ((weight * (s - d) >> 5) + d) & kMidRgb565SplitMask;
  return static_cast<uint16_t>((r | r >> 16) & 0xFFFFu);
}

// RGB565 to 0x00RRGGBB, each channel shifted up with zero low bits (red and
// blue << 3, green << 2), so that MidRgb565_Pack gives the colour back.
inline uint32_t MidRgb565_Unpack(uint16_t colour) {
  return static_cast<uint32_t>(colour >> 11) << 19 | static_cast<uint32_t>((colour >> 5) & 63u) << 10 |
         static_cast<uint32_t>(colour & 31u) << 3;
}
