// The user's marks on the main map through the view's frame exports over the
// real engine: a favourite the engine keeps drawn with the point icon of its
// category, a track it records drawn as a line in its colour; the car mark on
// the layout's car point from the start, and where the host's map moves,
// turns and zooms leave it; the road under the car while the map is moved
// away (PNGs under <build>/frames/guidemid_frame_compose/).
#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>

#include "frametest/city_route.h"
#include "frametest/compose_layout.h"
#include "frametest/compose_pack.h"
#include "frametest/compose_user_marks.h"
#include "frametest/compose_traffic.h"
#include "frametest/compose_map_palette.h"
#include "guidemid/midview_browse.h"
#include "guidemid/midview_frames.h"
#include "guidemid/midview_modes.h"
#include "guidemid/midview_zoom.h"
#include "guidemid/midcfg.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midview.h"
#include "guidemid/midview_startup.h"
#include "guidemid/midutil_exports.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_user.h"
#include "paint_fixture.h"

namespace painttest {
namespace {

constexpr uint16_t kFavoriteIcon = 0xF81F;  // the icon of point kind 100
constexpr uint16_t kTrackColour = 0x07FF;
constexpr uint32_t kRoadEventIcon = 0x08020001;  // point kind 100 = 99 + category 1
constexpr int32_t kIconWidth = 12;
constexpr int32_t kIconHeight = 16;
constexpr int32_t kEngineDrawTracks = 26;
constexpr int32_t kEngineRecording = 27;
constexpr int32_t kEngineCarSteps = 39;
constexpr uint32_t kCarSteps = 36;
constexpr int32_t kCarSide = 8;
constexpr uint16_t kCarColour = 0x07E0;

using frametest::Deg;

class ComposeMarksTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(frametest::ConfigureLayout());
    std::vector<mapwriter::PackPicture> pictures = frametest::CarPictures(kCarSteps, kCarSide, kCarColour);
    pictures.push_back(frametest::Plain(kRoadEventIcon, kIconWidth, kIconHeight, kFavoriteIcon));
    ASSERT_NO_FATAL_FAILURE(frametest::OpenPack(root_, pictures));
    ASSERT_EQ(MidView_AllocImages(), 1);  // the car mark's picture records
    MidIcon_ResetState();                  // nothing loaded into them yet
    MEK_SetParam(kEngineCarSteps, kCarSteps);
  }
  void TearDown() override {
    MEK_SetParam(kEngineRecording, 0);
    MEK_SetParam(kEngineDrawTracks, 0);
    MidView_FreeImages();
    frametest::ClosePack();
    PaintTest::TearDown();
  }
  // Pixels of the colour in the box of half-size r around the point.
  int32_t CountNear(MidRasterPoint p, int32_t r, uint16_t colour) const {
    int32_t n = 0;
    for (int32_t y = std::max(0, p.y - r); y <= std::min(kHeight - 1, p.y + r); ++y)
      for (int32_t x = std::max(0, p.x - r); x <= std::min(kWidth - 1, p.x + r); ++x)
        n += frame_.At(x, y) == colour;
    return n;
  }
};

// The favourite of category 1 gets the icon of point kind 100 by its hot
// spot (a quarter of its width left of the point, its bottom on it); one of
// category 0 (no icon kind) draws nothing. The recorded track's line runs
// between its points in its colour.
TEST_F(ComposeMarksTest, FavouritesAndTrackOnTheMainMap) {
  const int32_t cx = Deg(116.31), cy = Deg(39.88);
  Look(cx, cy, 8);
  SetParam(0x403, 8);
  const int32_t favoriteX = cx + Deg(0.004), favoriteY = cy + Deg(0.003);
  const int32_t plainX = cx - Deg(0.004);
  ASSERT_NO_FATAL_FAILURE(frametest::AddFavorite(favoriteX, favoriteY, 1));
  ASSERT_NO_FATAL_FAILURE(frametest::AddFavorite(plainX, favoriteY, 0));
  MEK_SetParam(kEngineRecording, 1);
  MEK_SetParam(kEngineDrawTracks, 1);
  ASSERT_EQ(MEK_SetDefaultColor(kTrackColour, kTrackColour), 1);
  const int32_t trackY = cy - Deg(0.003);
  for (uint8_t i = 0; i < 4; ++i) {
    ASSERT_NO_FATAL_FAILURE(frametest::RecordTrackPoint(cx - Deg(0.006) + i * Deg(0.004), trackY, i));
  }

  ASSERT_EQ(QZMID_PreDrawMap(0), 0);
  ASSERT_EQ(QZMID_DrawMap(0), 0);
  Save("main_map_user_marks");

  const MidRasterPoint favorite = Screen(favoriteX, favoriteY);
  const MidRasterPoint iconMiddle{favorite.x - kIconWidth / 4 + kIconWidth / 2, favorite.y - kIconHeight / 2};
  EXPECT_EQ(CountNear(iconMiddle, 3, kFavoriteIcon), 49) << favorite.x << "," << favorite.y;
  EXPECT_EQ(CountNear(Screen(plainX, favoriteY), 20, kFavoriteIcon), 0);
  const MidRasterPoint trackMiddle = Screen(cx, trackY);
  EXPECT_GE(CountNear(trackMiddle, 2, kTrackColour), 10) << trackMiddle.x << "," << trackMiddle.y;
  EXPECT_EQ(CountNear(Screen(cx, cy + Deg(0.006)), 10, kTrackColour), 0);
}

// The whole main map frame over the writer's traffic city with the traffic
// configured on: the middle street jammed by writer-made traffic data in the
// jammed colour where the engine draws it, the car mark centred on the car's
// point.
TEST_F(ComposeMarksTest, WholeFrameWithTheCarAndAJammedStreet) {
  uint8_t* live = MidCfg_LiveBlock();
  ASSERT_NE(live, nullptr);
  const int32_t on = 1, off = 0;
  std::memcpy(live + midcfg::kTmcFlag, &on, sizeof on);
  ASSERT_NO_FATAL_FAILURE(frametest::JamLocation(1002));
  const mapwriter::CityRoad& street = frametest::TrafficStreet(traffic_, 1);
  const mapwriter::Point middle{(street.points.front().x + street.points.back().x) / 2, street.points.front().y};
  Look(middle.x, middle.y, 7);
  SetParam(0x403, 7);
  SetSetting(35, 1);  // traffic shown
  SetSetting(11, 1);  // the car mark
  tagMEKLOCINFO car{};
  car.x = middle.x - Deg(0.002);
  car.y = middle.y + Deg(0.002);
  car.heading = 90;  // north, in the view's whole degrees
  MidView_StoreCarPosition(&car);

  ASSERT_EQ(QZMID_PreDrawMap(0), 0);
  ASSERT_EQ(QZMID_DrawMap(0), 0);
  Save("main_map_car_and_jam");
  std::memcpy(live + midcfg::kTmcFlag, &off, sizeof off);

  const MidRasterPoint jam = Screen(middle.x, middle.y);
  int32_t jammed = 0;
  for (int32_t d = -8; d <= 8; ++d) jammed += Rgb(jam.x, jam.y + d) == kJammed;
  EXPECT_GT(jammed, 0) << jam.x << "," << jam.y;
  const MidRasterPoint carPoint = Screen(car.x, car.y);
  EXPECT_EQ(CountNear(carPoint, kCarSide / 2 - 1, kCarColour), (kCarSide - 1) * (kCarSide - 1))
      << carPoint.x << "," << carPoint.y;
  EXPECT_EQ(CountNear(carPoint, 20, kCarColour), CountNear(carPoint, kCarSide, kCarColour));
}

// The layout puts the main car point low on the screen, at (400, 360) of the
// 800 x 480 frame. The engine's car point has since been moved to the frame's
// centre (as a map mode change does); every frame kind of the main map,
// looking at the car, draws the car mark back on the layout's point.
TEST_F(ComposeMarksTest, TheCarMarkSitsOnTheLayoutsCarPoint) {
  constexpr frametest::LayoutPoint kLayoutCar{400, 360};
  constexpr int32_t kEngineCarPoint = 10;
  ASSERT_NO_FATAL_FAILURE(frametest::ConfigureLayout(kLayoutCar));
  const int32_t cx = Deg(116.31), cy = Deg(39.88);
  Look(cx, cy, 8);
  SetParam(0x403, 8);
  SetSetting(11, 1);  // the car mark; the main map follows the car from the start
  tagMEKLOCINFO car{};
  car.x = cx;
  car.y = cy;
  MidView_StoreCarPosition(&car);

  const MidRasterPoint placed{kLayoutCar.x, kLayoutCar.y};
  const MidRasterPoint centre{kWidth / 2, kHeight / 2};
  for (int32_t kind : {0, 7, 11}) {
    MEK_SetParam(kEngineCarPoint, kWidth / 2 | kHeight / 2 << 16);
    ASSERT_EQ(QZMID_PreDrawMap(kind), 0) << kind;
    ASSERT_EQ(QZMID_DrawMap(kind), 0) << kind;
    if (kind == 0) Save("main_map_car_on_layout_point");
    EXPECT_EQ(CountNear(placed, kCarSide / 2 - 1, kCarColour), (kCarSide - 1) * (kCarSide - 1)) << kind;
    EXPECT_EQ(CountNear(centre, 20, kCarColour), 0) << kind;
  }
}

// The host moves the main map away from the car, turns it and zooms it: the
// map stays where the host put it (its centre on the screen's centre, the
// car mark on the car's own point), it is not pulled back to the car.
TEST_F(ComposeMarksTest, AMapTheHostMovedStaysThereAfterARotationAndAZoom) {
  constexpr frametest::LayoutPoint kLayoutCar{400, 360};
  ASSERT_NO_FATAL_FAILURE(frametest::ConfigureLayout(kLayoutCar));
  const int32_t cx = Deg(116.31), cy = Deg(39.88);
  Look(cx, cy, 8);
  SetParam(0x403, 8);
  SetSetting(11, 1);  // the car mark
  tagMEKLOCINFO car{};
  car.x = cx;
  car.y = cy;
  car.heading = 90;  // north, in the view's whole degrees
  MidView_StoreCarPosition(&car);
  int mainHandle = 0;
  ASSERT_EQ(QZMID_GetMapViewHandle(0, &mainHandle), 0);

  const int32_t movedX = cx + Deg(0.003), movedY = cy + Deg(0.002);
  ASSERT_EQ(QZMID_MoveMapByGeoCoord(movedX, movedY), 0);
  ASSERT_EQ(QZMID_RotateMapView(mainHandle, 90, 1), 0);
  ASSERT_EQ(QZMID_ZoomTo(8), 0);
  ASSERT_EQ(QZMID_PreDrawMap(0), 0);
  ASSERT_EQ(QZMID_DrawMap(0), 0);
  Save("main_map_moved_turned_zoomed");

  tagMEKMAPOBJECTINFO info{};
  ASSERT_EQ(MEK_GetMapObjectInfo(main_, &info), 1);
  EXPECT_EQ(info.centerX, movedX);
  EXPECT_EQ(info.centerY, movedY);
  const MidRasterPoint moved = Screen(movedX, movedY);
  EXPECT_EQ(moved.x, kWidth / 2);
  EXPECT_EQ(moved.y, kHeight / 2);
  const MidRasterPoint carPoint = Screen(car.x, car.y);
  EXPECT_EQ(CountNear(carPoint, kCarSide / 2 - 1, kCarColour), (kCarSide - 1) * (kCarSide - 1))
      << carPoint.x << "," << carPoint.y;
  EXPECT_EQ(CountNear({kLayoutCar.x, kLayoutCar.y}, 20, kCarColour), 0);
  EXPECT_EQ(MidView_GetObjectSlot(nullptr), kMidViewBrowsed);
}

// The road the car stands on gets the under-car mark (class 82, parameter
// 0x416 on) while the host has the main map moved away, and its own colour
// again once the map is back on the car.
TEST_F(ComposeMarksTest, TheRoadUnderTheCarIsMarkedWhileTheMapIsMovedAway) {
  constexpr uint32_t kUnderCarMark = 0xF80080;  // a colour RGB565 keeps exactly
  frametest::PaintMapClasses(&palette_);
  palette_.SetClass(82, kUnderCarMark, kUnderCarMark, 6, 10);
  ASSERT_EQ(palette_.Install(view_), 1);
  ASSERT_NO_FATAL_FAILURE(frametest::ConfigureLayout());
  SetParam(0x416, 1);
  const mapwriter::CityRoad& street = frametest::TrafficStreet(traffic_, 1);
  const mapwriter::Point middle{(street.points.front().x + street.points.back().x) / 2, street.points.front().y};
  Look(middle.x, middle.y, 8);
  SetParam(0x403, 8);
  ASSERT_EQ(QZMID_AdjustCar(middle.x, middle.y, 90), 0);
  // Pixels of the colour across the street 60 pixels east of the car (clear
  // of the car mark).
  const auto across = [&](uint32_t rgb) {
    const MidRasterPoint p = Screen(middle.x, middle.y);
    int32_t n = 0;
    for (int32_t d = -8; d <= 8; ++d) n += Rgb(p.x + 60, p.y + d) == rgb;
    return n;
  };

  ASSERT_EQ(QZMID_MoveMapByGeoCoord(middle.x + Deg(0.001), middle.y + Deg(0.001)), 0);
  ASSERT_EQ(QZMID_PreDrawMap(0), 0);
  ASSERT_EQ(QZMID_DrawMap(0), 0);
  Save("main_map_moved_road_under_car");
  EXPECT_GT(across(kUnderCarMark), 0);
  EXPECT_EQ(across(frametest::kMapRoad), 0);

  ASSERT_EQ(QZMID_GoToCCP(), 0);
  ASSERT_EQ(QZMID_PreDrawMap(0), 0);
  ASSERT_EQ(QZMID_DrawMap(0), 0);
  Save("main_map_on_car_road_under_car");
  EXPECT_EQ(across(kUnderCarMark), 0);
  EXPECT_GT(across(frametest::kMapRoad), 0);
}

}  // namespace
}  // namespace painttest
