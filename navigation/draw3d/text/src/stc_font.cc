/*
 * Opens an STCF font file and answers where a character's glyph lies and how wide it is. Parsing
 * checks the header's offsets against the file size once, and later lookups build on those checks.
 * A lookup goes from the unit through the file's map to a glyph number, which the font's type
 * sorts into Latin, symbol or composite with an index of its own. One font is open at a time in a
 * global; while none is, the free functions hand back the requested width.
 */
#include "draw3d/stc_font.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "bytes/bytes.h"
#include "draw3d/device_file.h"
#include "stc_index.h"

namespace draw3d {
namespace {

constexpr uint8_t kMagic[4] = {'S', 'T', 'C', 'F'};
constexpr size_t kTypeAt = 0x88, kAdvanceAt = 0xD0;
constexpr size_t kAdvanceTableBytes = kStcAdvanceCodes * 4;
constexpr size_t kMapBytes = kStcMapEntries * 2;

}  // namespace

// Little-endian: bytes 10 02 01 give 0x010210. Comparing the remaining size, rather than adding to
// the position, keeps a huge position from wrapping round.
bool U24At(const StcBytes& file, size_t at, uint32_t* out) {
  if (at > file.size() || file.size() - at < 3) return false;
  *out = uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 | uint32_t(file[at + 2]) << 16;
  return true;
}

namespace {

bool Inside(const StcBytes& file, size_t at, size_t n) { return at <= file.size() && n <= file.size() - at; }

// The font only views the bytes in file, so both must be replaced together. Declared second, the
// font is destroyed first.
struct OpenFont {
  std::vector<uint8_t> file;
  std::unique_ptr<StcFont> font;
};
OpenFont g_open;

}  // namespace

std::unique_ptr<StcFont> StcFont::Parse(const uint8_t* data, size_t size) {
  // Null data counts as empty and fails the size check before memcmp can touch it.
  const StcBytes file{data, data != nullptr ? size : 0};
  if (file.size() < kAdvanceAt || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0) return nullptr;
  std::unique_ptr<StcFont> font(new StcFont);
  bytes::Reader r(file.data(), file.size());
  uint32_t fields[12] = {};  // 0x88 .. 0xB4 in steps of 4
  r.seek(kTypeAt);
  for (uint32_t& field : fields) r.u32le(&field);
  uint32_t k = 0;
  r.seek(0xB8);
  r.u32le(&k);
  font->type_ = fields[0];
  font->compositeIndex_ = fields[1];
  font->compositeArea_ = fields[2];
  font->outlineIndex_ = fields[3];
  font->outlineArea_ = fields[4];
  font->symbolEntry_ = fields[5];
  font->latinEntry_ = fields[6];
  font->unicodeMap_ = fields[7];
  const uint32_t j = fields[8];
  font->indexBytes_ = fields[10];
  const uint32_t entries = font->indexBytes_ / 3;
  // Keeps the unsigned subtraction below from wrapping.
  if (entries < font->latinEntry_) return nullptr;
  const uint64_t styles = (entries - font->latinEntry_) / kStcAdvanceCodes;
  // Held at zero instead of wrapping: j 300 and k 40 give 60, j 90 and k 40 give 0.
  font->composites_ = j / 3 > k ? j / 3 - k : 0;
  // Bounding the styles by the room in the file also limits the advance tables allocated below.
  // The two areas need only begin inside the file, so OutlineAt checks each offset again.
  if (styles < 1 || styles > (file.size() - kAdvanceAt) / kAdvanceTableBytes ||
      !Inside(file, font->outlineIndex_, font->indexBytes_) ||
      !Inside(file, font->compositeIndex_, size_t{3} * font->composites_) ||
      (font->unicodeMap_ != 0 && !Inside(file, font->unicodeMap_, kMapBytes)) ||
      font->outlineArea_ > file.size() || font->compositeArea_ > file.size()) {
    return nullptr;
  }
  font->styles_ = static_cast<int>(styles);
  r.seek(kAdvanceAt);
  font->advances_.assign(font->styles_, std::vector<int32_t>(kStcAdvanceCodes));
  for (auto& table : font->advances_) {
    for (int32_t& advance : table) r.i32le(&advance);
  }
  font->file_ = file;
  return font;
}

// Turns a glyph number into a kind and a zero-based index within it; numbers outside the type's
// ranges give kNone.
StcGlyphRef StcClassify(uint32_t type, uint32_t g) {
  const auto latin = [&]() -> StcGlyphRef { return {StcKind::kLatin, g - 3}; };
  const bool isLatin = g >= 3 && g <= 226;
  StcGlyphRef none{StcKind::kNone, 0};
  switch (type) {
    case 1:
    case 2:
      if (isLatin) return latin();
      if (g >= 7073 && g <= 8110) return {StcKind::kSymbol, g - 7073};
      if (g >= 993 && g <= 7072) return {StcKind::kComposite, g - 993};
      // Continues the run above without a gap: 7072 gives 6079 and 8111 gives 6080.
      if (g >= 8111 && !(g >= 22463 && g <= 22556)) return {StcKind::kComposite, g - 2031};
      return none;
    case 0: {
      if (isLatin) return latin();
      if (g >= 7073 && g <= 7730) return {StcKind::kSymbol, g - 7073};
      // The three symbol ranges join into one run: 7730 gives 657, 7827 gives 658 and 8017 gives
      // 752.
      if (g >= 7827 && g <= 7920) return {StcKind::kSymbol, g - 7169};
      if (g >= 8017 && g <= 8110) return {StcKind::kSymbol, g - 7265};
      if (g < 8687) return none;
      const uint32_t u = g - 8687;
      // Numbers come in rows of 190, of which only the last 94 count. So u 96 gives index 0, and u
      // 286, the same column one row on, gives 94.
      if (u < 13680 && u % 190 >= 96) return {StcKind::kComposite, (u % 190) - 96 + (u / 190) * 94};
      return none;
    }
    case 3:
    case 4:
    case 6:
      if (isLatin) return latin();
      if (g >= 1000 && g <= 2999) return {StcKind::kSymbol, g - 1000};
      if (g >= 3000) return {StcKind::kComposite, g - 3000};
      return none;
    default:
      return none;
  }
}

StcGlyphRef StcFont::Lookup(uint16_t unit) const {
  const StcGlyphRef none{StcKind::kNone, 0};
  if (unicodeMap_ == 0 || unit == kStcNoGlyph) return none;
  const size_t at = unicodeMap_ + size_t{2} * unit;
  const uint16_t g = static_cast<uint16_t>(file_[at] | file_[at + 1] << 8);
  if (g == kStcNoGlyph) return none;
  StcGlyphRef ref = StcClassify(type_, g);
  // Classifying knows nothing of this file's sizes, so an index past its composites or its outline
  // index is turned away here. The symbol sum is taken in 64 bits so that it cannot wrap.
  if (ref.kind == StcKind::kComposite && ref.index >= composites_) return none;
  if (ref.kind == StcKind::kSymbol && uint64_t{symbolEntry_} + ref.index >= indexBytes_ / 3) return none;
  return ref;
}

// Takes a byte position in the index, three per entry, not an entry number. Only the outline's
// first byte is known to lie inside the file on success.
bool StcFont::OutlineAt(size_t indexByte, size_t* at) const {
  uint32_t offset = 0;
  if (indexByte + 3 > indexBytes_ || !U24At(file_, outlineIndex_ + indexByte, &offset)) return false;
  *at = outlineArea_ + offset;
  return *at < file_.size();
}

int StcFont::GlyphWidth(uint16_t unit, int w, int h, int style) const {
  if (w < kStcMinSize || w > kStcMaxSize || h < kStcMinSize || h > kStcMaxSize) return w;
  const StcGlyphRef ref = Lookup(unit);
  if (ref.kind != StcKind::kLatin) return w;
  // Advances are in 1/128 of the width: w 32 with advance 64 gives 16. Styles count from one.
  const int64_t width = (int64_t{w} * advances_[ClampStyle(style) - 1][ref.index]) >> 7;
  return static_cast<int>(std::clamp<int64_t>(width, 0, w));
}

bool StcFont_Open(const std::string& path) {
  // An open font wins whatever the path, so changing fonts needs StcFont_Close first.
  if (g_open.font) return true;
  const DeviceFile file = OpenDeviceFile(path);
  if (!file) return false;
  std::vector<uint8_t> data;
  uint8_t chunk[65536];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0;) data.insert(data.end(), chunk, chunk + n);
  // A read error also ends the loop above; without this check a cut-off file would go on to
  // parsing.
  if (std::ferror(file.get())) return false;
  std::unique_ptr<StcFont> font = StcFont::Parse(data);
  if (!font) return false;
  g_open.file = std::move(data);  // the buffer moves with the vector: the font's view stays
  g_open.font = std::move(font);
  return true;
}

// Pointers from StcFont_Current are dead after this.
void StcFont_Close() { g_open = OpenFont{}; }
const StcFont* StcFont_Current() { return g_open.font.get(); }

int StcGlyphWidth(uint16_t unit, int w, int h, int style) {
  return g_open.font ? g_open.font->GlyphWidth(unit, w, h, style) : w;
}

// Without an open font the output buffer is left untouched.
int StcRenderGlyph(uint16_t unit, int w, int h, int style, uint8_t* out) {
  return g_open.font ? g_open.font->RenderGlyph(unit, w, h, style, out) : w;
}

}  // namespace draw3d
