// Line breaking and placement of a UTF-16 text in a rectangle, shared by the
// pixel-buffer renderers and the GL text.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace draw3d {

constexpr int kMaxLayoutLines = 100;
constexpr uint16_t kFullStop = 0x2E;

// Placement flags.
enum TextFlags : int32_t {
  kAlignLeft = 0x01,
  kAlignCentre = 0x02,
  kAlignRight = 0x04,
  kAlignMiddle = 0x08,
  kAlignBottom = 0x10,
};

struct LineLayout {
  int32_t x[kMaxLayoutLines];
  int32_t y[kMaxLayoutLines];
  int32_t start[kMaxLayoutLines];
  int32_t length[kMaxLayoutLines];  // in UTF-16 units
  int32_t count;
};

// Pixel width of `count` units from `units` at the size being laid out.
using MeasureUnits = std::function<int(const uint16_t* units, int count)>;

// Breaks into at most 100 lines (a longer text keeps its first 100). With
// wrapMode 1, wordWrap 1 and a first unit below 0x100 at spaces, tabs and
// ')'; else per character.
void BreakLines(const std::vector<uint16_t>& units, int count, int left, int right, int wrapMode, int wordWrap,
                const MeasureUnits& measure, LineLayout* layout);

// Breaks, keeps the lines that fit the rectangle (the last one kept ending in
// three full stops when lines were dropped) and places them by the flags.
// units may be rewritten (the full stops); it must hold count units.
void LayoutText(std::vector<uint16_t>* units, int count, int left, int top, int right, int bottom, int flags,
                int height, int wrapMode, int wordWrap, bool stcMetrics, const MeasureUnits& measure,
                LineLayout* layout);

}  // namespace draw3d
