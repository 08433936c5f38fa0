/*
 * Starts and stops the engine through its public calls and checks which module calls that makes,
 * in which order, and what state is left. The fixture supplies the root, POI and user folders, and
 * a test writes only the data files it needs before the start. The calls are recorded in one
 * shared list, so a test that compares the whole list resets it just before the call it measures.
 * Other tests look at the results of a start: data version, folder names, first location, last
 * error and parameters.
 */
#include <cutils/properties.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "comm/common_context.h"
#include "comm/engine_log.h"
#include "comm/last_error.h"
#include "engine_fixture.h"
#include "guide/guidance.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_loc.h"
#include "mapwriter/formats.h"
#include "mapwriter/synthetic_city.h"
#include "mapwriter/tour_data.h"
#include "modules/icon.h"
#include "modules/m3d.h"
#include "modules/tur.h"
#include "platform/root_testing.h"
#include "route/route_module.h"

namespace {

using Calls = std::vector<std::string>;

// Every module call of a full start-up, in order, real modules and doubles alike.
const Calls kStartUp = {"COMM_Init", "COMM_GetDataInfo", "VIEW_Init", "ROUTE_Init", "POI_Init",
                        "ICON_Init", "MAP_Init", "M3D_Init", "RTIC_Init", "GUIDE_Init",
                        "LOC_GetLocInfo", "GUIDE_SetLocInfo", "SIM_Init", "USER_Init", "TUR_Init",
                        "WRN_Init", "UGC_Init"};
// This is not the start-up list reversed: VIEW starts before the other modules yet is released
// fourth, and UGC starts last but goes just before COMM. The common context is released after
// every module.
const Calls kShutDown = {"WRN_Release", "TUR_Release", "M3D_Release", "VIEW_Release",
                         "SIM_Release", "GUIDE_Release", "ICON_Release", "LOC_UnInit",
                         "MAP_Release", "USER_Release", "POI_Uninit", "ROUTE_Release",
                         "RTIC_TrafficFinal", "UGC_Release", "COMM_Release"};

class LifecycleTest : public EngineTest {
 protected:
  // The leading number of the version text is what route planning later receives: "7.1.2012.0003"
  // gives data version 7.
  void WriteCity(const std::string& versionText) {
    mapwriter::MapDatInfo info;
    info.versionText = versionText;
    mapwriter::WriteSyntheticCity(root_, mapwriter::MakeSyntheticCity(), info);
  }
};

TEST_F(LifecycleTest, FullStartUpAndShutDownTwiceInOneProcess) {
  WriteCity("7.1.2012.0003");
  // The second round shows that a release leaves nothing behind that would change the next start.
  for (int round = 0; round < 2; ++round) {
    mektest::Reset();
    EXPECT_EQ(MEK_Initialize(root_.path().c_str(), poi_.c_str(), user_.c_str()), 1);
    EXPECT_EQ(mektest::CoreCalls(), kStartUp) << "round " << round;
    EXPECT_EQ(route::Module()->dataVersion, 7);  // route planning gets the version
    EXPECT_TRUE(COMM_HasContext());
    EXPECT_STREQ(COMM_GetMapDataRoot(), root_.path().c_str());
    EXPECT_EQ(std::string(COMM_GetLogPath()), user_ + "MapEngine.log");
    EXPECT_EQ(MEK_GetNaviDataStatus(nullptr), 0x1000 | 0x10 | 0x20 | 0x40);

    mektest::Reset();
    MEK_Release();
    EXPECT_EQ(mektest::CoreCalls(), kShutDown);
    EXPECT_FALSE(COMM_HasContext());
    EXPECT_EQ(MEK_GetNaviDataStatus(nullptr), 0);
  }
}

// The picture resource set and the 3D detail set come from two properties;
// values that are not a set number start set 0. The tour module gets the
// same resource set and takes it modulo 3 for its pictures.
TEST_F(LifecycleTest, ResourceAndDetailSetsFromTheSettings) {
  WriteCity("7.1.2012.0003");
  mapwriter::WriteSampleTourData(root_, 1);
  platform::ScopedRoot device;
  struct Case {
    const char *resourceSet, *detailSet, *pictures;
    const char *detail, *tourPictures;
  };
  // The tour column shows the modulo: 5 and 11 leave 2 (restr800_480), 10 leaves 1 (restr400_400)
  // and 12 leaves 0 (restr196_180). "2x" is rejected as a whole and not read as 2, or its tour
  // pictures would come from restr800_480.
  const Case cases[] = {{"5", "3", "ress800_480/", "datam1/", "restr800_480"},
                        {"11", "4", "resm800_480/", "datam2/", "restr800_480"},
                        {"10", "4", "resm400_400/", "datam2/", "restr400_400"},
                        {"12", "5", "resc196_180/", "datas/", "restr196_180"},
                        {"-1", "x", "resc196_180/", "datas/", "restr196_180"},
                        {"2x", "", "resc196_180/", "datas/", "restr196_180"}};
  const std::string& r = root_.path();
  for (const Case& c : cases) {
    // Both settings are in place before the start, so each case needs its own start and release.
    ASSERT_EQ(property_set("persist.navi.mek.resource_set", c.resourceSet), 0);
    ASSERT_EQ(property_set("persist.navi.mek.detail_set", c.detailSet), 0);
    mektest::Reset();
    MEK_Initialize(r.c_str(), poi_.c_str(), user_.c_str());
    EXPECT_STREQ(ICON_GetResDirName(), c.pictures) << c.resourceSet;
    EXPECT_STREQ(M3D_GetDetailDirName(), c.detail) << c.detailSet;
    tagMEKTOURPICPART* parts = nullptr;
    ASSERT_EQ(TUR_GetPicData(1, 0, &parts), 2) << c.resourceSet;
    // The bytes carry no terminator to rely on, so the text is built from the stored size. The
    // sample picture's content is its folder's name, which tells which set was opened.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(parts[0].data), size_t(parts[0].size)), c.tourPictures);
    MEK_Release();
  }
}

TEST_F(LifecycleTest, GuidanceStartsFromThePositioningAnswerInWholeDegrees) {
  // Heading 45.50 degrees in hundredths, as positioning keeps it.
  const tagMEKCARPOS car{116300000, 39900000, 4550, 0};
  // The position has to be set before the start, since start-up asks positioning once
  // (LOC_GetLocInfo) and passes the answer straight to GUIDE_SetLocInfo.
  ASSERT_EQ(MEK_LOC_SetCarPos(&car), 1);
  MEK_Initialize(root_.path().c_str(), poi_.c_str(), user_.c_str());
  const tagMEKLOCINFO& given = guide::State()->Progress().location;
  EXPECT_EQ(given.x, 116300000);
  EXPECT_EQ(given.y, 39900000);
  // 4550 hundredths are 45.5 degrees; the fraction is cut, not rounded up to 46.
  EXPECT_EQ(given.heading, 45);
  EXPECT_EQ(given.roadKey, 0);
  EXPECT_EQ(given.matched, 0);
  MEK_Release();
}

TEST_F(LifecycleTest, MissingOrShortMapDatStartsWithDataVersionZero) {
  // Missing: the engine still starts and route planning gets version 0.
  EXPECT_EQ(MEK_Initialize(root_.path().c_str(), poi_.c_str(), user_.c_str()), 1);
  EXPECT_EQ(route::Module()->dataVersion, 0);  // route planning gets the version
  tagMEKDATAINFO info{};
  EXPECT_EQ(MEK_GetVersion(root_.path().c_str(), &info), 0);
  MEK_Release();

  // Short: a header and half an information block.
  mapwriter::MapDatInfo full;
  full.versionText = "7.1.2012.0003";
  std::vector<uint8_t> bytes = mapwriter::BuildMapDat(full);
  bytes.resize(112 + 200);
  root_.Write("dbdata/china/map.dat", bytes);
  mektest::Reset();
  MEK_Initialize(root_.path().c_str(), poi_.c_str(), user_.c_str());
  EXPECT_EQ(route::Module()->dataVersion, 0);  // route planning gets the version
  // The filler bytes prove that the failing call itself clears the structure; with zeros
  // beforehand the checks below would pass even if it wrote nothing.
  std::memset(&info, 0x55, sizeof info);
  EXPECT_EQ(MEK_GetVersion(root_.path().c_str(), &info), 0);
  EXPECT_EQ(info.dataVersion.first, 0);
  EXPECT_EQ(info.textC[0], '\0');
  MEK_Release();
}

TEST_F(LifecycleTest, PoiOnlyModeStartsTheCommonContextAndPoiAlone) {
  WriteCity("6.1.2010.0139");
  for (int round = 0; round < 2; ++round) {
    mektest::Reset();
    EXPECT_EQ(MEK_POI_Init(root_.path().c_str(), poi_.c_str(), user_.c_str()), 1);
    EXPECT_EQ(mektest::CoreCalls(), (Calls{"COMM_Init", "COMM_GetDataInfo", "POI_Init"}));
    EXPECT_TRUE(COMM_HasContext());
    mektest::Reset();
    MEK_POI_Uninit();
    EXPECT_EQ(mektest::CoreCalls(), (Calls{"POI_Uninit", "COMM_Release"}));
    EXPECT_FALSE(COMM_HasContext());
  }
}

// MEK_POI_Uninit drops the common context even after a full start, while the other modules have
// not been released. Two POI starts then follow without a stop between them, and the context of
// the second must win.
TEST_F(LifecycleTest, PoiReopenWhileRunningMakesAFreshContext) {
  MEK_Initialize(root_.path().c_str(), poi_.c_str(), user_.c_str());
  MEK_SetParam(34, 2);
  MEK_SetParam(40, 1);
  ASSERT_EQ(MEK_GetParam(34), 2);
  MEK_POI_Uninit();
  EXPECT_FALSE(COMM_HasContext());
  EXPECT_EQ(MEK_GetParam(34), 0);  // no storage without a context
  EXPECT_EQ(MEK_SetParam(40, 1), 0);

  // A different root for the first POI start lets the path check tell the newer context from the
  // older one.
  mapwriter::DataRoot other;
  MEK_POI_Init(other.path().c_str(), (other / "poi/").c_str(), (other / "user/").c_str());
  MEK_POI_Init(root_.path().c_str(), poi_.c_str(), user_.c_str());
  EXPECT_STREQ(COMM_GetMapDataRoot(), root_.path().c_str());  // the newer context
  EXPECT_EQ(MEK_GetParam(34), 0);
  EXPECT_EQ(MEK_GetParam(40), 0);
  // One call comes from the full start and two from the POI starts; the list is not reset within
  // this test.
  EXPECT_EQ(std::count(mektest::CoreCalls().begin(), mektest::CoreCalls().end(), "POI_Init"), 3);
  MEK_Release();
}

TEST_F(LifecycleTest, ModuleInitFailureStaysReadableAfterStartUp) {
  // No map index files under the root: the map module's start fails (the
  // user folder exists, so the user data module's files are made).
  root_.MakeFolder("user");
  // Start-up answers 1 even though a module failed, so the last-error word is the only sign of the
  // failure checked here.
  EXPECT_EQ(MEK_Initialize(root_.path().c_str(), poi_.c_str(), user_.c_str()), 1);
  EXPECT_EQ(MEK_GetLastError(), 0x1020001u);
  MEK_Release();
  // Neither the rest of the start-up nor the release clears the word.
  EXPECT_EQ(MEK_GetLastError(), 0x1020001u);
}

// A cut path could name some other folder, so an overlong one is not stored at all. The context
// still exists, but the data root then reads as null and the log path as an empty string; callers
// must handle both forms.
TEST_F(LifecycleTest, OverlongRootsAreRefusedNotCut) {
  std::string longRoot = root_.path() + std::string(4000, 'a') + "/";
  std::string longUser = user_ + std::string(300, 'u') + "/";
  MEK_Initialize(longRoot.c_str(), poi_.c_str(), longUser.c_str());
  EXPECT_TRUE(COMM_HasContext());
  EXPECT_EQ(COMM_GetMapDataRoot(), nullptr);
  EXPECT_STREQ(COMM_GetLogPath(), "");
  EXPECT_EQ(MEK_GetNaviDataStatus(nullptr), 0);
  MEK_Release();
}

}  // namespace
