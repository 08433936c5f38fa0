// The car mark choice on a table of states (position source, GPS fix, mark
// kind, zoom view, 3D map), the picture loaded from the icon pack once and
// again only when what it depends on changes or the overlay caches are
// reset, and the heading step of the rotated car pictures.
#include <cstdio>
#include <string>
#include <vector>

#include "draw3d/gl.h"
#include "draw3d/qre.h"
#include "draw3d_testing/gles_frame.h"
#include "gtest/gtest.h"
#include "guidemid/midicon.h"
#include "guidemid/midimgstate.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midview_browse.h"
#include "guidemid/midview_settings.h"
#include "guidemid/midview_startup.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapwriter/icon_pack.h"
#include "overlay_fixture.h"

namespace overlaytest {
namespace {

const uint32_t kCarIds[] = {0x01010009, 0x01020009, 0x01030009, 0x01040001, 0x01050001, 0x01060001, 0x01070001};

int32_t PictureWidth(uint32_t id) {
  for (size_t i = 0; i < std::size(kCarIds); ++i) {
    if (kCarIds[i] == id) return 4 + 2 * int32_t(i);
  }
  return 0;
}

class CarMark : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    mapwriter::IconPack pack;
    // Each picture is 4 rows high, red above and blue below, and as wide as
    // WidthOf says, so the loaded one can be told by its width.
    for (size_t i = 0; i < std::size(kCarIds); ++i) {
      mapwriter::PackPicture picture;
      picture.id = kCarIds[i];
      picture.width = PictureWidth(kCarIds[i]);
      picture.height = 4;
      picture.pixels.assign(size_t(picture.width) * 2, 0xF800);
      picture.pixels.resize(size_t(picture.width) * 4, 0x001F);
      picture.alpha.assign(size_t(picture.width) * 4, 31);
      pack.pictures.push_back(picture);
    }
    OpenPack(pack);
    MEK_SetParam(39, 36);
  }
  void TearDown() override {
    ClosePack();
    OverlayTest::TearDown();
  }
  static int32_t WidthOf(int32_t slot) { return MidView_GetImage(slot)->width; }
};

struct CarCase {
  int32_t source;  // parameter 0x800
  int8_t fix;
  int32_t kind;
  int32_t zoomShown;
  int32_t mapMode;
  uint32_t id;
  int32_t state;
  int32_t angle;  // at heading step 9
};

TEST_F(CarMark, PictureAndStateFollowTheTable) {
  const CarCase cases[] = {
      {0, 1, 0, 0, 1, 0x01020009, kMidCarFix, 0},          {0, 1, 0, 0, 2, 0x01050001, kMidCarFix, 0},
      {0, 1, 1, 0, 2, 0x01020009, kMidCarFix, 0},          {0, 1, 1, 1, 1, 0x01070001, kMidCarFix, 0},
      {0, 0, 0, 0, 1, 0x01010009, kMidCarNoFix, 0},        {0, 0, 0, 0, 2, 0x01040001, kMidCarNoFix, 0},
      {-3, 0, 1, 0, 0, 0x01010009, kMidCarNoFix, 0},       {0, 0, 1, 1, 2, 0x01070001, kMidCarNoFix, 0},
      {1, 1, 0, 0, 1, 0x01030009, kMidCarSecondSource, 0}, {2, 0, 0, 0, 2, 0x01060001, kMidCarSecondSource, 0},
      {1, 0, 1, 0, 2, 0x01030009, kMidCarSecondSource, 0}, {1, 1, 1, 1, 0, 0x01070001, kMidCarSecondSource, 0},
  };
  for (const CarCase& c : cases) {
    PositionSource() = c.source;
    GpsValid() = c.fix;
    view_->zoomViewShown = c.zoomShown;
    view_->mapMode = c.mapMode;
    uint32_t id = 0;
    int32_t state = -1;
    const int32_t angle = MidIcon_SelectCarMark(nullptr, c.kind, 9, &id, &state);
    EXPECT_EQ(id, c.id) << c.source << " " << int(c.fix) << " " << c.kind << " " << c.zoomShown << " " << c.mapMode;
    EXPECT_EQ(state, c.state) << c.source << " " << int(c.fix) << " " << c.kind;
    EXPECT_EQ(angle, c.angle) << c.source << " " << int(c.fix) << " " << c.kind;
  }
  // The car picture offset moves the id; a picture the pack lacks gives -1.
  PositionSource() = 0;
  SetParam(0x1107, 3);
  GpsValid() = 1;
  uint32_t id = 0;
  EXPECT_EQ(MidIcon_SelectCarMark(nullptr, 0, 9, &id, nullptr), -1);
  EXPECT_EQ(id, 0x01020009u + 3);
}

TEST_F(CarMark, AngleFollowsTheHeadingStepOfTheEnginesPictures) {
  view_->mapMode = 1;
  for (const auto& [step, angle] : {std::pair{0, -90}, std::pair{9, 0}, std::pair{18, 90}, std::pair{35, 260}}) {
    EXPECT_EQ(MidIcon_SelectCarMark(nullptr, 0, step, nullptr, nullptr), angle) << step;
  }
  MEK_SetParam(39, 72);
  EXPECT_EQ(MidIcon_SelectCarMark(nullptr, 0, 9, nullptr, nullptr), -45);
}

TEST_F(CarMark, LoadsOnceUntilItsKeysChangeOrTheCachesAreReset) {
  view_->mapMode = 2;
  view_->scaleLevel = 2;  // below 4: always the first car picture
  GpsValid() = 1;
  ASSERT_GE(MidIcon_SelectCarMark(nullptr, 0, 0, nullptr, nullptr), -90);
  EXPECT_EQ(WidthOf(kMidImageCar), PictureWidth(0x01050001));
  MidImg_Destroy(MidView_GetImage(kMidImageCar));
  MidIcon_SelectCarMark(nullptr, 0, 0, nullptr, nullptr);
  EXPECT_EQ(WidthOf(kMidImageCar), 0);  // the same choice: not loaded again
  MidIcon_ResetState();
  MidIcon_SelectCarMark(nullptr, 0, 0, nullptr, nullptr);
  EXPECT_EQ(WidthOf(kMidImageCar), PictureWidth(0x01050001));
  GpsValid() = 0;  // another picture
  MidIcon_SelectCarMark(nullptr, 0, 0, nullptr, nullptr);
  EXPECT_EQ(WidthOf(kMidImageCar), PictureWidth(0x01040001));

  // From scale level 4, in map mode 1 the fixless car of the main map goes to
  // the second car picture.
  view_->scaleLevel = 8;
  view_->mapMode = 1;
  MidIcon_SelectCarMark(nullptr, 0, 0, nullptr, nullptr);
  EXPECT_EQ(WidthOf(kMidImageSecondCar), PictureWidth(0x01010009));
  EXPECT_EQ(WidthOf(kMidImageCar), PictureWidth(0x01040001));
  MidImg_Destroy(MidView_GetImage(kMidImageCar));
  view_->mapMode = 2;  // not in the 3D map
  MidIcon_SelectCarMark(nullptr, 0, 0, nullptr, nullptr);
  EXPECT_EQ(WidthOf(kMidImageCar), PictureWidth(0x01040001));
}

// Without a fix and with the second position source, the car of a map that
// follows the car goes to the second car picture, that of a browsed map
// (moved away from the car) to the first.
TEST_F(CarMark, TheCarPictureFollowsTheBrowseStateOfTheMap) {
  ASSERT_EQ(MidView_InitSettings(), 0);
  view_->scaleLevel = 8;
  view_->mapMode = 1;
  GpsValid() = 0;
  PositionSource() = 1;
  ASSERT_GE(MidIcon_SelectCarMark(nullptr, 0, 0, nullptr, nullptr), -90);
  EXPECT_EQ(WidthOf(kMidImageSecondCar), PictureWidth(0x01030009));
  EXPECT_EQ(WidthOf(kMidImageCar), 0);
  MidView_SetObjectSlot(nullptr, kMidViewBrowsed);
  ASSERT_GE(MidIcon_SelectCarMark(nullptr, 0, 0, nullptr, nullptr), -90);
  EXPECT_EQ(WidthOf(kMidImageCar), PictureWidth(0x01030009));
  MidView_FreeSettings();
}

TEST_F(CarMark, HeadingSteps) {
  struct StepCase {
    int32_t mapMode;
    int32_t rotation;
    int32_t heading;
    int32_t step;
  };
  const StepCase cases[] = {
      {0, 0, 0, 9},  {0, 0, 90, 0},  {0, 0, 180, 27}, {0, 0, -1, 9},   {0, 0, 270, 18}, {0, 0, 359, 9},
      {0, 45, 0, 9},  // the rotation counts only in map modes other than 0
      {1, 30, 0, 12}, {1, 300, 0, 3}, {2, 270, 180, 18},
  };
  for (const StepCase& c : cases) {
    SetParam(0x400, c.mapMode);
    SetParam(0x401, c.rotation);
    EXPECT_EQ(MidView_HeadingToStep(c.heading, 36), c.step) << c.mapMode << " " << c.rotation << " " << c.heading;
  }
  EXPECT_EQ(MidView_HeadingToStep(0, 0), 0);
}

// The car mark on the software frame: centred on the car, unturned at
// heading step 9 (0 degrees) and through a rotated copy at step 18 (90
// degrees: the wide picture stands upright).
TEST_F(CarMark, CarMarkOnTheSoftwareFrame) {
  view_->mapMode = 2;  // flat-map painter on a 3D-mode view: the first picture, 0x01050001 with a fix
  GpsValid() = 1;
  const int32_t w = PictureWidth(0x01050001);
  MidIcon_DrawCar2D(nullptr, &bitmap_, 0, 9, 100, 100);  // angle 0
  EXPECT_EQ(frame_.At(100 - w / 2, 98), 0xF800);
  EXPECT_EQ(frame_.At(100 + w / 2 - 1, 101), 0x001F);
  EXPECT_EQ(frame_.At(100 - w / 2 - 1, 99), kBackground);
  EXPECT_EQ(frame_.At(100, 96), kBackground);
  MidIcon_DrawCar2D(nullptr, &bitmap_, 0, 18, 200, 100);  // 90 degrees: upright
  int32_t rows = 0, columns = 0;
  for (int32_t y = 80; y < 120; ++y) rows += frame_.At(200, y) != kBackground;
  for (int32_t x = 180; x < 220; ++x) columns += frame_.At(x, 100) != kBackground;
  EXPECT_NEAR(rows, w, 1);
  EXPECT_NEAR(columns, 4, 1);
  MidIcon_DrawCar2D(nullptr, &bitmap_, 0, 9, -1, 100);  // off the frame: nothing
  MidIcon_DrawCar3D(nullptr, &bitmap_, 0, 9, 100, 200);
  EXPECT_EQ(frame_.At(100, 199), 0xF800);
  EXPECT_EQ(frame_.At(100, 200), 0x001F);
  frame_.SavePng(rastertest::FrameName());
}

// On the GL path the picture goes to cache slot 1 once and is drawn turned
// around its centre by the drawing engine.
TEST_F(CarMark, CarMarkOnAPbuffer) {
  if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  ASSERT_TRUE(StartDrawingEngine());
  view_->mapMode = 2;
  GpsValid() = 1;
  const int32_t w = PictureWidth(0x01050001);
  QRE_BeginGLESRend(nullptr);  // white
  MidIcon_DrawCar2D(nullptr, &bitmap_, 0, 9, 60, 60);    // angle 0
  MidIcon_DrawCar2D(nullptr, &bitmap_, 0, 18, 160, 60);  // 90 degrees, from the same texture
  const draw3d_testing::Picture picture = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(picture, "guidemid_overlay_gl_car_marks");
  // Red above the centre, blue below (the texture's filtering mixes a
  // little of each into the other at the seam).
  const uint8_t* above = picture.At(60 - w / 2 + 1, 59);
  const uint8_t* below = picture.At(60 + w / 2 - 2, 60);
  EXPECT_GT(above[0], 200);
  EXPECT_LT(above[2], 40);
  EXPECT_LT(below[0], 40);
  EXPECT_GT(below[2], 200);
  ExpectRgb(picture, 60, 66, 255, 255, 255);
  int32_t tall = 0;
  for (int y = 40; y < 80; ++y) tall += picture.At(160, y)[1] < 128;
  EXPECT_NEAR(tall, w, 2);  // turned upright
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  StopDrawingEngine();
}

// A second car mark whose upload failed (no drawing engine yet) is uploaded
// on its next draw from its own picture, even when a 3D car hidden above the
// horizon meanwhile left the decoder holding the main car's picture.
TEST_F(CarMark, ASecondCarMarkUploadsItsOwnPictureAfterAFailedUpload) {
  if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  view_->mapMode = 2;
  GpsValid() = 1;
  draw3d::ResetGlTable();  // no drawing engine: the cache refuses the upload
  SetParam(0x1109, 1);
  MidIcon_DrawCar2D(nullptr, &bitmap_, 1, 9, 60, 60);
  ASSERT_TRUE(StartDrawingEngine());
  ASSERT_EQ(MEK_ZoomMap(main_, 11), 1);
  ASSERT_EQ(MEK_SetMapMovieAngle(1, 10, 0, 1.0, main_), 1);  // tilted: a horizon row
  tagMEKMAPOBJECTINFO info{};
  ASSERT_EQ(MEK_GetMapObjectInfo(main_, &info), 1);
  ASSERT_GT(info.horizonWord, 10);
  QRE_BeginGLESRend(nullptr);  // white
  const int32_t hiddenY = info.horizonWord - 5;
  MidIcon_DrawCar3D(main_, &bitmap_, 0, 9, 60, hiddenY);  // 0x01050001, above the horizon
  MidIcon_DrawCar2D(nullptr, &bitmap_, 1, 9, 160, 60);    // 0x01020009
  const draw3d_testing::Picture picture = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(picture, "guidemid_overlay_gl_second_car_after_a_failed_upload");
  int32_t wide = 0;
  for (int x = 130; x < 190; ++x) wide += picture.At(x, 59)[1] < 128;
  EXPECT_NEAR(wide, PictureWidth(0x01020009), 1) << "the second car mark's own picture";
  for (int x = 40; x < 80; ++x) ExpectRgb(picture, x, hiddenY, 255, 255, 255);
  StopDrawingEngine();
}

}  // namespace
}  // namespace overlaytest
