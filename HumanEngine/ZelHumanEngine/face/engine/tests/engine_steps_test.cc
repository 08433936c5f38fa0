// The engine's smaller steps as the camera stack calls them: the face's mean
// luma, the sensor check, the clean-up and the lens rectification switches.
#include <unistd.h>

#include <android/log.h>
#include <failalloc/failalloc.h>
#include <gtest/gtest.h>

#include <cutils/properties.h>
#include <platform/log_capture.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "face/engine/ZelFaceEngine.h"
#include "face/testing/SyntheticFace.h"
#include "platform/root_testing.h"

namespace engine_steps {

// A camera face whose rectangle is given in the framework's -1000..1000 space.
camera_frame_metadata* OneRect(camera_face* face, camera_frame_metadata* meta, int l, int t, int r, int b) {
  *face = camera_face{};
  face->rect[0] = l;
  face->rect[1] = t;
  face->rect[2] = r;
  face->rect[3] = b;
  *meta = camera_frame_metadata{1, 0, face};
  return meta;
}

// The mean luma of every fourth pixel of every fourth row inside the face
// rectangle: -500..500 on a 64 x 48 frame is the box x 16..47, y 12..35.
TEST(CalFaceLumAverage, MeanOfTheFaceRectangle) {
  android::ZelFaceEngine engine;
  hp_testing::Nv21Frame frame(64, 48, hp_testing::Nv21Colour{90, 128, 128});
  camera_face face;
  camera_frame_metadata meta;
  int out = -1;
  EXPECT_EQ(engine.calFaceLumAverage(frame.data(), OneRect(&face, &meta, -500, -500, 500, 500), 0, 64, 48, &out), 90);
  EXPECT_EQ(out, 90);
  // The right half brighter: samples at x 16, 20, ..., 44, four of them at 32 and beyond.
  frame.FillRect(32, 0, 63, 47, hp_testing::Nv21Colour{200, 128, 128});
  EXPECT_EQ(engine.calFaceLumAverage(frame.data(), &meta, 0, 64, 48, &out), (4 * 90 + 4 * 200) / 8);
  // No such face: 0.
  EXPECT_EQ(engine.calFaceLumAverage(frame.data(), &meta, 1, 64, 48, &out), 0);
  EXPECT_EQ(out, 0);
}

TEST(CheckSensorDistortion, SensorNameAfterTheFirstSpace) {
  platform::ScopedRoot root;
  android::ZelFaceEngine engine;
  struct Case {
    int camera;
    const char* text;  // null: no file
    int want;
  } cases[] = {
      {0, "sensor ar0260 rev2", 1}, {1, "cam ov2722", 1},      {1, " ov2722", 1},
      {0, " ar0260", 1},            {0, "sensor imx135", 0},  {0, "ar0260", 0},
      {0, "x ar0260longer", 0},     {1, nullptr, 0},          {0, "", 0},
  };
  for (const Case& c : cases) {
    const std::string folder = root.path() + (c.camera == 1 ? "/sys/android_camera2" : "/sys/android_camera");
    std::filesystem::remove_all(folder);
    if (c.text) {
      std::filesystem::create_directories(folder);
      std::ofstream(folder + "/sensor") << c.text;
    }
    EXPECT_EQ(engine.checkSensorDistortion(c.camera), c.want) << (c.text ? c.text : "(no file)");
  }
}

class Rectification : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(root_.path() + "/dev/__properties__"); }
  // One face-path frame without faces: only the rectification step runs; it
  // logs the degree it takes (`logged`, the stored one unless told).
  std::string Frame(int degree, int radial, int logged = -1) {
    if (logged < 0) logged = degree;
    engine_.setUndistortEvent(degree, radial, 3, true);
    hp_testing::Nv21Frame frame(64, 48);
    platform::LogCapture log;
    EXPECT_EQ(engine_.processPreview(frame.data(), 64, 48, 0, nullptr, 0, 0, 0), 0);
    return log.Contains("Disable perspective rectification") ? "off"
           : log.Contains("undistort degree " + std::to_string(logged)) ? "degree"
                                                                          : "radial only";
  }

  platform::ScopedRoot root_;
  android::ZelFaceEngine engine_;
};

TEST_F(Rectification, PropertyZeroSwitchesItOffAndRadialSkipsTheDegree) {
  EXPECT_EQ(Frame(5, 0), "degree");
  EXPECT_EQ(Frame(5, 90), "radial only");
  property_set("persist.debug.undistort.disable", "1");
  EXPECT_EQ(Frame(5, 0), "degree");
  property_set("persist.debug.undistort.disable", "0");
  EXPECT_EQ(Frame(5, 0), "off");
  property_set("persist.debug.undistort.disable", "");
  property_set("persist.debug.undistort.camera", "9");
  EXPECT_EQ(Frame(5, 0, 9), "degree");  // the camera property's degree, not the stored one
  property_set("persist.debug.undistort.camera", "");
}

// deInitialize drops what the older face path keeps (the GPU beautifier and
// the filter set) and clears the enabled flag; the next frame makes them anew.
TEST(DeInitialize, DropsTheKeptObjectsAndTheNextFrameRuns) {
  auto frameWithFace = [] {
    hp_testing::FaceSpec spec;
    spec.centreX = 160;
    spec.centreY = 120;
    spec.eyeDistance = 40;
    const hp_testing::SyntheticFace face = hp_testing::LayOutFace(spec);
    auto f = std::make_unique<std::pair<hp_testing::Nv21Frame, hp_testing::CameraFaces>>(
        hp_testing::Nv21Frame(320, 240), hp_testing::CameraFaces({face}));
    hp_testing::DrawFace(&f->first, face);
    return f;
  };
  auto run = [](android::ZelFaceEngine& e, std::pair<hp_testing::Nv21Frame, hp_testing::CameraFaces>& f) {
    e.glowtalk(f.first.data(), f.second.get(), 320, 240, 0);
    return std::vector<unsigned char>(f.first.data(), f.first.data() + f.first.size());
  };
  android::ZelFaceEngine engine;
  engine.setBeautyEvent(BEAUTYSHOT_SCENARIO_5, BEAUTYSHOT_EFFECT_WHITENING_V3, 60);
  auto first = frameWithFace();
  const std::vector<unsigned char> drawn(first->first.data(), first->first.data() + first->first.size());
  EXPECT_NE(run(engine, *first), drawn);  // whitened
  EXPECT_TRUE(engine.beautyEnabled());
  EXPECT_EQ(engine.deInitialize(), nullptr);
  EXPECT_FALSE(engine.beautyEnabled());

  auto second = frameWithFace();
  android::ZelFaceEngine fresh;
  fresh.setBeautyEvent(BEAUTYSHOT_SCENARIO_5, BEAUTYSHOT_EFFECT_WHITENING_V3, 60);
  auto reference = frameWithFace();
  EXPECT_EQ(run(engine, *second), run(fresh, *reference));
}

// KPI timing: off unless "persist.camera.face.kpi" is positive; a slot's run
// is logged with its name, slots 1-3 only add up, a negative skip count holds
// back that many lines, and the total is logged and zeroed.
TEST(KpiTiming, SlotsAddUpAndLogUnlessSkipped) {
  platform::ScopedRoot root;
  std::filesystem::create_directories(root.path() + "/dev/__properties__");
  auto lines = [](const platform::LogCapture& log) {
    int n = 0;
    for (const auto& r : log.Records())
      if (r.priority == ANDROID_LOG_DEBUG && r.tag == "CameraFace_FE" && r.text.rfind("Camera KPI [", 0) == 0) ++n;
    return n;
  };
  {
    android::ZelFaceEngine off;
    platform::LogCapture log;
    off.KPI_start(0);
    off.KPI_done(0);
    off.KPI_total(0);
    EXPECT_EQ(lines(log), 0);
  }
  property_set("persist.camera.face.kpi", "1");
  android::ZelFaceEngine engine;
  property_set("persist.camera.face.kpi", "");
  const auto timed = [&engine](int slot) {
    engine.KPI_start(slot);
    usleep(20000);
    engine.KPI_done(slot);
  };
  {
    platform::LogCapture log;
    timed(0);
    const int total = engine.KPITotal(0);
    EXPECT_GE(total, 20);
    EXPECT_LT(total, 5000);
    EXPECT_TRUE(log.Contains(ANDROID_LOG_DEBUG, "CameraFace_FE", "Camera KPI [FD PREVIEW] TIME: " + std::to_string(total) + " ms."));
    timed(0);
    EXPECT_GT(engine.KPITotal(0), total);
    EXPECT_EQ(lines(log), 2);
  }
  {
    platform::LogCapture log;
    for (int slot : {1, 2, 3}) timed(slot);  // add up without a line
    EXPECT_EQ(lines(log), 0);
    EXPECT_GE(engine.KPITotal(2), 20);
  }
  {
    platform::LogCapture log;
    skip_count[4] = -2;
    timed(4);
    timed(4);
    EXPECT_EQ(lines(log), 0);
    EXPECT_EQ(skip_count[4], 0);
    timed(4);
    EXPECT_EQ(lines(log), 1);
    EXPECT_TRUE(log.Contains("Camera KPI [BF PREVIEW] TIME: "));
  }
  {
    platform::LogCapture log;
    const int total = engine.KPITotal(2);
    engine.KPI_total(2);
    EXPECT_TRUE(log.Contains(ANDROID_LOG_DEBUG, "CameraFace_FE", "Camera KPI [SD PREVIEW] TIME: " + std::to_string(total) + " ms."));
    EXPECT_EQ(engine.KPITotal(2), 0);
    skip_count[3] = -1;
    engine.KPI_total(3);  // held back, still zeroed
    EXPECT_EQ(skip_count[3], 0);
    EXPECT_EQ(engine.KPITotal(3), 0);
    EXPECT_EQ(lines(log), 1);
    for (int slot : {-1, 9}) {  // no such slot
      engine.KPI_start(slot);
      engine.KPI_done(slot);
      engine.KPI_total(slot);
    }
    EXPECT_EQ(lines(log), 1);
  }
}

// A done without a start (or after the clock moved by years) measures from
// the epoch: the slot's total holds at int's end instead of wrapping.
TEST(KpiTiming, TotalsHoldAtIntsEnd) {
  platform::ScopedRoot root;
  std::filesystem::create_directories(root.path() + "/dev/__properties__");
  property_set("persist.camera.face.kpi", "1");
  android::ZelFaceEngine engine;
  property_set("persist.camera.face.kpi", "");
  for (int i = 0; i < 3; ++i) engine.KPI_done(2);
  EXPECT_EQ(engine.KPITotal(2), INT_MAX);
  engine.KPI_total(2);
  EXPECT_EQ(engine.KPITotal(2), 0);
}

// The older face path keeps its GPU beautifier across frames. One whose set-up
// ran out of memory is not kept: the next frame, with memory back, comes out
// as on a fresh engine (whitened, then slimmed by CheekSlimmer).
TEST(KeptGpuBeautifier, ASetUpThatRanOutOfMemoryIsMadeAgain) {
  // 300 pixels a row: the working images' rows hold 320, so they are the
  // frame's only blocks of 320 x 240 x 4 bytes or more.
  constexpr int kW = 300, kH = 240;
  constexpr size_t kWorkingImage = 320 * kH * 4;
  hp_testing::FaceSpec spec;
  spec.centreX = kW / 2;
  spec.centreY = kH / 2;
  spec.eyeDistance = 40;
  const hp_testing::SyntheticFace face = hp_testing::LayOutFace(spec);
  auto frame = [&face] {
    hp_testing::Nv21Frame f(kW, kH);
    hp_testing::DrawFace(&f, face);
    return f;
  };
  struct Case {
    const char* name;
    BEAUTYSHOT_EFFECT_t effect;
    bool thenSlim;
  } cases[] = {{"whitening", BEAUTYSHOT_EFFECT_WHITENING_V3, false},
               {"CheekSlimmer", BEAUTYSHOT_EFFECT_SLIM_CHEEK, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto drive = [&](android::ZelFaceEngine& e, bool shortOfMemory) {
      hp_testing::Nv21Frame f = frame();
      hp_testing::CameraFaces faces({face});
      {
        std::unique_ptr<failalloc::ShortMemory> refuse;
        if (shortOfMemory) refuse = std::make_unique<failalloc::ShortMemory>(kWorkingImage);
        e.glowtalk(f.data(), faces.get(), kW, kH, 0);
        if (c.thenSlim) e.CheekSlimmer();
      }
      if (c.thenSlim) e.CheekSlimmer();
      return std::vector<unsigned char>(f.data(), f.data() + f.size());
    };
    android::ZelFaceEngine engine;
    engine.setBeautyEvent(BEAUTYSHOT_SCENARIO_5, c.effect, 60);
    const hp_testing::Nv21Frame drawn = frame();
    const std::vector<unsigned char> original(drawn.data(), drawn.data() + drawn.size());
    drive(engine, true);
    const std::vector<unsigned char> after = drive(engine, false);

    android::ZelFaceEngine fresh;
    fresh.setBeautyEvent(BEAUTYSHOT_SCENARIO_5, c.effect, 60);
    drive(fresh, false);
    const std::vector<unsigned char> want = drive(fresh, false);
    EXPECT_NE(want, original);
    EXPECT_TRUE(after == want);
  }
}

}  // namespace engine_steps
