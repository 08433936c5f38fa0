// The per-class style tables the middleware fills and the primitives read:
// line and area styles and the two 2D render infos (150 classes each) and the
// building styles (100). Module state of the single engine, kept for its
// whole life (cleaning the engine does not restore the defaults).
#pragma once

#include <cstdint>

#include "navi/draw_records.h"

namespace draw3d {

constexpr int32_t kStyleClasses = 150;
constexpr int32_t kBuildingStyleClasses = 100;

// Entries for the primitives; null for an index outside the table.
const DrawLineStyle* LineStyle(int32_t index);
const DrawAreaStyle* AreaStyle(int32_t index);
const DrawBuildingStyle* BuildingStyle(int32_t index);
const DrawStrLineInfo* StrLineInfo(int32_t index);
const DrawStrAreaInfo* StrAreaInfo(int32_t index);

// Puts every table back to its state at load (tests run one engine).
void ResetStyleTables();

// RGB 5-6-5 from the top bits of a style colour.
uint16_t StyleColourTo565(DrawColour colour);

}  // namespace draw3d
