// Vector font files from outside: the header and its tables must be refused
// when they lie, and every glyph of a font that opens must render inside its
// buffer with coverage 0 to 16. The input is the font file without its
// Unicode map (stc_seed.h); the units drawn are those of the test font's
// glyphs of every kind, and some it lacks.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "draw3d/stc_font.h"
#include "stc_seed.h"
#include "test_stc_font.h"

namespace {

// Inputs up to this size go in front of the harness's map, which stays put
// from case to case; larger ones are read as they are.
constexpr size_t kInputRoom = 16 * 1024;

std::vector<uint8_t> MakeBuffer() {
  std::vector<uint8_t> buffer(kInputRoom);
  const std::vector<uint8_t> map = draw3d_fuzz::MapOf(draw3d::TestStcFont());
  buffer.insert(buffer.end(), map.begin(), map.end());
  return buffer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::vector<uint8_t> buffer = MakeBuffer();
  const uint8_t* file = data;
  size_t fileSize = size;
  if (size <= kInputRoom && size >= draw3d_fuzz::kMapOffsetAt + 4 &&
      draw3d_fuzz::U32At(data + draw3d_fuzz::kMapOffsetAt) == draw3d_fuzz::kHarnessMap) {
    std::copy(data, data + size, buffer.begin());
    std::fill(buffer.begin() + size, buffer.begin() + kInputRoom, 0);
    draw3d_fuzz::PutU32At(&buffer, draw3d_fuzz::kMapOffsetAt, uint32_t(kInputRoom));
    file = buffer.data();
    fileSize = buffer.size();
  }
  std::unique_ptr<draw3d::StcFont> font = draw3d::StcFont::Parse(file, fileSize);
  if (!font) return 0;
  const uint16_t units[] = {draw3d::kStcSquare,    draw3d::kStcHairline,  draw3d::kStcRounded,
                            draw3d::kStcEveryOpcode, draw3d::kStcSymbol,  draw3d::kStcComposite,
                            draw3d::kStcEmpty,     draw3d::kStcUnmapped,  0xFFFF};
  // Both flattening levels over the cases, one a case.
  const int glyphSize = size % 2 == 0 ? 9 : 30;
  std::vector<uint8_t> out(size_t(glyphSize) * glyphSize);
  for (uint16_t unit : units) {
    const int width = font->RenderGlyph(unit, glyphSize, glyphSize, 1, out.data());
    if (width < 0 || width > glyphSize) __builtin_trap();
    for (uint8_t v : out) {
      if (v > 16) __builtin_trap();
    }
  }
  return 0;
}
