// Frame state: the screen size and the per-frame label character counter.
#pragma once

#include <cstdint>

namespace draw3d {

struct ScreenSize {
  int32_t width;
  int32_t height;
};
ScreenSize Screen();
int32_t& LabelCharCounter();

// The tangent of 21 angle units (the field of view) from the shared table.
float FieldOfViewTangent();

}  // namespace draw3d
