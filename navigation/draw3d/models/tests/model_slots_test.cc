/*
 * Takes model slots through their life on a started engine: load under a key, look up, set status
 * and position, draw, and be swept away. Each test loads the sample buffer, then checks return
 * values and, in most cases, the GL calls recorded in gl, so gl.Clear() marks where the calls of
 * the next step begin. The tests rely on HasModelLoaded doing more than answer: it also decides
 * what DestroyModelsOutMap keeps.
 */
#include "draw3d/model_slots.h"

#include <vector>

#include "draw3d/params.h"
#include "engine_fixture.h"
#include "mapwriter/model_buffer.h"

namespace draw3d {
namespace {

class ModelSlotsTest : public EngineTest {
 protected:
  void SetUp() override { StartEngine(); }
  // The third argument stays 0, the one value that loads here: with the same buffer the refusal
  // test gets 0 for -1 and kModelLoadFailed for 1.
  int32_t Load(const std::vector<uint8_t>& buffer, int32_t key) {
    return LoadModel(buffer.data(), buffer.size(), 0, key);
  }
};

TEST_F(ModelSlotsTest, LoadUploadsTheTextureLevelsAndBuildsArrays) {
  ASSERT_EQ(Load(mapwriter::SampleModelBuffer(), 7), 1);
  const ModelSlot* slot = FindModelSlot(7);
  ASSERT_NE(slot, nullptr);
  ASSERT_NE(slot->geometry, nullptr);
  // The triangle gives 3 entries and the quad, split into two triangles, gives 6.
  EXPECT_EQ(slot->geometry->arrays[0].size(), 9u);
  const auto images = gl.Named("glTexImage2D");
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0]->numbers[1], 0);  // level
  EXPECT_EQ(images[0]->numbers[3], 2);  // width
  EXPECT_EQ(images[1]->numbers[1], 1);
  EXPECT_EQ(images[1]->numbers[3], 1);
  EXPECT_NE(slot->geometry->textureNames[0], 0u);
  EXPECT_EQ(HasModelLoaded(7), 1);
  EXPECT_EQ(HasModelLoaded(8), 0);
}

TEST_F(ModelSlotsTest, RefusalsLeaveNoSlotBehind) {
  const std::vector<uint8_t> buffer = mapwriter::SampleModelBuffer();
  EXPECT_EQ(LoadModel(nullptr, 0, 0, 1), kModelLoadRefused);
  EXPECT_EQ(LoadModel(buffer.data(), buffer.size(), -1, 1), 0);
  EXPECT_EQ(LoadModel(buffer.data(), buffer.size() - 1, 0, 1), kModelLoadFailed);
  EXPECT_EQ(LoadModel(buffer.data(), buffer.size(), 1, 1), kModelLoadFailed);
  EXPECT_EQ(FindModelSlot(1), nullptr);
  EXPECT_EQ(HasModelLoaded(1), 0);
  // 25 slots in all: the 26th load finds none.
  for (int32_t key = 100; key < 125; ++key) ASSERT_EQ(Load(buffer, key), 1) << key;
  // Key 1 was turned down four times above, so 25 successful loads before this one also show that
  // a failed load keeps no slot.
  EXPECT_EQ(Load(buffer, 125), kModelLoadRefused);
  EXPECT_EQ(HasModelLoaded(125), 0);
}

TEST_F(ModelSlotsTest, KindOneWithoutGeometryAndHalvedScale) {
  StoreParam(kParamModelGeometry, 0);  // models of a non-zero kind load without geometry
  ASSERT_EQ(Load(mapwriter::SampleModelBuffer(1), 3), 1);
  EXPECT_EQ(HasModelLoaded(3), 1);
  EXPECT_EQ(FindModelSlot(3)->geometry, nullptr);
  EXPECT_TRUE(gl.Named("glTexImage2D").empty());
  SetModelStatus(3, kModelStatusScale, 2.0f);
  SetModelStatus(3, kModelStatusHeading, 30.0f);
  SetModelStatus(3, 4, 9.0f);
  float value = 0.0f;
  GetModelStatus(3, kModelStatusScale, &value);
  // The scale set as 2.0 reads back as half, 1.0, while the heading comes back as given.
  EXPECT_EQ(value, 1.0f);
  GetModelStatus(3, kModelStatusHeading, &value);
  EXPECT_EQ(value, 30.0f);
  const float pos[3] = {1, 2, 3};
  float out[3] = {0, 0, 0};
  SetModelPos(3, pos);
  GetModelPos(3, out);
  EXPECT_EQ(out[2], 3.0f);
  // No model has key 4, so the caller's array must keep its 9s.
  float untouched[3] = {9, 9, 9};
  GetModelPos(4, untouched);
  EXPECT_EQ(untouched[0], 9.0f);
}

TEST_F(ModelSlotsTest, SweepKeepsOnlyWhatWasAskedFor) {
  const std::vector<uint8_t> buffer = mapwriter::SampleModelBuffer();
  ASSERT_EQ(Load(buffer, 1), 1);
  ASSERT_EQ(Load(buffer, 2), 1);
  // New models survive the first sweep whether asked for or not.
  DestroyModelsOutMap();
  // This call is also the asking: it marks model 1 as wanted for the next sweep, while model 2
  // gets no such mark.
  EXPECT_EQ(HasModelLoaded(1), 1);
  gl.Clear();
  DestroyModelsOutMap();
  EXPECT_NE(FindModelSlot(1), nullptr);
  EXPECT_EQ(FindModelSlot(2), nullptr);
  EXPECT_EQ(HasModelLoaded(2), 0);
  EXPECT_EQ(gl.Named("glDeleteTextures").size(), 1u);
  // The freed slot takes the next load.
  EXPECT_EQ(Load(buffer, 3), 1);
  DestroyModelsOutMap();
  // Model 3 is new and outlives the sweep before; this one takes it.
  DestroyModelsOutMap();
  EXPECT_EQ(FindModelSlot(1), nullptr);
  EXPECT_EQ(FindModelSlot(3), nullptr);
}

}  // namespace
}  // namespace draw3d

namespace draw3d {
namespace {

TEST_F(ModelSlotsTest, RenderDrawsEachMaterialOnceUnlessCulled) {
  ASSERT_EQ(Load(mapwriter::SampleModelBuffer(), 5), 1);
  EXPECT_EQ(RenderModel(6), 0);
  const float below[3] = {0, 0, -1};
  SetModelPos(5, below);
  // The view copy starts flat (tilt 0): a model below z = 0 is culled.
  gl.Clear();
  // A culled model still counts as rendered: the result is 1 though nothing is drawn.
  EXPECT_EQ(RenderModel(5), 1);
  EXPECT_TRUE(gl.Named("glDrawArrays").empty());
  StoreParam(kParamModelCulling, 0);
  EXPECT_EQ(RenderModel(5), 1);
  const auto draws = gl.Named("glDrawArrays");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->numbers[2], 9);  // a triangle and a quad
  EXPECT_FALSE(gl.Named("glLightfv").empty());
  // Below full opacity: blended, not lit.
  StoreParam(kParamModelOpacity, 128);
  gl.Clear();
  EXPECT_EQ(RenderModel(5), 1);
  EXPECT_TRUE(gl.Named("glLightfv").empty());
  ASSERT_EQ(gl.Named("glColor4f").size(), 1u);
  EXPECT_NEAR(gl.Named("glColor4f")[0]->numbers[3], 128.0 / 255.0, 1e-6);
}

}  // namespace
}  // namespace draw3d
