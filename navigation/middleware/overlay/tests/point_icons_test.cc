// Point icons by point kind at their hot spots (region 0's right and bottom,
// else a quarter of the width and the height), journey points only while the
// frame does not draw them itself, point marks centred, and the marks of
// point lists inside the frame.
#include "gtest/gtest.h"
#include "guidemid/midjourney.h"
#include "guidemid/midoverlay_icons.h"
#include "guidemid/midview_frame_state.h"
#include "mapwriter/solid_picture.h"
#include "midtest/doubles.h"
#include "draw3d/qre.h"
#include "overlay_fixture.h"
#include "painter_recorder.h"
#include "road_icon_frame.h"

namespace overlaytest {
namespace {

uint16_t Colour(uint32_t id) { return uint16_t(0x8000 | ((id >> 8) & 0x7F00) | (id & 0xFF) * 7); }

mapwriter::IconPack PointPack() {
  mapwriter::IconPack pack;
  const uint32_t ids[] = {0x4010001, 0x4010002, 0x4020001, 0x4020002, 0x4020003, 0x4020004, 0x4020005, 0x4030001,
                          0x4030002, 0x4030003, 0x8020001, 0x8020004, 0x8020008, 0xd010002};
  for (uint32_t id : ids) pack.pictures.push_back(mapwriter::SolidPicture(id, 8, 12, Colour(id)));
  pack.pictures[0].regions.push_back({0, 0, 3, 9});  // the start's hot spot (3, 9)
  return pack;
}

class PointIcons : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    QZMID_SetTBTMode(0);
    PointMarksParam() = 0;
    DrawnRoadIcons().clear();
    OpenPack(PointPack());
  }
  void TearDown() override {
    QZMID_SetTBTMode(0);
    ClosePack();
    OverlayTest::TearDown();
  }
  // The 8 x 12 icon's top-left corner is at (left, top).
  void ExpectIcon(uint32_t id, int32_t left, int32_t top) {
    EXPECT_EQ(frame_.At(left, top), Colour(id)) << std::hex << id;
    EXPECT_EQ(frame_.At(left + 7, top + 11), Colour(id)) << std::hex << id;
    EXPECT_NE(frame_.At(left - 1, top), Colour(id)) << std::hex << id;
    EXPECT_NE(frame_.At(left, top - 1), Colour(id)) << std::hex << id;
  }
};

TEST_F(PointIcons, ByKindAtTheirHotSpots) {
  PointMarksParam() = 1;
  // While the frame draws the journey points, kinds 54-56 and 75-78 draw nothing.
  for (int32_t kind : {54, 55, 56, 75, 78}) MidIcon_DrawPointIcon(main_, &bitmap_, kind, 100, 100);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);

  MidView_FrameState()->journeyDisplay = 0;
  MidIcon_DrawPointIcon(main_, &bitmap_, 54, 20, 30);  // region hot spot (3, 9)
  ExpectIcon(0x4010001, 17, 21);
  MidIcon_DrawPointIcon(main_, &bitmap_, 56, 60, 30);  // (w / 4, h) = (2, 12)
  ExpectIcon(0x4010002, 58, 18);
  MidIcon_DrawPointIcon(main_, &bitmap_, 55, 100, 30);
  ExpectIcon(0x4020001, 98, 18);
  MidIcon_DrawPointIcon(main_, &bitmap_, 77, 140, 30);
  ExpectIcon(0x4020004, 138, 18);
  MidIcon_DrawPointIcon(main_, &bitmap_, 57, 180, 30);  // centred
  ExpectIcon(0x4030003, 176, 24);
  MidIcon_DrawPointIcon(main_, &bitmap_, 103, 20, 80);
  ExpectIcon(0x8020004, 18, 68);
  MidIcon_DrawPointIcon(main_, &bitmap_, 108, 60, 80);  // event type 9: the first event icon
  ExpectIcon(0x8020001, 58, 68);
  MidIcon_DrawPointIcon(main_, &bitmap_, 107, 100, 80);
  ExpectIcon(0x8020008, 98, 68);
  frame_.SavePng(rastertest::FrameName());

  const int32_t drawn = frame_.CountNot(kBackground);
  for (int32_t kind : {0, 53, 58, 74, 79, 99}) MidIcon_DrawPointIcon(main_, &bitmap_, kind, 200, 200);
  MidIcon_DrawPointIcon(main_, &bitmap_, 104, 200, 200);  // 0x8020005 is not in the pack
  QZMID_SetTBTMode(1);
  MidIcon_DrawPointIcon(main_, &bitmap_, 56, 200, 200);
  PointMarksParam() = 0;
  MidIcon_DrawPointIcon(main_, &bitmap_, 54, 200, 200);
  EXPECT_EQ(frame_.CountNot(kBackground), drawn);
}

TEST_F(PointIcons, MarksAndPointLists) {
  MidIcon_DrawPointMark1(&bitmap_, 50, 50);  // parameter 0xa00 is 0
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  PointMarksParam() = 1;
  MidIcon_DrawPointMark1(&bitmap_, 50, 50);
  ExpectIcon(0x4030001, 46, 44);
  MidIcon_DrawPointMark2(&bitmap_, 80, 50);
  ExpectIcon(0x4030002, 76, 44);

  const MidRasterPoint first[] = {{100, 100}, {-1, 100}, {kFrameWidth - 4, 100}, {kFrameWidth - 5, 120}};
  const MidRasterPoint second[] = {{150, kFrameHeight - 6}, {150, kFrameHeight - 7}};
  const MidPointList lists[] = {{0, 4, first}, {0, 0, nullptr}, {0, 2, second}, {0, -3, first}};
  MidIcon_DrawPointMarks(&bitmap_, lists, 4);
  ExpectIcon(0xd010002, 96, 94);
  ExpectIcon(0xd010002, kFrameWidth - 9, 114);
  ExpectIcon(0xd010002, 146, kFrameHeight - 13);
  EXPECT_EQ(frame_.CountNot(kBackground), 2 * 96 + 3 * 96);
  frame_.SavePng(rastertest::FrameName());
}

// On the GL path the marks and the point kind 57 are the drawing engine's
// road icons 35, 38, 36 and 33, centred, at the pack picture's size.
TEST_F(PointIcons, DrawingEngineKindsOnTheGlPath) {
  if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  constexpr uint16_t kMark1 = 0xF800, kMark2 = 0x07E0, kKind57 = 0x001F, kListMark = 0xF81F;
  ASSERT_TRUE(StartDrawingEngine(mapwriter::RoadIconTextureEntry(
      {PlainRoadIcon(35, 8, 12, kMark1), PlainRoadIcon(38, 8, 12, kMark2), PlainRoadIcon(36, 8, 12, kKind57),
       PlainRoadIcon(33, 8, 12, kListMark)})));
  PointMarksParam() = 1;
  QRE_BeginGLESRend(nullptr);  // white
  MidIcon_DrawPointMark1(&bitmap_, 50, 60);
  MidIcon_DrawPointMark2(&bitmap_, 70, 60);
  MidIcon_DrawPointIcon(main_, &bitmap_, 57, 90, 60);
  const MidRasterPoint points[] = {{100, 100}};
  const MidPointList list{0, 1, points};
  MidIcon_DrawPointMarks(&bitmap_, &list, 1);
  const draw3d_testing::Picture picture = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(picture, "guidemid_overlay_gl_point_marks");
  const struct {
    int x, y;
    uint16_t colour;
  } marks[] = {{50, 60, kMark1}, {70, 60, kMark2}, {90, 60, kKind57}, {100, 100, kListMark}};
  for (const auto& m : marks) {
    ExpectColour(picture, m.x - 4, m.y - 6, m.colour);  // 8 x 12 around the point
    ExpectColour(picture, m.x + 3, m.y + 5, m.colour);
    ExpectColour(picture, m.x, m.y + 7, 0xFFFF);
  }
  ExpectColour(picture, 60, 60, 0xFFFF);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  StopDrawingEngine();
}

// On GL the hot-spot icons are cached icons the drawing engine centres,
// handed over moved by half their size less the hot spot: each lands where
// the software frame puts it.
TEST_F(PointIcons, HotSpotIconsOnTheGlPath) {
  if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  ASSERT_TRUE(StartDrawingEngine());
  PointMarksParam() = 1;
  MidView_FrameState()->journeyDisplay = 0;
  QRE_BeginGLESRend(nullptr);  // white
  QRE_BeginDraw2D(0, 0, draw3d_testing::kFrameWidth, draw3d_testing::kFrameHeight);
  MidIcon_DrawPointIcon(main_, &bitmap_, 54, 20, 30);    // region hot spot (3, 9)
  MidIcon_DrawPointIcon(main_, &bitmap_, 77, 140, 30);   // (w / 4, h) = (2, 12)
  MidIcon_DrawPointIcon(main_, &bitmap_, 103, 20, 80);
  const draw3d_testing::Picture picture = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(picture, "guidemid_overlay_gl_point_icons");
  const struct {
    uint32_t id;
    int32_t left, top;
  } icons[] = {{0x4010001, 17, 21}, {0x4020004, 138, 18}, {0x8020004, 18, 68}};
  for (const auto& icon : icons) {
    SCOPED_TRACE(icon.id);
    ExpectColour(picture, icon.left + 1, icon.top + 1, Colour(icon.id));
    ExpectColour(picture, icon.left + 6, icon.top + 10, Colour(icon.id));
    ExpectColour(picture, icon.left - 2, icon.top + 6, 0xFFFF);
    ExpectColour(picture, icon.left + 9, icon.top + 6, 0xFFFF);
    ExpectColour(picture, icon.left + 4, icon.top + 13, 0xFFFF);
  }
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  StopDrawingEngine();
}

}  // namespace
}  // namespace overlaytest
