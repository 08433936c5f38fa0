// Bus scheme markers on the software frame at the engine's screen points of
// their stations: kind 0 and 1 stations, a segment of kind 3 stations marked
// on its first and last only, the endpoint flags by their anchors, the
// current position unless hidden; and the drawing engine's station textures
// on the GL path.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "draw3d/qre.h"
#include "gtest/gtest.h"
#include "guidemid/midicon.h"
#include "guidemid/midoverlay_bus.h"
#include "guidemid/midoverlay_core.h"
#include "guidemid/midview.h"
#include "mapwriter/solid_picture.h"
#include "navi/bridge_records.h"
#include "navi/bus_records.h"
#include "overlay_fixture.h"
#include "painter_recorder.h"
#include "road_icon_frame.h"

namespace overlaytest {
namespace {

constexpr uint16_t kColours[6] = {0xF800, 0x07E0, 0x001F, 0xFFE0, 0xF81F, 0x07FF};  // 0x0F010001-6

tagQCOORD& Start() {
  static tagQCOORD start{};
  return start;
}
tagQCOORD& End() {
  static tagQCOORD end{};
  return end;
}

class BusMarkers : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    mapwriter::IconPack pack;
    for (uint32_t i = 0; i < 6; ++i) pack.pictures.push_back(mapwriter::SolidPicture(0x0F010001 + i, 10, 10, kColours[i]));
    pack.pictures[0].regions.push_back({0, 0, 2, 9});  // the start flag's anchor (2, 9)
    OpenPack(pack);
    SetParam(0x1105, 2);
    DrawnRoadIcons().clear();
  }
  void TearDown() override {
    view_->busScheme = nullptr;
    ClosePack();
    OverlayTest::TearDown();
  }
  BusStop Stop(uint8_t kind, int32_t metresEast) {
    BusStop stop{};
    stop.kind = kind;
    stop.x = kCenterX + metresEast * 12;  // about 0.77 pixels a step here
    stop.y = kCenterY;
    return stop;
  }
  void Show() {
    segments_[0].stops = first_.data();
    segments_[0].stopCount = int32_t(first_.size());
    segments_[1].stops = second_.data();
    segments_[1].stopCount = int32_t(second_.size());
    scheme_.segmentCount = 2 | 0x70000;  // only the low 16 bits count
    scheme_.segments = segments_;
    view_->busScheme = &scheme_;
  }

  std::vector<BusStop> first_ = {Stop(0, -150), Stop(2, -100), Stop(1, -50)};
  std::vector<BusStop> second_ = {Stop(3, 0), Stop(3, 50), Stop(3, 100), Stop(3, 150)};
  BusSegment segments_[2] = {};
  BusTravelScheme scheme_{};
};

TEST_F(BusMarkers, StationsByKind) {
  EXPECT_EQ(MidBus_DrawStations(main_), 0);  // no scheme
  Show();
  ASSERT_EQ(MidBus_DrawStations(main_), 1);
  auto expectAt = [&](const BusStop& stop, uint16_t colour) {
    const MidRasterPoint p = Screen(stop.x, stop.y);
    EXPECT_EQ(frame_.At(p.x - 5, p.y - 5), colour) << p.x;
    EXPECT_EQ(frame_.At(p.x + 4, p.y + 4), colour) << p.x;
    EXPECT_EQ(frame_.At(p.x + 5, p.y), kBackground) << p.x;
  };
  expectAt(first_[0], kColours[4]);  // kind 0: 0x0F010005
  expectAt(first_[2], kColours[3]);  // kind 1: 0x0F010004
  expectAt(second_[0], kColours[4]);
  expectAt(second_[3], kColours[3]);
  for (const BusStop& skipped : {first_[1], second_[1], second_[2]}) {
    const MidRasterPoint p = Screen(skipped.x, skipped.y);
    EXPECT_EQ(frame_.At(p.x, p.y), kBackground) << p.x;
  }
  EXPECT_EQ(frame_.CountNot(kBackground), 4 * 100);
  frame_.SavePng(rastertest::FrameName());
  // Counts that lie: a negative station count and no stations draw nothing more.
  segments_[1].stopCount = -5;
  segments_[0].stops = nullptr;
  EXPECT_EQ(MidBus_DrawStations(main_), 1);
  EXPECT_EQ(frame_.CountNot(kBackground), 4 * 100);
  SetParam(0x1105, 0);
  EXPECT_EQ(MidBus_DrawStations(main_), 0);
}

TEST_F(BusMarkers, EndFlagsAndPosition) {
  Show();
  Start() = tagQCOORD{kCenterX - 150 * 12, kCenterY};
  End() = tagQCOORD{kCenterX + 180 * 12, kCenterY};
  tagMEKLOCINFO car{};
  car.x = kCenterX;
  car.y = kCenterY;
  MidView_StoreCarPosition(&car);
  EXPECT_EQ(MidBus_DrawEndMarks(main_, 1), 1);
  const MidRasterPoint start = Screen(Start().x, Start().y);
  const MidRasterPoint end = Screen(End().x, End().y);
  const MidRasterPoint here = Screen(kCenterX, kCenterY);
  EXPECT_EQ(frame_.At(start.x - 2, start.y - 9), kColours[0]);  // region anchor (2, 9)
  EXPECT_EQ(frame_.At(start.x - 3, start.y - 9), kBackground);
  EXPECT_EQ(frame_.At(end.x - 5, end.y - 5), kColours[1]);  // (5, height - 5)
  EXPECT_EQ(frame_.At(end.x - 6, end.y - 5), kBackground);
  EXPECT_EQ(frame_.At(here.x, here.y - 1), kBackground);  // hidden
  EXPECT_EQ(frame_.CountNot(kBackground), 200);
  EXPECT_EQ(MidBus_DrawEndMarks(main_, 0), 1);
  EXPECT_EQ(frame_.At(here.x - 2, here.y - 10), kColours[2]);  // (width / 4, height)
  EXPECT_EQ(frame_.At(here.x + 7, here.y - 1), kColours[2]);
  EXPECT_EQ(frame_.CountNot(kBackground), 300);
  frame_.SavePng(rastertest::FrameName());
}

// On GL the flags and the position mark are cached icons the drawing engine
// centres, handed over moved by half their size: each lands where the
// software frame puts it by its anchor.
TEST_F(BusMarkers, EndFlagsAndPositionOnTheGlPath) {
  if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  ASSERT_TRUE(StartDrawingEngine());
  SetParam(0x1105, 2);
  Show();
  Start() = tagQCOORD{kCenterX - 150 * 12, kCenterY};
  End() = tagQCOORD{kCenterX + 180 * 12, kCenterY};
  tagMEKLOCINFO car{};
  car.x = kCenterX;
  car.y = kCenterY - 40 * 12;
  MidView_StoreCarPosition(&car);
  QRE_BeginGLESRend(nullptr);  // white
  QRE_BeginDraw2D(0, 0, draw3d_testing::kFrameWidth, draw3d_testing::kFrameHeight);
  EXPECT_EQ(MidBus_DrawEndMarks(main_, 0), 1);
  const draw3d_testing::Picture picture = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(picture, "guidemid_overlay_gl_bus_end_marks");
  const MidRasterPoint start = Screen(Start().x, Start().y);
  const MidRasterPoint end = Screen(End().x, End().y);
  const MidRasterPoint here = Screen(car.x, car.y);
  struct Mark {
    const char* what;
    MidRasterPoint topLeft;
    uint16_t colour;
  };
  const Mark marks[] = {{"start flag, region anchor (2, 9)", {start.x - 2, start.y - 9}, kColours[0]},
                        {"end flag, anchor (5, height - 5)", {end.x - 5, end.y - 5}, kColours[1]},
                        {"position, anchor (width / 4, height)", {here.x - 2, here.y - 10}, kColours[2]}};
  for (const Mark& m : marks) {
    SCOPED_TRACE(m.what);
    ExpectColour(picture, m.topLeft.x + 1, m.topLeft.y + 1, m.colour);
    ExpectColour(picture, m.topLeft.x + 8, m.topLeft.y + 8, m.colour);
    ExpectColour(picture, m.topLeft.x - 2, m.topLeft.y + 5, 0xFFFF);
    ExpectColour(picture, m.topLeft.x + 11, m.topLeft.y + 5, 0xFFFF);
    ExpectColour(picture, m.topLeft.x + 5, m.topLeft.y + 11, 0xFFFF);
  }
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  StopDrawingEngine();
}

// The view's bus layers: the station markers, the flags and the position;
// flag 1 hides the position (and the label); 0x417 hides everything.
TEST_F(BusMarkers, BusLayersOfTheView) {
  Show();
  Start() = tagQCOORD{kCenterX - 150 * 12, kCenterY + 60 * 12};
  End() = tagQCOORD{kCenterX + 180 * 12, kCenterY + 60 * 12};
  tagMEKLOCINFO car{};
  car.x = kCenterX;
  car.y = kCenterY - 40 * 12;
  MidView_StoreCarPosition(&car);
  const MidRasterPoint first = Screen(first_[0].x, first_[0].y);
  const MidRasterPoint start = Screen(Start().x, Start().y);
  const MidRasterPoint here = Screen(car.x, car.y);
  for (const int32_t flag : {0, 1}) {
    SCOPED_TRACE(flag);
    ClearFrame();
    EXPECT_EQ(MidView_DrawBusLayers(&bitmap_, flag), 1);
    EXPECT_EQ(frame_.At(first.x, first.y), kColours[4]);
    EXPECT_EQ(frame_.At(start.x, start.y - 5), kColours[0]);
    EXPECT_EQ(frame_.At(here.x, here.y - 5), flag == 1 ? kBackground : kColours[2]);
  }
  frame_.SavePng(rastertest::FrameName());
  ClearFrame();
  SetParam(0x417, 1);
  EXPECT_EQ(MidView_DrawBusLayers(&bitmap_, 0), 1);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
}

// The icon cache holds 99 pictures: when the end flag's load empties it, the
// start flag loaded before it must still draw as itself.
TEST_F(BusMarkers, EndFlagsSurviveTheIconCacheEmptying) {
  constexpr uint32_t kFillers = 0x0F020001;
  mapwriter::IconPack pack;
  for (uint32_t i = 0; i < 6; ++i) pack.pictures.push_back(mapwriter::SolidPicture(0x0F010001 + i, 10, 10, kColours[i]));
  pack.pictures[0].regions.push_back({0, 0, 2, 9});
  for (uint32_t i = 0; i < kMidIconCacheEntries - 1; ++i) {
    pack.pictures.push_back(mapwriter::SolidPicture(kFillers + i, 4, 4, 0x0841));
  }
  ClosePack();
  OpenPack(pack);
  struct Case {
    const char* name;
    bool startCachedFirst;  // else the start flag's own load fills the cache
  } cases[] = {{"start flag cached, then the cache filled", true}, {"start flag the 99th picture", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MidImg_ClearIconCache();
    MidImage record{};
    if (c.startCachedFirst) {
      ASSERT_EQ(MidImg_LoadIcon(&record, 0x0F010001), 1);
    }
    for (uint32_t i = 0; i < kMidIconCacheEntries - 1; ++i) ASSERT_EQ(MidImg_LoadIcon(&record, kFillers + i), 1);
    Show();
    Start() = tagQCOORD{kCenterX - 150 * 12, kCenterY};
    End() = tagQCOORD{kCenterX + 180 * 12, kCenterY};
    for (int32_t y = 0; y < frame_.height(); ++y) {
      for (int32_t x = 0; x < frame_.width(); ++x) frame_.Set(x, y, kBackground);
    }
    EXPECT_EQ(MidBus_DrawEndMarks(main_, 1), 1);
    const MidRasterPoint start = Screen(Start().x, Start().y);
    const MidRasterPoint end = Screen(End().x, End().y);
    EXPECT_EQ(frame_.At(start.x - 2, start.y - 9), kColours[0]);  // region anchor (2, 9)
    EXPECT_EQ(frame_.At(start.x + 7, start.y), kColours[0]);
    EXPECT_EQ(frame_.At(end.x - 5, end.y - 5), kColours[1]);
    EXPECT_EQ(frame_.CountNot(kBackground), 200);
  }
}

// On the GL path the first and last stations are the drawing engine's road
// icons 26 and 32, five eighths of the picture on a flat map (pbuffer pixels).
TEST_F(BusMarkers, StationTexturesOnTheGlPath) {
  if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  constexpr uint16_t kFirst = 0xF800, kLast = 0x001F;
  ASSERT_TRUE(StartDrawingEngine(
      mapwriter::RoadIconTextureEntry({PlainRoadIcon(26, 4, 4, kFirst), PlainRoadIcon(32, 4, 4, kLast)})));
  SetParam(0x1105, 2);
  Show();
  SetParam(0x400, 0);  // flat map: five eighths
  QRE_BeginGLESRend(nullptr);  // white
  ASSERT_EQ(MidBus_DrawStations(main_), 1);
  const draw3d_testing::Picture picture = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(picture, "guidemid_overlay_gl_bus_stations");
  const MidRasterPoint first = Screen(first_[0].x, first_[0].y);
  const MidRasterPoint last = Screen(first_[2].x, first_[2].y);
  ExpectColour(picture, first.x - 3, first.y - 3, kFirst);  // 6 x 6 around the station
  ExpectColour(picture, first.x + 2, first.y + 2, kFirst);
  for (const MidRasterPoint outside : {MidRasterPoint{first.x - 4, first.y}, MidRasterPoint{first.x + 3, first.y},
                                       MidRasterPoint{first.x, first.y - 4}, MidRasterPoint{first.x, first.y + 3}}) {
    ExpectColour(picture, outside.x, outside.y, 0xFFFF);
  }
  ExpectColour(picture, last.x, last.y, kLast);
  const MidRasterPoint middle = Screen(first_[1].x, first_[1].y);
  ExpectColour(picture, middle.x, middle.y, 0xFFFF);  // a station between: no mark
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  StopDrawingEngine();
}

}  // namespace
}  // namespace overlaytest

extern "C" int32_t __wrap_MidBus_GetEndpoints(tagQCOORD* start, tagQCOORD* end) {
  *start = overlaytest::Start();
  *end = overlaytest::End();
  return 1;
}

namespace overlaytest {
namespace {

// A 60 x 30 bubble: anchor (30, 30), six characters of 8 pixels a line.
class BusLabel : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    mapwriter::IconPack pack;
    pack.pictures.push_back(mapwriter::SolidPicture(0x0F010006, 60, 30, 0x7BEF));
    pack.pictures.back().regions = {{0, 0, 30, 30}, {4, 4, 56, 20},  {4, 2, 56, 12},  {4, 14, 56, 24}, {4, 2, 56, 9},
                                    {4, 10, 56, 17}, {4, 18, 56, 25}, {0, 0, 8, 8},    {0, 0, 0, 0}};
    OpenPack(pack);
    StartSoftwareText(data_);
    SetParam(0x1105, 2);
    DrawnTexts().clear();
  }
  void TearDown() override {
    StopText();
    ClosePack();
    OverlayTest::TearDown();
  }
  void Select(const std::string& name) {
    tagQBUSSTOP station{};
    station.x = kCenterX;
    station.y = kCenterY;
    std::memcpy(station.text, name.data(), std::min(name.size(), sizeof station.text - 1));
    MidView_SetBusStation(&station);
  }
};

TEST_F(BusLabel, NameInOneTwoOrThreeLines) {
  const MidRasterPoint at = Screen(kCenterX, kCenterY);
  Select("Stop1");
  ASSERT_EQ(MidBus_DrawStationLabel(), 1);
  // One line: the bubble keeps its width, shifted by region 0's left - right.
  const int32_t left = at.x - 30 - 30;
  const int32_t top = at.y - 30;
  EXPECT_EQ(frame_.At(left, top), 0x7BEF);
  EXPECT_EQ(frame_.At(left + 59, top + 29), 0x7BEF);
  EXPECT_EQ(frame_.At(left + 60, top), kBackground);
  ASSERT_EQ(DrawnTexts().size(), 1u);
  EXPECT_EQ(DrawnTexts()[0].text, "Stop1");
  EXPECT_EQ((std::array<int32_t, 4>{DrawnTexts()[0].left, DrawnTexts()[0].top, DrawnTexts()[0].right,
                                    DrawnTexts()[0].bottom}),
            (std::array<int32_t, 4>{left + 4, top + 4, left + 56, top + 20}));
  EXPECT_EQ(DrawnTexts()[0].fontWidth, 8);
  EXPECT_EQ(DrawnTexts()[0].colour, 0);

  DrawnTexts().clear();
  Select("Airport12");
  ASSERT_EQ(MidBus_DrawStationLabel(), 1);
  ASSERT_EQ(DrawnTexts().size(), 2u);
  EXPECT_EQ(DrawnTexts()[0].text, "Airpor");
  EXPECT_EQ(DrawnTexts()[1].text, "t12");
  EXPECT_EQ(DrawnTexts()[1].top, top + 14);

  // Twenty two-byte characters: three lines of 7, 7 and 6, one character
  // wider than a line: the bubble widened by 10 columns and centred on the
  // anchor's right word.
  Select(Gbk("北京西站南广场东公交车站北京站东街口站台"));
  ClearFrame();
  DrawnTexts().clear();
  ASSERT_EQ(MidBus_DrawStationLabel(), 1);
  const int32_t wide = at.x + (70 / 2 - 30) - 35;
  EXPECT_EQ(frame_.At(wide, top), 0x7BEF);
  EXPECT_EQ(frame_.At(wide + 69, top), 0x7BEF);
  EXPECT_EQ(frame_.At(wide + 70, top), kBackground);
  ASSERT_EQ(DrawnTexts().size(), 3u);
  EXPECT_EQ(DrawnTexts()[0].text.size(), 14u);
  EXPECT_EQ(DrawnTexts()[2].text.size(), 12u);
  EXPECT_EQ(DrawnTexts()[2].right, wide + 56 + 10);
  frame_.SavePng(rastertest::FrameName());
}

TEST_F(BusLabel, NotInBusDisplay) {
  Select("Stop1");
  SetParam(0x1105, 0);
  EXPECT_EQ(MidBus_DrawStationLabel(), 0);
  SetParam(0x1105, 2);
  EXPECT_EQ(MidBus_DrawStationLabel(), 0);  // the selection was cleared
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
}

// A name of 33 two-byte characters: three lines of 11 in a region of 6, so the bubble
// is widened by 5 x (8 + 2) = 50 columns, more than the 20 right of its
// anchor that one stretch may add: three stretches inside the body, the
// bubble's 10-column right edge kept as it is, the third line's box moved
// right with the bubble.
TEST_F(BusLabel, ThreeLinesWiderThanOneStretchWidenInSteps) {
  constexpr uint16_t kBody = 0x7BEF, kEdge = 0x001F;
  mapwriter::IconPack pack;
  pack.pictures.push_back(mapwriter::SolidPicture(0x0F010006, 60, 30, kBody));
  for (int32_t y = 0; y < 30; ++y) {
    for (int32_t x = 50; x < 60; ++x) pack.pictures.back().pixels[size_t(y * 60 + x)] = kEdge;
  }
  pack.pictures.back().regions = {{0, 0, 30, 30}, {4, 4, 56, 20},  {4, 2, 56, 12}, {4, 14, 56, 24}, {4, 2, 56, 9},
                                  {4, 10, 56, 17}, {4, 18, 56, 25}, {0, 0, 8, 8},   {0, 0, 0, 0}};
  ClosePack();
  OpenPack(pack);
  const MidRasterPoint at = Screen(kCenterX, kCenterY);
  Select(Gbk("北京西站南广场东公交车站北京站东街口站台东直门外大街北口站南侧三号"));
  ASSERT_EQ(MidBus_DrawStationLabel(), 1);
  ASSERT_EQ(DrawnTexts().size(), 3u);
  for (const DrawnText& line : DrawnTexts()) EXPECT_EQ(line.text.size(), 22u);
  constexpr int32_t kWidth = 60 + 50;
  const int32_t left = at.x + (kWidth / 2 - 30) - kWidth / 2;
  const int32_t top = at.y - 30;
  int32_t body = 0, edge = 0;
  for (int32_t x = left - 5; x < left + kWidth + 5; ++x) {
    body += frame_.At(x, top + 28) == kBody;  // below the text lines
    edge += frame_.At(x, top + 28) == kEdge;
  }
  EXPECT_EQ(body, kWidth - 10);
  EXPECT_EQ(edge, 10);
  EXPECT_EQ(frame_.At(left, top + 5), kBody);
  EXPECT_EQ(frame_.At(left + kWidth - 1, top + 5), kEdge);
  EXPECT_EQ(DrawnTexts()[2].right, std::min(left + 56 + 50, kFrameWidth - 1));
  EXPECT_EQ(DrawnTexts()[2].left, left + 4);
  frame_.SavePng(rastertest::FrameName());
}

// On GL the bubble is the drawing engine's road icon 30 at the picture's
// size plus the widening, centred left of the software bubble by half the
// widening, its lines in the regions moved with it.
TEST_F(BusLabel, BubbleOnTheGlPath) {
  if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  constexpr uint16_t kGlBubble = 0xF81F;
  ASSERT_TRUE(StartDrawingEngine(mapwriter::RoadIconTextureEntry({PlainRoadIcon(30, 4, 4, kGlBubble)})));
  SetParam(0x1105, 2);
  const MidRasterPoint at = Screen(kCenterX, kCenterY);
  struct Case {
    const char* name;
    int32_t lines, widening;
  };
  const Case cases[] = {{"Stop1", 1, 0}, {"北京西站南广场东公交车站北京站东街口站台东直门外大街北口站南侧三号", 3, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    Select(Gbk(c.name));
    DrawnTexts().clear();
    QRE_BeginGLESRend(nullptr);  // white
    QRE_BeginDraw2D(0, 0, draw3d_testing::kFrameWidth, draw3d_testing::kFrameHeight);
    ASSERT_EQ(MidBus_DrawStationLabel(), 1);
    const draw3d_testing::Picture picture = draw3d_testing::ReadFrame();
    draw3d_testing::SavePng(picture, std::string("guidemid_overlay_gl_bus_bubble_lines_") + std::to_string(c.lines));
    const int32_t width = 60 + c.widening;
    const int32_t shift = c.lines == 3 ? width / 2 - 30 : 0 - 30;
    const int32_t left = at.x + shift - c.widening / 2 - width / 2;
    const int32_t top = at.y - 30;
    ExpectColour(picture, left + 1, top + 1, kGlBubble);
    ExpectColour(picture, left + width - 2, top + 28, kGlBubble);
    ExpectColour(picture, left - 2, top + 15, 0xFFFF);
    ExpectColour(picture, left + width + 1, top + 15, 0xFFFF);
    ExpectColour(picture, left + width / 2, top + 31, 0xFFFF);
    ASSERT_EQ(DrawnTexts().size(), size_t(c.lines));
    const DrawnText& first = DrawnTexts()[0];
    EXPECT_TRUE(first.gl);
    EXPECT_EQ(first.left, left + 4);
    EXPECT_EQ(first.top, top + (c.lines == 1 ? 4 : 2));
    EXPECT_EQ(DrawnTexts().back().right, std::min(left + 56 + c.widening, kFrameWidth - 1));
  }
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  StopDrawingEngine();
}

}  // namespace
}  // namespace overlaytest
