// Whole software frames through the view's frame exports (QZMID_PreDrawMap,
// QZMID_DrawMap and their map view forms) over the real engine on the
// writer's city with its areas and roads, the real registry and view, and a
// palette where class c has colour InnerRgb(c) (PNGs under
// <build>/frames/guidemid_frame_compose/): the park and the roads in their
// colours by day and by night, the clear colour by frame kind and level,
// every frame kind, the busy and suspend results and what a map view's draw
// puts back.
#include <algorithm>
#include <string>

#include "frametest/compose_frame_fixture.h"
#include "frametest/compose_layout.h"
#include "compose_state.h"
#include "guidemid/midframe_services.h"
#include "guidemid/midpaint_road_style.h"
#include "guidemid/midview_exports.h"
#include "guidemid/midview_frames.h"
#include "guidemid/midview_modes.h"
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
