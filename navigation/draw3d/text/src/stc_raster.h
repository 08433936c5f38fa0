// The STC rasteriser: edges in 26.6 units of a 4 x 4 oversampled 1-bit grid,
// cubic flattening, even-odd filling row by row, and down-sampling to
// coverage 0-16. One glyph at a time.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace draw3d {

struct GridPoint {
  int32_t x, y;
};

class StcRaster {
 public:
  static constexpr int kOversample = 4;
  static constexpr int kMaxCrossings = 50;

  // Clears the grid for a w x h glyph (5..100 each).
  void Begin(int w, int h);
  // Glyph units (128 a side, y up) to grid units for the current outline's
  // scales (128 = 1) and offsets.
  void SetTransform(int sx, int sy, int ox, int oy);
  GridPoint Transform(int x, int y) const;

  void Line(GridPoint from, GridPoint to);
  void Cubic(GridPoint p0, GridPoint p1, GridPoint p2, GridPoint p3);
  // Fills the crossings gathered since the last fill into the grid.
  void FillOutline();
  void Downsample(uint8_t* out) const;

 private:
  int w_ = 0, h_ = 0, level_ = 0;
  int gridW_ = 0, gridH_ = 0, rowBytes_ = 0;
  int sx_ = 128, sy_ = 128, ox_ = 0, oy_ = 0;
  std::vector<uint8_t> grid_;
  std::vector<std::array<int32_t, kMaxCrossings>> crossings_;
  std::vector<uint8_t> counts_;
};

}  // namespace draw3d
