// The middleware's start-up and clean-up over the real map engine, on a
// configuration and map data made by the writer: twice in a row, repeated,
// refused for a missing root or configuration, undone after a failing step;
// the configuration reaching the engine between positioning and the view;
// the host view's drawing engine on the view's frame.
#include <algorithm>
#include <string>
#include <vector>

#include "draw3d/engine.h"
#include "draw3d_testing/gl_recorder.h"
#include "failalloc/failalloc.h"
#include "guidemid/midcfg.h"
#include "guidemid/midloc.h"
#include "guidemid/midgl.h"
#include "guidemid/midparam.h"
#include "guidemid/midpriority_category.h"
#include "guidemid/midprobe.h"
#include "guidemid/midsafe_draw_services.h"
#include "guidemid/midstartup.h"
#include "guidemid/midtmc.h"
#include "guidemid/midtext_phrases.h"
#include "guidemid/midview.h"
#include "guidemid/midview_settings.h"
#include "guidemid/midview_startup.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_poi.h"
#include "navi/bridge_records.h"
#include "navi/bridge_requests.h"
#include "startup_fixture.h"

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

// The positioning start of the configuration: mode 0, at the origin 0, 0;
// once before the engine starts, once by the map part.
std::string Positioning() { return "MEK_LOC_Init(0,10,0,0,0,0)"; }

const std::vector<std::string> kChain = {"MEK_LOC_Init"};
// The free camera switched off, as the engine sees it.
const std::string kFreeCameraOff = "MEK_SetParam(85,0)";

// The view settings table while it is held: setting 3 starts at 7; -1 once
// it is freed (or before it is made).
constexpr int32_t kHeldSetting = 3;
constexpr int32_t kHeldSettingDefault = 7;

using MidStartupTest = startuptest::StartupRoot;

TEST_F(MidStartupTest, StartsAndCleansUpTwiceInARow) {
  for (int round = 0; round < 2; ++round) {
    midtest::Reset();
    ASSERT_EQ(QZMID_Startup(kBase), 0) << round;
    EXPECT_EQ(MidStartup_IsStarted(), 1);
    EXPECT_EQ(MidCfg_IsLoaded(), 1);
    EXPECT_EQ(Named(midtest::Calls(), kChain), (std::vector<std::string>{Positioning(), Positioning()}));
    const size_t freeCameraOff = IndexOf(midtest::Calls(), kFreeCameraOff);
    EXPECT_LT(freeCameraOff, midtest::Calls().size()) << "the chain ends by leaving the free camera";
    EXPECT_EQ(MidView_GetSetting(kHeldSetting), kHeldSettingDefault);
    ASSERT_NE(MidView_Current(), nullptr);  // the map part started its view
    EXPECT_NE(MidView_GetImage(kMidViewImageLaneSheet)->pixels, nullptr);
    // The real engine runs on the configured folders with the pushed values.
    EXPECT_EQ(MEK_GetParam(8), 9);
    tagMEKVERSION version{};
    EXPECT_EQ(MEK_GetUserDataVersion(&version), 1);
    EXPECT_STREQ(MidText_GetPhrase(29), "No Defined Road");
    midtest::Reset();
    EXPECT_EQ(QZMID_Cleanup(), 0);
    EXPECT_EQ(MidStartup_IsStarted(), 0);
    EXPECT_EQ(MidCfg_IsLoaded(), 0);
    EXPECT_TRUE(Named(midtest::Calls(), kChain).empty());
    EXPECT_EQ(MidView_GetSetting(kHeldSetting), -1);
    EXPECT_EQ(MidView_Current(), nullptr);  // and ended it
    EXPECT_EQ(MidView_GetImage(kMidViewImageLaneSheet), nullptr);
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
  // The map part's own positioning start is the second.
  const size_t view = IndexOf(std::vector<std::string>(calls.begin() + static_cast<long>(positioning) + 1, calls.end()),
                              "MEK_LOC_Init(") + positioning + 1;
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
    EXPECT_EQ(MidView_Current(), nullptr) << c.what;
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

TEST_F(MidStartupTest, AFailingMapPartReleasesWhatStartedAndTheNextStartupRunsAgain) {
  struct Case {
    const char* what;
    std::vector<uint32_t> pictures;
    bool themeFile;
    int32_t code;
    size_t positionings;  // the map part's own start is left out when its view fails
  };
  std::vector<uint32_t> noLastShield = startuptest::RequiredPictures();
  noLastShield.pop_back();
  std::vector<uint32_t> noLaneSheet = startuptest::RequiredPictures();
  noLaneSheet.erase(noLaneSheet.begin());  // the first picture the view loads
  for (const Case& c : {Case{"no icon pack", {}, true, 2, 1}, Case{"a required picture missing", noLastShield, true, 2, 1},
                        Case{"the lane sheet missing", noLaneSheet, true, 2, 1},
                        Case{"no theme file", startuptest::RequiredPictures(), false, 3, 2}}) {
    if (c.pictures.empty()) {
      files_.Remove("res/QResource.dat");
    } else {
      WritePack(c.pictures);
    }
    if (!c.themeFile) files_.Remove("res/Theme50.dat");
    midtest::Reset();
    EXPECT_EQ(QZMID_Startup(kBase), c.code) << c.what;
    EXPECT_EQ(MidStartup_IsStarted(), 0) << c.what;
    EXPECT_EQ(MidCfg_IsLoaded(), 0) << c.what;
    EXPECT_EQ(Named(midtest::Calls(), kChain), std::vector<std::string>(c.positionings, Positioning())) << c.what;
    EXPECT_EQ(IndexOf(midtest::Calls(), kFreeCameraOff), midtest::Calls().size()) << c.what;  // ended before it
    EXPECT_EQ(MidView_GetSetting(kHeldSetting), -1) << c.what;  // made, then freed again
    EXPECT_EQ(MidView_Current(), nullptr) << c.what;  // the leak check sees the rest
  }
  WritePack(startuptest::RequiredPictures());
  files_.Write("res/Theme50.dat", mapwriter::ThemeFileBytes(mapwriter::ThemeFile{}));
  midtest::Reset();
  EXPECT_EQ(QZMID_Startup(kBase), 0);
  EXPECT_EQ(IndexOf(midtest::Calls(), "MEK_SetParam(68,"), 1u);  // pushed again, right after positioning
}

TEST_F(MidStartupTest, StartupAndCleanupClearThePositioningInput) {
  tagQGPSDATA fix{};
  fix.x = 116400000;
  fix.status = 'A';
  const auto held = [] {
    tagQGPSDATA now{};
    MidLoc_GetGpsData(&now);
    return now.x != 0 || now.status != 0;
  };
  QZMID_SetGpsInfo(&fix);
  ASSERT_TRUE(held());
  ASSERT_EQ(QZMID_Startup(kBase), 0);
  EXPECT_FALSE(held());
  QZMID_SetGpsInfo(&fix);
  EXPECT_EQ(QZMID_Cleanup(), 0);
  EXPECT_FALSE(held());
}

TEST_F(MidStartupTest, StartupAndCleanupEmptyThePriorityCategoryList) {
  const int chosen[] = {1};
  const auto listed = [] {
    tagQPRIORITYCATEGORYLIST* list = nullptr;
    EXPECT_EQ(QZMID_GetPriorityCategoryList(&list), 0);
    return list;
  };
  const auto empty = [](const tagQPRIORITYCATEGORYLIST* list) {
    for (int32_t i = 0; i < list->count; ++i) {
      const tagQPRIORITYCATEGORY& entry = list->items[i];
      if (entry.bit != 0 || entry.selected != 0 || entry.name[0] != '\0') return false;
    }
    return true;
  };
  ASSERT_EQ(QZMID_Startup(kBase), 0);
  QZMID_SetPriorityCategory(chosen, 1);
  tagQPRIORITYCATEGORYLIST* list = listed();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->items[1].selected, 1);
  EXPECT_EQ(QZMID_Cleanup(), 0);
  EXPECT_TRUE(empty(list));
  ASSERT_FALSE(empty(listed()));
  ASSERT_EQ(QZMID_Startup(kBase), 0);
  EXPECT_TRUE(empty(list));
  EXPECT_EQ(QZMID_Cleanup(), 0);
}

TEST_F(MidStartupTest, StartupAndCleanupDropTheTrafficEventFilter) {
  const int types[] = {3, 7};
  const auto filtered = [] { return MidTmc_GetEventFilter().count != 0 || MidTmc_GetEventFilter().mode != 0; };
  ASSERT_EQ(QZMID_FilterTMCEvent(types, 2, 1), 0);
  ASSERT_TRUE(filtered());
  ASSERT_EQ(QZMID_Startup(kBase), 0);
  EXPECT_FALSE(filtered());
  ASSERT_EQ(QZMID_FilterTMCEvent(types, 2, 1), 0);
  EXPECT_EQ(QZMID_Cleanup(), 0);
  EXPECT_FALSE(filtered());
}

TEST_F(MidStartupTest, CleanupWithNothingStartedReturnsZero) {
  EXPECT_EQ(QZMID_Cleanup(), 0);
  EXPECT_EQ(QZMID_Cleanup(), 0);
  EXPECT_EQ(MidStartup_IsStarted(), 0);
}

TEST_F(MidStartupTest, TheHostViewStartsTheDrawingEngineOverTheMapPartsFrame) {
  ASSERT_EQ(QZMID_Startup(kBase), 0);
  midtest::Reset();
  EXPECT_EQ(QZMID_CreateView(7), 0);
  EXPECT_GT(MidGL_GetEngineHandle(), 0);
  EXPECT_EQ(midtest::CallsStartingWith("MEK_SetParam(7,"), (std::vector<std::string>{"MEK_SetParam(7,1)"}));
  EXPECT_EQ(midtest::CallsStartingWith("MEK_SetParam(89,").size(), 1u);  // the advance widths
  // The software path's merged icon is the logo picture, which this map data
  // does not hold.
  EXPECT_EQ(midtest::CallsStartingWith("MEK_SetParam(12,"), (std::vector<std::string>{"MEK_SetParam(12,0)"}));
  MidView_SetElevationAngle(40);
  ASSERT_EQ(QZMID_SetTexturePath("/sdcard/navi/tex/"), 0);
  EXPECT_EQ(QZMID_DestroyView(), 0);
  EXPECT_EQ(MidGL_GetEngineHandle(), 0);
  // The view's overlay state is back at its start.
  EXPECT_EQ(MidView_GetElevationAngle(), 20);
  char path[kMidViewTexturePathSize] = {'x'};
  MidView_GetTexturePath(path);
  EXPECT_STREQ(path, "");
  // A drawing engine that does not start: the pack's path does not fit.
  ASSERT_EQ(QZMID_SetTexturePath(std::string(250, 'a').c_str()), 0);
  midtest::Reset();
  EXPECT_EQ(QZMID_CreateView(7), 3);
  EXPECT_EQ(MidGL_GetEngineHandle(), 0);
  EXPECT_TRUE(midtest::CallsStartingWith("MEK_SetParam(7,").empty());  // no view was made
  EXPECT_EQ(midtest::CallsStartingWith("MEK_SetParam(12,"), (std::vector<std::string>{"MEK_SetParam(12,0)"}));
  QZMID_SetTexturePath("");
  EXPECT_EQ(QZMID_DestroyView(), 0);
}

TEST_F(MidStartupTest, TheDrawingEngineGetsItsFilesFromTheResourceFolder) {
  struct Case {
    int32_t variant;
    const char* font;
  };
  for (const Case& c : {Case{0, "/sdcard/navi/res/simhei.ttf"}, Case{3, "/sdcard/navi/res/lanting.ttf"},
                        Case{4, "/sdcard/navi/res/lanting.ttf"}}) {
    files_.WriteDat(Dat(data_.path(), c.variant, 1));
    ASSERT_EQ(QZMID_Startup(kBase), 0);
    draw3d_testing::GlRecorder gl;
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

// Memory running out late in the start-up, and staying short: the
// modules the chain had started by then (the alerts, the probe's list) stop
// again with everything else, as at a clean-up, so that nothing a host reads
// before the next start-up comes from a half-started session.
TEST_F(MidStartupTest, AStartupCutShortByMemoryLeavesNoModuleRunning) {
  constexpr size_t kProbeCollection = 7620;  // the configuration's word
  constexpr int kNoProbeList = 9;
  const auto running = [] {
    MidSafeDrawState alerts{};
    MidProbeGpsItem items[kMidProbeSelectionMax] = {};
    int count = 0, word = 0;
    std::string modules;
    if (MidSafe_GetDrawState(&alerts) != 0) modules += "alerts ";
    if (QZMID_GetComboStrUpload(items, kMidProbeSelectionMax, &count, 1, 0, &word) != kNoProbeList) modules += "probe";
    return modules;
  };
  // The probe's list starts with its configuration word on.
  mapwriter::QconfigDat dat = Dat(data_.path());
  dat.values.SetI32(kProbeCollection, 1);
  files_.WriteDat(dat);
  const long before = failalloc::AllocationCount(failalloc::kEveryAllocator);
  ASSERT_EQ(QZMID_Startup(kBase), 0);
  const long blocks = failalloc::AllocationCount(failalloc::kEveryAllocator) - before;
  ASSERT_EQ(running(), "alerts probe");
  ASSERT_EQ(QZMID_Cleanup(), 0);
  ASSERT_EQ(running(), "");
  // The start-up's blocks refused from each on, walking back from its last:
  // the first start-ups that fail are cut short in the chain's last steps,
  // and forty failed ones reach back past the map's start.
  constexpr int kFailedStartups = 40;
  int failed = 0;
  for (long k = blocks - 1; k >= 0 && failed < kFailedStartups; --k) {
    failalloc::Refuse(k, failalloc::Mode::kFromThenOn, failalloc::kEveryAllocator);
    const int32_t answer = QZMID_Startup(kBase);
    failalloc::Stop();
    if (answer == 0) {
      ASSERT_EQ(QZMID_Cleanup(), 0);
      continue;
    }
    ++failed;
    EXPECT_EQ(MidStartup_IsStarted(), 0) << "every block from " << k << " refused";
    EXPECT_EQ(running(), "") << "every block from " << k << " refused";
  }
  EXPECT_EQ(failed, kFailedStartups);
}

}  // namespace
