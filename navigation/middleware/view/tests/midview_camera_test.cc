// The camera presets handed to the real engine (its parameter 10) and the
// browse flags of map object kinds, over the view settings table.
#include <gtest/gtest.h>

#include <string>

#include "guidemid/midengine.h"
#include "guidemid/midview_camera.h"
#include "guidemid/midview_settings.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapwriter/data_root.h"
#include "mapwriter/poi_data.h"
#include "view_fixture.h"

namespace {

constexpr uint32_t kCameraParam = 10;
constexpr MidParamId kPresetForm = 0x40A;

class CameraPresets : public viewtest::OpenView {
 protected:
  void SetUp() override {
    OpenView::SetUp();
    mapwriter::WritePoiData(data_, mapwriter::SyntheticPoiSet(), "poi/");
    ASSERT_EQ(MEK_Initialize(data_.path().c_str(), (data_ / "poi/").c_str(), (data_ / "user/").c_str()), 1);
    ASSERT_EQ(MidView_InitSettings(), 0);
  }
  void TearDown() override {
    MidView_FreeSettings();
    MEK_Release();
    OpenView::TearDown();
  }
  // What the engine holds after a preset call that starts from `before`.
  static intptr_t SentAfter(void (*apply)(int32_t), int32_t mode, intptr_t before = 1) {
    MidEngine_SetParam(kCameraParam, before);
    apply(mode);
    intptr_t now = 0;
    MidEngine_GetParam(kCameraParam, &now);
    return now;
  }

  mapwriter::DataRoot data_;
};

TEST_F(CameraPresets, PresetsBySlotOrByPair) {
  for (int32_t channel = 0; channel < kMidViewCameraPresets; ++channel) {
    ASSERT_EQ(MidView_SetSettingPair(channel, 40 + 2 * channel, 3 + channel), 1);
  }
  EXPECT_EQ(MidView_SetSettingPair(12, 1, 1), 0);
  auto slot = [](int32_t channel) { return (40 + 2 * channel) | (3 + channel) << 16; };
  // Slots as they are.
  viewtest::SetWord(kPresetForm, 0);
  for (int32_t mode : {0, 1, 2}) EXPECT_EQ(SentAfter(MidView_ApplyCameraPreset, mode), slot(mode)) << mode;
  EXPECT_EQ(SentAfter(MidView_ApplyCameraPreset, 3), 1) << "no mode 3";
  EXPECT_EQ(SentAfter(MidView_ApplyCameraPresetGroup1, 1), slot(4));
  EXPECT_EQ(SentAfter(MidView_ApplyCameraPresetGroup2, 2), slot(8));
  EXPECT_EQ(SentAfter(MidView_ApplyCameraPresetGroup3, 0), slot(9));
  // Pairs: the low half halved.
  viewtest::SetWord(kPresetForm, 1);
  for (int32_t mode : {0, 1, 2}) {
    EXPECT_EQ(SentAfter(MidView_ApplyCameraPreset, mode), (40 + 2 * mode) / 2 | (3 + mode) << 16) << mode;
  }
  EXPECT_EQ(SentAfter(MidView_ApplyCameraPresetGroup1, 0), 1) << "groups only without pairs";
  // Nothing while a demo runs.
  viewtest::SetWord(kPresetForm, 0);
  view_->demoActive = 1;
  EXPECT_EQ(SentAfter(MidView_ApplyCameraPreset, 0), 1);
  EXPECT_EQ(SentAfter(MidView_ApplyCameraPresetGroup1, 0), slot(3)) << "group 1 ignores the demo";
  // Groups 2 and 3 wait only while the engine's parameter 20 (guiding) is 1
  // as well; this engine guides nothing (see the guided city's test).
  EXPECT_EQ(SentAfter(MidView_ApplyCameraPresetGroup2, 0), slot(6));
  EXPECT_EQ(SentAfter(MidView_ApplyCameraPresetGroup3, 2), slot(11));
  // A preset of 0 is not sent.
  view_->demoActive = 0;
  MidView_SetSettingPair(3, 0, 0);
  EXPECT_EQ(SentAfter(MidView_ApplyCameraPresetGroup1, 0), 1);
}

TEST_F(CameraPresets, SettingPairsByKind) {
  MidView_SetSettingPair(0, 0x1234, 0x0056);
  MidView_SetSettingPair(1, 0x0F0E, 0x0007);
  MidView_SetSettingPair(2, 0x8002, 0x7FFF);
  MidView_SetSettingPair(11, 0x00AA, 0x00BB);
  struct Case {
    int32_t form, kind, low, high;
  };
  const Case cases[] = {{0, 0, 0x1234 >> 1, 0x56}, {0, 1, 0x0F0E >> 1, 7},    {0, 2, 0x4001, 0x7FFF},
                        {0, 7, 0x1234 >> 1, 0x56}, {1, 2, 0x8002, 0x7FFF},     {1, 11, 0xAA, 0xBB},
                        {1, 12, 0, 0}};
  for (const Case& c : cases) {
    viewtest::SetWord(kPresetForm, c.form);
    int32_t low = -1, high = -1;
    ASSERT_EQ(MidView_GetSettingPair(c.kind, &low, &high), 1) << c.form << " " << c.kind;
    EXPECT_EQ(low, c.low) << c.form << " " << c.kind;
    EXPECT_EQ(high, c.high) << c.form << " " << c.kind;
  }
  int32_t low = 0;
  EXPECT_EQ(MidView_GetSettingPair(-1, &low, &low), 0);
  EXPECT_EQ(MidView_GetSettingPair(0, nullptr, &low), 0);
}

// The browse flag lives in slot 15 + the kind the engine gives the object.
TEST_F(CameraPresets, BrowseFlagsByMapObjectKind) {
  tagMEKMAPOBJECTINFO info{};
  ASSERT_EQ(MEK_GetMapObjectInfo(MEK_GetMainMapObject(), &info), 1);
  MidView_SetObjectSlot(nullptr, 1);
  EXPECT_EQ(MidView_GetSettingSlot(15 + info.kind), 1);
  EXPECT_EQ(MidView_GetObjectSlot(MEK_GetMainMapObject()), 1);
  MidView_SetObjectSlot(MEK_GetMainMapObject(), 0);
  EXPECT_EQ(MidView_GetObjectSlot(nullptr), 0);
  EXPECT_EQ(MidEngine_CalcDistance(116400000, 39900000, 116400000, 39900000), 0);
  EXPECT_EQ(MidEngine_CalcDistance(116400000, 39900000, 116410000, 39900000),
            MEK_CalcDistance(116400000, 39900000, 116410000, 39900000));
}

}  // namespace
