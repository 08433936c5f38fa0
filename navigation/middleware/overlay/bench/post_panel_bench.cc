// The guide-post panel of three posts drawn once per frame into an 800 x 480
// RGB565 frame, as the list painter's fall-back draws it: background, kind
// icons, names, times and distances (the distances change every frame),
// against FreeType rendering the same glyphs alone at the same sizes (no
// layout, no blending, no pictures). The ratio is the panel's cost over the
// glyph rendering any text drawing needs.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "benchratio/benchratio.h"
#include "draw3d/qre.h"
#include "guidemid/midicon.h"
#include "guidemid/midimage.h"
#include "guidemid/midimgstate.h"
#include "guidemid/midoverlay_posts.h"
#include "guidemid/midparam.h"
#include "guidemid/midview.h"
#include "guidemid/midview_startup.h"
#include "mapwriter/data_root.h"
#include "mapwriter/gbk_table.h"
#include "mapwriter/icon_pack.h"
#include "mapwriter/solid_picture.h"

namespace {

constexpr int32_t kFrameWidth = 800;
constexpr int32_t kFrameHeight = 480;
constexpr char kFont[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr int32_t kPanelRegions = 11;
constexpr int32_t kFontPairs = 8;
const char* const kNames[3] = {"G4:Exit 12:Airport", "S12:Ring Road", "G6:Terminal 2"};

// Pair j of the font sizes: 14 + j pixels, the same for the glyph reference.
int32_t FontSize(int32_t pair) { return 14 + pair % kFontPairs; }

struct Panel {
  mapwriter::DataRoot root;
  std::vector<uint16_t> pixels = std::vector<uint16_t>(size_t(kFrameWidth) * kFrameHeight, 0xFFFF);
  MidBitmap frame{0, kFrameWidth, kFrameHeight, 2, kFrameWidth * 2, 16, 0, nullptr, 0};
  tagMEKGUIDEPOST posts[3] = {};

  Panel() {
    frame.pixels = reinterpret_cast<uint8_t*>(pixels.data());
    mapwriter::IconPack pack;
    mapwriter::PackPicture panel = mapwriter::SolidPicture(0x0A010008, 360, 150, 0x4208);
    for (int32_t i = 0; i < kPanelRegions; ++i) {
      const int32_t left = 6 + 118 * (i % 3), top = 6 + 36 * (i / 3);
      panel.regions.push_back({left, top, left + 110, top + 30});
    }
    for (int32_t j = 0; j < 2 * kFontPairs; ++j) panel.regions.push_back({0, 0, FontSize(j), FontSize(j)});
    pack.pictures.push_back(panel);
    for (uint32_t id = 0x0A020001; id <= 0x0A020003; ++id) pack.pictures.push_back(mapwriter::SolidPicture(id, 24, 24, 0xF800));
    const std::vector<uint8_t> bytes = mapwriter::IconPackBytes(pack);
    root.Write("QResource.dat", bytes);
    root.Write("gbk_uni_tb.dat", mapwriter::GbkUnicodeTable());
    std::filesystem::create_symlink(kFont, root / "font.ttf");

    MidImg_Init();
    MidImg_SetPackMajorVersion(MidImg_ParsePackMajorVersion(reinterpret_cast<const char*>(bytes.data()), 32));
    MidImg_OpenPack((root / "QResource.dat").c_str());
    MidViewState* view = MidView_Open();
    view->frameBitmap = &frame;
    MidView_AllocImages();
    MidImg_SetBlitTarget(kFrameWidth, kFrameHeight, pixels.data());
    DrawInitInfo info{};
    const std::string font = root / "font.ttf";
    font.copy(info.FontPath, sizeof info.FontPath - 1);
    QRE_InitAQRE(&info);
    QRE_InitFont();
    const int32_t origin[4] = {20, 20, 0, 0};
    MidParam_Set(0x105, origin);
    for (int32_t i = 0; i < 3; ++i) {
      posts[i].kind = 7 + i;
      std::snprintf(posts[i].name, sizeof posts[i].name, "%s", kNames[i]);
    }
  }
};

Panel& World() {
  static Panel panel;
  return panel;
}

void SetDistances(tagMEKGUIDEPOST* posts, int64_t frame) {
  for (int32_t i = 0; i < 3; ++i) posts[i].distance = int32_t(800 + 3000 * i + frame % 97000);
}

void BM_PostPanel(benchmark::State& state) {
  Panel& world = World();
  int64_t frame = 0;
  for (auto _ : state) {
    SetDistances(world.posts, frame++);
    benchmark::DoNotOptimize(MidPost_DrawPanel(0, &world.frame, world.posts, 3));
  }
}

// The texts the panel of three posts draws, with the font pair of each
// (language 0): heads of posts 2 and 1, post 0's head and rest, its time and
// the three distances.
std::vector<std::pair<std::string, int32_t>> PanelTexts(const tagMEKGUIDEPOST* posts) {
  auto head = [](const char* name) { return std::string(name, std::strcspn(name, ":")); };
  std::string rest = std::strchr(posts[0].name, ':') + 1;
  for (char& c : rest) c = c == ':' ? '/' : c;
  std::vector<std::pair<std::string, int32_t>> texts = {
      {head(posts[2].name), 0}, {head(posts[1].name), 2}, {head(posts[0].name), 4}, {rest, 4}, {"<1min", 0}};
  const int32_t pairs[3] = {1, 3, 6};
  for (int32_t i = 0; i < 3; ++i) {
    char text[16];
    MidPost_FormatDistance(posts[2 - i].distance, 0, text, sizeof text);
    texts.push_back({text, pairs[i]});
  }
  return texts;
}

void BM_FreeTypeGlyphs(benchmark::State& state) {
  Panel& world = World();
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  FT_Init_FreeType(&library);
  FT_New_Face(library, kFont, 0, &face);
  int64_t frame = 0;
  for (auto _ : state) {
    SetDistances(world.posts, frame++);
    for (const auto& [text, pair] : PanelTexts(world.posts)) {
      FT_Set_Pixel_Sizes(face, 0, FT_UInt(FontSize(pair)));
      for (unsigned char c : text) {
        FT_Load_Char(face, c, FT_LOAD_RENDER);
        benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
      }
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

BENCHMARK(BM_PostPanel);
BENCHMARK(BM_FreeTypeGlyphs);

}  // namespace

extern "C" int32_t __wrap_MidGuide_GetRoadList(struct tagMEKROUTE*, tagMEKGUIDEROAD** list, int32_t) {
  *list = nullptr;  // no road list: the times read "<1min" as far as the glyphs go
  return 0;
}

int main(int argc, char** argv) { return benchratio::Main(argc, argv, {{"BM_PostPanel", "BM_FreeTypeGlyphs"}}); }
