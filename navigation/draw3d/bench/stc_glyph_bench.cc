// Vector-font glyphs against FreeType: the same 62 letters and digits of
// DejaVu Sans, drawn by the engine's STC rasteriser (from an STC font made of
// the face's own outlines) and by FreeType's FT_Load_Glyph + FT_Render_Glyph
// in 8-bit grey, as the engine's TrueType path calls them, at 16, 20 and 24
// pixels. Each iteration draws every glyph once; the ratio compares the time
// per iteration (below 1: the vector font is faster).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <vector>

#include <benchmark/benchmark.h>

#include "benchratio/benchratio.h"
#include "draw3d/stc_font.h"
#include "ttf_to_stc.h"

namespace {

constexpr char kFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::u16string kGlyphs = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

const draw3d::StcFont& Font() {
  static const std::vector<uint8_t> file = draw3d_bench::StcFromTrueType(kFont, kGlyphs);
  static const std::unique_ptr<draw3d::StcFont> font = draw3d::StcFont::Parse(file);
  if (!font) {
    std::fprintf(stderr, "cannot make the STC font from %s\n", kFont);
    std::abort();
  }
  return *font;
}

void BM_StcGlyphs(benchmark::State& state) {
  const int size = int(state.range(0));
  const draw3d::StcFont& font = Font();
  std::vector<uint8_t> coverage(size_t(size) * size);
  for (auto _ : state) {
    for (char16_t unit : kGlyphs) {
      font.RenderGlyph(uint16_t(unit), size, size, 1, coverage.data());
      benchmark::DoNotOptimize(coverage.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kGlyphs.size()));
}

void BM_FreeTypeGlyphs(benchmark::State& state) {
  const int size = int(state.range(0));
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kFont, 0, &face) != 0) {
    state.SkipWithError("no FreeType face");
    return;
  }
  FT_Set_Char_Size(face, size * 64, size * 64, 0, 0);
  std::vector<FT_UInt> indices;
  for (char16_t unit : kGlyphs) indices.push_back(FT_Get_Char_Index(face, unit));
  for (auto _ : state) {
    for (FT_UInt index : indices) {
      FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP);
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
      benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kGlyphs.size()));
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

BENCHMARK(BM_StcGlyphs)->Arg(16)->Arg(20)->Arg(24);
BENCHMARK(BM_FreeTypeGlyphs)->Arg(16)->Arg(20)->Arg(24);

}  // namespace

int main(int argc, char** argv) { return benchratio::Main(argc, argv, {{"BM_StcGlyphs", "BM_FreeTypeGlyphs"}}); }
