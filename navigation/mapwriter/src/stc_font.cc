/*
 * Assembles an STCF font image in memory. StcOutline encodes contours as outline bytes;
 * StcFontWriter collects those outlines and the composites by index and maps 16-bit units to glyph
 * numbers, with separate bases for Latin, symbols and composites. Build then turns the collected
 * maps into 24-bit offset indexes with their data areas, and works out the section positions
 * before it writes the header that names them.
 */
#include "mapwriter/stc_font.h"

#include <stdexcept>

#include "bytes/bytes.h"

namespace mapwriter {
namespace {

constexpr size_t kHeaderBytes = 0xD0;
constexpr uint32_t kLatinCodes = 224;
constexpr size_t kMapEntries = 0x10000;
constexpr uint16_t kLatinBase = 3, kSymbolBase = 1000, kCompositeBase = 3000;

void PutU24(bytes::Writer* w, uint32_t v) {
  w->u8(uint8_t(v));
  w->u8(uint8_t(v >> 8));
  w->u8(uint8_t(v >> 16));
}

// The highest index plus one, so gaps count too: indexes 0 and 4 give 5 slots.
uint32_t CountOf(const std::map<uint32_t, std::vector<uint8_t>>& m) { return m.empty() ? 0 : m.rbegin()->first + 1; }

}  // namespace

// Packs dx into the high nibble and dy into the low one. Negative values are stored as 8 plus
// their size, and -8 takes the otherwise unused code 8: (3, -2) becomes 0x3A.
uint8_t StcDelta(int dx, int dy) {
  auto nibble = [](int v) {
    if (v < -8 || v > 7) throw std::invalid_argument("delta out of range");
    return static_cast<uint8_t>(v >= 0 ? v : (v == -8 ? 8 : 8 - v));
  };
  return static_cast<uint8_t>(nibble(dx) << 4 | nibble(dy));
}

StcOutline& StcOutline::Contour(int x, int y) {
  contours_.push_back({x, y, {}, {}});
  return *this;
}

StcOutline& StcOutline::Op(uint8_t opcode, std::initializer_list<int> operands) {
  // Operations go to the latest contour, so Contour must have been called first; back() on an
  // empty list is undefined.
  Contour_& c = contours_.back();
  c.opcodes.push_back(opcode);
  for (int v : operands) c.operands.push_back(static_cast<uint8_t>(v));
  return *this;
}

std::vector<uint8_t> StcOutline::Bytes() const {
  bytes::Writer w;
  w.u8(static_cast<uint8_t>(contours_.size()));
  for (const Contour_& c : contours_) {
    w.u8(static_cast<uint8_t>(c.x));
    w.u8(static_cast<uint8_t>(c.y));
    const size_t n = c.opcodes.size();
    // Counts from 1 to 255 fit one byte. Zero and larger counts are written as a zero byte and a
    // 16-bit count, so 300 becomes 00 2C 01.
    if (n > 0 && n < 256) {
      w.u8(static_cast<uint8_t>(n));
    } else {
      w.u8(0);
      w.u16le(static_cast<uint16_t>(n));
    }
    for (size_t i = 0; i < n; i += 2) {
      // Two opcodes share a byte, the earlier one in the high nibble, and an odd count is padded
      // with 0. Opcodes must stay below 16 or they would spill into their neighbour.
      w.u8(static_cast<uint8_t>(c.opcodes[i] << 4 | (i + 1 < n ? c.opcodes[i + 1] : 0)));
    }
    w.bytes(c.operands.data(), c.operands.size());
  }
  return w.data();
}

// The index must be below 224, the number of Latin slots Build writes.
void StcFontWriter::AddLatin(uint16_t unit, uint32_t index, int32_t advance, const std::vector<uint8_t>& outline) {
  latin_[index] = outline;
  advances_[index] = advance;
  map_[unit] = static_cast<uint16_t>(kLatinBase + index);
}

void StcFontWriter::AddSymbol(uint16_t unit, uint32_t index, const std::vector<uint8_t>& outline) {
  symbols_[index] = outline;
  map_[unit] = static_cast<uint16_t>(kSymbolBase + index);
}

uint16_t StcFontWriter::AddComponentOutline(const std::vector<uint8_t>& outline) {
  components_.push_back(outline);
  // Index entries are 3 bytes wide, so the second component gets id 3. The id stays valid as
  // glyphs are added, because Build puts components at the front of the index.
  return static_cast<uint16_t>((components_.size() - 1) * 3);  // a byte position in a small index
}

void StcFontWriter::AddComposite(uint16_t unit, uint32_t index, const std::vector<StcComponent>& components) {
  if (components.empty() || components.size() > 7) throw std::invalid_argument("1 to 7 components");
  // The lowest set bit encodes the component count and the bits from the top down flag scaled
  // components: two components give 0x20, and 0xA0 if the first is scaled. Seven is the limit
  // because the count bit then reaches bit 0.
  uint8_t mask = static_cast<uint8_t>(1 << (7 - components.size()));
  bytes::Writer w;
  for (size_t k = 0; k < components.size(); ++k) {
    const StcComponent& c = components[k];
    if (c.scaled) mask |= static_cast<uint8_t>(0x80 >> k);
    w.u16le(c.id);
    w.u8(static_cast<uint8_t>(c.dx));
    w.u8(static_cast<uint8_t>(c.dy));
    if (c.scaled) {
      w.u8(c.sx);
      w.u8(c.sy);
    }
  }
  std::vector<uint8_t> record{mask};
  record.insert(record.end(), w.data().begin(), w.data().end());
  AddCompositeRecord(unit, index, record);
}

void StcFontWriter::AddCompositeRecord(uint16_t unit, uint32_t index, const std::vector<uint8_t>& record) {
  composites_[index] = record;
  map_[unit] = static_cast<uint16_t>(kCompositeBase + index);
}

std::vector<uint8_t> StcFontWriter::Build() const {
  const uint32_t symbolCount = CountOf(symbols_);
  const uint32_t firstSymbol = static_cast<uint32_t>(components_.size());
  const uint32_t firstLatin = firstSymbol + symbolCount;
  const uint32_t entries = firstLatin + kLatinCodes;
  const uint32_t compositeCount = CountOf(composites_);

  // Outline area: an empty outline first, which every unset entry names.
  bytes::Writer outlines, index;
  outlines.u8(0);
  auto add = [&](const std::vector<uint8_t>* outline) {
    if (outline == nullptr) {
      PutU24(&index, 0);
      return;
    }
    PutU24(&index, static_cast<uint32_t>(outlines.size()));
    outlines.bytes(outline->data(), outline->size());
  };
  // Components, symbols and Latin must be added in this order, since firstSymbol and firstLatin
  // are computed from it.
  for (const auto& c : components_) add(&c);
  for (uint32_t i = 0; i < symbolCount; ++i) add(symbols_.count(i) ? &symbols_.at(i) : nullptr);
  for (uint32_t i = 0; i < kLatinCodes; ++i) add(latin_.count(i) ? &latin_.at(i) : nullptr);

  bytes::Writer compositeIndex, compositeArea;
  compositeArea.u8(0x80);  // unset composites have no components
  for (uint32_t i = 0; i < compositeCount; ++i) {
    if (!composites_.count(i)) {
      PutU24(&compositeIndex, 0);
      continue;
    }
    PutU24(&compositeIndex, static_cast<uint32_t>(compositeArea.size()));
    compositeArea.bytes(composites_.at(i).data(), composites_.at(i).size());
  }

  const size_t mapAt = kHeaderBytes + kLatinCodes * 4;
  const size_t indexAt = mapAt + kMapEntries * 2;
  const size_t outlinesAt = indexAt + index.size();
  const size_t compositeIndexAt = outlinesAt + outlines.size();
  const size_t compositeAreaAt = compositeIndexAt + compositeIndex.size();

  bytes::Writer w;
  w.bytes("STCF", 4);
  // Zeros fill up to 0x88, and the 18 words after them bring the header to 0xD0 bytes, where the
  // advances begin.
  w.zeros(0x88 - 4);
  for (uint32_t v : {type_, uint32_t(compositeIndexAt), uint32_t(compositeAreaAt), uint32_t(indexAt),
                     uint32_t(outlinesAt), firstSymbol, firstLatin, uint32_t(mapAt), compositeCount * 3, 0u,
                     entries * 3, 0u, 0u, 0u, 0u, 0u, 0u, 0u}) {
    w.u32le(v);
  }
  for (uint32_t i = 0; i < kLatinCodes; ++i) w.i32le(advances_.count(i) ? advances_.at(i) : 0);
  std::vector<uint16_t> map(kMapEntries, 0xFFFF);
  for (const auto& [unit, glyph] : map_) map[unit] = glyph;
  for (uint16_t g : map) w.u16le(g);
  // These parts must follow the order in which their offsets were summed above.
  for (const bytes::Writer* part : {&index, &outlines, &compositeIndex, &compositeArea}) {
    w.bytes(part->data().data(), part->size());
  }
  return w.data();
}

}  // namespace mapwriter
