// Traffic event icons by kind on the software frame: the icon of each event
// code anchored on its point (region 0's right and bottom, else the centre),
// point event types 1-7, an event of the list centred on its map position,
// and codes and types without an icon drawing nothing.
#include <cstdint>
#include <vector>

#include "draw3d/qre.h"
#include "draw3d_testing/gles_frame.h"
#include "gtest/gtest.h"
#include "guidemid/midoverlay_draw.h"
#include "mapwriter/icon_pack.h"
#include "mapwriter/solid_picture.h"
#include "navi/mek_rtic_records.h"
#include "overlay_fixture.h"

namespace overlaytest {
namespace {

constexpr uint16_t kRed = 0xF800;
constexpr uint16_t kGreen = 0x07E0;
constexpr uint16_t kBlue = 0x001F;

class EventIcons : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    mapwriter::IconPack pack;
    pack.pictures.push_back(mapwriter::SolidPicture(0x13010003, 8, 8, kRed));
    pack.pictures.back().regions.push_back({0, 0, 2, 7});  // anchored at (2, 7)
    pack.pictures.push_back(mapwriter::SolidPicture(0x11090001, 6, 6, kGreen));
    pack.pictures.push_back(mapwriter::SolidPicture(0x04050003, 4, 4, kBlue));
    OpenPack(pack);
  }
  void TearDown() override {
    ClosePack();
    OverlayTest::TearDown();
  }
};

TEST(EventIconTable, CodesToIcons) {
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0x210801, 0x13010003}, {0x271901, 0x13010003}, {0x2108FF, 0x11090001}, {0x22FFFF, 0x12010001},
      {0x2411FF, 0x260B0001}, {0x290200, 0x04050005}, {0x290201, 0},          {0, 0}};
  for (const auto& [code, icon] : cases) EXPECT_EQ(MidIcon_EventIconId(code), icon) << std::hex << code;
}

TEST_F(EventIcons, AnchoredOnTheirPoints) {
  EXPECT_EQ(MidIcon_DrawEventAt(0x240F01, 100, 100), 1);  // region anchor (2, 7): top-left (98, 93)
  EXPECT_EQ(frame_.At(98, 93), kRed);
  EXPECT_EQ(frame_.At(105, 100), kRed);
  EXPECT_EQ(frame_.At(97, 93), kBackground);
  EXPECT_EQ(frame_.At(98, 101), kBackground);
  EXPECT_EQ(MidIcon_DrawEventAt(0x2108FF, 200, 100), 1);  // centred: top-left (197, 97)
  EXPECT_EQ(frame_.At(197, 97), kGreen);
  EXPECT_EQ(frame_.At(202, 102), kGreen);
  EXPECT_EQ(frame_.At(203, 97), kBackground);
  MidIcon_DrawPointEventIcon(3, 150, 150);
  EXPECT_EQ(frame_.At(148, 148), kBlue);
  EXPECT_EQ(frame_.At(151, 151), kBlue);
  EXPECT_EQ(frame_.At(152, 150), kBackground);
  const int32_t drawn = frame_.CountNot(kBackground);
  // No icon for the code, none in the pack, types outside 1-7.
  EXPECT_EQ(MidIcon_DrawEventAt(0x123456, 50, 50), 0);
  EXPECT_EQ(MidIcon_DrawEventAt(0x22FFFF, 50, 50), 0);
  MidIcon_DrawPointEventIcon(0, 50, 50);
  MidIcon_DrawPointEventIcon(8, 50, 50);
  MidIcon_DrawPointEventIcon(4, 50, 50);  // type 4 has no picture here
  EXPECT_EQ(frame_.CountNot(kBackground), drawn);
  frame_.SavePng(rastertest::FrameName());
}

// An anchor at the far end of the 32-bit range (a damaged pack) puts the icon
// off the frame; the position arithmetic must not overflow.
TEST_F(EventIcons, ExtremeAnchorsDrawNothing) {
  const struct {
    int32_t anchor;
    int32_t x;
    int32_t y;
  } cases[] = {{INT32_MIN, 100, 100}, {INT32_MAX, -100, -100}};
  for (const auto& c : cases) {
    mapwriter::IconPack pack;
    pack.pictures.push_back(mapwriter::SolidPicture(0x13010003, 8, 8, kRed));
    pack.pictures.back().regions.push_back({0, 0, c.anchor, c.anchor});
    ClosePack();
    OpenPack(pack);
    EXPECT_EQ(MidIcon_DrawEventAt(0x240F01, c.x, c.y), 1) << c.anchor;
    EXPECT_EQ(frame_.CountNot(kBackground), 0) << c.anchor;
  }
}

// The frame's event points: kind 16 only, codes 3 and 4 as point event
// icons, other codes by their event icon; both switches must be on.
TEST_F(EventIcons, FramePointsDrawnByKindAndSwitches) {
  const MidFramePoint points[] = {
      {16, 150, 150, 3},         // point event type 3: blue, centred
      {16, 200, 100, 0x2108FF},  // event icon: green, centred
      {5, 100, 100, 0x240F01},   // not an event point
  };
  struct Case {
    int32_t eventIcons, traffic;
    bool drawn;
  };
  const Case cases[] = {{1, 1, true}, {0, 1, false}, {1, 0, false}, {2, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.eventIcons * 10 + c.traffic);
    ClearFrame();
    SetParam(0x1114, c.eventIcons);
    SetParam(0x600, c.traffic);
    MidIcon_DrawPointEvents(points, 3);
    EXPECT_EQ(frame_.At(148, 148), c.drawn ? kBlue : kBackground);
    EXPECT_EQ(frame_.At(197, 97), c.drawn ? kGreen : kBackground);
    EXPECT_EQ(frame_.At(98, 93), kBackground) << "only kind 16 is an event point";
  }
  ClearFrame();
  MidIcon_DrawPointEvents(points, -1);
  MidIcon_DrawPointEvents(nullptr, 3);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
}

TEST_F(EventIcons, RouteEventsCentredOnTheirMapPosition) {
  std::vector<tagMEKTMCEVENT> events(2);
  events[0].kind = 0x2108FF;
  events[0].x = kCenterX;
  events[0].y = kCenterY;
  events[1].kind = 0x999999;
  events[1].x = kCenterX;
  events[1].y = kCenterY;
  const MidRasterPoint at = Screen(kCenterX, kCenterY);
  EXPECT_EQ(MidIcon_DrawRouteEvent(events.data(), 0), 1);
  EXPECT_EQ(frame_.At(at.x - 3, at.y - 3), kGreen);
  EXPECT_EQ(frame_.At(at.x + 2, at.y + 2), kGreen);
  EXPECT_EQ(frame_.At(at.x + 3, at.y), kBackground);
  EXPECT_EQ(MidIcon_DrawRouteEvent(events.data(), 1), 0);
  EXPECT_EQ(MidIcon_DrawRouteEvent(nullptr, 0), 0);
  EXPECT_EQ(frame_.CountNot(kBackground), 36);
}

// On GL the drawing engine centres a cached icon on its point, so the
// anchored icons are handed over moved by half their size: each lands where
// the software frame puts it (top-left at the point less the anchor); an
// event of the list is centred on its converted map position.
TEST_F(EventIcons, GlIconsLandWhereTheSoftwareFramePutsThem) {
  if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  ASSERT_TRUE(StartDrawingEngine());
  SetParam(0x1114, 1);
  SetParam(0x600, 1);
  std::vector<tagMEKTMCEVENT> events(1);
  events[0].kind = 0x2108FF;
  events[0].x = kCenterX + 2000;
  events[0].y = kCenterY - 1000;
  const MidRasterPoint at = Screen(events[0].x, events[0].y);
  const MidFramePoint points[] = {{16, 150, 150, 3}, {16, 200, 100, 0x2108FF}};
  QRE_BeginGLESRend(nullptr);  // white
  QRE_BeginDraw2D(0, 0, draw3d_testing::kFrameWidth, draw3d_testing::kFrameHeight);
  EXPECT_EQ(MidIcon_DrawEventAt(0x240F01, 100, 100), 1);
  MidIcon_DrawPointEvents(points, 2);
  EXPECT_EQ(MidIcon_DrawRouteEvent(events.data(), 0), 1);
  const draw3d_testing::Picture picture = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(picture, "guidemid_overlay_gl_event_icons");
  struct Footprint {
    const char* what;
    int32_t left, top, size;
    int red, green, blue;
  };
  const Footprint footprints[] = {
      {"region anchor (2, 7)", 98, 93, 8, 255, 0, 0},
      {"centred event icon", 197, 97, 6, 0, 255, 0},
      {"point event type 3", 148, 148, 4, 0, 0, 255},
      {"list event on its map position", at.x - 3, at.y - 3, 6, 0, 255, 0},
  };
  for (const Footprint& f : footprints) {
    SCOPED_TRACE(f.what);
    // Every edge to the pixel: the corners inside, the rows and columns
    // just outside white.
    ExpectRgb(picture, f.left, f.top, f.red, f.green, f.blue);
    ExpectRgb(picture, f.left + f.size - 1, f.top + f.size - 1, f.red, f.green, f.blue);
    ExpectRgb(picture, f.left - 1, f.top + f.size / 2, 255, 255, 255);
    ExpectRgb(picture, f.left + f.size, f.top + f.size / 2, 255, 255, 255);
    ExpectRgb(picture, f.left + f.size / 2, f.top - 1, 255, 255, 255);
    ExpectRgb(picture, f.left + f.size / 2, f.top + f.size, 255, 255, 255);
  }
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  StopDrawingEngine();
}

}  // namespace
}  // namespace overlaytest
