// Turns a fuzz input into a small raw depth map. The first byte picks the
// width (4 to 48) and the engine's switches; the rest are 16-bit samples, at
// most 48 rows of them, so each case stays fast.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bokeh_fuzz {

struct RawDepthCase {
  uint8_t switches = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> depth;
};

inline bool DecodeRawDepthCase(const uint8_t* data, size_t size, RawDepthCase* out) {
  constexpr int kMinWidth = 4;
  constexpr int kWidths = 45;
  constexpr int kMaxRows = 48;
  if (size < 3) return false;
  const int width = kMinWidth + data[0] % kWidths;
  const int rows = static_cast<int>(((size - 1) / 2) / width);
  if (rows < 1) return false;
  out->switches = data[0];
  out->width = width;
  out->height = rows < kMaxRows ? rows : kMaxRows;
  out->depth.assign(data + 1, data + 1 + 2 * static_cast<size_t>(width) * out->height);
  return true;
}

}  // namespace bokeh_fuzz
