// Records the middleware hands the drawing engine: its start-up record and the
// per-class styles. Colours are four bytes blue, green, red, alpha.
#pragma once

#include <cstdint>

struct DrawInitInfo {
  char ResPackPath[256];  // the resource pack "RESPACK.DAT"
  char FontPath[256];     // TrueType font; its folder holds the code tables
  char LogPath[256];      // debug log path; kept, never written
  int32_t GLEnable;       // non-zero: fill the GL entry table, allocate glyph tables
  int32_t Use3DRes;       // 1: the 3D resource set; 0: the 2D texture set
  int32_t Reserved;       // set to 0 by the drawing engine
};
static_assert(sizeof(DrawInitInfo) == 780, "DrawInitInfo layout");

struct DrawColour {
  uint8_t blue;
  uint8_t green;
  uint8_t red;
  uint8_t alpha;
};

struct DrawLineStyle {
  uint16_t Class;  // the drawing engine writes the entry index here
  uint16_t ThinLine;
  float Width;
  DrawColour FillColour;
  DrawColour BorderColour;
};
static_assert(sizeof(DrawLineStyle) == 16, "DrawLineStyle layout");

struct DrawAreaStyle {
  uint16_t Class;
  uint16_t Kind;     // 0 not drawn as a colour group, 1 plain colour, 2 textured
  int32_t Texture1;  // -1 none
  int32_t Texture2;
  DrawColour Colour;
  int32_t Flag;
};
static_assert(sizeof(DrawAreaStyle) == 20, "DrawAreaStyle layout");

struct DrawBuildingStyle {
  uint16_t Class;
  uint16_t Kind;  // 2 textured, 0 not drawn textured
  int32_t Textures1[5];
  int32_t Textures2[5];
  DrawColour Colour1;
  DrawColour Colour2;
  int32_t Flag;
};
static_assert(sizeof(DrawBuildingStyle) == 56, "DrawBuildingStyle layout");
