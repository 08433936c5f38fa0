// The engine when memory runs short: operator new refuses every block from a
// given size on (std::bad_alloc), as a device short of memory would refuse
// the large ones first. No exception leaves an entry. Each step of
// QRE_InitGLES that cannot get its memory fails on its own, and the others
// still load; a model that cannot be built is not loaded and rectangles
// whose vertices cannot be had are not drawn, and the next try with the
// memory back succeeds.
#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "draw3d/font.h"
#include "draw3d/gbk_table.h"
#include "draw3d/icons.h"
#include "draw3d/model_slots.h"
#include "draw3d/params.h"
#include "draw3d/respack.h"
#include "draw3d/scratch.h"
#include "engine_fixture.h"
#include "draw3d/texture_cache.h"
#include "mapwriter/gbk_table.h"
#include "mapwriter/model_buffer.h"
#include "mapwriter/respack.h"
#include "failalloc/failalloc.h"

namespace draw3d {
namespace {

constexpr size_t kKiB = 1024;

std::vector<uint8_t> Pixels(size_t n) { return std::vector<uint8_t>(n, 0x5A); }

class InitMemory : public EngineTest {
 protected:
  // A string background of 256 x 256 (a 256 KiB entry), one building
  // texture of 32 x 32 at 16 bits (2 KiB), the GBK table (103 KiB).
  void WriteResources() {
    std::vector<mapwriter::PackEntryData> entries(7);
    const int32_t layout[5] = {};
    entries[2] = {0, 1, mapwriter::StringBackground(layout, 256, 256, Pixels(256 * 256 * 4)), false};
    entries[0] = {0, 1, mapwriter::TextureRecord(16, 1, 32, 32, Pixels(32 * 32 * 2)), false};
    root.Write("RESPACK.DAT", mapwriter::BuildResPack(entries));
    root.Write("fonts/gbk_uni_tb.dat", std::vector<uint8_t>(kGbkFileBytes));
  }
  int32_t InitRefusingFrom(size_t size) {
    gl.calls.reserve(size_t{1} << 16);  // the recorder's own list never grows meanwhile
    failalloc::RefuseFromSize(size);
    int32_t result = -1;
    try {
      result = QRE_InitGLES(0, 320, 240);
    } catch (const std::bad_alloc&) {
      ADD_FAILURE() << "std::bad_alloc left QRE_InitGLES";
    }
    failalloc::RefuseFromSize(0);
    return result;
  }
  bool Has(const std::string& text) const {
    return std::find(diagnostics.begin(), diagnostics.end(), text) != diagnostics.end();
  }
};

TEST_F(InitMemory, EachStepThatCannotGetItsMemoryFailsAlone) {
  WriteResources();
  const std::string stringBackground = "LoadStrBkg error.-----GetUnCompressData return QNULL.\n";
  const std::string buildings = "LoadBuildingTexture error.------GetUnCompressData return QNULL.\n";
  const std::string gbk = "QRE_InitGLES malloc error.\n";
  const struct {
    size_t refusedFrom;
    bool stringBackgroundLoaded, buildingsLoaded, gbkLoaded;
  } cases[] = {
      {128 * kKiB, false, true, true},  // only the string background is that large
      {1 * kKiB, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "blocks from " << c.refusedFrom << " bytes refused");
    StartEngine(1);
    CollectDiagnostics();
    EXPECT_EQ(InitRefusingFrom(c.refusedFrom), 0);
    EXPECT_EQ(StrBkg().width == 256, c.stringBackgroundLoaded);
    EXPECT_EQ(Has(stringBackground), !c.stringBackgroundLoaded);
    EXPECT_EQ(BuildingTextureCount() == 1, c.buildingsLoaded);
    EXPECT_EQ(Has(buildings), !c.buildingsLoaded);
    EXPECT_EQ(GbkTableLoaded(), c.gbkLoaded);
    EXPECT_EQ(Has(gbk), !c.gbkLoaded);
    EXPECT_NE(bufManager().pBuf, nullptr);

    // With the memory back, the next start loads everything.
    QRE_ClearGLES();
    StartEngine(1);
    EXPECT_EQ(QRE_InitGLES(0, 320, 240), 0);
    EXPECT_EQ(StrBkg().width, 256);
    EXPECT_EQ(BuildingTextureCount(), 1);
    EXPECT_TRUE(GbkTableLoaded());
    QRE_ClearGLES();
  }
}

class LowMemory : public EngineTest {
 protected:
  void SetUp() override { StartEngine(); }
  // The caller's buffer: the model at its front, as large as the parser may read.
  int32_t LoadRefusingFrom(size_t size, const std::vector<uint8_t>& model, int32_t key) {
    std::vector<uint8_t> buffer(kMaxModelBufferBytes);
    std::copy(model.begin(), model.end(), buffer.begin());
    gl.calls.reserve(size_t{1} << 16);
    failalloc::RefuseFromSize(size);
    int32_t result = 0;
    try {
      result = QRE_LoadModelFronBuf_ES(buffer.data(), 0, key);
    } catch (const std::bad_alloc&) {
      ADD_FAILURE() << "std::bad_alloc left QRE_LoadModelFronBuf_ES";
    }
    failalloc::RefuseFromSize(0);
    return result;
  }
};

TEST_F(LowMemory, AModelThatCannotBeBuiltIsNotLoaded) {
  const std::vector<uint8_t> model = mapwriter::SampleModelBuffer();
  // The sample's first block is its 96-byte geometry record; its vertex
  // arrays (288 bytes) come after its textures are made.
  const struct {
    size_t refusedFrom;
    bool texturesMade;
  } cases[] = {{1, false}, {64, false}, {256, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "blocks from " << c.refusedFrom << " bytes refused");
    const size_t made = gl.Named("glGenTextures").size();
    EXPECT_EQ(LoadRefusingFrom(c.refusedFrom, model, 7), kModelLoadFailed);
    EXPECT_EQ(QRE_HasModelLoaded(7), 0);
    EXPECT_EQ(gl.Named("glGenTextures").size() > made, c.texturesMade);
    // Every texture the failed load made is gone again.
    EXPECT_EQ(gl.Named("glGenTextures").size(), gl.Named("glDeleteTextures").size());
  }
  EXPECT_EQ(LoadRefusingFrom(0, model, 7), 1);
  EXPECT_EQ(QRE_HasModelLoaded(7), 1);
}

// A caller's many rectangles whose vertices cannot be had: nothing drawn,
// 0, and the same call draws once the memory is back.
TEST_F(LowMemory, RectanglesWhoseVerticesCannotBeHadAreNotDrawn) {
  const uint16_t redRun[] = {0xF800, 4};
  const std::vector<ScreenRect> rects(200, ScreenRect{0, 0, 2, 2});
  gl.calls.reserve(size_t{1} << 16);
  failalloc::RefuseFromSize(1024);
  int32_t refused = -1;
  try {
    refused = QRE_Draw2DTexEx(1, rects.data(), nullptr, int32_t(rects.size()), redRun, nullptr, 4, 0, 2, 2);
  } catch (const std::bad_alloc&) {
    ADD_FAILURE() << "std::bad_alloc left QRE_Draw2DTexEx";
  }
  failalloc::RefuseFromSize(0);
  EXPECT_EQ(refused, 0);
  EXPECT_TRUE(gl.Named("glDrawArrays").empty());
  EXPECT_EQ(QRE_Draw2DTexEx(1, rects.data(), nullptr, int32_t(rects.size()), redRun, nullptr, 4, 0, 2, 2), 1);
  EXPECT_EQ(gl.Named("glDrawArrays").size(), 1u);
}

// Each entry whose work allocates, called while blocks from a size on are
// refused (the size its own large block reaches): its failure answer and no
// exception; with the memory back the same call succeeds.
class ShortMemoryEntries : public EngineTest {
 protected:
  void SetUp() override {
    root.Write("fonts/gbk_uni_tb.dat", mapwriter::GbkUnicodeTable());
    std::filesystem::create_symlink("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", root / "fonts/font.ttf");
    StartEngine();
    ASSERT_EQ(QRE_InitFont(), 1);
    QRE_InitGLES(0, 800, 480);
    gl.calls.reserve(size_t{1} << 16);
  }
  int32_t CallRefusingFrom(size_t size, const std::function<int32_t()>& call) {
    int32_t answer = -1;
    failalloc::ShortMemory shortMemory(size);
    try {
      answer = call();
    } catch (const std::bad_alloc&) {
      ADD_FAILURE() << "std::bad_alloc left the entry";
    }
    return answer;
  }
};

TEST_F(ShortMemoryEntries, EachEntryGivesItsFailureAnswer) {
  std::vector<uint16_t> pixels(160 * 120, 0);
  const std::vector<LaneMarkQuad> lanes(2000, LaneMarkQuad{0, 0, 8, 8, 10, 10, 8, 8});
  const std::vector<DirectionMark> marks(2000, DirectionMark{100, 100, 90});
  const char kText[] = "Wg";
  auto textEx = [&] {
    return QRE_DrawTextEx(pixels.data(), 160, 120, 2, 320, 0xFFFF, kText, 2, 0, 0, 160, 120, 0, 200, 200);
  };
  auto textGdi = [&] {
    // another size than the one above, whose glyphs stay cached
    return QRE_DrawTextGDI(pixels.data(), 160, 120, 2, 320, 0xFFFF, kText, 2, 0, 0, 160, 120, 0, 190, 190, 0, 0);
  };
  const struct {
    const char* entry;
    size_t refusedFrom;
    std::function<int32_t()> call;
    int32_t failure, success;
  } cases[] = {
      // 12,000 vertices of 12 bytes
      {"QRE_DrawLaneMark2D", 64 * kKiB, [&] { return QRE_DrawLaneMark2D(lanes.data(), 2000); }, 0, 1},
      {"QRE_DrawDirectionMark2D", 64 * kKiB,
       [&] { return QRE_DrawDirectionMark2D(marks.data(), 2000, 0, 10, 20, 0xFFFF); }, 0, 1},
      // a 200-pixel glyph's bitmap, about 40 KB
      {"QRE_DrawTextEx", 16 * kKiB, textEx, 0, 1},
      {"QRE_DrawTextGDI", 16 * kKiB, textGdi, 0, 1},
      // the 64-pixel glyph slot's texture, blank at its first glyph: 2 MiB
      {"QRE_Draw2DTextES", 1024 * kKiB,
       [&] { return QRE_Draw2DTextES(kText, 2, 0, 0, 400, 100, 0, 0, 40, 40, 0xFFFF); }, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    const size_t draws = gl.Named("glDrawArrays").size();
    EXPECT_EQ(CallRefusingFrom(c.refusedFrom, c.call), c.failure);
    EXPECT_EQ(gl.Named("glDrawArrays").size(), draws);
    EXPECT_EQ(c.call(), c.success);
  }
}

// A font file that cannot be read into memory is missing: no font, and the
// next start reads it.
TEST_F(ShortMemoryEntries, AFontThatCannotBeReadLeavesNoFont) {
  QRE_CleanFont();
  EXPECT_EQ(CallRefusingFrom(64 * kKiB, [] { return QRE_InitFont(); }), 0);
  EXPECT_EQ(CurrentFontState(), kNoFont);
  EXPECT_EQ(QRE_InitFont(), 1);
  EXPECT_EQ(CurrentFontState(), kTrueTypeFont);
}

// 800 x 480 decoded takes 1,152,000 bytes of the 2 MB scratch buffer; its
// 1024 x 512 texture image (1 MiB) then needs a block of its own. Without
// it the entry keeps the picture it had.
TEST_F(ShortMemoryEntries, APictureWhoseImageCannotBeHadLeavesItsEntry) {
  constexpr int32_t kEntry = 6;
  const std::vector<uint16_t> small(30 * 20, 0xF800);
  ASSERT_EQ(QRE_UpdataCasheTex(kEntry, small.data(), nullptr, 30 * 20 * 2, 0, 30, 20), 1);
  const CacheTexInfo before = CacheEntry(kEntry);
  const std::vector<uint16_t> large(800 * 480, 0x07E0);
  const std::vector<uint8_t> alpha(800 * 480, 31);
  auto update = [&] {
    return QRE_UpdataCasheTexEx(kEntry, large.data(), alpha.data(), 800 * 480 * 2, 800 * 480, 800, 480, 0, 0, 0, 0, 0,
                                3);
  };
  const size_t uploads = gl.Named("glTexImage2D").size();
  EXPECT_EQ(CallRefusingFrom(1024 * kKiB, update), 0);
  EXPECT_EQ(gl.Named("glTexImage2D").size(), uploads);
  EXPECT_EQ(CacheEntry(kEntry).TexName, before.TexName);
  EXPECT_EQ(CacheEntry(kEntry).ImgWidth, 30);
  EXPECT_EQ(CacheEntry(kEntry).TexHeight, 32);

  EXPECT_EQ(update(), 1);
  EXPECT_EQ(CacheEntry(kEntry).ImgWidth, 800);
  EXPECT_EQ(CacheEntry(kEntry).TexWidth, 1024);
  EXPECT_EQ(CacheEntry(kEntry).TexHeight, 512);
}

// Parameter 0 reloads the building set it names (1 the first, any other value
// the second). A set whose records cannot
// be listed (100 records of 1 x 1: a 1,800-byte entry, a record list that
// grows to 4 KiB) answers 0 with no exception leaving the entry, and the
// names held stay with their value; with the memory back the same change
// loads it.
class TextureSetMemory : public EngineTest {
 protected:
  void SetUp() override {
    std::vector<uint8_t> hundred, three;
    for (int i = 0; i < 100; ++i) {
      const std::vector<uint8_t> record = mapwriter::TextureRecord(16, 1, 1, 1, Pixels(2));
      hundred.insert(hundred.end(), record.begin(), record.end());
      if (i < 3) three.insert(three.end(), record.begin(), record.end());
    }
    std::vector<mapwriter::PackEntryData> entries(7);
    entries[kEntryBuildingSet1] = {0, 3, three, false};
    entries[kEntryBuildingSet2] = {0, 100, hundred, false};
    root.Write("RESPACK.DAT", mapwriter::BuildResPack(entries));
    StartEngine(1);
    QRE_SetParam(kParamTextureSet, 1);
    QRE_InitGLES(0, 320, 240);
    gl.calls.reserve(size_t{1} << 16);
  }
};

TEST_F(TextureSetMemory, ASetWhoseRecordsCannotBeListedKeepsTheSetHeld) {
  ASSERT_EQ(BuildingTextureCount(), 3);
  const size_t deletes = gl.Named("glDeleteTextures").size();
  int32_t answer = -1;
  {
    failalloc::ShortMemory shortMemory(3 * kKiB);
    try {
      answer = QRE_SetParam(kParamTextureSet, 2);
    } catch (const std::bad_alloc&) {
      ADD_FAILURE() << "std::bad_alloc left QRE_SetParam";
    }
  }
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(BuildingTextureCount(), 3);
  EXPECT_EQ(gl.Named("glDeleteTextures").size(), deletes);
  int32_t held = 0;
  ASSERT_EQ(QRE_GetParam(kParamTextureSet, &held), 1);
  EXPECT_EQ(held, 1);

  // The value stays the one whose set is held: the same change again, as
  // the next frame makes it, loads the set.
  EXPECT_EQ(QRE_SetParam(kParamTextureSet, 2), 1);
  EXPECT_EQ(BuildingTextureCount(), 100);
}

}  // namespace
}  // namespace draw3d
