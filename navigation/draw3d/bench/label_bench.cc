// GL labels against FreeType: a frame of 200 two-word labels (1,900 glyphs of
// DejaVu Sans at 18 pixels) through QRE_Draw2DStringES2 on the Mesa pbuffer,
// with the glyph cache warm (as every frame after the first) and cold
// (emptied before each frame, so every glyph is rasterised and uploaded),
// against FreeType's FT_Load_Glyph + FT_Render_Glyph of the same glyphs. One
// iteration is one frame; below 1 the labels are faster than the rendering
// alone.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "benchratio/benchratio.h"
#include "draw3d/gl.h"
#include "draw3d/gl_text.h"
#include "draw3d/qre.h"
#include "draw3d_testing/gles_frame.h"
#include "mapwriter/data_root.h"
#include "mapwriter/gbk_table.h"

namespace {

constexpr char kFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kLabels = 200;
constexpr int kLabelSize = 18;
constexpr int kLabelClass = 1;
const char* const kWords[] = {"North", "Lake", "Station", "Park", "Bridge", "Hill", "Market", "River"};
const char* const kKinds[] = {"Road", "Street", "Avenue", "Lane", "Way"};

struct Frame {
  std::vector<DisplayRecord> records;
  std::vector<int32_t> indices;
  DrawLabelFont fonts[kLabelClass + 1] = {};
  std::u16string glyphs;  // every character the frame draws
};

const Frame& Labels() {
  static const Frame frame = [] {
    Frame f;
    for (int i = 0; i < kLabels; ++i) {
      DisplayRecord r{};
      r.Kind = kLabelClass;
      r.ScreenX = 20 + (i % 10) * 30;
      r.LabelStartY = uint16_t(10 + (i / 10) * 11);
      const std::string text = std::string(kWords[i % 8]) + " " + kKinds[(i / 8) % 5];
      std::memcpy(r.Text, text.c_str(), text.size() + 1);
      f.glyphs.append(text.begin(), text.end());
      f.records.push_back(r);
      f.indices.push_back(i);
    }
    f.fonts[kLabelClass] = {0, kLabelSize, kLabelSize, kLabelSize, 0, 0};
    return f;
  }();
  return frame;
}

// The engine on the program's pbuffer, with DejaVu and the GBK table.
bool StartEngine() {
  static bool started = [] {
    if (!draw3d_testing::SharedGlesFrame()) return false;
    static mapwriter::DataRoot root;
    root.Write("fonts/gbk_uni_tb.dat", mapwriter::GbkUnicodeTable());
    std::filesystem::create_symlink(kFont, root / "fonts/font.ttf");
    DrawInitInfo info{};
    const std::string path = root / "fonts/font.ttf";
    std::memcpy(info.FontPath, path.c_str(), path.size() + 1);
    info.GLEnable = 1;
    if (QRE_InitAQRE(&info) != 1 || QRE_InitFont() != 1) return false;
    QRE_InitGLES(0, draw3d_testing::kFrameWidth, draw3d_testing::kFrameHeight);
    return true;
  }();
  return started;
}

void DrawFrame(const Frame& f) {
  QRE_BeginGLESRend(nullptr);
  QRE_Draw2DStringES2(f.records.data(), f.indices.data(), kLabels, f.fonts, 20);
  draw3d::Gl().glFinish();
}

void BM_LabelsWarm(benchmark::State& state) {
  if (!StartEngine()) return state.SkipWithError("no GL ES 1.1 context");
  const Frame& f = Labels();
  DrawFrame(f);  // the frames before this one warmed the cache
  for (auto _ : state) DrawFrame(f);
  state.SetItemsProcessed(state.iterations() * int64_t(f.glyphs.size()));
}

void BM_LabelsCold(benchmark::State& state) {
  if (!StartEngine()) return state.SkipWithError("no GL ES 1.1 context");
  const Frame& f = Labels();
  for (auto _ : state) {
    draw3d::ClearGlyphCache();
    DrawFrame(f);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(f.glyphs.size()));
}

void BM_FreeTypeLabelGlyphs(benchmark::State& state) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kFont, 0, &face) != 0) {
    return state.SkipWithError("no FreeType face");
  }
  FT_Set_Char_Size(face, kLabelSize * 64, kLabelSize * 64, 0, 0);
  const Frame& f = Labels();
  for (auto _ : state) {
    for (char16_t unit : f.glyphs) {
      FT_Load_Glyph(face, FT_Get_Char_Index(face, unit), FT_LOAD_NO_BITMAP);
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
      benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(f.glyphs.size()));
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

BENCHMARK(BM_LabelsWarm)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LabelsCold)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FreeTypeLabelGlyphs)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv,
                          {{"BM_LabelsWarm", "BM_FreeTypeLabelGlyphs"}, {"BM_LabelsCold", "BM_FreeTypeLabelGlyphs"}});
}
