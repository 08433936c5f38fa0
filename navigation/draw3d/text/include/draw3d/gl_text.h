// GL text: glyphs cached per size slot as tiles of one luminance-alpha texture
// a slot (seven slots of 256 entries; slot 6 serves every size from 33 to 64,
// in 64-pixel tiles; the others take 32-pixel tiles). A slot holds glyphs of
// every size it has served, told apart by pixel size: the entries of one
// unit chain from its index-table entry. The
// text colours and size, and the four routines the string primitives call.
// The callers set the GL state around them (blend and texturing on, culling
// off, GL_MODULATE, the texture-coordinate array on).
#pragma once

#include <cstdint>

#include "draw3d/engine.h"
#include "navi/draw_records.h"

namespace draw3d {

constexpr int kGlyphSlotEntries = 256;
constexpr int kRotatingSlots = 6;  // slots 0-5, each given sizes in turn
constexpr int kSharedSizeSlot = 6;
constexpr int kSharedSlotMin = 33;
constexpr int kMaxGlyphPixels = 64;  // larger glyphs are refused, not tiled
constexpr int kMinGlyphTile = 32;
constexpr int kTextVertexBytes2D = 12;  // int16 x, y; float u, v
constexpr int kTextVertexBytes3D = 20;  // float x, y, z, u, v
constexpr int kGlyphVertices = 6;

struct GlyphCacheEntry {
  int16_t tileWidth = 0;
  int16_t tileHeight = 0;
  int16_t nextOfUnit = -1;  // the slot's entry of the same unit at another size, -1 none
  int16_t leftBearing = 0;
  int16_t bottomOffset = 0;  // bitmap top - rows
  int16_t bitmapWidth = 0;
  int16_t bitmapRows = 0;
  int16_t advance = 0;  // 26.6
  int32_t unit = -1;
  int32_t pixelSize = -1;
  float s0 = 0, t0 = 0, sExtent = 0, tExtent = 0;
  uint32_t texture = 0;
};

struct GlTextSettings {
  uint16_t colour = 0;
  uint16_t outlineColour = 0xFFFF;
  float labelSize = 1.0f;
  int32_t format = 0;
};
GlTextSettings& GlText();

// Slot selection: 33-64 share slot 6; else the slot that served the size
// before (its glyphs are still there unless recycled), the first free one,
// or the rotating one (entries of its earlier sizes stay).
void SelectSizeSlot(int32_t size);
int CurrentSizeSlot();
int SlotSize(int slot);  // -1 when free

enum class GlyphResult { kReady, kMissing, kTooLarge };
// The cached glyph of `unit` at `size` in the current slot, its texture
// bound; rasterised and uploaded first when it is not cached.
GlyphResult FetchGlyph(uint16_t unit, int32_t size, const GlyphCacheEntry** entry);
// 1 with the texture bound when the current slot holds the glyph.
int BindCachedGlyph(uint16_t unit, int32_t size);
// Rasterises and uploads the glyph into its entry (or the slot's next one).
GlyphResult CacheGlyph(uint16_t unit, int32_t size);
// MeasureText of `count` units at w x h, one unit at a time, each width kept
// until the font changes: a label drawn again asks the font nothing.
int MeasureUnitsCached(const uint16_t* units, int count, int w, int h);
// Empties every slot (a new font); keeps the textures for reuse.
void ClearGlyphCache();
// Deletes every glyph texture and resets the slots (QRE_ClearGLES).
void ReleaseGlText();

// Characters of the labels drawn since the frame began.
int32_t& LabelCharCounter();

// Text box of QRE_Draw2DTextES: 0 for a null text, vertex buffer or counter,
// or a glyph over 64 pixels; else 1. The counter grows by 6 a glyph.
int DrawTextBoxGL(const char* gbk, int32_t len, int32_t left, int32_t top, int32_t right, int32_t bottom,
                  int32_t flags, int32_t width, int32_t height, uint16_t colour, int32_t wrapMode,
                  uint8_t* vertices, int32_t* counter);
// A label of up to three lines centred on the record's x from its start y.
int DrawLabelGL(const DisplayRecord& record, const DrawLabelFont& font, int32_t maxChars, uint8_t* vertices,
                const int32_t* counter);
// A one-character label rotated by the record's angle.
int DrawLabelCharGL(const DisplayRecord& record, const DrawLabelFont& font, uint8_t* vertices,
                    const int32_t* counter);
// A one-character label lying in the 3D scene at the record's x and z.
int DrawRecordCharGL(const DisplayRecord& record, uint8_t* vertices);

}  // namespace draw3d
