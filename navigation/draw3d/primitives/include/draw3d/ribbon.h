// The ribbon: a polyline of ground points drawn as the mitred strip of the
// tessellator (Tess_MiterPolyline3D), textured with road texture 0. The strip
// is engine state, overwritten by every ribbon.
#pragma once

#include <cstdint>

#include "draw3d/tessellate.h"
#include "navi/draw_records.h"

namespace draw3d {

// The engine's mitred strip.
MiterStrip& EngineMiterStrip();
// Draws the engine's strip in colour 0xRRGGBB.
void Tess_DrawMiterStrip(uint32_t colour);
// Builds and draws one ribbon; nothing for fewer than 2 or more than 97 points.
void DrawRibbon(const MapPoint3D* points, int32_t count, float halfWidth, uint32_t colour);

// 0xRRGGBB from a style colour or from three bytes blue, green, red.
uint32_t ColourWord(DrawColour colour);
uint32_t ColourWordFromBgr(const uint8_t* bgr);

}  // namespace draw3d
