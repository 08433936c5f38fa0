// The map part's start-up over the real map engine and a writer-made root:
// the frame bitmaps and pictures on either drawing path, the first settings,
// the style set of the day/night mode, the map data's offsets; the host's
// view on the GL path with its lane marks and the merged icon atlas.
#include <cstring>
#include <string>
#include <vector>

#include "draw3d_testing/gl_recorder.h"
#include "guidemid/midgl.h"
#include "guidemid/midgl_scene.h"
#include "guidemid/midmap_startup.h"
#include "guidemid/midparam.h"
#include "guidemid/midsys.h"
#include "guidemid/midview_browse.h"
#include "guidemid/midview_frames.h"
#include "guidemid/midview_journey_overview.h"
#include "guidemid/midview_settings.h"
#include "guidemid/midview_startup.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_icon.h"
#include "mapwriter/icon_data.h"
#include "startup_fixture.h"

namespace {

// The local date and time the middleware reads (zero: none).
MidDateTime g_now{};

}  // namespace

extern "C" void __wrap_MidSys_GetLocalDateTime(MidDateTime* out) { *out = g_now; }

namespace {

using MidMapStartupTest = startuptest::StartupRoot;

TEST_F(MidMapStartupTest, TheSoftwarePathDrawsIntoFramePixelsSizedFromTheMainScreen) {
  ASSERT_EQ(QZMID_Startup(kBase), 0);
  const MidViewState* view = MidView_Current();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(MidView_IsGlPath(), 0);
  const MidBitmap& frame = *view->frameBitmap;
  EXPECT_EQ(frame.width, 480);
  EXPECT_EQ(frame.height, 272);
  EXPECT_EQ(frame.stride, 960);
  EXPECT_EQ(frame.bytesPerPixel, 2);
  EXPECT_EQ(frame.bitsPerPixel, 16);
  ASSERT_NE(frame.pixels, nullptr);
  frame.pixels[960 * 272 - 1] = 1;  // the whole frame is there (the sanitizer checks)
  ASSERT_NE(view->secondBitmap, nullptr);
  EXPECT_EQ(view->secondBitmap->width, 200);
  EXPECT_EQ(view->secondBitmap->height, 100);
  EXPECT_NE(view->secondBitmap->pixels, nullptr);
  EXPECT_NE(view->rasterContext, nullptr);
  EXPECT_NE(view->rasterState, nullptr);
  // Every shield keeps its pixels; the optional gauge picture loaded, the
  // missing alert marks did not stop the start-up.
  for (int32_t i = 0; i < 20; ++i) EXPECT_NE(MidView_GetImage(kMidViewImageShieldFirst + i)->pixels, nullptr) << i;
  EXPECT_EQ(MidView_GetImage(kMidViewImageShieldFirst + 8)->id, 0x6040001u);  // the third row is 0x604....
  EXPECT_EQ(MidView_GetImage(kMidViewImageGaugeFirst + 1)->id, startuptest::kGauge);
  EXPECT_EQ(MidView_GetImage(kMidViewImageAlertMarkFirst)->pixels, nullptr);
}

TEST_F(MidMapStartupTest, TheGlPathKeepsOnlyThePictureSizesItDrawsFromTextures) {
  files_.WriteDat(Dat(data_.path(), 0, 1));
  ASSERT_EQ(QZMID_Startup(kBase), 0);
  EXPECT_EQ(MidView_IsGlPath(), 1);
  const MidViewState* view = MidView_Current();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->rasterContext, nullptr);
  EXPECT_EQ(view->rasterState, nullptr);
  EXPECT_EQ(view->secondBitmap, nullptr);
  EXPECT_EQ(view->frameBitmap->pixels, nullptr);
  EXPECT_EQ(view->frameBitmap->width, 480);
  const MidImage* shield = MidView_GetImage(kMidViewImageShieldFirst);
  EXPECT_EQ(shield->pixels, nullptr);
  EXPECT_EQ(shield->width, 4);
  EXPECT_EQ(shield->height, 2);
  EXPECT_NE(MidView_GetImage(kMidViewImageLaneSheet)->pixels, nullptr);  // the lane marks upload it later
  QZMID_Cleanup();
  EXPECT_EQ(MidView_IsGlPath(), 0);  // forgotten with the map part
}

TEST_F(MidMapStartupTest, TheStartupGivesTheViewAndTheEngineTheirFirstValues) {
  ASSERT_EQ(QZMID_Startup(kBase), 0);
  // (Setting 0x2e, also cleared, has no word in the table.)
  const std::vector<std::pair<int32_t, int32_t>> settings = {{0x34, 15}, {0x35, 15}, {0x20, 1}, {0x12, 0},
                                                             {0x3a, 1},  {0x32, 15}, {0x33, 15}, {0x31, 0}};
  for (const auto& [id, value] : settings) EXPECT_EQ(MidView_GetSetting(id), value) << id;
  EXPECT_EQ(midtest::CallsStartingWith("MEK_SetParam(13,"), (std::vector<std::string>{"MEK_SetParam(13,1)"}));
  EXPECT_EQ(midtest::CallsStartingWith("MEK_SetParam(78,"), (std::vector<std::string>{"MEK_SetParam(78,0)"}));
  EXPECT_EQ(midtest::FontSizes().size(), 100u);
  const float* units = MidView_GetUnitTable();
  EXPECT_EQ(units[0], 0.0f);
  EXPECT_EQ(units[51], 0.2f);
  EXPECT_EQ(units[255], 1.0f);
  int32_t themeReady = -1;
  MidParam_Get(0x417, &themeReady);
  EXPECT_EQ(themeReady, 0);
  QZMID_Cleanup();
  EXPECT_EQ(MidView_GetUnitTable()[255], 0.0f);
}

// Right after start-up the main map follows the car: the first frame puts
// the car on the configured car point, not on the screen's centre.
TEST_F(MidMapStartupTest, TheMainMapFollowsTheCarFromStartUp) {
  mapwriter::QconfigDat dat = Dat(data_.path());
  dat.values.SetI32(midcfg::kLayoutSet0Points, 300);
  dat.values.SetI32(midcfg::kLayoutSet0Points + 4, 204);
  files_.WriteDat(dat);
  ASSERT_EQ(QZMID_Startup(kBase), 0);
  EXPECT_EQ(MidView_GetObjectSlot(nullptr), kMidViewFollowsCar);
  ASSERT_EQ(QZMID_PreDrawMap(0), 0);
  const tagMEKMAPOBJECT* main = MEK_GetMainMapObject();
  EXPECT_EQ(main->screenCenterX, 300);
  EXPECT_EQ(main->screenCenterY, 204);
}

TEST_F(MidMapStartupTest, TheDayNightModeChoosesTheStyleSet) {
  mapwriter::ThemeFile theme;
  theme.setCount = 3;
  files_.Write("res/Theme50.dat", mapwriter::ThemeFileBytes(theme));
  struct Case {
    int32_t mode;
    int32_t night;
    int32_t set;
    MidDateTime now;
  };
  // Automatic: the sun at the configured origin (Beijing, where it rises
  // before five and sets after seven on midsummer's day) decides.
  const MidDateTime night{2026, 6, 21, 3, 30, 0, kMidDateTimeTail};
  const MidDateTime noon{2026, 6, 21, 12, 0, 0, kMidDateTimeTail};
  for (const Case& c : {Case{0, 0, 1, {}}, Case{1, 1, 2, {}}, Case{2, 1, 2, night}, Case{2, 0, 1, noon}}) {
    g_now = c.now;
    mapwriter::QconfigDat dat = Dat(data_.path());
    dat.values.SetI32(midcfg::kOriginX, 116400000);
    dat.values.SetI32(midcfg::kOriginY, 39900000);
    dat.values.SetI32(8116, c.mode);  // 0x500
    dat.values.SetI16(8120, 1);       // the day set
    dat.values.SetI16(8122, 2);       // the night set
    files_.WriteDat(dat);
    ASSERT_EQ(QZMID_Startup(kBase), 0) << c.mode;
    EXPECT_EQ(MidView_Current()->nightMode, c.night) << c.mode << " " << int(c.now.hour);
    EXPECT_EQ(MidView_Current()->styleSetIndex, c.set) << c.mode << " " << int(c.now.hour);
    QZMID_Cleanup();
  }
  g_now = MidDateTime{};
}

TEST_F(MidMapStartupTest, TheMapDataIsUnshiftedOnlyWhenBothOffsetsAreZero) {
  ASSERT_EQ(QZMID_Startup(kBase), 0);
  struct Case {
    int32_t dx, dy, unshifted;
  };
  int32_t dx = 9;
  int32_t dy = 9;
  EXPECT_EQ(QZMID_IsChinaMap(&dx, &dy), 1);  // no map.dat: no offsets
  EXPECT_EQ(dx, 0);
  for (const Case& c : {Case{0, 0, 1}, Case{0, 5, 0}, Case{-3, 0, 0}, Case{7, 7, 0}}) {
    std::vector<uint8_t> file(16, 0);
    for (int i = 0; i < 4; ++i) {
      file[8 + i] = static_cast<uint8_t>(static_cast<uint32_t>(c.dx) >> (8 * i));
      file[12 + i] = static_cast<uint8_t>(static_cast<uint32_t>(c.dy) >> (8 * i));
    }
    data_.Write("dbdata/china/map.dat", file);
    EXPECT_EQ(QZMID_IsChinaMap(&dx, &dy), c.unshifted) << c.dx << "," << c.dy;
    EXPECT_EQ(dx, c.dx);
    EXPECT_EQ(dy, c.dy);
  }
  EXPECT_EQ(QZMID_IsChinaMap(nullptr, &dy), 0);
  EXPECT_EQ(QZMID_IsChinaMap(&dx, nullptr), 0);
}

TEST_F(MidMapStartupTest, TheGlViewGetsItsStylesLaneMarksAndMergedIconAtlas) {
  // A 4 x 4 sheet of 2 x 2 cells, no gap.
  const int32_t words[9] = {0, 0, 2, 4, 4, 0, 0, 0, 0};
  std::vector<uint16_t> sheet(16);
  for (size_t i = 0; i < sheet.size(); ++i) sheet[i] = static_cast<uint16_t>(0x1000 + i);
  data_.Write("res/resall/mergimgicon.dat", mapwriter::BuildMergedSheet(words, sheet));
  files_.WriteDat(Dat(data_.path(), 0, 1));
  ASSERT_EQ(QZMID_Startup(kBase), 0);
  draw3d_testing::GlRecorder gl;
  midtest::Reset();
  ASSERT_EQ(QZMID_CreateView(0), 0);
  EXPECT_EQ(MidGL_State()->engineReady, 1);
  EXPECT_EQ(midtest::CallsStartingWith("MEK_SetParam(12,"),
            (std::vector<std::string>{"MEK_SetParam(12," + std::to_string(4 | 4 << 16) + ")"}));
  // The lane sheet (4 x 2, padded to 4 x 2) and the atlas reach GL as textures.
  std::vector<std::vector<double>> sizes;
  for (const draw3d_testing::GlCall* call : gl.Named("glTexImage2D")) {
    sizes.push_back({call->numbers[3], call->numbers[4]});
  }
  EXPECT_EQ(sizes, (std::vector<std::vector<double>>{{4, 2}, {4, 4}}));
  // The sheet went back to the map engine: it can be loaded again.
  tagMEKMERGICON info{};
  const uint16_t* pixels = nullptr;
  ASSERT_EQ(MEK_LoadMergIcon(&info, &pixels), 1);
  EXPECT_EQ(MEK_UnloadMergIcon(&pixels), 1);
  EXPECT_EQ(QZMID_DestroyView(), 0);
  EXPECT_EQ(MidGL_State()->engineReady, 0);
}

// On the software path the merged icon is drawn as the logo picture
// 0x8000002C (the 45th of the logo table): the engine is told its size
// when the view is created, 0 without it.
TEST_F(MidMapStartupTest, TheSoftwareViewTellsTheEngineTheMergedLogosSize) {
  std::vector<mapwriter::FlatPicture> logos(45);
  logos[44].unpacked = mapwriter::Bmp8(6, 3, std::vector<uint8_t>(18, 1), {0x99FFBB, 0xFF0000});
  logos[44].text = "26";
  struct Case {
    bool logo;
    int32_t told;
  };
  for (const Case& c : {Case{false, 0}, Case{true, 6 | 3 << 16}}) {
    SCOPED_TRACE(c.logo);
    if (c.logo) data_.Write("res/resall/logobmp.dat", mapwriter::BuildFlatTable(logos));
    ASSERT_EQ(QZMID_Startup(kBase), 0);
    ASSERT_EQ(MidView_IsGlPath(), 0);
    midtest::Reset();
    ASSERT_EQ(QZMID_CreateView(0), 0);
    EXPECT_EQ(midtest::CallsStartingWith("MEK_SetParam(12,"),
              (std::vector<std::string>{"MEK_SetParam(12," + std::to_string(c.told) + ")"}));
    EXPECT_EQ(QZMID_DestroyView(), 0);
    QZMID_Cleanup();
  }
}

// The host value of the view's creation is the 3D-scene flag the view
// keeps until the next creation or the clean-up.
TEST_F(MidMapStartupTest, TheHostViewKeepsTheHostValueAsItsSceneFlag) {
  ASSERT_EQ(QZMID_Startup(kBase), 0);
  for (const int32_t host : {1, 0, 5}) {
    ASSERT_EQ(QZMID_CreateView(host), 0);
    EXPECT_EQ(MidGL_SceneWords()->sceneFlag, host);
    EXPECT_EQ(QZMID_DestroyView(), 0);
  }
  EXPECT_EQ(MidGL_SceneWords()->sceneFlag, 5);  // destroying the view leaves the map part's words
  QZMID_Cleanup();
  EXPECT_EQ(MidGL_SceneWords()->sceneFlag, 0);
}

TEST_F(MidMapStartupTest, TheGlesSizeReachesTheDrawingEngineOnlyOnTheGlPath) {
  ASSERT_EQ(QZMID_Startup(kBase), 0);
  EXPECT_EQ(MidView_SetGlesSize(320, 240), 0);
  QZMID_Cleanup();
  files_.WriteDat(Dat(data_.path(), 0, 1));
  ASSERT_EQ(QZMID_Startup(kBase), 0);
  EXPECT_EQ(MidView_SetGlesSize(320, 240), 1);
}

TEST_F(MidMapStartupTest, TheCleanupReleasesAPartlyStartedMapPartAndMayRunAgain) {
  ASSERT_EQ(QZMID_Startup(kBase), 0);
  MidMap_Cleanup();
  EXPECT_EQ(MidView_Current(), nullptr);
  MidMap_Cleanup();  // nothing left to release
  // A view whose initialisation stopped at the pack (the leak check sees what stays).
  files_.Remove("res/QResource.dat");
  EXPECT_EQ(QZMIDMap_Startup(), 2);
  EXPECT_NE(MidView_Current(), nullptr);
  MidMap_Cleanup();
  EXPECT_EQ(MidView_Current(), nullptr);
}

// The bus scheme's map object (class 8) and the journey overview's (class
// 12) go with the map part: the leak check sees one left behind.
TEST_F(MidMapStartupTest, TheCleanupDestroysTheViewsMapObjects) {
  ASSERT_EQ(QZMID_Startup(kBase), 0);
  MidViewState* view = MidView_Current();
  const int32_t box[4] = {116300000, 39850000, 116330000, 39880000};
  view->frame.busMapObject = MEK_CreateMapObject(8, 200, 100, 0, box);
  view->host.overviewWidth = 200;
  view->host.overviewHeight = 100;
  tagMEKLOCINFO car{};
  car.x = box[0];
  car.y = box[1];
  MidView_StoreCarPosition(&car);
  ASSERT_EQ(MidView_PreDrawJourneyOverview(nullptr), 0);
  ASSERT_NE(view->frame.busMapObject, nullptr);
  ASSERT_NE(MidView_GetJourneyOverview()->mapObject, nullptr);
  MidMap_Cleanup();
  EXPECT_EQ(MidView_Current(), nullptr);
}

}  // namespace
