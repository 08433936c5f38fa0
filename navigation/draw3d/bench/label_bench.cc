// GL labels against FreeType: a frame of 200 two-word labels (1,900 glyphs of
// DejaVu Sans, a hinted TrueType font, at sizes 16 to 24 pixels, a label
// class a size) through QRE_Draw2DStringES2 on the Mesa pbuffer,
// with the glyph cache warm (as every frame after the first) and cold
// (emptied before each frame, so every glyph is rasterised and uploaded),
// against FreeType's FT_Load_Glyph + FT_Render_Glyph of the same glyphs. One
// iteration is one frame; below 1 the labels are faster than the rendering
// alone. A frame of 200 Chinese labels of 1,900 glyphs in all as well
// (WenQuanYi Micro Hei, warm, the same sizes), against FreeType's rendering
// of its glyphs and set against the Latin frame glyph for glyph.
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
constexpr char kChineseFont[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
const char16_t kPlaces[] = u"北京上海广州深圳天津重庆南京杭州武汉成都西安长沙郑州济南青岛大连厦门福州合肥昆明贵阳南宁海口兰州";
constexpr int kLabels = 200;
constexpr int kSmallestSize = 16;
constexpr int kSizes = 9;  // 16 to 24 pixels, label classes 1 to 9
const char* const kWords[] = {"North", "Lake", "Station", "Park", "Bridge", "Hill", "Market", "River"};
const char* const kKinds[] = {"Road", "Street", "Avenue", "Lane", "Way"};

struct Frame {
  std::vector<DisplayRecord> records;
  std::vector<int32_t> indices;
  DrawLabelFont fonts[kSizes + 1] = {};
  std::u16string glyphs[kSizes];  // every character the frame draws, by size
  int64_t glyphCount = 0;
};

// Label i in class 1 + i % 9, sizes 16 to 24 by class.
DisplayRecord Placed(int i) {
  DisplayRecord r{};
  r.Kind = 1 + i % kSizes;
  r.ScreenX = 20 + (i % 10) * 30;
  r.LabelStartY = uint16_t(10 + (i / 10) * 11);
  return r;
}

void AddLabel(Frame* f, const DisplayRecord& r, const std::u16string& text) {
  f->glyphs[r.Kind - 1] += text;
  f->glyphCount += int64_t(text.size());
  f->indices.push_back(int32_t(f->records.size()));
  f->records.push_back(r);
}

void SetSizes(Frame* f) {
  for (int k = 1; k <= kSizes; ++k) {
    const int8_t size = int8_t(kSmallestSize + k - 1);
    f->fonts[k] = {0, size, size, size, 0, 0};
  }
}

const Frame& Labels() {
  static const Frame frame = [] {
    Frame f;
    for (int i = 0; i < kLabels; ++i) {
      DisplayRecord r = Placed(i);
      const std::string text = std::string(kWords[i % 8]) + " " + kKinds[(i / 8) % 5];
      std::memcpy(r.Text, text.c_str(), text.size() + 1);
      AddLabel(&f, r, std::u16string(text.begin(), text.end()));
    }
    SetSizes(&f);
    return f;
  }();
  return frame;
}

// 200 labels of 9 and 10 characters, alternately: 1,900 glyphs.
const Frame& ChineseLabels() {
  static const Frame frame = [] {
    Frame f;
    const std::u16string places(kPlaces);
    for (int i = 0; i < kLabels; ++i) {
      DisplayRecord r = Placed(i);
      const std::u16string text = places.substr(size_t(i * 7) % (places.size() - 10), size_t(9 + i % 2));
      const std::vector<uint8_t> gbk = mapwriter::ToGbk(text);
      std::memcpy(r.Text, gbk.data(), gbk.size());
      AddLabel(&f, r, text);
    }
    SetSizes(&f);
    return f;
  }();
  return frame;
}

// The engine on the program's pbuffer, with the font and the GBK table; a
// start with another font starts the font again.
bool StartEngine(const char* font = kFont) {
  static mapwriter::DataRoot root;
  static const char* current = nullptr;
  static bool started = [] {
    if (!draw3d_testing::SharedGlesFrame()) return false;
    root.Write("fonts/gbk_uni_tb.dat", mapwriter::GbkUnicodeTable());
    return true;
  }();
  if (!started) return false;
  if (current == font) return true;
  if (current != nullptr) QRE_CleanFont();
  const std::string path = root / "fonts/font.ttf";
  std::filesystem::remove(path);
  std::filesystem::create_symlink(font, path);
  DrawInitInfo info{};
  std::memcpy(info.FontPath, path.c_str(), path.size() + 1);
  info.GLEnable = 1;
  if (QRE_InitAQRE(&info) != 1 || QRE_InitFont() != 1) return false;
  QRE_InitGLES(0, draw3d_testing::kFrameWidth, draw3d_testing::kFrameHeight);
  current = font;
  return true;
}

void DrawFrame(const Frame& f) {
  QRE_BeginGLESRend(nullptr);
  QRE_Draw2DStringES2(f.records.data(), f.indices.data(), int32_t(f.indices.size()), f.fonts, 20);
  draw3d::Gl().glFinish();
}

void BM_LabelsWarm(benchmark::State& state) {
  if (!StartEngine()) return state.SkipWithError("no GL ES 1.1 context");
  const Frame& f = Labels();
  DrawFrame(f);  // the frames before this one warmed the cache
  for (auto _ : state) DrawFrame(f);
  state.SetItemsProcessed(state.iterations() * f.glyphCount);
}

void BM_ChineseLabelsWarm(benchmark::State& state) {
  if (!StartEngine(kChineseFont)) return state.SkipWithError("no GL ES 1.1 context or no Chinese font");
  const Frame& f = ChineseLabels();
  DrawFrame(f);
  for (auto _ : state) DrawFrame(f);
  state.SetItemsProcessed(state.iterations() * f.glyphCount);
}

void BM_LabelsCold(benchmark::State& state) {
  if (!StartEngine()) return state.SkipWithError("no GL ES 1.1 context");
  const Frame& f = Labels();
  for (auto _ : state) {
    draw3d::ClearGlyphCache();
    DrawFrame(f);
  }
  state.SetItemsProcessed(state.iterations() * f.glyphCount);
}

// FreeType's load and render of every glyph of the frame, in the font, each
// size set once a frame.
void RenderWithFreeType(benchmark::State& state, const char* font, const Frame& f) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, font, 0, &face) != 0) {
    return state.SkipWithError("no FreeType face");
  }
  for (auto _ : state) {
    for (int k = 0; k < kSizes; ++k) {
      FT_Set_Char_Size(face, (kSmallestSize + k) * 64, (kSmallestSize + k) * 64, 0, 0);
      for (char16_t unit : f.glyphs[k]) {
        FT_Load_Glyph(face, FT_Get_Char_Index(face, unit), FT_LOAD_NO_BITMAP);
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
        benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * f.glyphCount);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

void BM_FreeTypeLabelGlyphs(benchmark::State& state) { RenderWithFreeType(state, kFont, Labels()); }
void BM_FreeTypeChineseGlyphs(benchmark::State& state) { RenderWithFreeType(state, kChineseFont, ChineseLabels()); }

BENCHMARK(BM_LabelsWarm)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LabelsCold)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ChineseLabelsWarm)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FreeTypeLabelGlyphs)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FreeTypeChineseGlyphs)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv,
                          {{"BM_LabelsWarm", "BM_FreeTypeLabelGlyphs"},
                           {"BM_LabelsCold", "BM_FreeTypeLabelGlyphs"},
                           {"BM_ChineseLabelsWarm", "BM_FreeTypeChineseGlyphs"},
                           {"BM_LabelsWarm", "BM_ChineseLabelsWarm"}});
}
