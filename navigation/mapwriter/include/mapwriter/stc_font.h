// The drawing engine's vector font "stht_gbk_unicode.stc" (layout in
// navigation/draw3d/text/include/draw3d/stc_font.h): a header, one style of
// Latin advances, the Unicode map, the outline index and area (components,
// then symbols, then the 224 Latin entries) and the composite index and area.
// Glyph numbers follow numbering type 3 (Latin 3 + index, symbols 1000 +
// index, composites 3000 + index) unless a unit is mapped by hand.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <vector>

namespace mapwriter {

// A nibble-delta byte: x in the high nibble, y in the low one (-8..7 each).
uint8_t StcDelta(int dx, int dy);

// Outline byte code: contours of 4-bit opcodes with their operand bytes.
class StcOutline {
 public:
  StcOutline& Contour(int x, int y);
  StcOutline& Op(uint8_t opcode, std::initializer_list<int> operands);
  std::vector<uint8_t> Bytes() const;

 private:
  struct Contour_ {
    int x, y;
    std::vector<uint8_t> opcodes;
    std::vector<uint8_t> operands;
  };
  std::vector<Contour_> contours_;
};

struct StcComponent {
  uint16_t id;  // from AddComponentOutline
  int dx, dy;
  bool scaled = false;
  uint8_t sx = 128, sy = 128;
};

class StcFontWriter {
 public:
  explicit StcFontWriter(uint32_t numberingType = 3) : type_(numberingType) {}
  void AddLatin(uint16_t unit, uint32_t index, int32_t advance, const std::vector<uint8_t>& outline);
  void AddSymbol(uint16_t unit, uint32_t index, const std::vector<uint8_t>& outline);
  uint16_t AddComponentOutline(const std::vector<uint8_t>& outline);
  void AddComposite(uint16_t unit, uint32_t index, const std::vector<StcComponent>& components);
  // A raw record as the composite area holds it (mask, components).
  void AddCompositeRecord(uint16_t unit, uint32_t index, const std::vector<uint8_t>& record);
  void MapUnit(uint16_t unit, uint16_t glyphNumber) { map_[unit] = glyphNumber; }
  std::vector<uint8_t> Build() const;

 private:
  uint32_t type_;
  std::map<uint16_t, uint16_t> map_;
  std::vector<std::vector<uint8_t>> components_;
  std::map<uint32_t, std::vector<uint8_t>> symbols_, latin_, composites_;
  std::map<uint32_t, int32_t> advances_;
};

}  // namespace mapwriter
