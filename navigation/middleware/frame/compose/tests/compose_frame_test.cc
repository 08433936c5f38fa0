// Whole software frames through the view's frame exports (QZMID_PreDrawMap,
// QZMID_DrawMap and their map view forms) over the real engine on the
// writer's city with its areas and roads, the real registry and view, and a
// palette where class c has colour InnerRgb(c) (PNGs under
// <build>/frames/guidemid_frame_compose/): the park and the roads in their
// colours by day and by night, the clear colour by frame kind and level,
// every frame kind, the busy and suspend results and what a map view's draw
// puts back; the class of the frame drawn before the last, the journey
// overview's map under its flag, the sky over the tilted main map and the
// world order's one-way arrows, and the view left idle by a draw an exception
// ended.
#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "frametest/compose_frame_fixture.h"
#include "frametest/compose_layout.h"
#include "frametest/compose_pack.h"
#include "compose_state.h"
#include "guidemid/midframe_services.h"
#include "guidemid/midjourney.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midpaint_road_style.h"
#include "guidemid/midpaint_route.h"
#include "guidemid/midview_exports.h"
#include "guidemid/midview_frames.h"
#include "guidemid/midview_journey_overview.h"
#include "guidemid/midview_modes.h"
#include "guidemid/midview_startup.h"
#include "mapengine/mapengine_guide.h"
#include "navi/bus_records.h"
#include "road_style_fixture.h"

namespace roadstyletest {
namespace {

// The night half of the two clear classes; by day they are InnerRgb(0) and
// InnerRgb(2).
constexpr uint32_t kNightNear = 0x102040;
constexpr uint32_t kNightFar = 0x200810;
class ComposeFrameTest : public frametest::ComposeFrameFixture<RoadStyleTest> {
 protected:
  void SetUp() override {
    ComposeFrameFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(frametest::ConfigureLayout());
    for (int32_t c = 1; c < 5; ++c) WriteNight(c, AreaRgb(c, 1));
    WriteNight(0, kNightNear);
    WriteNight(2, kNightFar);
  }
  void WriteNight(int32_t themeClass, uint32_t rgb) { palette_.SetHalfColour(themeClass, 0, 1, rgb); }
  void UseNight(int32_t night) {
    view_->nightMode = night;
    ASSERT_EQ(palette_.Fill(view_, night), 1);
  }
  void Fill(uint16_t colour) {
    auto* first = reinterpret_cast<uint16_t*>(frame_.pixels());
    std::fill(first, first + size_t(kWidth) * kHeight, colour);
  }
  // Pixels of the whole frame in the colour.
  int64_t Count(uint32_t rgb) const {
    int64_t n = 0;
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) n += At(x, y) == To565(rgb);
    return n;
  }
  // The round-about and its spokes on the city's wide area of class 1.
  void LookAtRoundabout(int32_t level) {
    LookAt(objects_.spokes[0].points[0].x, objects_.spokes[0].points[0].y, level);
  }
  // The area under the round-about in the half's colour covers most of the
  // frame.
  void ExpectAreaColour(int32_t night) {
    ASSERT_GT(view_->areaCount, 0);
    const int32_t c = view_->areaObjects[0].areaClass & 0x7F;
    const uint32_t rgb = AreaRgb(c == 4 ? 1 : c, night);
    EXPECT_GT(Count(rgb), int64_t(kWidth) * kHeight / 2) << "class " << c;
  }
  // The pictures (the view's picture records on them) and the arrow icons
  // forgotten; TearDown closes the pack.
  void OpenPack(const std::vector<mapwriter::PackPicture>& pictures) {
    ClosePack();
    ASSERT_NO_FATAL_FAILURE(frametest::OpenPack(root_, pictures));
    ASSERT_EQ(MidView_AllocImages(), 1);
    MidIcon_ResetState();
    MidPaint_ResetArrowIcons();
    packOpen_ = true;
  }
  void ClosePack() {
    if (!packOpen_) return;
    MidView_FreeImages();
    frametest::ClosePack();
    packOpen_ = false;
  }
  void TearDown() override {
    ClosePack();
    MidPaint_ResetArrowIcons();
    MidView_ReleaseJourneyOverview();
    MidJourney_Reset();
    ComposeFrameFixture::TearDown();
  }
  // Pixels of the RGB565 colour in the box of half-size r round the point.
  int32_t Box(int32_t x, int32_t y, int32_t r, uint16_t colour) const {
    int32_t n = 0;
    for (int32_t v = std::max(0, y - r); v <= std::min(kHeight - 1, y + r); ++v)
      for (int32_t u = std::max(0, x - r); u <= std::min(kWidth - 1, x + r); ++u) n += At(u, v) == colour;
    return n;
  }
  bool packOpen_ = false;
  static uint32_t AreaRgb(int32_t c, int32_t night) { return night == 0 ? InnerRgb(c) : InnerRgb(c) ^ 0x181818; }
  void ExpectRoadsInTheirColours() {
    const void* list = nullptr;
    const int32_t count = MEK_GetLineObject(&list, main_);
    ExpectRoadsInTheirColours(static_cast<const tagMEKLINEOBJECT*>(list), count);
  }
  void ExpectRoadsInTheirColours(const tagMEKLINEOBJECT* lines, int32_t count) {
    int32_t sampled = 0, matched = 0;
    for (int32_t i = 0; i < count; ++i) {
      int32_t x = 0, y = 0;
      if (!Middle(lines[i], &x, &y)) continue;
      ++sampled;
      matched += At(x, y) == To565(InnerRgb(lines[i].roadClass));
    }
    ASSERT_GT(sampled, 3);
    EXPECT_GE(matched * 10, sampled * 7) << matched << " of " << sampled;
  }
};

TEST_F(ComposeFrameTest, WholeMainMapByDayAndByNight) {
  ASSERT_NO_FATAL_FAILURE(LookAtRoundabout(8));
  for (int32_t night : {0, 1}) {
    SCOPED_TRACE(night);
    ASSERT_NO_FATAL_FAILURE(UseNight(night));
    ASSERT_EQ(QZMID_PreDrawMap(0), 0);
    ASSERT_EQ(QZMID_DrawMap(0), 0);
    frame_.SavePng(night == 0 ? "main_map_day" : "main_map_night");
    ExpectAreaColour(night);
    ExpectRoadsInTheirColours();
  }
}

// The map turned by 30 degrees and one level closer: the same area and the
// roads where the engine now puts them.
TEST_F(ComposeFrameTest, RotatedAndZoomedMainMap) {
  ASSERT_NO_FATAL_FAILURE(LookAtRoundabout(8));
  ASSERT_EQ(MEK_SetMapAngle(main_, 30), 1);
  ASSERT_EQ(QZMID_PreDrawMap(0), 0);
  ASSERT_EQ(QZMID_DrawMap(0), 0);
  frame_.SavePng("main_map_rotated");
  ExpectAreaColour(0);
  ExpectRoadsInTheirColours();
  ASSERT_EQ(MEK_SetMapAngle(main_, 0), 1);
  ASSERT_NO_FATAL_FAILURE(LookAtRoundabout(9));
  ASSERT_EQ(QZMID_PreDrawMap(0), 0);
  ASSERT_EQ(QZMID_DrawMap(0), 0);
  frame_.SavePng("main_map_zoomed");
  ExpectAreaColour(0);
  ExpectRoadsInTheirColours();
}

struct ClearCase {
  int32_t kind;
  int32_t level;
  int32_t themeClass;
  int32_t result;
};

// Far from the city only the clear colour is left: class 0 above level 1 for
// the map kinds, class 0 for the bus scheme, class 2 for the rest.
TEST_F(ComposeFrameTest, ClearColourByKindAndLevel) {
  ASSERT_NO_FATAL_FAILURE(LookAt(kNowhereX, kNowhereY, 9));
  const ClearCase cases[] = {{0, 1, 2, 0}, {0, 0, 2, 0}, {0, 2, 0, 0},  {7, 5, 0, 0},  {11, 1, 2, 0}, {8, 5, 0, 3},
                             {1, 5, 2, 3}, {4, 5, 2, 3}, {5, 5, 2, 0}, {3, 5, 0, 3}, {9, 5, 2, 3}};
  for (int32_t night : {0, 1}) {
    ASSERT_NO_FATAL_FAILURE(UseNight(night));
    for (const ClearCase& c : cases) {
      SCOPED_TRACE(std::to_string(c.kind) + " at level " + std::to_string(c.level) + " night " + std::to_string(night));
      SetParam(0x403, c.level);
      Fill(0x1234);
      QZMID_PreDrawMap(c.kind);
      EXPECT_EQ(QZMID_DrawMap(c.kind), c.result);
      const uint32_t expected = night == 0 ? InnerRgb(c.themeClass) : c.themeClass == 0 ? kNightNear : kNightFar;
      EXPECT_EQ(Count(expected), int64_t(kWidth) * kHeight);
    }
  }
}

TEST_F(ComposeFrameTest, EveryFrameKindOnce) {
  ASSERT_NO_FATAL_FAILURE(LookAtRoundabout(8));
  // Without guidance, a maneuver, a stretch or a bus scheme the overview kinds
  // have nothing to show; the main map kinds and the route list show the park.
  const int32_t preDraws[] = {0, 0, 3, 0, 0, 0, 3, 0, 0, 3, 3, 0, 3};
  const int32_t draws[] = {0, 3, 3, 3, 3, 0, 3, 0, 3, 3, 3, 0, 3};
  for (int32_t kind = 0; kind <= 12; ++kind) {
    SCOPED_TRACE(kind);
    Fill(0x1234);
    EXPECT_EQ(QZMID_PreDrawMap(kind), preDraws[kind]);
    EXPECT_EQ(QZMID_DrawMap(kind), draws[kind]);
    frame_.SavePng("kind_" + std::to_string(kind));
    if (kind == 0 || kind == 5 || kind == 7 || kind == 11) {
      ExpectAreaColour(0);
    } else {
      const bool near = kind == 8 || kind == 2 || kind == 3 || kind == 6 || kind == 12;
      EXPECT_EQ(Count(InnerRgb(near ? 0 : 2)), int64_t(kWidth) * kHeight);
    }
    EXPECT_EQ(view_->drawBusy, 0);
    EXPECT_EQ(view_->preDrawBusy, 0);
  }
  // Kinds outside 0-12: the draw refuses, the pre-draw has nothing to do.
  for (int32_t kind : {13, -1}) {
    EXPECT_EQ(QZMID_PreDrawMap(kind), 0) << kind;
    EXPECT_EQ(QZMID_DrawMap(kind), -1) << kind;
  }
}

// The bus scheme frame (kind 8): a created map object over the scheme's
// rectangle (the four words after the host record's text pointer, taken as
// first, fourth, third, second: west, south, east, north here) at the size
// handed with the scheme; its roads in their colours on the class-0 clear.
TEST_F(ComposeFrameTest, BusSchemeFrameOverTheSchemesRectangle) {
  const mapwriter::Point centre = objects_.spokes[0].points[0];
  constexpr int32_t kHalf = 4000;  // 1e-6 degree
  struct HostScheme {
    const char* text;
    int32_t words[4];
  } scheme{"bus", {centre.x - kHalf, centre.y + kHalf, centre.x + kHalf, centre.y - kHalf}};
  ASSERT_EQ(MidView_SetBusSchemeOverview(&scheme, kWidth, kHeight), 1);
  SetParam(0x403, 8);
  ASSERT_EQ(QZMID_PreDrawMap(8), 0);
  ASSERT_EQ(view_->frame.busMapValid, 1);
  ASSERT_EQ(QZMID_DrawMap(8), 0);
  frame_.SavePng("bus_scheme");
  ExpectRoadsInTheirColours(view_->lineObjects, view_->lineCount);
  MidView_SetBusSchemeOverview(nullptr, 0, 0);
  ASSERT_EQ(QZMID_PreDrawMap(8), 0);  // no scheme: nothing to prepare
  EXPECT_EQ(QZMID_DrawMap(8), 3);
}

// A host may hand the scheme a screen larger than the frame: the frame shows
// only its own size, so the scheme is drawn as for a screen of the frame's
// size (the same pixels), and the engine is asked only for what that shows
// (the same roads, areas and points fetched), however large the size given.
TEST_F(ComposeFrameTest, BusSchemeScreenHeldToTheFrame) {
  const mapwriter::Point centre = objects_.spokes[0].points[0];
  constexpr int32_t kHalf = 4000;  // 1e-6 degree
  struct HostScheme {
    const char* text;
    int32_t words[4];
  } scheme{"bus", {centre.x - kHalf, centre.y + kHalf, centre.x + kHalf, centre.y - kHalf}};
  SetParam(0x403, 8);
  struct Drawn {
    std::vector<uint16_t> pixels;
    int32_t lines, areas, points;
  };
  auto draw = [&](int32_t width, int32_t height, Drawn* out) {
    ASSERT_EQ(MidView_SetBusSchemeOverview(&scheme, width, height), 1);
    Fill(0x1234);
    ASSERT_EQ(QZMID_PreDrawMap(8), 0);
    ASSERT_EQ(view_->frame.busMapValid, 1);
    *out = {{}, view_->lineCount, view_->areaCount, view_->pointCount};
    ASSERT_EQ(QZMID_DrawMap(8), 0);
    const auto* first = reinterpret_cast<const uint16_t*>(frame_.pixels());
    out->pixels.assign(first, first + size_t(kWidth) * kHeight);
  };
  Drawn framed;
  ASSERT_NO_FATAL_FAILURE(draw(kWidth, kHeight, &framed));
  ASSERT_GT(framed.lines, 0);
  const struct {
    int32_t width, height;
  } sizes[] = {{4096, kHeight}, {kWidth, 4096}, {65535, 65535}, {INT32_MAX, INT32_MAX}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    Drawn drawn;
    ASSERT_NO_FATAL_FAILURE(draw(size.width, size.height, &drawn));
    EXPECT_EQ(drawn.lines, framed.lines);
    EXPECT_EQ(drawn.areas, framed.areas);
    EXPECT_EQ(drawn.points, framed.points);
    EXPECT_TRUE(drawn.pixels == framed.pixels);
  }
  MidView_SetBusSchemeOverview(nullptr, 0, 0);
  ASSERT_EQ(QZMID_PreDrawMap(8), 0);  // the scheme's object destroyed
}

// With the bus view shown (parameter 0x1105 at 2) the main map lays the bus
// scheme's lines over its roads, in the scheme's blue; while the overlays
// are hidden (parameter 0x417 at 1) and in the map view they stay off.
TEST_F(ComposeFrameTest, BusSchemeLinesOnTheMainMap) {
  ASSERT_NO_FATAL_FAILURE(LookAtRoundabout(9));
  const mapwriter::Point centre = objects_.spokes[0].points[0];
  std::vector<int32_t> route{centre.x - 900, centre.y + 600, centre.x + 900, centre.y + 600};
  BusSegment segment{};
  segment.routePointCount = 2;
  segment.routePoints = route.data();
  BusTravelScheme scheme{};
  scheme.segmentCount = 1;
  scheme.segments = &segment;
  view_->busScheme = &scheme;
  int32_t sx = 0, sy = 0;
  int32_t x = centre.x, y = centre.y + 600;
  ASSERT_EQ(MEK_ConvertCoord(1, &sx, &sy, &x, &y, main_), 1);
  ASSERT_GT(sx, 20);
  ASSERT_GT(sy, 20);
  constexpr uint16_t kBusBlue = (160 >> 2) << 5 | 235 >> 3;  // (0, 160, 235)
  struct Case {
    int32_t viewKind;  // parameter 0x1105
    int32_t hidden;    // parameter 0x417
    bool drawn;
  };
  for (const Case c : {Case{2, 0, true}, Case{2, 1, false}, Case{0, 0, false}}) {
    SCOPED_TRACE(testing::Message() << "0x1105 " << c.viewKind << " 0x417 " << c.hidden);
    SetParam(0x1105, c.viewKind);
    SetParam(0x417, c.hidden);
    ASSERT_EQ(QZMID_PreDrawMap(7), 0);
    ASSERT_EQ(QZMID_DrawMap(7), 0);
    if (c.drawn) frame_.SavePng("bus_scheme_on_the_main_map");
    EXPECT_EQ(Box(sx, sy, 1, kBusBlue) > 0, c.drawn) << std::hex << At(sx, sy);
  }
  view_->busScheme = nullptr;
}

TEST_F(ComposeFrameTest, SuspendedAndBusyFrames) {
  ASSERT_NO_FATAL_FAILURE(LookAt(kNowhereX, kNowhereY, 9));
  // Parameter 2 suspends both and clears their busy flags; the frame stays.
  SetParam(2, 1);
  view_->preDrawBusy = 1;
  EXPECT_EQ(QZMID_PreDrawMap(0), 0);
  EXPECT_EQ(view_->preDrawBusy, 0);
  view_->drawBusy = 1;
  Fill(0x1234);
  EXPECT_EQ(QZMID_DrawMap(0), 3);  // a draw still running wins over the suspension
  view_->drawBusy = 0;
  EXPECT_EQ(QZMID_DrawMap(0), 0);
  EXPECT_EQ(Count(0x1234 >> 11 << 19 | ((0x1234 >> 5) & 63) << 10 | (0x1234 & 31) << 3), int64_t(kWidth) * kHeight);
  SetParam(2, 0);
  // A draw running: the pre-draw answers 5, the draw 3.
  view_->drawBusy = 1;
  EXPECT_EQ(QZMID_PreDrawMap(0), 5);
  EXPECT_EQ(QZMID_DrawMap(0), 3);
  view_->drawBusy = 0;
  // A pre-draw running: 5, but 0 for the route list and the empty kinds.
  view_->preDrawBusy = 1;
  EXPECT_EQ(QZMID_PreDrawMap(0), 5);
  EXPECT_EQ(QZMID_PreDrawMap(7), 5);
  EXPECT_EQ(QZMID_PreDrawMap(5), 0);
  EXPECT_EQ(QZMID_PreDrawMap(1), 0);
  EXPECT_EQ(view_->preDrawBusy, 1);
  view_->preDrawBusy = 0;
  // Without a frame bitmap nothing is drawn.
  view_->frameBitmap = nullptr;
  EXPECT_EQ(QZMID_DrawMap(0), 3);
  view_->frameBitmap = &bitmap_;
}

// A draw that an exception leaves (memory running short in a painter or in a
// host callback) answers 3 and leaves no busy flag: the next frames draw.
TEST_F(ComposeFrameTest, ADrawLeftByAnExceptionLeavesTheViewIdle) {
  ASSERT_NO_FATAL_FAILURE(LookAtRoundabout(8));
  ASSERT_EQ(QZMID_PreDrawMap(0), 0);
  ASSERT_EQ(QZMID_SetGetElementCB([](tagQCUSTOMELEMENT**, int32_t*) { throw std::bad_alloc(); }), 0);
  EXPECT_EQ(QZMID_DrawMap(0), 3);
  ASSERT_EQ(QZMID_SetGetElementCB(nullptr), 0);
  EXPECT_EQ(view_->drawBusy, 0);
  EXPECT_EQ(QZMID_PreDrawMap(0), 0);
  EXPECT_EQ(QZMID_DrawMap(0), 0);
}

TEST_F(ComposeFrameTest, ManeuverOverviewWithoutAManeuverCreatesNothing) {
  view_->host.crossIndex = -1;
  EXPECT_EQ(QZMID_PreDrawMap(3), 0);
  EXPECT_EQ(view_->junctionOverview, nullptr);
  EXPECT_EQ(QZMID_DrawMap(3), 3);
}

TEST_F(ComposeFrameTest, MapViewDrawPutsModeLevelAndAngleBack) {
  ASSERT_NO_FATAL_FAILURE(LookAtRoundabout(8));
  SetParam(0x400, 1);
  SetParam(0x401, 33);
  SetParam(0x403, 4);
  const int handle = MidView_HandleOf(main_);
  ASSERT_GT(handle, 0);
  EXPECT_EQ(QZMID_PreDrawMapView(handle), 0);
  EXPECT_EQ(QZMID_DrawMapView(handle), 0);
  // Also when the kind draws nothing.
  for (int32_t round = 0; round < 2; ++round) {
    EXPECT_EQ(midcompose::Param(0x400), 1);
    EXPECT_EQ(midcompose::Param(0x401), 33);
    EXPECT_EQ(midcompose::Param(0x403), 4);
    EXPECT_EQ(view_->scaleLevel, 4);
    EXPECT_EQ(MidFrame_Draw(1, main_), 3);
  }
}

// Each draw keeps the class it draws and the one drawn before, which the
// status export gives; a draw refused before it starts keeps both.
TEST_F(ComposeFrameTest, PreDrawStatusIsTheClassDrawnBeforeTheLast) {
  ASSERT_NO_FATAL_FAILURE(LookAtRoundabout(8));
  struct Step {
    int32_t kind;
    int32_t result;
    int32_t before;
  } const steps[] = {{0, 0, 0}, {7, 0, 0}, {11, 0, 7}, {0, 0, 11}, {2, 3, 0}, {13, -1, 0}, {7, 0, 2}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.kind);
    QZMID_PreDrawMap(step.kind);
    EXPECT_EQ(QZMID_DrawMap(step.kind), step.result);
    int32_t before = -5;
    EXPECT_EQ(QZMID_GetPreDrawMapStatus(&before), 0);
    EXPECT_EQ(before, step.before);
  }
  EXPECT_EQ(view_->frameClass, 7);
  view_->drawBusy = 1;  // a draw still running
  EXPECT_EQ(QZMID_DrawMap(11), 3);
  view_->drawBusy = 0;
  EXPECT_EQ(view_->frameClass, 7);
  EXPECT_EQ(view_->previousFrameClass, 2);
}

// The journey overview (kind 12) over the box of the car and the journey
// points: the map of its object (the area and the roads in their colours)
// under the destination flag, and the host reaches the object as map view 9.
TEST_F(ComposeFrameTest, JourneyOverviewPaintsTheMapUnderItsFlag) {
  constexpr uint16_t kFlag = 0xF81F;
  ASSERT_NO_FATAL_FAILURE(OpenPack({frametest::Plain(0x4010002, 8, 8, kFlag)}));
  const mapwriter::Point from = objects_.spokes[2].points[1], to = objects_.spokes[0].points[1];
  ChooseJourney(from.x, from.y, to.x, to.y, kWidth, kHeight);
  int handle = 0;
  EXPECT_NE(QZMID_GetMapViewHandle(9, &handle), 0);  // no overview yet
  ASSERT_EQ(QZMID_PreDrawMap(12), 0);
  const MidJourneyOverview* overview = MidView_GetJourneyOverview();
  ASSERT_EQ(overview->valid, 1);
  ASSERT_EQ(QZMID_GetMapViewHandle(9, &handle), 0);
  EXPECT_EQ(MidView_MapObjectOf(handle), overview->mapObject);
  Fill(0x1234);
  ASSERT_EQ(QZMID_DrawMap(12), 0);
  frame_.SavePng("journey_overview");
  ExpectAreaColour(0);
  ExpectRoadsInTheirColours(view_->lineObjects, view_->lineCount);
  int32_t flagX = 0, flagY = 0;
  int32_t x = to.x, y = to.y;
  ASSERT_EQ(MEK_ConvertCoord(1, &flagX, &flagY, &x, &y, overview->mapObject), 1);
  EXPECT_EQ(Box(flagX - 2 + 4, flagY - 4, 3, kFlag), 49) << flagX << "," << flagY;  // anchored a quarter in, bottom on it
}

// The journey overview at a host size larger than the frame: the frame shows
// only its own size, so the overview is made as for the frame's size (the
// same scale level) and the engine is asked only for what that shows.
TEST_F(ComposeFrameTest, JourneyOverviewSizeHeldToTheFrame) {
  const mapwriter::Point from = objects_.spokes[2].points[1], to = objects_.spokes[0].points[1];
  struct Made {
    int32_t level, lines, areas, points;
  };
  auto make = [&](int32_t width, int32_t height, Made* out) {
    ChooseJourney(from.x, from.y, to.x, to.y, width, height);
    ASSERT_EQ(QZMID_PreDrawMap(12), 0);
    const MidJourneyOverview* overview = MidView_GetJourneyOverview();
    ASSERT_EQ(overview->valid, 1);
    tagMEKMAPOBJECTINFO info{};
    ASSERT_NE(MEK_GetMapObjectInfo(overview->mapObject, &info), 0);
    *out = {info.scaleLevel, view_->lineCount, view_->areaCount, view_->pointCount};
  };
  Made framed{};
  ASSERT_NO_FATAL_FAILURE(make(kWidth, kHeight, &framed));
  ASSERT_GT(framed.lines, 0);
  const struct {
    int32_t width, height;
  } sizes[] = {{4096, kHeight}, {kWidth, 4096}, {65535, 65535}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    Made made{};
    ASSERT_NO_FATAL_FAILURE(make(size.width, size.height, &made));
    EXPECT_EQ(made.level, framed.level);
    EXPECT_EQ(made.lines, framed.lines);
    EXPECT_EQ(made.areas, framed.areas);
    EXPECT_EQ(made.points, framed.points);
  }
}

// The journey overview answers 3 when it drew nothing of its own: without
// the destination's flag picture, and before a pre-draw made it valid.
TEST_F(ComposeFrameTest, JourneyOverviewWithoutItsFlagOrPreDrawAnswersNotDrawn) {
  ASSERT_NO_FATAL_FAILURE(OpenPack({frametest::Plain(0x4010001, 8, 8, 0xF81F)}));  // another flag only
  EXPECT_EQ(QZMID_DrawMap(12), 3);
  const mapwriter::Point from = objects_.spokes[2].points[1], to = objects_.spokes[0].points[1];
  ChooseJourney(from.x, from.y, to.x, to.y, kWidth, kHeight);
  ASSERT_EQ(QZMID_PreDrawMap(12), 0);
  ASSERT_EQ(MidView_GetJourneyOverview()->valid, 1);
  EXPECT_EQ(QZMID_DrawMap(12), 3);
}

// The main map tilted (map mode 2) and drawn without a map object: the day
// sky down to the main map object's horizon.
TEST_F(ComposeFrameTest, SkyOverTheTiltedMainMap) {
  constexpr uint16_t kSky = 0x841F;
  ASSERT_NO_FATAL_FAILURE(OpenPack({frametest::Plain(0x7010001, kWidth, 300, kSky)}));
  ASSERT_EQ(MEK_SetMapMode(main_, 2), 1);
  SetParam(0x400, 2);
  ASSERT_NO_FATAL_FAILURE(LookAtRoundabout(11));
  ASSERT_EQ(MEK_SetMapMovieAngle(1, 10, 0, 1.0, main_), 1);  // the camera low: the ground ends below the top
  ASSERT_EQ(QZMID_PreDrawMap(0), 0);
  ASSERT_EQ(QZMID_DrawMap(0), 0);
  frame_.SavePng("main_map_sky");
  const int32_t horizon = main_->horizonY;
  ASSERT_GT(horizon, 2);
  ASSERT_LT(horizon, kHeight / 2);
  for (int32_t x : {0, 399, 799}) {
    EXPECT_EQ(At(x, 0), kSky) << x;
    EXPECT_EQ(At(x, horizon - 1), kSky) << x;
  }
  int64_t below = 0;
  for (int32_t x = 0; x < kWidth; ++x) below += At(x, horizon + 1) == kSky;
  EXPECT_EQ(below, 0);
}

// The world order's one-way arrows: the car-arrow icon at every arrow unless
// parameter 0x409 is 2 (the one-way icon); the shapes in colour (42, 0) when
// the icon it takes is missing.
TEST_F(ComposeFrameTest, WorldOrderOneWaysByParameter0x409) {
  constexpr uint16_t kOneWayIcon = 0xF81F, kCarArrowIcon = 0x07FF;
  const uint16_t kShapes = To565(InnerRgb(42));
  struct Case {
    int32_t param;
    bool carArrowInPack;
    uint16_t drawn;
  } const cases[] = {{0, true, kCarArrowIcon}, {1, true, kCarArrowIcon}, {2, true, kOneWayIcon}, {0, false, kShapes}};
  const mapwriter::CityRoad& road = objects_.oneWays[0];
  ASSERT_NO_FATAL_FAILURE(LookAt((road.points.front().x + road.points.back().x) / 2,
                                 (road.points.front().y + road.points.back().y) / 2, 11));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "0x409 " << c.param << " car arrow " << c.carArrowInPack);
    std::vector<mapwriter::PackPicture> pictures{frametest::Plain(0x04070001, 9, 9, kOneWayIcon),
                                                 frametest::Plain(0x04070004, 9, 9, kOneWayIcon)};
    if (c.carArrowInPack) pictures.push_back(frametest::Plain(0x04070003, 9, 9, kCarArrowIcon));
    ASSERT_NO_FATAL_FAILURE(OpenPack(pictures));
    ASSERT_EQ(QZMID_PreDrawMap(0), 0);
    ASSERT_GT(view_->lineCount, 0);
    view_->lineObjects[0].worldValue = 1;  // as the engine marks a world object (the writer's city has none)
    ASSERT_EQ(MidView_IsFirstObjectMarked(), 1);
    SetParam(0x409, c.param);
    ASSERT_EQ(QZMID_DrawMap(0), 0);
    frame_.SavePng("world_one_ways_" + std::to_string(c.param) + (c.carArrowInPack ? "" : "_shapes"));
    int32_t onScreen = 0, marked = 0;
    for (int32_t i = 0; i < view_->frame.oneWayArrowCount; ++i) {
      const tagMEKARROWOBJECT& a = view_->frame.oneWayArrows[i];
      if (a.x < 12 || a.y < 12 || a.x >= kWidth - 12 || a.y >= kHeight - 12) continue;
      ++onScreen;
      marked += Box(a.x, a.y, 4, c.drawn) > 0;
    }
    ASSERT_GE(onScreen, 3);
    EXPECT_EQ(marked, onScreen);
    for (uint16_t other : {kOneWayIcon, kCarArrowIcon, kShapes}) {
      if (other != c.drawn) {
        EXPECT_EQ(Count(uint32_t(other >> 11) << 19 | uint32_t((other >> 5) & 63) << 10 |
                                              uint32_t(other & 31) << 3), 0) << std::hex << other;
      }
    }
  }
}

// The edge cases of the pre-draw's junction views, which need a guided
// junction the engine shows: the zoom mode's choice of kind and the first
// sign post's reach.
TEST(ComposeRules, ZoomKindAcceptedBySettingNine) {
  struct Case {
    int32_t mode, kind;
    bool accepted;
  } const cases[] = {{3, kMekZoomDrawn, true},         {3, kMekZoomUserPicture, true}, {1, kMekZoomDrawn, true},
                     {1, kMekZoomUserPicture, false},  {2, kMekZoomUserPicture, true}, {2, kMekZoomDrawn, false},
                     {2, kMekZoomOtherPicture, false}, {0, kMekZoomDrawn, false}};
  for (const Case& c : cases) EXPECT_EQ(midcompose::ZoomAccepted(c.mode, c.kind), c.accepted) << c.mode << "/" << c.kind;
}

TEST(ComposeRules, FirstSignPostKeptUpToFiveHundredMetres) {
  tagMEKSIGNPOST post{};
  post.distance = 500;
  EXPECT_EQ(midcompose::SignPostsKept(&post, 1), 1);
  post.distance = 501;
  EXPECT_EQ(midcompose::SignPostsKept(&post, 1), 0);
  EXPECT_EQ(midcompose::SignPostsKept(&post, 0), 0);
}

}  // namespace
}  // namespace roadstyletest
