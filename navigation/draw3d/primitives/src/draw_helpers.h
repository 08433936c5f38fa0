// What the line, area and arrow primitives share: colour conversions, the
// GL line width query, the view scale, and per-class GL_LINES arrays laid out
// in the scratch buffer.
#pragma once

#include <GLES/gl.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "draw3d/gl_state.h"
#include "draw3d/styles.h"
#include "navi/draw_records.h"

namespace draw3d {

// GL colour from blue, green, red bytes, alpha 1.
void SetColourBytes(DrawColour colour);
// GL colour from a word holding red in bits 16-23, green 8-15, blue 0-7.
void SetColourWord(uint32_t colour);
// RGB 5-6-5 from three bytes blue, green, red.
uint16_t BgrTo565(const uint8_t* bgr);

// The upper end of GL's aliased line width range.
float MaxAliasedLineWidth();
// The integer scale of the current view record; 0 before any 3D frame.
int32_t ViewScale();

// u16 indices reach this many vertices of one draw.
constexpr int64_t kIndexableVertices = 65536;

// GL filled and the scratch buffer made: what every array-building call needs.
bool ScratchReady();

// Plain coloured fills: no texture, blending, culling or depth test; the
// vertex array alone.
void SetPlainFillState();

// GL_LINES arrays per class 0-149: a table of 150 16-byte headers at the
// start of the scratch buffer, then each counted class's array (2 x (points
// - 1) vertices per line of at least 2 points), every array on 4 bytes.
class ClassLineArrays {
 public:
  explicit ClassLineArrays(size_t vertexBytes) : vertexBytes_(vertexBytes) {}
  // Counts a line; classes outside 0-149 are not drawn.
  void Count(int32_t cls, int32_t points);
  // Lays the arrays out in the scratch buffer; false when they do not fit.
  bool Layout();
  // The next `count` vertex places of the class.
  uint8_t* Take(int32_t cls, int32_t count);
  int32_t Filled(int32_t cls) const { return classes_[size_t(cls)].filled; }
  const uint8_t* Data(int32_t cls) const { return classes_[size_t(cls)].data; }

 private:
  struct ClassArray {
    uint8_t* data = nullptr;
    int64_t total = 0;
    int32_t filled = 0;
  };
  size_t vertexBytes_;
  std::array<ClassArray, kStyleClasses> classes_{};
};

// Segment vertices of a polyline into a GL_LINES array: the first point,
// every interior point twice, the last point.
template <typename Point, typename Out>
void AppendSegments(const Point* points, int32_t count, Out* out) {
  for (int32_t i = 0; i + 1 < count; ++i) {
    out[2 * i] = Out::From(points[i]);
    out[2 * i + 1] = Out::From(points[i + 1]);
  }
}

// i16 screen vertex of the thin 2D lines.
struct ShortVertex {
  int16_t x, y;
  static ShortVertex From(const MapPoint2D& p) { return {int16_t(p.x), int16_t(p.y)}; }
};
struct FloatVertex3 {
  float x, y, z;
  static FloatVertex3 From(const MapPoint3D& p) { return {p.x, p.y, p.z}; }
};

}  // namespace draw3d
