// The middleware's start-up and clean-up over the real map engine, on a
// configuration and map data made by the writer: twice in a row, repeated,
// refused for a missing root or configuration, undone after a failing step;
// the configuration reaching the engine between positioning and the view;
// the host view's drawing engine on the view's frame.
#include <algorithm>
#include <string>
#include <vector>

#include "draw3d/engine.h"
#include "guidemid/midcfg.h"
#include "guidemid/midgl.h"
#include "guidemid/midparam.h"
#include "guidemid/midstartup.h"
#include "guidemid/midtext_phrases.h"
#include "guidemid/midview.h"
#include "guidemid/midview_settings.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_poi.h"
#include "mapwriter/data_root.h"
#include "mapwriter/poi_data.h"
#include "settings_fixture.h"

namespace {

std::vector<std::string> Named(const std::vector<std::string>& calls, const std::vector<std::string>& names) {
  std::vector<std::string> kept;
  for (const std::string& call : calls) {
    for (const std::string& name : names) {
      if (call.rfind(name + "(", 0) == 0) kept.push_back(call);
    }
  }
  return kept;
}

size_t IndexOf(const std::vector<std::string>& calls, const std::string& prefix) {
  auto found = std::find_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
  return static_cast<size_t>(found - calls.begin());
}

// The positioning start of the configuration below: mode 0, at the origin 0, 0.
std::string Positioning() { return "MEK_LOC_Init(0,10,0,0,0,0)"; }

const std::vector<std::string> kChain = {"MEK_LOC_Init", "QZMIDMap_Startup", "MidMap_Cleanup"};
// The free camera switched off, as the engine sees it.
const std::string kFreeCameraOff = "MEK_SetParam(85,0)";

// The view settings table while it is held: setting 3 starts at 7; -1 once
// it is freed (or before it is made).
constexpr int32_t kHeldSetting = 3;
constexpr int32_t kHeldSettingDefault = 7;

class MidStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mapwriter::WritePoiData(data_, mapwriter::SyntheticPoiSet(), "poi/");
    mapwriter::WritePoiData(data_, mapwriter::SyntheticUserPoiSet(), "user/");
    files_.MakeFolder("Config");
    files_.WriteDat(Dat(data_.path()));
    midtest::Reset();
  }
  void TearDown() override {
    QZMID_Cleanup();
    MidView_Close();
  }

  mapwriter::QconfigDat Dat(const std::string& mapData, int32_t variant = 0) const {
    mapwriter::QconfigDat dat;
    dat.userFields = {{8000, 4, "Language", 0}};
    dat.values.SetText(midcfg::kMapDataPath, mapData);
    dat.values.SetText(midcfg::kPoiDataPath, data_ / "poi/");
    dat.values.SetText(midcfg::kUserDataPath, data_ / "user/");
    dat.values.SetI32(midcfg::kTmcFlag, 1);
    dat.values.SetI32(8000, 1);
    dat.values.SetI32(7904, 9);  // engine parameter 8
    dat.values.SetText(midcfg::kResPath, "/sdcard/navi/res/");
    dat.values.SetI32(midcfg::kProductVariant, variant);
    return dat;
  }

  mapwriter::DataRoot data_;
  SettingsFiles files_;
};

TEST_F(MidStartupTest, StartsAndCleansUpTwiceInARow) {
  for (int round = 0; round < 2; ++round) {
    midtest::Reset();
    ASSERT_EQ(QZMID_Startup(kBase), 0) << round;
    EXPECT_EQ(MidStartup_IsStarted(), 1);
    EXPECT_EQ(MidCfg_IsLoaded(), 1);
    EXPECT_EQ(Named(midtest::Calls(), kChain), (std::vector<std::string>{Positioning(), "QZMIDMap_Startup()"}));
    const size_t freeCameraOff = IndexOf(midtest::Calls(), kFreeCameraOff);
    EXPECT_LT(freeCameraOff, midtest::Calls().size());
    EXPECT_GT(freeCameraOff, IndexOf(midtest::Calls(), "QZMIDMap_Startup("));
    EXPECT_EQ(MidView_GetSetting(kHeldSetting), kHeldSettingDefault);
    // The real engine runs on the configured folders with the pushed values.
    EXPECT_EQ(MEK_GetParam(8), 9);
    tagMEKVERSION version{};
    EXPECT_EQ(MEK_GetUserDataVersion(&version), 1);
    EXPECT_STREQ(MidText_GetPhrase(29), "No Defined Road");
    midtest::Reset();
    EXPECT_EQ(QZMID_Cleanup(), 0);
    EXPECT_EQ(MidStartup_IsStarted(), 0);
    EXPECT_EQ(MidCfg_IsLoaded(), 0);
    EXPECT_EQ(Named(midtest::Calls(), kChain),
              (std::vector<std::string>{"MidMap_Cleanup()"}));
    EXPECT_EQ(MidView_GetSetting(kHeldSetting), -1);
    EXPECT_TRUE(files_.Exists("Config/QconfigUser.dat"));  // the clean-up saved the user's settings
  }
}

TEST_F(MidStartupTest, ARepeatedStartupSucceedsWithoutRunningTheChainAgain) {
  ASSERT_EQ(QZMID_Startup(kBase), 0);
  midtest::Reset();
  EXPECT_EQ(QZMID_Startup(kBase), 0);
  EXPECT_TRUE(midtest::Calls().empty());
  EXPECT_EQ(MidStartup_IsStarted(), 1);
}

TEST_F(MidStartupTest, TheConfigurationReachesTheEngineBetweenPositioningAndTheView) {
  ASSERT_EQ(QZMID_Startup(kBase), 0);
  const std::vector<std::string>& calls = midtest::Calls();
  const size_t positioning = IndexOf(calls, "MEK_LOC_Init(");
  const size_t firstPush = IndexOf(calls, "MEK_SetParam(68,");
  const size_t lastPush = IndexOf(calls, "MEK_SetParam(41,");
  const size_t view = IndexOf(calls, "QZMIDMap_Startup(");
  ASSERT_LT(view, calls.size());
  EXPECT_LT(positioning, firstPush);
  EXPECT_LT(firstPush, lastPush);
  EXPECT_LT(lastPush, view);
  // The engine parameters in the push's order, as the probe saw them.
  std::vector<std::string> pushed(calls.begin() + static_cast<long>(firstPush), calls.begin() + static_cast<long>(view));
  std::vector<std::string> engineIds;
  for (const std::string& call : pushed) {
    if (call.rfind("MEK_SetParam(", 0) == 0) engineIds.push_back(call.substr(13, call.find(',') - 13));
  }
  EXPECT_EQ(engineIds, (std::vector<std::string>{"68", "0",  "1",  "10", "8",  "3",  "4",  "5",  "14", "15", "16",
                                                 "67", "26", "19", "69", "34", "17", "22", "23", "25", "24", "27",
                                                 "28", "45", "30", "31", "37", "21", "46", "43", "44", "80", "81",
                                                 "82", "83", "84", "48", "48", "48", "48", "87", "88", "75", "39",
                                                 "41"}));
}

TEST_F(MidStartupTest, AMissingRootOrConfigurationFailsWithOneAndStartsNothing) {
  struct Case {
    const char* what;
    bool writeDat;
    std::string mapData;
  };
  for (const Case& c : {Case{"no Qconfig.dat", false, ""}, Case{"a missing map folder", true, data_ / "gone/"}}) {
    files_.Remove("TarvoRes/Qconfig.dat");
    if (c.writeDat) files_.WriteDat(Dat(c.mapData));
    midtest::Reset();
    EXPECT_EQ(QZMID_Startup(kBase), 1) << c.what;
    EXPECT_EQ(MidStartup_IsStarted(), 0) << c.what;
    EXPECT_EQ(MidCfg_IsLoaded(), 0) << c.what;
    EXPECT_EQ(IndexOf(midtest::Calls(), "QZMIDMap_Startup("), midtest::Calls().size()) << c.what;
    EXPECT_EQ(MidView_GetSetting(kHeldSetting), -1) << c.what;
    EXPECT_FALSE(files_.Exists("Config/QconfigUser.dat")) << c.what;
  }
  EXPECT_EQ(QZMID_Startup(nullptr), 1);
  EXPECT_EQ(MidCfg_IsLoaded(), 0);
  // The configuration was not kept: once it is right, the next start-up reads it.
  files_.WriteDat(Dat(data_.path()));
  EXPECT_EQ(QZMID_Startup(kBase), 0);
  EXPECT_EQ(MEK_GetParam(8), 9);
}

TEST_F(MidStartupTest, AFailingStepReleasesWhatStartedAndTheNextStartupRunsAgain) {
  for (int32_t code : {2, 3}) {
    midtest::Reset();
    midtest::MapStartupResult() = code;
    EXPECT_EQ(QZMID_Startup(kBase), code);
    EXPECT_EQ(MidStartup_IsStarted(), 0);
    EXPECT_EQ(MidCfg_IsLoaded(), 0);
    EXPECT_EQ(Named(midtest::Calls(), kChain),
              (std::vector<std::string>{Positioning(), "QZMIDMap_Startup()", "MidMap_Cleanup()"}));
    EXPECT_EQ(IndexOf(midtest::Calls(), kFreeCameraOff), midtest::Calls().size());  // the chain ended before it
    EXPECT_EQ(MidView_GetSetting(kHeldSetting), -1);  // made, then freed again
  }
  midtest::Reset();
  EXPECT_EQ(QZMID_Startup(kBase), 0);
  EXPECT_EQ(IndexOf(midtest::Calls(), "MEK_SetParam(68,"), 1u);  // pushed again, right after positioning
}

TEST_F(MidStartupTest, CleanupWithNothingStartedReturnsZero) {
  EXPECT_EQ(QZMID_Cleanup(), 0);
  EXPECT_EQ(QZMID_Cleanup(), 0);
  EXPECT_EQ(MidStartup_IsStarted(), 0);
}

TEST_F(MidStartupTest, TheHostViewStartsTheDrawingEngineOnTheResourceFiles) {
  ASSERT_EQ(QZMID_Startup(kBase), 0);
  std::vector<uint8_t> pixels(32 * 16 * 2);
  MidBitmap frame{0, 32, 16, 2, 64, 16, 0, pixels.data(), 0};
  MidView_Open()->frameBitmap = &frame;
  midtest::Reset();
  EXPECT_EQ(QZMID_CreateView(7), 0);
  EXPECT_GT(MidGL_GetEngineHandle(), 0);
  EXPECT_EQ(midtest::CallsStartingWith("MidMap_CreateView("), (std::vector<std::string>{"MidMap_CreateView(7)"}));
  EXPECT_EQ(midtest::MapViewFrame(), &frame);  // the view's frame bitmap
  EXPECT_EQ(midtest::CallsStartingWith("MEK_SetParam(89,").size(), 1u);  // the advance widths
  EXPECT_EQ(QZMID_DestroyView(), 0);
  EXPECT_EQ(MidGL_GetEngineHandle(), 0);
  // A view the map part does not create.
  midtest::MapCreateViewResult() = 0;
  EXPECT_EQ(QZMID_CreateView(7), 3);
  EXPECT_EQ(QZMID_DestroyView(), 0);
}

TEST_F(MidStartupTest, TheDrawingEngineGetsItsFilesFromTheResourceFolder) {
  struct Case {
    int32_t variant;
    const char* font;
  };
  for (const Case& c : {Case{0, "/sdcard/navi/res/simhei.ttf"}, Case{3, "/sdcard/navi/res/lanting.ttf"},
                        Case{4, "/sdcard/navi/res/lanting.ttf"}}) {
    files_.WriteDat(Dat(data_.path(), c.variant));
    ASSERT_EQ(QZMID_Startup(kBase), 0);
    midtest::GlPath() = 1;
    ASSERT_EQ(QZMID_CreateView(0), 0);
    const DrawInitInfo& info = draw3d::InitInfo();
    EXPECT_STREQ(info.ResPackPath, "/sdcard/navi/res/RESPACK.DAT");
    EXPECT_STREQ(info.FontPath, c.font);
    EXPECT_STREQ(info.LogPath, "/sdcard/navi/res/debug3d.log");
    EXPECT_EQ(info.GLEnable, 1);
    EXPECT_EQ(info.Use3DRes, 1);
    EXPECT_EQ(QZMID_DestroyView(), 0);
    QZMID_Cleanup();
  }
}

}  // namespace
