// The guide posts of a route the real engine guides over the writer's
// synthetic city, drawn by the list board: the first guide point of the
// route marked a service area (kind 6, with facility flags) as a highway
// would carry it; the board shows the engine's own names and distances.
#include <cmath>
#include <cstring>
#include <vector>

#include "gtest/gtest.h"
#include "frametest/city_route.h"
#include "guidemid/midcanvas.h"
#include "guidemid/midicon.h"
#include "guidemid/midimgstate.h"
#include "guidemid/midoverlay_posts.h"
#include "guidemid/midparam.h"
#include "guidemid/midview.h"
#include "guidemid/midview_post_icons.h"
#include "guidemid/midview_settings.h"
#include "guidemid/midview_startup.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_route.h"
#include "mapengine/mapengine_sim.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/data_root.h"
#include "mapwriter/guide_data.h"
#include "mapwriter/poi_data.h"
#include "mapwriter/route_network.h"
#include "mapwriter/solid_picture.h"
#include "mapwriter/synthetic_city.h"
#include "midtest/doubles.h"
#include "painter_recorder.h"
#include "raster_canvas.h"

namespace overlaytest {
namespace {

constexpr int32_t kDataVersionBias = 6;
constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kBoardColour = 0x3186;


// Runs the engine and the list board against one temporary data root and one 16-bit canvas. SetUp
// leaves the view open with no icon pack, so a test first gets its posts from guidance, then calls
// OpenBoardPack and starts the text before it draws.
class GuidedCityPosts : public ::testing::Test {
 protected:
  void SetUp() override {
    midtest::Reset();
    mapwriter::WriteRouteNetwork(root_, plan_, kDataVersionBias);
    const mapwriter::PoiDictionary names = mapwriter::NumberPoiDictionary(mapwriter::SyntheticPoiSet());
    mapwriter::WriteGuideData(root_, {city_.areaFolder}, mapwriter::NetworkGuideRoads(maps_, plan_, &names));
    mapwriter::WriteCityRoot(root_, city_, maps_);
    // The engine is pointed at the root only after the route network, guide data and city have
    // been written there.
    ASSERT_EQ(MEK_Initialize(root_.path().c_str(), root_.path().c_str(), (root_ / "user/").c_str()), 1);
    // The bitmap borrows the canvas's pixels, so whatever is painted through it can be read back
    // with frame_.At.
    bitmap_ = MidBitmap{0, kWidth, kHeight, 2, frame_.stride(), 16, 0, frame_.pixels(), 0};
    MidViewState* view = MidView_Open();
    view->frameBitmap = &bitmap_;
    ASSERT_EQ(MidView_InitSettings(), 0);
    MidView_SetSetting(10, 1);
    MidView_ForgetPostKindLanguage();
    ASSERT_EQ(MidImg_Init(), 1);
    MidImg_SetBlitTarget(kWidth, kHeight, reinterpret_cast<uint16_t*>(frame_.pixels()));
    // The board's corner on the frame. Every position the test checks is this origin plus a board
    // offset: board pixel (1, 1) is frame pixel (11, 21).
    const int32_t origin[4] = {10, 20, 0, 0};
    ASSERT_EQ(MidParam_Set(0x105, origin), kMidParamDone);
    DrawnTexts().clear();
  }
  void TearDown() override {
    const int32_t zero[4] = {};
    MidParam_Set(0x105, zero);
    StopText();
    MidView_FreeImages();
    MidImg_ClosePack();
    MidImg_Cleanup();
    // The blit target points into frame_, which dies with the fixture, so it is cleared here.
    MidImg_SetBlitTarget(0, 0, nullptr);
    MidView_FreeSettings();
    MidView_Close();
    // Undone in the reverse order of the test's start: simulation, guidance, route, then the
    // engine itself. This also runs when an ASSERT stops the test halfway.
    MEK_EndSimulate();
    MEK_StopGuide();
    MEK_ClearGuideRoute();
    MEK_Release();
  }
  void OpenBoardPack() {
    mapwriter::IconPack pack;
    mapwriter::PackPicture board = mapwriter::SolidPicture(0x0A010001, 300, 100, kBoardColour);
    board.regions.resize(22);
    for (int32_t row = 0; row < 3; ++row) {
      const int32_t top = 4 + 32 * row;
      // Rows are numbered from the top but their regions run backwards in threes (icon, name,
      // distance): row 0 takes regions 6 to 8 at y 4, row 1 takes 3 to 5 at y 36, row 2 takes 0 to
      // 2 at y 68.
      board.regions[size_t(6 - 3 * row)] = {4, top, 20, top + 12};
      board.regions[size_t(7 - 3 * row)] = {24, top, 180, top + 14};
      board.regions[size_t(8 - 3 * row)] = {190, top, 290, top + 14};
    }
    // Seven facility slots, regions 9 to 15, each 10 wide and 14 apart: x runs from 190 to 274.
    // They start at y 84, just under row 2, whose texts end at 82.
    for (int32_t i = 0; i < 7; ++i) board.regions[size_t(9 + i)] = {190 + 14 * i, 84, 200 + 14 * i, 94};
    board.regions[16] = {0, 0, 12, 14}, board.regions[17] = {0, 0, 12, 14}, board.regions[18] = {0, 0, 12, 14};
    pack.pictures.push_back(board);
    for (uint32_t i = 0; i < 3; ++i) pack.pictures.push_back(mapwriter::SolidPicture(0x0A020001 + i, 12, 10, 0xF800));
    pack.pictures.push_back(mapwriter::SolidPicture(0x0A030011, 10, 10, 0x07E0));  // bit 16
    const std::vector<uint8_t> bytes = mapwriter::IconPackBytes(pack);
    root_.Write("res/QResource.dat", bytes);
    // The version comes from the same bytes that were just written, and is set before the pack is
    // opened.
    MidImg_SetPackMajorVersion(MidImg_ParsePackMajorVersion(reinterpret_cast<const char*>(bytes.data()), 32));
    ASSERT_EQ(MidImg_OpenPack((root_ / "res/QResource.dat").c_str()), 1);
    ASSERT_EQ(MidView_AllocImages(), 1);
  }

  // Declaration order matters: maps_ is built from city_, and plan_ from both.
  mapwriter::SyntheticCity city_ = mapwriter::MakeSyntheticCity();
  mapwriter::CityMaps maps_ = mapwriter::MakeCityMaps(city_);
  mapwriter::RouteNetworkPlan plan_ = mapwriter::MakeRouteNetwork(maps_, city_.areaFolder);
  mapwriter::DataRoot root_;
  rastertest::Canvas565 frame_{kWidth, kHeight, 0, kWhite};
  MidBitmap bitmap_{};
};

TEST_F(GuidedCityPosts, EnginePostsOnTheBoard) {
  tagMEKROUTE* route = frametest::PlanCityRoute(maps_, 0.05);
  ASSERT_NE(route, nullptr);
  ASSERT_GE(route->pointCount, 2);
  // The first guide point marked a service area with facilities (bit 16).
  route->points[0].maneuver = 6;
  route->points[0].nextManeuver = 1;
  // One flag only, so a single facility icon is expected, in the first slot.
  route->points[0].signValue = 1 << 16;
  ASSERT_EQ(MEK_AddGuideRoute(route), 1);
  ASSERT_EQ(MEK_StartGuide(route), 1);
  ASSERT_EQ(MEK_StartSimulate(), 1);
  tagMEKGUIDEPOST posts[3] = {};
  int32_t count = 0;
  // Feeds up to 20 simulated fixes to guidance and stops at the first one that yields posts.
  for (int fix = 0; fix < 20 && count == 0; ++fix) {
    tagMEKLOCINFO location{};
    ASSERT_EQ(MEK_Simulating(&location, 0), 1);
    tagMEKGPSPOINT gps{};
    gps.speedKmh = 50;
    MEK_GUIDE_SetLocInfo(&location, &gps);
    count = MEK_GetGuidePost(posts, 3);
  }
  ASSERT_GT(count, 0) << "the engine reports no guide post";
  EXPECT_EQ(posts[0].kind, 6);
  ASSERT_NE(posts[0].name[0], '\0');

  OpenBoardPack();
  StartSoftwareText(root_);
  ASSERT_EQ(MidPost_DrawList(nullptr, &bitmap_, posts, count), 1);
  EXPECT_EQ(frame_.At(11, 21), kBoardColour);
  // Region 6 starts at (4, 4) on the board, so the icon's first pixel is at (14, 24).
  EXPECT_EQ(frame_.At(10 + 4, 20 + 4), 0xF800);   // row 0's kind icon
  EXPECT_EQ(frame_.At(10 + 190, 20 + 84), 0x07E0);  // the facility of bit 16
  const DrawnText* name = TextAt(10 + 24, 20 + 4);
  const DrawnText* distance = TextAt(10 + 190, 20 + 4);
  ASSERT_NE(name, nullptr);
  ASSERT_NE(distance, nullptr);
  char expected[kMidPostShortTextBytes];
  // The expected text comes from the formatter itself, so this checks which distance is shown and
  // where, not its wording.
  MidPost_FormatDistance(posts[0].distance, 1, expected, sizeof expected);
  EXPECT_EQ(distance->text, expected);
  // The engine names the post by its road, one part, shown whole.
  ASSERT_EQ(std::strchr(posts[0].name, ':'), nullptr);
  EXPECT_EQ(name->text, posts[0].name);
  // Row 1's name, at y 20 + 36. The engine may report one post or more; with only one, the row
  // shows dots.
  EXPECT_EQ(TextAt(10 + 24, 20 + 36)->text, count > 1 ? std::string(posts[1].name) : "...");
  frame_.SavePng(rastertest::FrameName());
}

}  // namespace
}  // namespace overlaytest
