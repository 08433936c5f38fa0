// The GL glyph cache and label routines over the recording GL table, with
// DejaVu Sans through FreeType. The program links with --wrap for the
// FreeType calls that make or measure a glyph, so each test can count them.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "draw3d/gl_text.h"
#include "draw3d/params.h"
#include "draw3d/scratch.h"
#include "engine_fixture.h"
#include "mapwriter/gbk_table.h"

namespace {
int g_freeTypeCalls = 0;
int g_sizeCalls = 0;
int g_renderCalls = 0;
}  // namespace

extern "C" {
FT_Error __real_FT_Load_Glyph(FT_Face face, FT_UInt index, FT_Int32 flags);
FT_Error __wrap_FT_Load_Glyph(FT_Face face, FT_UInt index, FT_Int32 flags) {
  ++g_freeTypeCalls;
  return __real_FT_Load_Glyph(face, index, flags);
}
FT_Error __real_FT_Set_Char_Size(FT_Face face, FT_F26Dot6 w, FT_F26Dot6 h, FT_UInt hr, FT_UInt vr);
FT_Error __wrap_FT_Set_Char_Size(FT_Face face, FT_F26Dot6 w, FT_F26Dot6 h, FT_UInt hr, FT_UInt vr) {
  ++g_freeTypeCalls;
  ++g_sizeCalls;
  return __real_FT_Set_Char_Size(face, w, h, hr, vr);
}
FT_UInt __real_FT_Get_Char_Index(FT_Face face, FT_ULong code);
FT_UInt __wrap_FT_Get_Char_Index(FT_Face face, FT_ULong code) {
  ++g_freeTypeCalls;
  return __real_FT_Get_Char_Index(face, code);
}
FT_Error __real_FT_Glyph_To_Bitmap(FT_Glyph* glyph, FT_Render_Mode mode, FT_Vector* origin, FT_Bool destroy);
FT_Error __wrap_FT_Glyph_To_Bitmap(FT_Glyph* glyph, FT_Render_Mode mode, FT_Vector* origin, FT_Bool destroy) {
  ++g_freeTypeCalls;
  ++g_renderCalls;
  return __real_FT_Glyph_To_Bitmap(glyph, mode, origin, destroy);
}
}

namespace draw3d {
namespace {

using draw3d_testing::GlCall;

constexpr char kDejaVuFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr uint16_t kWhite565 = 0xFFFF;

class GlTextTest : public EngineTest {
 protected:
  void SetUp() override {
    root.Write("fonts/gbk_uni_tb.dat", mapwriter::GbkUnicodeTable());
    std::filesystem::create_symlink(kDejaVuFile, root / "fonts/font.ttf");
    StartEngine();
    ASSERT_EQ(QRE_InitFont(), 1);
    QRE_InitGLES(0, 320, 240);
    QRE_BeginGLESRend(nullptr);
    gl.Clear();
  }
  void TearDown() override {
    QRE_SetFontColor(0, kWhite565);
    QRE_SetFontSize(16);
    EngineTest::TearDown();
  }
  static DisplayRecord Label(const char* text, int32_t kind = 1, int32_t x = 100, uint16_t startY = 50) {
    DisplayRecord record{};
    record.Kind = kind;
    record.ScreenX = x;
    record.ScreenY = startY;
    record.LabelStartY = startY;
    std::strncpy(record.Text, text, sizeof(record.Text) - 1);
    return record;
  }
  std::vector<const GlCall*> Triangles() const {
    std::vector<const GlCall*> out;
    for (const GlCall* c : gl.Named("glDrawArrays")) {
      if (c->numbers[0] == GL_TRIANGLES) out.push_back(c);
    }
    return out;
  }
  // The int16 y of the first vertex of a 2D glyph draw.
  static int16_t FirstY(const GlCall& draw) {
    int16_t y;
    std::memcpy(&y, draw.data.data() + 2, 2);
    return y;
  }
  int32_t* Table(int slot) { return GlyphIndexTable(slot); }
};

TEST_F(GlTextTest, SizeSlotsShareRotateAndKeepOldEntries) {
  SelectSizeSlot(40);
  EXPECT_EQ(CurrentSizeSlot(), kSharedSizeSlot);
  SelectSizeSlot(60);
  EXPECT_EQ(CurrentSizeSlot(), kSharedSizeSlot);
  const int sizes[] = {10, 12, 14, 16, 18, 20};
  for (int i = 0; i < 6; ++i) {
    SelectSizeSlot(sizes[i]);
    EXPECT_EQ(CurrentSizeSlot(), i);
  }
  SelectSizeSlot(14);
  EXPECT_EQ(CurrentSizeSlot(), 2);  // a known size finds its slot again
  SelectSizeSlot(10);
  ASSERT_EQ(CacheGlyph('A', 10), GlyphResult::kReady);
  SelectSizeSlot(22);  // a seventh size takes slot 0, then slot 1
  EXPECT_EQ(CurrentSizeSlot(), 0);
  EXPECT_EQ(SlotSize(0), 22);
  EXPECT_EQ(BindCachedGlyph('A', 22), 0);
  EXPECT_EQ(BindCachedGlyph('A', 10), 1);  // the old entry stays until recycled
  SelectSizeSlot(24);
  EXPECT_EQ(CurrentSizeSlot(), 1);
}

// Sizes 40 and 60 share slot 6 and keep their own entries of one unit,
// chained from its index entry; the newest is at the head.
TEST_F(GlTextTest, SharedSlotSizesKeepTheirOwnEntries) {
  SelectSizeSlot(40);
  ASSERT_EQ(CacheGlyph('W', 40), GlyphResult::kReady);
  const int32_t entry = Table(kSharedSizeSlot)[uint16_t{'W'}];
  EXPECT_EQ(BindCachedGlyph('W', 40), 1);
  SelectSizeSlot(60);
  ASSERT_EQ(CacheGlyph('W', 60), GlyphResult::kReady);
  EXPECT_NE(Table(kSharedSizeSlot)[uint16_t{'W'}], entry);
  EXPECT_EQ(BindCachedGlyph('W', 40), 1);
  EXPECT_EQ(BindCachedGlyph('W', 60), 1);
  const GlyphCacheEntry* at40 = nullptr;
  const GlyphCacheEntry* at60 = nullptr;
  ASSERT_EQ(FetchGlyph('W', 40, &at40), GlyphResult::kReady);
  ASSERT_EQ(FetchGlyph('W', 60, &at60), GlyphResult::kReady);
  EXPECT_EQ(at40->pixelSize, 40);
  EXPECT_EQ(at60->pixelSize, 60);
  EXPECT_GT(at60->bitmapRows, at40->bitmapRows);
}

// Eighteen labels of nine sizes, more sizes than the six rotating slots,
// listed with the sizes mixed: each size comes back to the slot that served
// it, where its glyphs still are. The second frame rasterises and uploads
// nothing, and the labels of one size are drawn together (a texture switch
// a size, not a label); a size's glyphs recycled with the ring leave the
// chain of the size sharing their slot whole.
TEST_F(GlTextTest, MoreSizesThanSlotsStayWarm) {
  constexpr int kSizes = 9, kLabels = 2 * kSizes;
  DisplayRecord records[kLabels];
  int32_t indices[kLabels];
  DrawLabelFont fonts[100] = {};
  for (int i = 0; i < kLabels; ++i) {
    records[i] = Label("Lake Road", 1 + i % kSizes, 100, uint16_t(10 + 12 * i));
    indices[i] = i;
  }
  for (int k = 0; k < kSizes; ++k) fonts[1 + k] = {0, int8_t(16 + k), int8_t(16 + k), int8_t(16 + k), 0, 0};
  EXPECT_EQ(QRE_Draw2DStringES2(records, indices, kLabels, fonts, 10), 1);
  const size_t coldDraws = Triangles().size();
  EXPECT_EQ(coldDraws, 9u * kLabels);
  g_freeTypeCalls = 0;
  gl.Clear();
  EXPECT_EQ(QRE_Draw2DStringES2(records, indices, kLabels, fonts, 10), 1);
  EXPECT_EQ(g_freeTypeCalls, 0);
  EXPECT_EQ(gl.Named("glTexSubImage2D").size(), 0u);
  EXPECT_EQ(Triangles().size(), coldDraws);
  std::set<double> textures;
  int switches = 0;
  double bound = -1;
  for (const GlCall* bind : gl.Named("glBindTexture")) {
    switches += bind->numbers[1] != bound;
    bound = bind->numbers[1];
    textures.insert(bound);
  }
  EXPECT_EQ(textures.size(), size_t(kRotatingSlots));
  EXPECT_LE(switches, kSizes);
  // Two sizes sharing a slot: each finds it again, with glyphs of its size.
  int slotOf[kSizes];
  for (int k = 0; k < kSizes; ++k) {
    SelectSizeSlot(16 + k);
    slotOf[k] = CurrentSizeSlot();
  }
  int first = -1, second = -1;
  for (int a = 0; a < kSizes && second < 0; ++a)
    for (int b = a + 1; b < kSizes && second < 0; ++b)
      if (slotOf[a] == slotOf[b]) first = 16 + a, second = 16 + b;
  ASSERT_GT(second, 0);
  for (int32_t size : {first, second}) {
    SelectSizeSlot(size);
    const GlyphCacheEntry* e = nullptr;
    ASSERT_EQ(FetchGlyph('k', size, &e), GlyphResult::kReady);
    EXPECT_EQ(e->pixelSize, size);
  }
  // The ring recycles the slot's entries until it reaches 'k' at the first
  // size: the unit keeps its glyph at the second, cached later in the ring.
  SelectSizeSlot(first);
  uint16_t added = 0;
  while (BindCachedGlyph('k', first) == 1 && added < kGlyphSlotEntries) {
    ASSERT_EQ(CacheGlyph(uint16_t(0x4E00 + added++), first), GlyphResult::kReady);
  }
  ASSERT_LT(added, kGlyphSlotEntries);
  EXPECT_EQ(BindCachedGlyph(uint16_t(0x4E00 + added - 1), first), 1);
  SelectSizeSlot(second);
  EXPECT_EQ(BindCachedGlyph('k', second), 1);
}

TEST_F(GlTextTest, EachSlotHasOneTextureOfTilesUpdatedInPlace) {
  struct Case {
    int size;
    int tile;
  } cases[] = {{20, 32}, {48, 64}, {8, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    gl.Clear();
    SelectSizeSlot(c.size);
    ASSERT_EQ(CacheGlyph('g', c.size), GlyphResult::kReady);
    ASSERT_EQ(CacheGlyph('h', c.size), GlyphResult::kReady);
    // The slot's texture: 16 x 16 tiles, made once, blank.
    const int side = 16 * c.tile;
    const auto images = gl.Named("glTexImage2D");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->numbers[3], side);
    EXPECT_EQ(images[0]->numbers[4], side);
    EXPECT_EQ(images[0]->numbers[6], GL_LUMINANCE_ALPHA);
    // Each glyph a tile: 'g' in the first cell, 'h' in the second, luminance
    // 255 everywhere and coverage in the glyph's corner only.
    const auto tiles = gl.Named("glTexSubImage2D");
    ASSERT_EQ(tiles.size(), 2u);
    for (size_t t = 0; t < 2; ++t) {
      EXPECT_EQ(tiles[t]->numbers[2], double(t) * c.tile);  // x offset
      EXPECT_EQ(tiles[t]->numbers[3], 0);
      EXPECT_EQ(tiles[t]->numbers[4], c.tile);
      EXPECT_EQ(tiles[t]->numbers[5], c.tile);
      const std::vector<uint8_t>& px = tiles[t]->data;
      uint32_t coverage = 0, outside = 0;
      for (int y = 0; y < c.tile; ++y) {
        for (int x = 0; x < c.tile; ++x) {
          EXPECT_EQ(px[(y * c.tile + x) * 2], 255);
          (x < c.size && y < c.size ? coverage : outside) += px[(y * c.tile + x) * 2 + 1];
        }
      }
      EXPECT_GT(coverage, 0u);
      EXPECT_EQ(outside, 0u);
    }
    const GlyphCacheEntry* h = nullptr;
    ASSERT_EQ(FetchGlyph('h', c.size, &h), GlyphResult::kReady);
    EXPECT_FLOAT_EQ(h->s0, float(c.tile) / float(side));
    EXPECT_FLOAT_EQ(h->t0, 0.0f);
    EXPECT_FLOAT_EQ(h->sExtent, float(h->bitmapWidth) / float(side));
    ASSERT_EQ(CacheGlyph('g', c.size), GlyphResult::kReady);  // the same entry again: its tile rewritten
    EXPECT_EQ(gl.Named("glTexImage2D").size(), 1u);
    ASSERT_EQ(gl.Named("glTexSubImage2D").size(), 3u);
    EXPECT_EQ(gl.Named("glTexSubImage2D")[2]->numbers[2], 0);
  }
}

TEST_F(GlTextTest, TheNextCharacterAfter256ReusesTheFirstEntry) {
  SelectSizeSlot(12);
  const uint16_t first = 0x4E00;  // CJK units all have glyphs or the fallback
  for (uint16_t i = 0; i < kGlyphSlotEntries; ++i) ASSERT_EQ(CacheGlyph(first + i, 12), GlyphResult::kReady);
  EXPECT_EQ(Table(0)[first], 0);
  EXPECT_EQ(Table(0)[first + 255], 255);
  ASSERT_EQ(CacheGlyph(first + 256, 12), GlyphResult::kReady);
  EXPECT_EQ(Table(0)[first + 256], 0);
  EXPECT_EQ(Table(0)[first], -1);
  EXPECT_EQ(BindCachedGlyph(first, 12), 0);
  EXPECT_EQ(BindCachedGlyph(first + 1, 12), 1);
}

TEST_F(GlTextTest, WarmLabelsAskFreeTypeNothing) {
  DisplayRecord records[2] = {Label("Main Street", 3), Label("Lake", 3, 200, 120)};
  const int32_t indices[] = {0, 1};
  DrawLabelFont fonts[100] = {};
  fonts[3] = {0, 18, 16, 16, 0, 0};
  g_freeTypeCalls = 0;
  EXPECT_EQ(QRE_Draw2DStringES2(records, indices, 2, fonts, 10), 1);
  const size_t coldDraws = Triangles().size();
  EXPECT_GT(g_freeTypeCalls, 0);
  EXPECT_EQ(coldDraws, 15u);  // one draw a character, spaces included
  g_freeTypeCalls = 0;
  gl.Clear();
  EXPECT_EQ(QRE_Draw2DStringES2(records, indices, 2, fonts, 10), 1);
  EXPECT_EQ(g_freeTypeCalls, 0);
  EXPECT_EQ(Triangles().size(), coldDraws);
  EXPECT_EQ(gl.Named("glTexImage2D").size() + gl.Named("glTexSubImage2D").size(), 0u);
  // Every glyph of one size comes from one texture.
  std::set<double> textures;
  for (const GlCall* bind : gl.Named("glBindTexture")) textures.insert(bind->numbers[1]);
  EXPECT_EQ(textures.size(), 1u);

  QRE_Draw2DTextES("Main", 4, 0, 0, 200, 40, 0, 1, 18, 18, 0);  // widths at 18 x 18 are new
  g_freeTypeCalls = 0;
  gl.Clear();
  QRE_Draw2DTextES("Main", 4, 0, 0, 200, 40, 0, 1, 18, 18, 0);
  EXPECT_EQ(g_freeTypeCalls, 0);
  EXPECT_EQ(Triangles().size(), 4u);
}

TEST_F(GlTextTest, ColdGlyphsSetTheirSizeOnceAndMeasuringRendersNothing) {
  // Nine new characters at one size, measured and drawn: the face is sized
  // once for the glyphs and once for the widths, and only the glyphs drawn
  // are rendered.
  DisplayRecord record = Label("qwertyuio", 3);
  const int32_t index = 0;
  DrawLabelFont fonts[100] = {};
  fonts[3] = {0, 20, 17, 17, 0, 0};
  g_sizeCalls = g_renderCalls = 0;
  QRE_Draw2DStringES2(&record, &index, 1, fonts, 10);
  EXPECT_EQ(Triangles().size(), 9u);
  EXPECT_LE(g_sizeCalls, 2);
  EXPECT_EQ(g_renderCalls, 9);
  // Widths at another size: one more size, still nothing drawn or rendered.
  g_sizeCalls = g_renderCalls = 0;
  gl.Clear();
  const std::u16string units = u"qwertyuio";
  EXPECT_GT(MeasureUnitsCached(reinterpret_cast<const uint16_t*>(units.data()), 9, 23, 23), 0);
  EXPECT_EQ(g_sizeCalls, 1);
  EXPECT_EQ(g_renderCalls, 0);
  EXPECT_TRUE(gl.calls.empty());
}

TEST_F(GlTextTest, OutlineCostsASecondDrawOfFourDisplacedGlyphs) {
  DisplayRecord record = Label("ab", 3);
  const int32_t index = 0;
  DrawLabelFont fonts[100] = {};
  fonts[3] = {0, 16, 16, 16, 0, 0};
  QRE_Draw2DStringES2(&record, &index, 1, fonts, 10);
  auto draws = Triangles();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0]->numbers[2], 6);
  gl.Clear();
  QRE_SetParam(kParamTextOutline, 1);
  QRE_Draw2DStringES2(&record, &index, 1, fonts, 10);
  draws = Triangles();
  ASSERT_EQ(draws.size(), 4u);
  EXPECT_EQ(draws[0]->numbers[2], 24);
  EXPECT_EQ(draws[1]->numbers[2], 6);
  // The first pass sits one pixel left of the glyph.
  int16_t outlineX, glyphX;
  std::memcpy(&outlineX, draws[0]->data.data(), 2);
  std::memcpy(&glyphX, draws[1]->data.data(), 2);
  EXPECT_EQ(outlineX, glyphX - 1);
}

TEST_F(GlTextTest, LatinLabelsBreakAtSpacesPastSevenEms) {
  int32_t* advance = CharAdvanceTable();
  for (int c = 0; c < kAdvanceCodes; ++c) advance[c] = 600;
  advance[0] = 1024;
  DisplayRecord record = Label("abc defgh ijklmnop", 3, 160, 40);
  const int32_t index = 0;
  DrawLabelFont fonts[100] = {};
  fonts[3] = {0, 16, 16, 20, 0, 2};
  QRE_Draw2DStringES2(&record, &index, 1, fonts, 10);
  const auto draws = Triangles();
  ASSERT_EQ(draws.size(), 17u);  // the space at the break is not drawn
  // Baselines at 60 and 80: "abc defgh" on the first line, "ijklmnop" below.
  for (size_t i = 0; i < draws.size(); ++i) EXPECT_EQ(FirstY(*draws[i]) > 62, i >= 9) << i;
}

TEST_F(GlTextTest, ExportsFilterRecordsAndCountLabelCharacters) {
  DisplayRecord records[4] = {Label("Ab", 9), Label("Cd", 20), Label("E", 10), Label("Fg", 100)};
  QRE_SetFontSize(16);
  EXPECT_EQ(QRE_DrawStringES(records, 4), GL_NO_ERROR);
  const auto scene = Triangles();
  ASSERT_EQ(scene.size(), 1u);  // type 10 only
  EXPECT_EQ(scene[0]->data.size(), 6u * 3 * sizeof(float));

  gl.Clear();
  DrawLabelFont fonts[100] = {};
  for (DrawLabelFont& f : fonts) f = {0, 16, 16, 16, 0, 0};
  const int32_t indices[] = {0, 2, 3};
  LabelCharCounter() = 0;
  QRE_Draw2DStringES2(records, indices, 3, fonts, 10);
  EXPECT_EQ(Triangles().size(), 3u);  // class 100 is skipped
  EXPECT_EQ(LabelCharCounter(), 3);
  QRE_BeginGLESRend(nullptr);
  EXPECT_EQ(LabelCharCounter(), 0);

  gl.Clear();
  EXPECT_EQ(QRE_Draw2DTextES(nullptr, 3, 0, 0, 100, 100, 0, 1, 16, 16, 0), 0);
  EXPECT_TRUE(gl.calls.empty());
}

TEST_F(GlTextTest, TextBoxRefusesGlyphsOverSixtyFourPixels) {
  int32_t counter = 0;
  EXPECT_EQ(DrawTextBoxGL("AB", 2, 0, 0, 300, 200, 0, 120, 120, 0, 1, bufManager().pBuf, &counter), 0);
  EXPECT_EQ(counter, 0);
  EXPECT_TRUE(Triangles().empty());
  EXPECT_EQ(DrawTextBoxGL("AB", 2, 0, 0, 300, 200, 0, 30, 30, 0, 1, bufManager().pBuf, &counter), 1);
  EXPECT_EQ(counter, 12);
  EXPECT_EQ(DrawTextBoxGL("AB", 2, 0, 0, 300, 200, 0, 30, 30, 0, 1, nullptr, &counter), 0);
}

TEST_F(GlTextTest, SettersAndDoNothingExports) {
  EXPECT_EQ(QRE_SetFontColor(0x1F001F, 0x07E0), 0x1F001F);
  EXPECT_EQ(GlText().colour, 0x001F);
  EXPECT_EQ(GlText().outlineColour, 0x07E0);
  EXPECT_EQ(QRE_SetFontFormat(7, 0), 7);
  EXPECT_EQ(GlText().format, 7);
  QRE_SetFontSize(22);
  EXPECT_EQ(GlText().labelSize, 22.0f);
  EXPECT_EQ(QRE_Draw2DStringES(), 1);
  EXPECT_EQ(QRE_Draw2DStringEX(), 1);
  EXPECT_EQ(QRE_GLFlush(), 1);
  EXPECT_EQ(gl.Named("glFlush").size(), 1u);
}

}  // namespace
}  // namespace draw3d
