// "stht_gbk_unicode.stc", the engine's own vector font (all integers
// little-endian; offsets from the start of the file; index tables hold
// 24-bit little-endian offsets):
//   +0    "STCF"
//   +0x88 glyph numbering type (0 to 6)     +0x8C offset of the composite index
//   +0x90 offset of the composite area      +0x94 offset of the outline index
//   +0x98 offset of the outline area        +0x9C F: first symbol entry
//   +0xA0 E: first Latin entry              +0xA4 offset of the Unicode map
//         (65,536 uint16 glyph numbers, 0xFFFF none; offset 0: no map)
//   +0xA8 J  +0xB0 H: outline index bytes   +0xB8 K (J / 3 - K composites)
//   +0xC0 four code conversion table offsets (0: absent; kept, not used)
//   +0xD0 Latin advance tables, 224 int32 each in 1/128 em, one per style:
//         S = (H / 3 - E) / 224 styles
// Latin style s is at outline entry E + (s - 1) * 224 + index, symbols at
// F + index; composite records sit in the composite area:
//   u8 mask: n = 7 - trailing zeros of (mask & 0x7F) components (none when 0),
//            bit 7 - k set: component k carries scales
//   per component: u16 id, i8 dx, i8 dy [, u8 x scale, u8 y scale]
//   the component's outline entry sits at byte id of the outline index (at
//   byte id * 3 when the index is longer than 65,535 bytes).
// Outline: u8 contour count; per contour i8 x, i8 y start; u8 N (0: u16 N
// follows); ceil(N / 2) bytes of 4-bit opcodes, high nibble first; operands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace draw3d {

constexpr int kStcMinSize = 5;
constexpr int kStcMaxSize = 100;
constexpr int kStcAdvanceCodes = 224;
constexpr size_t kStcHeaderBytes = 0xD0;
constexpr size_t kStcMapEntries = 0x10000;
constexpr uint16_t kStcNoGlyph = 0xFFFF;

enum class StcKind { kNone, kLatin, kSymbol, kComposite };
struct StcGlyphRef {
  StcKind kind;
  uint32_t index;
};

// The kind and index of glyph number g under a numbering type, before the
// font's own bounds are checked.
StcGlyphRef StcClassify(uint32_t type, uint32_t g);

// The file image a font reads; it stays with whoever opened the font.
struct StcBytes {
  const uint8_t* begin = nullptr;
  size_t length = 0;
  const uint8_t* data() const { return begin; }
  size_t size() const { return length; }
  uint8_t operator[](size_t i) const { return begin[i]; }
};

class StcFont {
 public:
  // Null for a file that is not an STC font or whose tables lie outside it.
  // The font reads the caller's bytes, which must outlive it.
  static std::unique_ptr<StcFont> Parse(const uint8_t* data, size_t size);
  static std::unique_ptr<StcFont> Parse(const std::vector<uint8_t>& file) { return Parse(file.data(), file.size()); }

  StcGlyphRef Lookup(uint16_t unit) const;
  int GlyphWidth(uint16_t unit, int w, int h, int style) const;
  // w x h coverage bytes (0-16, top row first) into out; returns the width.
  int RenderGlyph(uint16_t unit, int w, int h, int style, uint8_t* out) const;
  int StyleCount() const { return styles_; }

 private:
  StcFont() = default;
  int ClampStyle(int style) const { return style >= 1 && style <= styles_ ? style : 1; }
  // Where the outline named at byte indexByte of the outline index starts;
  // false when the entry or the outline lies outside the file.
  bool OutlineAt(size_t indexByte, size_t* at) const;
  void DrawComposite(uint32_t index, class StcRaster* raster) const;

  StcBytes file_;
  uint32_t type_ = 0;
  size_t compositeIndex_ = 0, compositeArea_ = 0, outlineIndex_ = 0, outlineArea_ = 0;
  uint32_t symbolEntry_ = 0, latinEntry_ = 0;
  size_t unicodeMap_ = 0;  // 0: no map
  uint32_t indexBytes_ = 0;
  uint32_t composites_ = 0;
  int styles_ = 0;
  std::vector<std::vector<int32_t>> advances_;
};

// The engine's one STC font, with its file image.
bool StcFont_Open(const std::string& path);  // true when open (or already)
void StcFont_Close();
const StcFont* StcFont_Current();
int StcGlyphWidth(uint16_t unit, int w, int h, int style);
int StcRenderGlyph(uint16_t unit, int w, int h, int style, uint8_t* out);

}  // namespace draw3d
