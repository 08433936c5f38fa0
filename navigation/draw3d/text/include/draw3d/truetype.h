// The TrueType face through FreeType 2: the whole font file stays in memory
// for the face's life; rendered glyph bitmaps are kept in 200 entries keyed
// by glyph index and character size, reused in ring order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace draw3d {

struct GlyphBitmap {
  int32_t left = 0;
  int32_t top = 0;
  int32_t advance = 0;  // 26.6
  int32_t rows = 0;
  int32_t width = 0;
  int32_t pitch = 0;
  const uint8_t* buffer = nullptr;  // rows x |pitch| grey levels, 0-255
};

constexpr int kGlyphBitmapEntries = 200;
constexpr uint16_t kFallbackUnit = 0xFF1F;  // the full-width question mark

bool TrueType_Open(const std::string& path);
void TrueType_Close();
// A 0 takes the other value.
void TrueType_SetCharSize(int w, int h);
int TrueType_Measure(const uint16_t* units, int count, int w, int h);
// 1 for a unit below 128, 2 for others, 0 when the glyph cannot be made.
int TrueType_GetGlyphBitmap(uint16_t unit, GlyphBitmap* out);
// Rotated by `angle` degrees; not cached (storage holds the bitmap).
int TrueType_GetRotatedGlyph(int angle, uint16_t unit, std::vector<uint8_t>* storage, GlyphBitmap* out);
// The GL text's rendering of a glyph `pixelSize` pixels high (not cached
// here: the GL glyph cache keeps it); 1, or 0 when the glyph cannot be made.
int TrueType_RenderGlGlyph(uint16_t unit, int pixelSize, std::vector<uint8_t>* storage, GlyphBitmap* out);
// The face's current size metrics, in 26.6.
int32_t TrueType_Ascender();
int32_t TrueType_Descender();

}  // namespace draw3d
