// The joint editor's bilinear resize of 4-byte pixels.
//
// Output pixel (i, j) samples the source at y = (height - 1) / newHeight x i
// and x = (width - 1) / newWidth x j; each channel mixes the four neighbours
// of that point by its fractions and is truncated to a byte. The points never
// reach the last row or column, so the neighbours always lie inside.
#pragma once

#include <cstdint>
#include <vector>

namespace jointengine {

// `source` holds width x height pixels; empty when a size is below 1.
std::vector<uint8_t> BilinearResize(const uint8_t* source, int width, int height, int newWidth, int newHeight);

}  // namespace jointengine
