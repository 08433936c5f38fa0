// The face path's routes: a frame above 1280 x 720 goes through the GPU
// library's capture set-up, where a whitening lifts the face's skin and leaves
// the frame away from the face as it was; with the GPU switched off by its
// property the filters run without working images.
#include <gtest/gtest.h>

#include <cutils/properties.h>
#include <platform/log_capture.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "face/engine/ZelFaceEngine.h"
#include "face/testing/SyntheticFace.h"
#include "platform/root_testing.h"

namespace engine_routes {

using namespace hp_testing;

TEST(EngineRoutes, ALargeCaptureGoesThroughTheCaptureSetUp) {
  constexpr int kW = 1920, kH = 1080;
  FaceSpec spec;
  spec.centreX = kW / 2;
  spec.centreY = kH / 2;
  spec.eyeDistance = 240;
  const SyntheticFace face = LayOutFace(spec);
  Nv21Frame frame(kW, kH);
  DrawFace(&frame, face);
  CameraFaces faces({face});
  const Nv21Frame original = frame;

  android::ZelFaceEngine engine;
  engine.setBeautyEvent(BEAUTYSHOT_SCENARIO_5, BEAUTYSHOT_EFFECT_WHITENING_V3, 60);
  ASSERT_EQ(0, engine.glowtalkImage(frame.data(), kW, kH, 0, faces.get(), 0, 0));

  // The skin a little way in from the left cheek, on the philtrum's row.
  const int x = spec.centreX - face.halfWidth / 2, y = face.cheekRow;
  EXPECT_GT(frame.Luma(x, y), original.Luma(x, y));
  EXPECT_LE(frame.Luma(x, y), original.Luma(x, y) + 60);
  // The face spans columns 720 to 1200; the capture set-up hands the whole
  // frame back through its working image, so a pixel far from the face may
  // move by a level of rounding, no more.
  int moved = 0;
  for (int row = 0; row < kH; ++row)
    for (int column = 0; column < kW; ++column)
      if ((column < 600 || column >= 1320) && std::abs(frame.Luma(column, row) - original.Luma(column, row)) > 1)
        ++moved;
  EXPECT_EQ(0, moved);
}

// The two debug properties the engine reads: a debug effect 1..17 with GPU
// mode 5, anything else effect 0 and mode 0; the GPU used only for a value
// above 0.
TEST(EngineRoutes, SystemPropertiesSetTheEffectAndTheGpu) {
  platform::ScopedRoot root;
  std::filesystem::create_directories(root.path() + "/dev/__properties__");
  struct Case {
    const char* effect;  // "" leaves the property unset
    const char* gpu;
    int wantEffect, wantMode;
    bool wantGpu;
  } cases[] = {
      {"7", "1", 7, 5, true},   {"1", "2", 1, 5, true},  {"17", "0", 17, 5, false}, {"18", "-1", 0, 0, false},
      {"0", "", 0, 0, false},   {"", "1", 0, 0, true},   {"x", "yes", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.effect) + " / " + c.gpu);
    property_set("persist.debug.camera.glowtalk", c.effect);
    property_set("persist.debug.beauty.GPUprocess", c.gpu);
    android::ZelFaceEngine engine;
    engine.setBeautyEvent(BEAUTYSHOT_SCENARIO_6, BEAUTYSHOT_EFFECT_t(0), 40);  // effect 13, mode 5
    engine.GetSystemProperty();
    EXPECT_EQ(engine.effect(), c.wantEffect);
    EXPECT_EQ(engine.gpuFaceMode(), c.wantMode);
    EXPECT_EQ(engine.useGPU(), c.wantGpu);
  }
}

// With the GPU off the engine hands the filter set no working images: the
// filters that work on the HSI working image leave the frame alone, the luma
// smoothing and the cheek slimming still run.
class CpuRoute : public ::testing::Test {
 protected:
  static constexpr int kW = 320, kH = 240;

  void SetUp() override {
    std::filesystem::create_directories(root_.path() + "/dev/__properties__");
    property_set("persist.debug.beauty.GPUprocess", "0");
    spec_.centreX = kW / 2;
    spec_.centreY = kH / 2;
    spec_.eyeDistance = 40;
  }

  // The synthetic face on a frame with a fine texture everywhere (a smoothing
  // has something to smooth, in the face and away from it).
  hp_testing::Nv21Frame Frame() const {
    hp_testing::Nv21Frame frame(kW, kH);
    hp_testing::DrawFace(&frame, hp_testing::LayOutFace(spec_));
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) frame.data()[y * kW + x] += static_cast<unsigned char>((x * 7 + y * 13) % 13);
    return frame;
  }

  // A fresh engine (no face tracked yet) that read the properties.
  static std::unique_ptr<android::ZelFaceEngine> Engine(BEAUTYSHOT_EFFECT_t effect, bool gpu = false) {
    auto engine = std::make_unique<android::ZelFaceEngine>();
    engine->GetSystemProperty();
    EXPECT_EQ(engine->useGPU(), gpu);
    engine->setBeautyEvent(BEAUTYSHOT_SCENARIO_5, effect, 60);
    return engine;
  }

  hp_testing::CameraFaces Faces() const { return hp_testing::CameraFaces({hp_testing::LayOutFace(spec_)}); }

  platform::ScopedRoot root_;
  hp_testing::FaceSpec spec_;
};

TEST_F(CpuRoute, FiltersOfTheWorkingImageLeaveTheFrame) {
  for (BEAUTYSHOT_EFFECT_t effect :
       {BEAUTYSHOT_EFFECT_WHITENING_V3, BEAUTYSHOT_EFFECT_WHITENING_V4, BEAUTYSHOT_EFFECT_TEETH_WHITENING,
        BEAUTYSHOT_EFFECT_ANTI_SHINE, BEAUTYSHOT_EFFECT_EYE_BRIGHTENING, BEAUTYSHOT_EFFECT_SMOOTHING,
        BEAUTYSHOT_EFFECT_WHITENING_SMOOTHING, BEAUTYSHOT_EFFECT_WHITENING_EYE_SMOOTHING_ANTI_SHINE,
        BEAUTYSHOT_EFFECT_WHITENING_13}) {
    SCOPED_TRACE(int(effect));
    auto engine = Engine(effect);
    hp_testing::Nv21Frame frame = Frame();
    const hp_testing::Nv21Frame drawn = frame;
    hp_testing::CameraFaces faces = Faces();
    ASSERT_EQ(engine->processPreview(frame.data(), kW, kH, 0, faces.get(), 0, 0, 0), 0);
    ASSERT_GT(engine->faceRecords().number_of_faces, 0);
    EXPECT_TRUE(std::equal(frame.data(), frame.data() + frame.size(), drawn.data()));
  }
}

// Effect 15 on the face path smooths the whole frame's luma for selectors 0
// (with faces) and 1 (a corner far from the face changes too); selector 2
// never smooths.
TEST_F(CpuRoute, LumaSmoothingRunsOverTheWholeFrame) {
  for (int selector : {0, 1, 2}) {
    SCOPED_TRACE(selector);
    auto engine = Engine(BEAUTYSHOT_EFFECT_FRAME_SMOOTHING);
    hp_testing::Nv21Frame frame = Frame();
    const hp_testing::Nv21Frame drawn = frame;
    hp_testing::CameraFaces faces = Faces();
    // The face path takes its selector from the last frame call.
    std::vector<unsigned char> blank(size_t(kW) * kH * 3 / 2, 0);
    ASSERT_EQ(engine->processPreview(blank.data(), kW, kH, 0, nullptr, selector, 0, 0), 0);
    engine->glowtalkImage_HSI(frame.data(), kW, kH, 0, faces.get());
    int inFace = 0, inCorner = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        if (frame.Luma(x, y) == drawn.Luma(x, y)) continue;
        if (std::abs(x - spec_.centreX) <= 40 && std::abs(y - spec_.centreY) <= 40) ++inFace;
        if (x < 40 && y < 40) ++inCorner;
      }
    EXPECT_EQ(inFace > 100, selector != 2) << inFace;
    EXPECT_EQ(inCorner > 100, selector != 2) << inCorner;
    EXPECT_TRUE(std::equal(frame.data() + kW * kH, frame.data() + frame.size(), drawn.data() + kW * kH));
  }
}

// The slimming goes through a GPU beautifier made for the frame on either
// route; full make-up on the CPU route slims and does nothing else.
TEST_F(CpuRoute, SlimmingIsTheSameOnBothRoutes) {
  auto run = [this](BEAUTYSHOT_EFFECT_t effect, bool gpu) {
    property_set("persist.debug.beauty.GPUprocess", gpu ? "1" : "0");
    auto engine = Engine(effect, gpu);
    std::vector<std::vector<unsigned char>> frames;
    for (int i = 0; i < 3; ++i) {
      hp_testing::Nv21Frame frame = Frame();
      hp_testing::CameraFaces faces = Faces();
      EXPECT_EQ(engine->processPreview(frame.data(), kW, kH, 0, faces.get(), 0, 0, 0), 0);
      frames.emplace_back(frame.data(), frame.data() + frame.size());
    }
    return frames;
  };
  const auto cpuSlim = run(BEAUTYSHOT_EFFECT_SLIM_CHEEK, false);
  const hp_testing::Nv21Frame drawn = Frame();
  const std::vector<unsigned char> original(drawn.data(), drawn.data() + drawn.size());
  EXPECT_NE(cpuSlim.front(), original);
  EXPECT_NE(cpuSlim.back(), original);
  // Rows above the eyes are not slimmed.
  const int eyeRow = hp_testing::LayOutFace(spec_).eyeRow;
  EXPECT_TRUE(std::equal(cpuSlim.back().begin(), cpuSlim.back().begin() + (eyeRow - 10) * kW, original.begin()));
  EXPECT_EQ(run(BEAUTYSHOT_EFFECT_FULL_MAKEUP, false), cpuSlim);
  EXPECT_EQ(run(BEAUTYSHOT_EFFECT_SLIM_CHEEK, true), cpuSlim);
}

// Effect 0 with faces does nothing; the one-step methods then work on that
// frame: the filters of the working image find none and leave it,
// CheekSlimmerProcessLarge slims it as effect 2 does.
TEST_F(CpuRoute, OneStepMethodsOnTheCurrentFrame) {
  auto engine = Engine(BEAUTYSHOT_EFFECT_NONE);
  hp_testing::Nv21Frame frame = Frame();
  const hp_testing::Nv21Frame drawn = frame;
  hp_testing::CameraFaces faces = Faces();
  auto same = [&frame, &drawn] { return std::equal(frame.data(), frame.data() + frame.size(), drawn.data()); };
  ASSERT_EQ(engine->processPreview(frame.data(), kW, kH, 0, faces.get(), 0, 0, 0), 0);
  ASSERT_GT(engine->faceRecords().number_of_faces, 0);
  EXPECT_TRUE(same());
  engine->FaceBrightening(BEAUTYSHOT_EFFECT_WHITENING_V3, true);
  engine->ToothWhitening();
  engine->AntiShine();
  engine->EyeBrightening();
  engine->ZelConvertImage_HSI2YUV();
  EXPECT_TRUE(same());
  engine->CheekSlimmerProcessLarge();
  EXPECT_FALSE(same());

  auto slim = Engine(BEAUTYSHOT_EFFECT_SLIM_CHEEK);
  hp_testing::Nv21Frame byEffect = Frame();
  ASSERT_EQ(slim->processPreview(byEffect.data(), kW, kH, 0, faces.get(), 0, 0, 0), 0);
  EXPECT_TRUE(std::equal(frame.data(), frame.data() + frame.size(), byEffect.data()));
}

// The same synthetic frames with the GPU library on.
class GpuRoute : public CpuRoute {
 protected:
  void SetUp() override {
    CpuRoute::SetUp();
    property_set("persist.debug.beauty.GPUprocess", "1");
  }
  std::vector<unsigned char> Bytes(const hp_testing::Nv21Frame& f) const {
    return std::vector<unsigned char>(f.data(), f.data() + f.size());
  }
};

// The older face path runs the same filters as the face path for a first
// frame: teeth, anti-shine, eyes and smoothing come out alike.
TEST_F(GpuRoute, OlderPathGivesTheFacePathsFrame) {
  const std::vector<unsigned char> original = Bytes(Frame());
  for (BEAUTYSHOT_EFFECT_t effect : {BEAUTYSHOT_EFFECT_TEETH_WHITENING, BEAUTYSHOT_EFFECT_ANTI_SHINE,
                                     BEAUTYSHOT_EFFECT_EYE_BRIGHTENING, BEAUTYSHOT_EFFECT_SMOOTHING}) {
    SCOPED_TRACE(int(effect));
    hp_testing::Nv21Frame older = Frame(), facePath = Frame();
    hp_testing::CameraFaces faces = Faces();
    Engine(effect, true)->glowtalk(older.data(), faces.get(), kW, kH, 0);
    EXPECT_EQ(Engine(effect, true)->processPreview(facePath.data(), kW, kH, 0, faces.get(), 0, 0, 0), 0);
    EXPECT_TRUE(Bytes(older) == Bytes(facePath));
  }
}

// The public steps work on the engine's current frame: FaceSmooth smooths for
// selector 1 even without faces and never for selector 2 (nor for selector 0
// without faces); glowtalkImage_YUV is the YUV path.
TEST_F(GpuRoute, PublicStepsWorkOnTheCurrentFrame) {
  auto engine = Engine(BEAUTYSHOT_EFFECT_FRAME_SMOOTHING, true);
  hp_testing::Nv21Frame frame = Frame();
  EXPECT_EQ(engine->processPreview(frame.data(), kW, kH, 0, nullptr, 2, 0, 0), 0);  // selector 2: not smoothed
  const std::vector<unsigned char> drawn = Bytes(Frame());
  EXPECT_TRUE(Bytes(frame) == drawn);
  engine->FaceSmooth(3, 2);
  engine->FaceSmooth(0, 0);
  EXPECT_TRUE(Bytes(frame) == drawn);
  engine->FaceSmooth(0, 1);
  const std::vector<unsigned char> smoothed = Bytes(frame);
  EXPECT_FALSE(smoothed == drawn);

  // The same smoothing through processPreview with selector 1 on a fresh engine.
  hp_testing::Nv21Frame reference = Frame();
  EXPECT_EQ(Engine(BEAUTYSHOT_EFFECT_FRAME_SMOOTHING, true)->processPreview(reference.data(), kW, kH, 0, nullptr, 1, 0, 0),
            0);
  EXPECT_TRUE(Bytes(reference) == smoothed);
  // glowtalkImage_YUV with the selector and execution mode processPreview left.
  auto again = Engine(BEAUTYSHOT_EFFECT_FRAME_SMOOTHING, true);
  std::vector<unsigned char> blank(size_t(kW) * kH * 3 / 2, 0);
  EXPECT_EQ(again->processPreview(blank.data(), kW, kH, 0, nullptr, 1, 0, 0), 0);
  hp_testing::Nv21Frame direct = Frame();
  again->glowtalkImage_YUV(direct.data(), kW, kH, 0, nullptr, 0);
  EXPECT_TRUE(Bytes(direct) == smoothed);
}

// HumanSegment makes the segmenter for the current frame and segments it
// (the frame stays: the segmenter keeps its RGBA result).
TEST_F(GpuRoute, HumanSegmentSegmentsTheCurrentFrame) {
  auto engine = Engine(BEAUTYSHOT_EFFECT_NONE, true);
  std::vector<unsigned char> frame(64 * 48 * 3 / 2, 90);
  EXPECT_EQ(engine->processPreview(frame.data(), 64, 48, 0, nullptr, 1, 0, 0), 0);  // now the current frame
  ASSERT_EQ(engine->humanSegment(), nullptr);
  platform::LogCapture log;
  engine->HumanSegment(0, 0, nullptr, BEAUTYSHOT_EFFECT_HUMAN_SEGMENTATION, 0);
  ASSERT_NE(engine->humanSegment(), nullptr);
  EXPECT_TRUE(log.Contains("CHumanSegment::CHumanSegment  w=64 h=48"));
  EXPECT_EQ(frame, std::vector<unsigned char>(frame.size(), 90));
  EXPECT_NE(engine->getStableArea(), nullptr);
}

// Cheek slimming of a capture above 1280 x 720 goes through the capture
// set-up, with the GPU library on or off alike: the lower face moves, rows
// above the eyes stay.
TEST(EngineRoutes, ALargeCaptureIsSlimmedThroughTheCaptureSetUp) {
  constexpr int kW = 1920, kH = 1080;
  platform::ScopedRoot root;
  std::filesystem::create_directories(root.path() + "/dev/__properties__");
  hp_testing::FaceSpec spec;
  spec.centreX = kW / 2;
  spec.centreY = kH / 2;
  spec.eyeDistance = 240;
  const hp_testing::SyntheticFace face = hp_testing::LayOutFace(spec);
  std::vector<std::vector<unsigned char>> slimmed;
  for (const char* gpu : {"1", "0"}) {
    SCOPED_TRACE(gpu);
    property_set("persist.debug.beauty.GPUprocess", gpu);
    hp_testing::Nv21Frame frame(kW, kH);
    hp_testing::DrawFace(&frame, face);
    hp_testing::CameraFaces faces({face});
    const hp_testing::Nv21Frame original = frame;
    android::ZelFaceEngine engine;
    engine.GetSystemProperty();
    engine.setBeautyEvent(BEAUTYSHOT_SCENARIO_5, BEAUTYSHOT_EFFECT_SLIM_CHEEK, 60);
    ASSERT_EQ(0, engine.glowtalkImage(frame.data(), kW, kH, 0, faces.get(), 0, 0));
    const size_t aboveEyes = size_t(face.eyeRow - 20) * kW;
    EXPECT_TRUE(std::equal(frame.data(), frame.data() + aboveEyes, original.data()));
    EXPECT_FALSE(std::equal(frame.data(), frame.data() + size_t(kW) * kH, original.data()));
    slimmed.emplace_back(frame.data(), frame.data() + frame.size());
  }
  EXPECT_TRUE(slimmed[0] == slimmed[1]);
}

}  // namespace engine_routes
