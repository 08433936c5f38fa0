// cairo on CAIRO_FORMAT_RGB16_565 as the reference for the raster tests:
// a canvas cairo draws into, filled-pixel tests and the comparison of two
// fills by interior and area (cairo samples pixel centres, the raster fills
// the rows' top edges, so outlines may differ by a column).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "guidemid/midraster_types.h"
#include "raster_canvas.h"

namespace rastertest {

int32_t CairoStride(int32_t width);
// A black canvas of cairo's stride that `paint` draws into.
Canvas565 CairoDraw(int32_t width, int32_t height, const std::function<void(cairo_t*)>& paint);
// cairo's aliased even-odd fill of the closed outline in white.
Canvas565 CairoFill(int32_t width, int32_t height, const std::vector<MidRasterPoint>& outline);

bool Filled(const Canvas565& c, int32_t x, int32_t y);
// Filled (or empty) with its eight neighbours: not on cairo's outline.
bool Deep(const Canvas565& c, int32_t x, int32_t y, bool filled);

struct FillDifference {
  int32_t interiorMissed;  // deep inside cairo's fill, not filled by ours
  int32_t exteriorFilled;  // deep outside cairo's fill, filled by ours
  int32_t ourArea;
  int32_t theirArea;
};
FillDifference CompareFills(const Canvas565& ours, const Canvas565& theirs);

// White where both filled, red where only ours, green where only cairo's.
void SaveDifference(const Canvas565& ours, const Canvas565& theirs, const std::string& name);

// A simple star-shaped outline of n corners around (cx, cy), radii 45-80.
std::vector<MidRasterPoint> StarShape(std::mt19937& random, int32_t n, int32_t cx = 120, int32_t cy = 90);

}  // namespace rastertest
