// The journey overview: its pre-draw makes a map object of layer 9's size
// around the car and the guided route's journey points (the box, and every
// point on the object's screen), keeps a given object while the map mode
// holds, refuses a second pre-draw while one runs; its draw puts the via
// point and destination flags and the car on the frame at the overview's
// scale.
#include "gtest/gtest.h"
#include "guidemid/midjourney.h"
#include "guidemid/midoverlay_journey.h"
#include "guidemid/midview_journey_overview.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_map.h"
#include "mapwriter/icon_pack.h"
#include "mapwriter/solid_picture.h"
#include "navi/mek_loc_records.h"
#include "overlay_fixture.h"

namespace overlaytest {
namespace {

constexpr uint16_t kVia = 0x07E0;
constexpr uint16_t kDestinationFlag = 0xF800;
constexpr uint16_t kCar = 0x001F;
constexpr int32_t kLayerWidth = 240, kLayerHeight = 180;
constexpr int32_t kCarX = kCenterX - 9000, kCarY = kCenterY - 6000;

class JourneyOverview : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    mapwriter::IconPack pack;
    pack.pictures = {mapwriter::SolidPicture(0x4020002, 8, 8, kVia), mapwriter::SolidPicture(0x4010002, 8, 8, kDestinationFlag), mapwriter::SolidPicture(0x01010009, 6, 6, kCar)};
    pack.pictures[0].regions.push_back({0, 0, 4, 8});  // anchored at its bottom centre
    OpenPack(pack);
    view_->host.overviewWidth = kLayerWidth;
    view_->host.overviewHeight = kLayerHeight;
    tagMEKLOCINFO car{};
    car.x = kCarX;
    car.y = kCarY;
    MidView_StoreCarPosition(&car);
    MidJourney_Reset();
    tagQPOI* route = MidJourney_RouteList();
    route[0] = Point(kCarX, kCarY);                      // the start at the car
    route[2] = Point(kCenterX + 4000, kCenterY + 9000);  // a via point to the north-east
    route[6] = Point(kCenterX + 12000, kCenterY - 2000);  // the destination, furthest east
  }
  void TearDown() override {
    MidView_ReleaseJourneyOverview();
    MidJourney_Reset();
    ClosePack();
    OverlayTest::TearDown();
  }
  static tagQPOI Point(int32_t x, int32_t y) {
    tagQPOI poi{};
    poi.x = x;
    poi.y = y;
    return poi;
  }
  MidRasterPoint OnOverview(int32_t x, int32_t y) {
    MidRasterPoint p{-1, -1};
    MEK_ConvertCoord(1, &p.x, &p.y, &x, &y, MidView_GetJourneyOverview()->mapObject);
    return p;
  }
};

TEST_F(JourneyOverview, BoxOfTheCarAndTheJourneyPoints) {
  ASSERT_EQ(MidView_PreDrawJourneyOverview(nullptr), 0);
  const MidJourneyOverview* overview = MidView_GetJourneyOverview();
  ASSERT_NE(overview->mapObject, nullptr);
  EXPECT_EQ(overview->valid, 1);
  EXPECT_EQ(overview->box[0], kCarX);               // west: the car
  EXPECT_EQ(overview->box[1], kCarY);               // south: the car
  EXPECT_EQ(overview->box[2], kCenterX + 12000);    // east: the destination
  EXPECT_EQ(overview->box[3], kCenterY + 9000);     // north: the via point
  tagMEKMAPOBJECTINFO info{};
  ASSERT_EQ(MEK_GetMapObjectInfo(overview->mapObject, &info), 1);
  EXPECT_EQ(info.kind, 9);
  for (const tagQPOI& p : {Point(kCarX, kCarY), Point(kCenterX + 4000, kCenterY + 9000),
                           Point(kCenterX + 12000, kCenterY - 2000)}) {
    const MidRasterPoint at = OnOverview(p.x, p.y);
    EXPECT_GE(at.x, 0) << p.x;
    EXPECT_LT(at.x, kLayerWidth) << p.x;
    EXPECT_GE(at.y, 0) << p.y;
    EXPECT_LT(at.y, kLayerHeight) << p.y;
  }

  MidBitmap* frame = &bitmap_;
  EXPECT_EQ(MidView_DrawJourneyOverview(nullptr, frame, overview->mapObject, 0), 1);
  frame_.SavePng(rastertest::FrameName());
  const MidRasterPoint via = OnOverview(kCenterX + 4000, kCenterY + 9000);
  const MidRasterPoint destination = OnOverview(kCenterX + 12000, kCenterY - 2000);
  const MidRasterPoint car = OnOverview(kCarX, kCarY);
  EXPECT_EQ(frame_.At(via.x, via.y - 4), kVia);      // region anchor (4, 8)
  EXPECT_EQ(frame_.At(via.x - 4, via.y - 8), kVia);
  EXPECT_EQ(frame_.At(via.x, via.y), kBackground);
  EXPECT_EQ(frame_.At(destination.x, destination.y - 4), kDestinationFlag);  // anchor (width / 4, height)
  EXPECT_EQ(frame_.At(destination.x - 2, destination.y - 8), kDestinationFlag);
  EXPECT_EQ(frame_.At(destination.x - 3, destination.y - 4), kBackground);
  EXPECT_EQ(frame_.At(car.x, car.y), kCar);
  int32_t flags = 0;
  for (int32_t y = 0; y < kFrameHeight; ++y) {
    for (int32_t x = 0; x < kFrameWidth; ++x) flags += frame_.At(x, y) == kVia || frame_.At(x, y) == kDestinationFlag;
  }
  EXPECT_EQ(flags, 64 + 64);
  EXPECT_EQ(view_->scaleLevel, 8) << "the view's level back after the draw";

  // Copies that drifted from the parameters come back as the parameters hold them.
  int32_t mode = 0, level = 0;
  MidParam_Get(0x400, &mode);
  MidParam_Get(0x403, &level);
  view_->scaleLevel = level == 3 ? 4 : 3;
  view_->mapMode = mode == 1 ? 2 : 1;
  MidView_DrawJourneyOverview(nullptr, frame, overview->mapObject, 0);
  EXPECT_EQ(view_->scaleLevel, level);
  EXPECT_EQ(view_->mapMode, mode);
  int32_t after = -1;
  MidParam_Get(0x403, &after);
  EXPECT_EQ(after, level);
}

TEST_F(JourneyOverview, KeptObjectsBusyPreDrawsAndNothingToDraw) {
  EXPECT_EQ(MidView_DrawJourneyOverview(nullptr, &bitmap_, main_, 0), 1) << "no pre-draw yet";
  ASSERT_EQ(MidView_PreDrawJourneyOverview(nullptr), 0);
  tagMEKMAPOBJECT* made = MidView_GetJourneyOverview()->mapObject;
  // The map mode unchanged: a given object is shown in the overview's place.
  ASSERT_EQ(MidView_PreDrawJourneyOverview(main_), 0);
  EXPECT_EQ(MidView_GetJourneyOverview()->mapObject, main_);
  view_->preDrawBusy = 1;
  EXPECT_EQ(MidView_PreDrawJourneyOverview(nullptr), 5);
  view_->preDrawBusy = 0;
  EXPECT_EQ(MidView_DrawJourneyOverview(nullptr, nullptr, made, 0), 1);
  EXPECT_EQ(MidView_DrawJourneyOverview(nullptr, &bitmap_, nullptr, 0), 1);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  MidView_ReleaseJourneyOverview();  // destroys the object it made, never the main one
  EXPECT_EQ(MEK_GetMapObjectInfo(main_, nullptr), 0);
  tagMEKMAPOBJECTINFO info{};
  EXPECT_EQ(MEK_GetMapObjectInfo(MEK_GetMainMapObject(), &info), 1);
}

// A car the overview cannot put on the screen is not drawn and the answer
// is 0; the flags are drawn all the same.
TEST_F(JourneyOverview, CarOffTheOverviewAnswersZero) {
  ASSERT_EQ(MidView_PreDrawJourneyOverview(nullptr), 0);
  const MidJourneyOverview* overview = MidView_GetJourneyOverview();
  tagMEKLOCINFO car{};
  car.x = kCarX - 400000;
  car.y = kCarY;
  MidView_StoreCarPosition(&car);
  const MidRasterPoint off = OnOverview(car.x, car.y);
  ASSERT_TRUE(off.x <= 0 || off.y <= 0) << off.x << "," << off.y;
  EXPECT_EQ(MidView_DrawJourneyOverview(nullptr, &bitmap_, overview->mapObject, 0), 0);
  int32_t cars = 0, flags = 0;
  for (int32_t y = 0; y < kFrameHeight; ++y) {
    for (int32_t x = 0; x < kFrameWidth; ++x) {
      cars += frame_.At(x, y) == kCar;
      flags += frame_.At(x, y) == kVia || frame_.At(x, y) == kDestinationFlag;
    }
  }
  EXPECT_EQ(cars, 0);
  EXPECT_EQ(flags, 64 + 64);
}

TEST_F(JourneyOverview, FrameObjectsOfTheMap) {
  SetParam(0x409, 1);
  const int32_t points = MidView_FetchFrameObjects(main_);
  EXPECT_EQ(points, view_->pointCount);
  tagMEKLABELOBJECT* list = nullptr;
  EXPECT_EQ(points, MEK_GetPointObject(&list, main_));
  EXPECT_EQ(view_->pointObjects, list);
  int32_t preDraw = -1;
  MidParam_Get(0x409, &preDraw);
  EXPECT_EQ(preDraw, 1) << "the engine's pre-draw flag put back";
  MidView_Close();
  EXPECT_EQ(MidView_FetchFrameObjects(main_), 0) << "no view";
  view_ = MidView_Open();
  view_->frameBitmap = &bitmap_;
}

}  // namespace
}  // namespace overlaytest
