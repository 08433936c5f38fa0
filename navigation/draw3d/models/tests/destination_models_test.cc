// The destination markers of pack entry 4 and the QRE_ model exports, over
// the recording GL table.
#include "draw3d/destination_models.h"

#include <set>
#include <string>
#include <vector>

#include "draw3d/model_slots.h"
#include "draw3d/params.h"
#include "draw3d/respack.h"
#include "engine_fixture.h"
#include "mapwriter/model_buffer.h"
#include "mapwriter/respack.h"

namespace draw3d {
namespace {

// Marker A: a triangle and a quad (9 vertices); marker B: the triangle alone.
std::vector<uint8_t> MarkerB() {
  mapwriter::ModelBufferSpec spec = mapwriter::SampleModelSpec(0, 0x001F);
  spec.models[0].meshes[0].faces.pop_back();
  return mapwriter::ModelBuffer(spec);
}

std::vector<uint8_t> BothMarkers() { return mapwriter::DestinationModelsEntry({mapwriter::SampleModelBuffer(), MarkerB()}); }

int g_inflateCalls = 0;

// Fills the first block whole but reports a failure for it.
int FailFirstInflate(uint8_t* dest, uint32_t* destLen, const uint8_t* src, uint32_t srcLen) {
  const int result = ZlibUncompress(dest, destLen, src, srcLen);
  return ++g_inflateCalls == 1 ? Z_DATA_ERROR : result;
}

// Reports success for a block it filled one byte short.
int ShortInflate(uint8_t* dest, uint32_t* destLen, const uint8_t* src, uint32_t srcLen) {
  const int result = ZlibUncompress(dest, destLen, src, srcLen);
  *destLen -= 1;
  return result;
}

DestinationRecord Record(int16_t kind, float x, float y, float z) {
  DestinationRecord r{};
  r.Kind = kind;
  r.X = x, r.Y = y, r.Z = z;
  return r;
}

class DestinationModelsTest : public EngineTest {
 protected:
  // The pack holds `entry4` as its entry 4; the engine runs with the 3D
  // resources, GL on and `inflate` as its uncompress routine.
  void StartWith(const std::vector<uint8_t>& entry4, UnCompressFunc inflate = ZlibUncompress) {
    std::vector<mapwriter::PackEntryData> entries(5);
    entries[kEntryDestinationModels].data = entry4;
    root.Write("RESPACK.DAT", mapwriter::BuildResPack(entries));
    StartEngine(1);
    QRE_SetParam(kParamUncompress, reinterpret_cast<intptr_t>(inflate));
    g_inflateCalls = 0;
  }
  bool Loaded(DestinationSlotId id) { return DestinationSlot(id).inUse == 1 && DestinationSlot(id).geometry; }
};

TEST_F(DestinationModelsTest, InitLoadsBothMarkersAndRecordsPickThemByKind) {
  StartWith(BothMarkers());
  QRE_InitGLES(0, 320, 240);
  ASSERT_TRUE(Loaded(kDestinationA));
  ASSERT_TRUE(Loaded(kDestinationB));
  const DestinationRecord records[] = {Record(0, 9, 9, 9), Record(3, 1, 2, 3), Record(kDestinationKindB, 4, 5, 6)};
  gl.Clear();
  EXPECT_EQ(QRE_RendDestinationModelES(records, 3), 1);
  const auto draws = gl.Named("glDrawArrays");
  ASSERT_EQ(draws.size(), 2u);  // the kind-0 record is skipped
  EXPECT_EQ(draws[0]->numbers[2], 9);
  EXPECT_EQ(draws[1]->numbers[2], 3);
  const auto moves = gl.Named("glTranslatef");
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0]->numbers, (std::vector<double>{1, 22, 3}));  // raised by 20
  EXPECT_EQ(moves[1]->numbers, (std::vector<double>{4, 25, 6}));
  const auto turns = gl.Named("glRotatef");
  ASSERT_EQ(turns.size(), 2u);
  EXPECT_EQ(turns[0]->numbers[0], -20);  // flat view, heading 20 then 40
  EXPECT_EQ(turns[1]->numbers[0], -40);

  gl.Clear();
  EXPECT_EQ(QRE_RendDestinationModelES(records, 0), 1);
  EXPECT_EQ(QRE_RendDestinationModelES(nullptr, 1), 0);
  EXPECT_TRUE(gl.Named("glDrawArrays").empty());
}

TEST_F(DestinationModelsTest, ItemsThatCannotBeHadOrDoNotInflateWhole) {
  std::vector<uint8_t> cut = BothMarkers();
  cut.pop_back();  // the second block now runs past the entry
  std::vector<uint8_t> broken = mapwriter::SampleModelBuffer();
  broken.resize(broken.size() - 4);
  struct Case {
    std::string name;
    std::vector<uint8_t> entry;
    UnCompressFunc inflate;
    int32_t result;
    bool a, b;
  } cases[] = {
      {"both", BothMarkers(), ZlibUncompress, 1, true, true},
      {"first block fails to inflate", BothMarkers(), FailFirstInflate, 1, false, true},
      {"blocks filled short", BothMarkers(), ShortInflate, 1, false, false},
      {"first model does not parse", mapwriter::DestinationModelsEntry({broken, MarkerB()}), ZlibUncompress, 1, false,
       true},
      {"one item", mapwriter::DestinationModelsEntry({mapwriter::SampleModelBuffer()}), ZlibUncompress, 260, true,
       false},
      {"second item outside the entry", cut, ZlibUncompress, 260, true, false},
      {"no entry", {}, ZlibUncompress, 260, false, false},
      {"no uncompress routine", BothMarkers(), nullptr, 260, false, false},
  };
  for (const Case& c : cases) {
    StartWith(c.entry, c.inflate);
    EXPECT_EQ(LoadDestinationModels(), c.result) << c.name;
    EXPECT_EQ(Loaded(kDestinationA), c.a) << c.name;
    EXPECT_EQ(Loaded(kDestinationB), c.b) << c.name;
    // A record needing a marker that is not loaded ends the call with 0.
    const DestinationRecord b = Record(kDestinationKindB, 0, 0, 0);
    EXPECT_EQ(QRE_RendDestinationModelES(&b, 1), c.b ? 1 : 0) << c.name;
    EngineTest::TearDown();
  }
}

TEST_F(DestinationModelsTest, MarkersPulseBetweenOneAndOnePointFourFiveAndSpin) {
  StartWith(BothMarkers());
  ASSERT_EQ(LoadDestinationModels(), 1);
  // The summed steps stay just below 1.4, so the pulse peaks at 1.45.
  const float expected[] = {1.05f, 1.10f, 1.15f, 1.20f, 1.25f, 1.30f, 1.35f, 1.40f, 1.45f, 1.40f, 1.35f,
                            1.30f, 1.25f, 1.20f, 1.15f, 1.10f, 1.05f, 1.00f, 1.05f, 1.10f};
  const DestinationRecord record = Record(1, 0, 0, 0);
  for (size_t i = 0; i < sizeof expected / sizeof expected[0]; ++i) {
    gl.Clear();
    ASSERT_EQ(QRE_RendDestinationModelES(&record, 1), 1);
    EXPECT_NEAR(DestinationSlot(kDestinationA).scale, expected[i], 1e-5) << i;
    EXPECT_EQ(DestinationSlot(kDestinationA).heading, 20.0f * float(i + 1)) << i;
    const auto scales = gl.Named("glScalef");
    ASSERT_EQ(scales.size(), 1u);
    EXPECT_NEAR(scales[0]->numbers[0], expected[i], 1e-5) << i;
  }
}

TEST_F(DestinationModelsTest, ClearGLESAndCleanAQREFreeEveryModel) {
  StartWith(BothMarkers());
  QRE_InitGLES(0, 320, 240);
  const std::vector<uint8_t> model = mapwriter::SampleModelBuffer();
  ASSERT_EQ(QRE_LoadModelFronBuf_ES(model.data(), 0, 11), 1);
  std::set<double> names = {double(FindModelSlot(11)->geometry->textureNames[0]),
                            double(DestinationSlot(kDestinationA).geometry->textureNames[0]),
                            double(DestinationSlot(kDestinationB).geometry->textureNames[0])};
  ASSERT_EQ(names.size(), 3u);
  gl.Clear();
  QRE_ClearGLES();
  for (const draw3d_testing::GlCall* call : gl.Named("glDeleteTextures"))
    for (size_t i = 1; i < call->numbers.size(); ++i) names.erase(call->numbers[i]);
  EXPECT_TRUE(names.empty());  // the map model's and both markers' textures are gone
  EXPECT_EQ(QRE_HasModelLoaded(11), 0);
  EXPECT_FALSE(Loaded(kDestinationA));
  EXPECT_FALSE(Loaded(kDestinationB));
  // Put down without QRE_ClearGLES: the slots are free for the next start.
  ASSERT_EQ(QRE_LoadModelFronBuf_ES(model.data(), 0, 12), 1);
  QRE_CleanAQRE();
  EXPECT_EQ(QRE_HasModelLoaded(12), 0);
  EXPECT_EQ(FindModelSlot(12), nullptr);
}

TEST_F(DestinationModelsTest, MapModelExports) {
  StartEngine();
  const std::vector<uint8_t> model = mapwriter::SampleModelBuffer(1);
  EXPECT_EQ(QRE_LoadModelFronBuf_ES(nullptr, 0, 1), kModelLoadRefused);
  EXPECT_EQ(QRE_LoadModelFronBuf_ES(model.data(), -1, 1), 0);
  StoreParam(kParamModelGeometry, 1);  // kind 1 models load their geometry
  EXPECT_EQ(QRE_LoadModelFronBuf_ES(model.data(), 1, 1), kModelLoadFailed);  // one model only
  ASSERT_EQ(QRE_LoadModelFronBuf_ES(model.data(), 0, 9), 1);
  EXPECT_EQ(QRE_HasModelLoaded(9), 1);
  const float at[3] = {1, 2, 3};
  float back[3] = {};
  QRE_SetModelPos(9, at);
  QRE_SetModelPos(9, nullptr);
  QRE_GetModelPos(9, back);
  EXPECT_EQ(std::vector<float>(back, back + 3), std::vector<float>(at, at + 3));
  QRE_SetModelStatus(9, kModelStatusScale, 2.0f);  // kind 1: halved
  QRE_SetModelStatus(9, kModelStatus2, 7.0f);
  float value = 0;
  QRE_GetModelStatus(9, kModelStatusScale, &value);
  EXPECT_EQ(value, 1.0f);
  QRE_GetModelStatus(9, kModelStatus2, &value);
  EXPECT_EQ(value, 7.0f);
  gl.Clear();
  EXPECT_EQ(QRE_RendModelOnMapES(10), 0);
  EXPECT_EQ(QRE_RendModelOnMapES(9), 1);
  EXPECT_EQ(gl.Named("glDrawArrays").size(), 1u);
  EXPECT_EQ(QRE_DestroyModelsOutMapES(), 1);  // kept: new
  EXPECT_EQ(QRE_DestroyModelsOutMapES(), 1);  // not asked for: gone
  EXPECT_EQ(QRE_HasModelLoaded(9), 0);
  ASSERT_EQ(QRE_LoadModelFronBuf_ES(model.data(), 0, 9), 1);
  EXPECT_EQ(QRE_DestroyAllModelsOnMapES(), 1);
  EXPECT_EQ(QRE_HasModelLoaded(9), 0);
}

}  // namespace
}  // namespace draw3d
