#include <glowtalk/glowtalk_testing.h>
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <future>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "face/engine/ZelFaceEngine.h"

namespace {

TEST(SetBeautyEventTest, PresetsAndGivenEffects) {
  android::ZelFaceEngine engine;
  struct Case {
    int scenario, effect, strength;
    int wantEffect;
    bool enabled;
  } cases[] = {
      {3, 5, 40, 5, false}, {6, 0, 40, 13, true}, {6, 18, 40, 13, true},
      {4, 0, 10, 10, true}, {5, 7, 20, 7, true},  {1, 0, 40, 11, true},
      {1, 3, 25, 3, true},  {1, 18, 40, 11, true}, {7, 0, 40, 14, true}, {7, 17, 35, 17, true},
      {2, 0, 30, 15, true},
  };
  for (const auto& c : cases) {
    engine.setBeautyEvent(BEAUTYSHOT_SCENARIO_t(c.scenario), BEAUTYSHOT_EFFECT_t(c.effect), c.strength);
    EXPECT_EQ(engine.effect(), c.wantEffect) << "scenario " << c.scenario << " effect " << c.effect;
    EXPECT_EQ(engine.beautyEnabled(), c.enabled);
    EXPECT_EQ(engine.strength(), c.strength);
  }
  EXPECT_EQ(engine.execMode(), BEAUTYSHOT_EXEC_MODE_QC);
  // The presets' GPU face-process mode and whitening offsets.
  struct Preset {
    int scenario, mode, a, b;
  } presets[] = {{1, 5, 0, 0}, {4, 1, 30, -10}, {5, 5, 10, -10}, {6, 5, 15, -5}, {7, 5, 15, -5}, {2, 5, 0, 0}};
  for (const auto& p : presets) {
    engine.setBeautyEvent(BEAUTYSHOT_SCENARIO_t(p.scenario), BEAUTYSHOT_EFFECT_t(0), 40);
    EXPECT_EQ(engine.gpuFaceMode(), p.mode) << "scenario " << p.scenario;
    EXPECT_EQ(engine.whiteningOffsetA(), p.a) << "scenario " << p.scenario;
    EXPECT_EQ(engine.whiteningOffsetB(), p.b) << "scenario " << p.scenario;
  }
  engine.setBeautyEvent(BEAUTYSHOT_SCENARIO_t(0), BEAUTYSHOT_EFFECT_t(5), 40);
  EXPECT_FALSE(engine.beautyEnabled());
  EXPECT_EQ(engine.effect(), 15);

  // The camera stack may pass any int as an effect: scenario 5 keeps it as
  // given, and a frame with an effect no path knows is left as it was.
  for (int effect : {-5, 99, INT_MAX}) {
    engine.setBeautyEvent(BEAUTYSHOT_SCENARIO_5, BEAUTYSHOT_EFFECT_t(effect), 20);
    EXPECT_EQ(engine.effect(), effect);
    std::vector<unsigned char> frame(64 * 48 * 3 / 2, 77);
    EXPECT_EQ(engine.processPreview(frame.data(), 64, 48, 0, nullptr, 1, 0, 0), 0);
    EXPECT_EQ(frame, std::vector<unsigned char>(frame.size(), 77)) << "effect " << effect;
  }
  engine.setBeautyEvent(BEAUTYSHOT_SCENARIO_t(100), BEAUTYSHOT_EFFECT_t(-1), 40);
  EXPECT_FALSE(engine.beautyEnabled());

  engine.setUndistortEvent(16, 361, 3, true);
  EXPECT_EQ(engine.undistortDegree(), 0);
  EXPECT_EQ(engine.radialValue(), 0);
  engine.setUndistortEvent(-15, 360, 3, true);
  EXPECT_EQ(engine.undistortDegree(), -15);
  EXPECT_EQ(engine.radialValue(), 360);
}

// Sizes and paddings as a caller may give them: each refused with -1 before
// any arithmetic on them (UndefinedBehaviorSanitizer), the frame untouched.
TEST(ProcessFrameTest, ExtremeSizesAndPaddingsAreRefused) {
  android::ZelFaceEngine engine;
  engine.setBeautyEvent(BEAUTYSHOT_SCENARIO_5, BEAUTYSHOT_EFFECT_SMOOTHING, 40);
  struct Case {
    int stride, height, padding;
  } cases[] = {
      {INT_MIN, 48, 1},  {64, 48, INT_MIN}, {INT_MAX, 48, -1}, {64, 48, -2},     {64, 48, 64},
      {64, 48, 65},      {64, 48, INT_MAX}, {-64, 48, 0},      {0, 48, 0},       {64, 0, 0},
      {64, INT_MIN, 0},  {64, -48, 0},      {64, 47, 0},       {63, 48, 0},      {64, 48, 1},
  };
  std::vector<unsigned char> frame(64 * 48 * 3 / 2, 77);
  for (const Case& c : cases) {
    EXPECT_EQ(engine.processPreview(frame.data(), c.stride, c.height, 0, nullptr, 1, c.padding, 0), -1)
        << c.stride << " " << c.height << " " << c.padding;
    EXPECT_EQ(engine.glowtalkImage(frame.data(), c.stride, c.height, 0, nullptr, 1, c.padding), -1);
  }
  for (const Case& c : cases) {
    if (c.padding != 0) continue;
    engine.glowtalk(frame.data(), nullptr, c.stride, c.height, 0);
    engine.glowtalkImage_HSI(frame.data(), c.stride, c.height, 0, nullptr);
    engine.glowtalkImage_YUV(frame.data(), c.stride, c.height, 0, nullptr, 0);
  }
  EXPECT_EQ(frame, std::vector<unsigned char>(frame.size(), 77));
}

// A frame that fails half-way (here the GPU library cannot be made for the
// lens rectification that ends every face-path frame) answers -1 and must
// leave the engine mutex free: the next frame runs to its end instead of
// waiting forever.
TEST(ProcessFrameTest, TheFrameAfterAThrowingFrameRuns) {
  constexpr int kWidth = 64, kHeight = 48;
  struct Shared {
    android::ZelFaceEngine engine;
    std::vector<unsigned char> frame = std::vector<unsigned char>(kWidth * kHeight * 3 / 2, 128);
  };
  // Shared with the second frame's thread, which outlives the test if it hangs.
  auto shared = std::make_shared<Shared>();
  shared->engine.setUndistortEvent(0, 0, 0, true);
  auto runFrame = [](Shared& s) {
    return s.engine.processPreview(s.frame.data(), kWidth, kHeight, 0, nullptr, 0, 0, 0);
  };

  glowtalk::testing::FailNextConstruction();
  EXPECT_EQ(runFrame(*shared), -1);  // the frame's failure answer; nothing is thrown

  std::promise<int> finished;
  std::future<int> result = finished.get_future();
  std::thread([shared, runFrame, finished = std::move(finished)]() mutable {
    finished.set_value(runFrame(*shared));
  }).detach();
  ASSERT_EQ(result.wait_for(std::chrono::seconds(20)), std::future_status::ready)
      << "the second frame is still waiting for the engine mutex";
  EXPECT_EQ(result.get(), 0);
}

// Effect 16 renders the frame through the GPU converter. Mesa takes textures
// up to 16384 wide: a 16448 x 2 frame cannot be rendered, so the frame is left
// as the camera gave it and its answer is -1; a frame within the limit is done.
TEST(ProcessFrameTest, AFrameTheGPUCannotRenderAnswersFailure) {
  android::ZelFaceEngine engine;
  engine.setBeautyEvent(BEAUTYSHOT_SCENARIO_5, BEAUTYSHOT_EFFECT_HUMAN_SEGMENTATION, 40);
  struct Case {
    int width, height, want;
  } cases[] = {{16448, 2, -1}, {64, 48, 0}};
  for (const Case& c : cases) {
    std::vector<unsigned char> frame(size_t(c.width) * c.height * 3 / 2);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<unsigned char>(i % 251);
    const auto before = frame;
    EXPECT_EQ(engine.processPreview(frame.data(), c.width, c.height, 0, nullptr, 1, 0, 0), c.want)
        << c.width << " x " << c.height;
    if (c.want < 0) {
      EXPECT_EQ(frame, before);
    }
  }
}

}  // namespace
