// The engine when memory runs short: operator new refuses every block from a
// given size on (std::bad_alloc), as a device short of memory would refuse
// the large ones first. No exception leaves an entry. Each step of
// QRE_InitGLES that cannot get its memory fails on its own, and the others
// still load; a model that cannot be built is not loaded and rectangles
// whose vertices cannot be had are not drawn, and the next try with the
// memory back succeeds.
#include <dlfcn.h>

#include <algorithm>
#include <cstddef>
#include <new>
#include <string>
#include <vector>

#include "draw3d/gbk_table.h"
#include "draw3d/icons.h"
#include "draw3d/model_slots.h"
#include "draw3d/params.h"
#include "draw3d/respack.h"
#include "draw3d/scratch.h"
#include "engine_fixture.h"
#include "mapwriter/model_buffer.h"
#include "mapwriter/respack.h"

namespace {

// Blocks of this many bytes or more are refused; 0: none is.
size_t g_refusedFrom = 0;

using OperatorNew = void* (*)(std::size_t);

// The operator new this program would have had (the sanitizer's or the
// standard library's), so that new and delete still pair.
OperatorNew NextOperatorNew() {
  static const OperatorNew next = reinterpret_cast<OperatorNew>(dlsym(RTLD_NEXT, "_Znwm"));
  return next;
}

}  // namespace

void* operator new(std::size_t size) {
  if (g_refusedFrom != 0 && size >= g_refusedFrom) throw std::bad_alloc();
  return NextOperatorNew()(size);
}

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
    g_refusedFrom = size;
    int32_t result = -1;
    try {
      result = QRE_InitGLES(0, 320, 240);
    } catch (const std::bad_alloc&) {
      ADD_FAILURE() << "std::bad_alloc left QRE_InitGLES";
    }
    g_refusedFrom = 0;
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
    g_refusedFrom = size;
    int32_t result = 0;
    try {
      result = QRE_LoadModelFronBuf_ES(buffer.data(), 0, key);
    } catch (const std::bad_alloc&) {
      ADD_FAILURE() << "std::bad_alloc left QRE_LoadModelFronBuf_ES";
    }
    g_refusedFrom = 0;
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
  g_refusedFrom = 1024;
  int32_t refused = -1;
  try {
    refused = QRE_Draw2DTexEx(1, rects.data(), nullptr, int32_t(rects.size()), redRun, nullptr, 4, 0, 2, 2);
  } catch (const std::bad_alloc&) {
    ADD_FAILURE() << "std::bad_alloc left QRE_Draw2DTexEx";
  }
  g_refusedFrom = 0;
  EXPECT_EQ(refused, 0);
  EXPECT_TRUE(gl.Named("glDrawArrays").empty());
  EXPECT_EQ(QRE_Draw2DTexEx(1, rects.data(), nullptr, int32_t(rects.size()), redRun, nullptr, 4, 0, 2, 2), 1);
  EXPECT_EQ(gl.Named("glDrawArrays").size(), 1u);
}

}  // namespace
}  // namespace draw3d
