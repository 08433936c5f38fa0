// The route, arrow and turn-arrow painters on the frame bitmap: a route the
// real engine plans over the writer's city (PNG under
// <build>/frames/guidemid_frame_paint/), the route-list colours and
// underlay (the wide line calls seen through a link seam), the dashed canvas
// route, the arrow shapes and icons and the turn arrow's gates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "frametest/city_route.h"
#include "guidemid/midpaint_route.h"
#include "guidemid/midview_frame_state.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_route.h"
#include "paint_fixture.h"

std::vector<uint32_t>& WideLineCalls() {
  static std::vector<uint32_t> calls;
  return calls;
}

extern "C" int32_t __real_MidRaster_DrawWidePolyline(uint8_t* pixels, const int32_t* size, int32_t stride,
                                                     int32_t rowFlip, int32_t channelOrder,
                                                     const MidRasterPoint* points, uint32_t count, int32_t width,
                                                     uint32_t colour);
extern "C" int32_t __wrap_MidRaster_DrawWidePolyline(uint8_t* pixels, const int32_t* size, int32_t stride,
                                                     int32_t rowFlip, int32_t channelOrder,
                                                     const MidRasterPoint* points, uint32_t count, int32_t width,
                                                     uint32_t colour) {
  WideLineCalls().push_back(count);
  return __real_MidRaster_DrawWidePolyline(pixels, size, stride, rowFlip, channelOrder, points, count, width, colour);
}

namespace painttest {
namespace {

using frametest::Deg;

class RoutePaintTest : public PaintTest {
 protected:
  void TearDown() override {
    MEK_FreePathObject(&path_);
    MEK_ClearGuideRoute();  // frees the planned route
    PaintTest::TearDown();
  }
  // North up a street, east, north again: the planned route's pieces on the
  // main map centred on the first corner.
  void PlanRoute() {
    route_ = frametest::PlanCityRoute(maps_, 0.1);
    ASSERT_NE(route_, nullptr) << "last error " << std::hex << MEK_GetLastError();
    ASSERT_EQ(MEK_AddGuideRoute(route_), 1);
    Look(Deg(116.295), Deg(39.875), 9);
    ASSERT_GT(MEK_GetPathObject(route_, &path_, main_), 0);
  }
  // Whether (x, y) lies within `near` pixels of one of the route's pieces.
  bool OnRoute(int32_t x, int32_t y, double near) const {
    for (int32_t i = 0; i < path_.lineCount; ++i) {
      const tagMEKPATHLINE& piece = path_.lines[i];
      for (int32_t k = 1; k < piece.pointCount; ++k) {
        const double ax = piece.points[2 * k - 2], ay = piece.points[2 * k - 1];
        const double bx = piece.points[2 * k], by = piece.points[2 * k + 1];
        const double length2 = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
        const double t = length2 > 0 ? std::clamp(((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / length2, 0.0, 1.0) : 0;
        if (std::hypot(x - (ax + t * (bx - ax)), y - (ay + t * (by - ay))) <= near) return true;
      }
    }
    return false;
  }
  // The middle of the longest on-screen segment of the route's pieces.
  MidRasterPoint RouteMiddle() const {
    MidRasterPoint best{-1, -1};
    double longest = 0;
    for (int32_t i = 0; i < path_.lineCount; ++i) {
      const tagMEKPATHLINE& piece = path_.lines[i];
      for (int32_t k = 1; k < piece.pointCount; ++k) {
        const int32_t* a = piece.points + 2 * (k - 1);
        const int32_t* b = piece.points + 2 * k;
        const MidRasterPoint m{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2};
        const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
        if (length > longest && m.x > 20 && m.x < kWidth - 20 && m.y > 20 && m.y < kHeight - 20) {
          longest = length;
          best = m;
        }
      }
    }
    return best;
  }

  tagMEKPATHOBJECT path_{};
  tagMEKROUTE* route_ = nullptr;
};

TEST_F(RoutePaintTest, PlannedRouteInItsColoursWithOutlines) {
  ASSERT_NO_FATAL_FAILURE(PlanRoute());
  for (int32_t i = 0; i < path_.lineCount; ++i) path_.lines[i].flags |= kMekPathAhead;
  view_->greyMode = 1;
  EXPECT_EQ(MidPaint_Route(&bitmap_, &path_, 0, 0, 0, 0, 1), 1);
  EXPECT_EQ(view_->greyMode, 1);  // switched off while drawing only
  Save("route_planned");
  const MidRasterPoint middle = RouteMiddle();
  ASSERT_GE(middle.x, 0);
  EXPECT_EQ(Rgb(middle.x, middle.y), kRouteMain) << middle.x << "," << middle.y;
  // Across the line: the anti-aliased outline (neither the inner colour nor
  // the background) borders the inner line, then the background.
  int outline = 0;
  for (int d = -kRouteOuter; d <= kRouteOuter; ++d) {
    for (const uint32_t c : {Rgb(middle.x + d, middle.y), Rgb(middle.x, middle.y + d)}) {
      outline += c != kRouteMain && c != kBackground;
    }
  }
  EXPECT_GE(outline, 2);
  EXPECT_EQ(Rgb(middle.x + 40, middle.y + 40), kBackground);
}

// The engine's direction arrows along the planned route: none at level 9;
// at level 11 on the route's pieces, pointing north up the first street and
// east along the second (degrees counter-clockwise from east on a north-up
// map), and drawn over the route as shapes once the icon cannot load.
TEST_F(RoutePaintTest, EngineRouteArrowsLieOnTheRouteAlongItsWay) {
  ASSERT_NO_FATAL_FAILURE(PlanRoute());
  EXPECT_EQ(path_.routeArrowCount, 0);
  EXPECT_EQ(path_.routeArrows, nullptr);
  MEK_FreePathObject(&path_);
  Look(Deg(116.295), Deg(39.88), 11);
  ASSERT_GT(MEK_GetPathObject(route_, &path_, main_), 0);
  ASSERT_GT(path_.routeArrowCount, 1);
  ASSERT_NE(path_.routeArrows, nullptr);
  for (int32_t i = 0; i < path_.lineCount; ++i) path_.lines[i].flags |= kMekPathAhead;
  MidPaint_Route(&bitmap_, &path_, 0, 0, 0, 0, 1);
  if (MidPaint_RouteArrowIcons(&bitmap_, path_.routeArrows, path_.routeArrowCount, 0, 0) == 0) {
    MidPaint_RouteArrowShapes(&bitmap_, path_.routeArrows, path_.routeArrowCount, 0, 0);
  }
  Save("route_engine_arrows");
  int drawn = 0;
  for (int32_t i = 0; i < path_.routeArrowCount; ++i) {
    const tagMEKARROWOBJECT& a = path_.routeArrows[i];
    SCOPED_TRACE(testing::Message() << a.x << "," << a.y << " heading " << a.heading);
    EXPECT_TRUE(OnRoute(a.x, a.y, 2.0));
    EXPECT_TRUE(std::abs(a.heading - 90) <= 2 || std::abs(a.heading) <= 2 || std::abs(a.heading - 360) <= 2);
    if (a.x > 10 && a.x < kWidth - 10 && a.y > 10 && a.y < kHeight - 10) drawn += Rgb(a.x, a.y) == kRouteArrow;
  }
  EXPECT_GT(drawn, 0);
}

TEST_F(RoutePaintTest, HiddenRouteLayerOrNoPathDrawsNothing) {
  ASSERT_NO_FATAL_FAILURE(PlanRoute());
  SetParam(0x417, 1);
  EXPECT_EQ(MidPaint_Route(&bitmap_, &path_, 0, 0, 0, 0, 1), 1);
  EXPECT_EQ(MidPaint_Route(&bitmap_, nullptr, 0, 0, 0, 0, 1), 1);
  EXPECT_EQ(frame_.CountNot(rastertest::Rgb565(kBackground)), 0);
}

// Hand-made pieces: a primary one across the frame's upper half and a
// secondary one below it.
class PiecesTest : public PaintTest {
 protected:
  tagMEKPATHLINE Piece(std::vector<int32_t>& points, uint8_t flags) {
    tagMEKPATHLINE piece{};
    piece.flags = flags;
    piece.pointCount = int32_t(points.size() / 2);
    piece.points = points.data();
    return piece;
  }
  // The view record's route-list words, as the route list sets them.
  static void SetRouteChoice(int32_t multiRoute, int32_t currentRouteId) {
    MidView_FrameState()->multiRoute = multiRoute;
    MidView_FrameState()->currentRouteId = currentRouteId;
  }
  std::vector<int32_t> upper_{100, 100, 700, 100};
  std::vector<int32_t> lower_{100, 300, 700, 300};
};

TEST_F(PiecesTest, RouteListColourOfTheCurrentRouteAndSecondaryPieces) {
  tagMEKPATHLINE pieces[2] = {Piece(upper_, kMekPathAhead), Piece(lower_, 0)};
  tagMEKPATHOBJECT path{};
  path.lineCount = 2;
  path.lines = pieces;
  SetSetting(58, 1);  // no underlay
  SetRouteChoice(1, 2);
  MidPaint_Route(&bitmap_, &path, 0, 0, 0, 0, 1);
  EXPECT_EQ(Rgb(400, 100), kChoiceTwo);  // class 45 + 2
  EXPECT_EQ(Rgb(400, 300), kSecondary);
  frame_ = rastertest::Canvas565(kWidth, kHeight, 0, rastertest::Rgb565(kBackground));
  bitmap_.pixels = frame_.pixels();
  SetSetting(33, 1);  // secondary pieces hidden
  SetRouteChoice(0, 0);
  MidPaint_Route(&bitmap_, &path, 0, 0, 0, 0, 1);
  EXPECT_EQ(Rgb(400, 100), kRouteMain);
  EXPECT_EQ(Rgb(400, 300), kBackground);
}

// While the junction zoom view draws, the route takes the zoom view's
// widths (class 95: 12 inside 16) in place of the map's (class 41: 6 in 10).
TEST_F(PiecesTest, ZoomViewDrawingWidensTheRoute) {
  tagMEKPATHLINE pieces[1] = {Piece(upper_, kMekPathAhead)};
  tagMEKPATHOBJECT path{};
  path.lineCount = 1;
  path.lines = pieces;
  MidPaint_Route(&bitmap_, &path, 0, 0, 0, 0, 1);
  EXPECT_EQ(Rgb(400, 104), kRouteMain);
  EXPECT_EQ(Rgb(400, 105), kBackground);
  MidView_FrameState()->zoomViewDrawing = 1;
  MidPaint_Route(&bitmap_, &path, 0, 0, 0, 0, 1);
  EXPECT_EQ(Rgb(400, 93), kRouteMain);
  EXPECT_EQ(Rgb(400, 107), kRouteMain);
  EXPECT_EQ(Rgb(400, 108), kBackground);
}

// The underlay joins pieces whose ends lie within one pixel in x and y into
// one polyline; (2, 0) apart they stay two (the wide line calls, seen
// through the link seam on MidRaster_DrawWidePolyline).
TEST_F(PiecesTest, UnderlayJoinsTouchingPiecesOnly) {
  struct Case {
    int32_t dx, dy;
    std::vector<uint32_t> lines;  // point counts of the underlay's wide lines
  };
  for (const Case& c : {Case{1, 1, {4}}, Case{2, 0, {2, 2}}, Case{0, -1, {4}}}) {
    std::vector<int32_t> across{100, 200, 400, 200};
    std::vector<int32_t> down{400 + c.dx, 200 + c.dy, 400 + c.dx, 400};
    tagMEKPATHLINE pieces[2] = {Piece(across, 0), Piece(down, 0)};
    tagMEKPATHOBJECT path{};
    path.lineCount = 2;
    path.lines = pieces;
    SetSetting(33, 1);  // the underlay alone
    SetRouteChoice(1, 2);
    WideLineCalls().clear();
    MidPaint_Route(&bitmap_, &path, 0, 0, 0, 0, 1);
    EXPECT_EQ(WideLineCalls(), c.lines) << c.dx << "," << c.dy;
    EXPECT_EQ(Rgb(250, 200), kChoiceTwo);
  }
  Save("route_underlay");
}

// Map mode 2: rounded-joint outline and fill, the primary piece in the main
// colour, the secondary one in its own; nothing while the route layer hides.
TEST_F(PiecesTest, ThreeDRouteWithRoundedJoints) {
  tagMEKPATHLINE pieces[2] = {Piece(upper_, kMekPathAhead), Piece(lower_, 0)};
  tagMEKPATHOBJECT path{};
  path.lineCount = 2;
  path.lines = pieces;
  EXPECT_EQ(MidPaint_Route3D(&bitmap_, &path, 0, 0, 0, 0, 1), 1);
  Save("route_3d");
  EXPECT_EQ(Rgb(400, 100), kRouteMain);
  EXPECT_EQ(Rgb(400, 300), kSecondary);
  EXPECT_EQ(Rgb(400, 200), kBackground);
  frame_ = rastertest::Canvas565(kWidth, kHeight, 0, rastertest::Rgb565(kBackground));
  bitmap_.pixels = frame_.pixels();
  SetParam(0x417, 1);
  EXPECT_EQ(MidPaint_Route3D(&bitmap_, &path, 0, 0, 0, 0, 1), 1);
  EXPECT_EQ(frame_.CountNot(rastertest::Rgb565(kBackground)), 0);
}

// Map mode 2: a secondary piece with the marks bit (0x10) first gets a body
// as wide as the route's outline width (class 41: 10, against 6 inside) in
// the secondary colour, so rows beyond the plain body and its outline are
// the secondary colour only on the marked piece.
TEST_F(PiecesTest, ThreeDMarkedSecondaryPieceWidened) {
  for (const uint8_t flags : {uint8_t{0x10}, uint8_t{0}}) {
    SCOPED_TRACE(testing::Message() << "flags " << int(flags));
    frame_ = rastertest::Canvas565(kWidth, kHeight, 0, rastertest::Rgb565(kBackground));
    bitmap_.pixels = frame_.pixels();
    tagMEKPATHLINE pieces[1] = {Piece(lower_, flags)};
    tagMEKPATHOBJECT path{};
    path.lineCount = 1;
    path.lines = pieces;
    EXPECT_EQ(MidPaint_Route3D(&bitmap_, &path, 0, 0, 0, 0, 1), 1);
    EXPECT_EQ(Rgb(400, 300), kSecondary);
    // Six rows off the middle: inside the wide body, outside the inner one
    // and its one-pixel outline.
    for (const int32_t y : {294, 306}) EXPECT_EQ(Rgb(400, y), flags != 0 ? kSecondary : kBackground) << y;
  }
}

TEST_F(PiecesTest, CanvasRouteIsDashedThirtyOnTenOff) {
  tagMEKPATHLINE pieces[1] = {Piece(upper_, kMekPathAhead)};
  tagMEKPATHOBJECT path{};
  path.lineCount = 1;
  path.lines = pieces;
  SetSetting(36, 1);
  MidPaint_Route(&bitmap_, &path, 0, 0, 0, 0, 1);
  Save("route_canvas_dashes");
  EXPECT_EQ(Rgb(115, 100), kRouteMain);   // inside the first dash
  EXPECT_EQ(Rgb(135, 100), kBackground);  // in the gap (30-40)
  EXPECT_EQ(Rgb(155, 100), kRouteMain);   // the second dash
  EXPECT_EQ(Rgb(115, 100 + kRouteOuter / 2 - 1), kRouteOutline);
}

// Pieces with bit 4 are drawn as marks (dashes of 30 with gaps of 8) in
// every pass; with setting 37 a connector piece (bit 6) is drawn as marks
// too, and the inner marks are narrower than the outline marks (inner width
// - 4 against outline width - 4), so the outline shows along them.
TEST_F(PiecesTest, MarkedPiecesAndTheSecondRouteStyle) {
  struct Case {
    int32_t style;  // setting 37
    uint8_t flags;
    bool marks;
    uint32_t colour;
  };
  for (const Case c : {Case{0, kMekPathAhead | 0x10, true, kRouteMain}, Case{0, kMekPathAhead, false, kRouteMain},
                       Case{0, kMekPathAhead | kMekPathConnector, false, kRouteMain},
                       Case{1, kMekPathAhead | kMekPathConnector, true, kRouteMain},
                       Case{1, kMekPathAhead | 0x10, true, kRouteMain}, Case{0, 0x10, true, kSecondary},
                       Case{1, kMekPathConnector, true, kSecondary}}) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << " flags " << int(c.flags));
    frame_ = rastertest::Canvas565(kWidth, kHeight, 0, rastertest::Rgb565(kBackground));
    bitmap_.pixels = frame_.pixels();
    SetSetting(37, c.style);
    tagMEKPATHLINE pieces[1] = {Piece(upper_, c.flags)};
    tagMEKPATHOBJECT path{};
    path.lineCount = 1;
    path.lines = pieces;
    MidPaint_Route(&bitmap_, &path, 0, 0, 0, 0, 1);
    EXPECT_EQ(Rgb(115, 100), c.colour);  // in the first dash
    EXPECT_EQ(Rgb(134, 100), c.marks ? kBackground : c.colour);  // in the first gap
    // A primary dash's edge: the outline beside the narrower inner marks of
    // the second style, the inner marks over the whole dash in the first.
    if (c.marks && c.colour == kRouteMain) {
      EXPECT_EQ(Rgb(115, 94), c.style != 0 ? kRouteOutline : kRouteMain);
    }
  }
  SetSetting(37, 0);
}

// A primary piece drawn as a line: the first style outlines it with the
// anti-aliased blend (its edge rows blended, the rows inside them left to
// the ground), the second with a plain wide line (solid outline rows right
// beside the inner line).
TEST_F(PiecesTest, OutlineOfTheSecondRouteStyleIsAPlainWideLine) {
  struct Case {
    int32_t style;  // setting 37
    uint32_t above, below;  // rows 95 and 105, just outside the inner line (96-104)
  };
  for (const Case c : {Case{0, kBackground, kBackground}, Case{1, kRouteOutline, kRouteOutline}}) {
    SCOPED_TRACE(testing::Message() << "style " << c.style);
    frame_ = rastertest::Canvas565(kWidth, kHeight, 0, rastertest::Rgb565(kBackground));
    bitmap_.pixels = frame_.pixels();
    SetSetting(37, c.style);
    tagMEKPATHLINE pieces[1] = {Piece(upper_, kMekPathAhead)};
    tagMEKPATHOBJECT path{};
    path.lineCount = 1;
    path.lines = pieces;
    MidPaint_Route(&bitmap_, &path, 0, 0, 0, 0, 1);
    EXPECT_EQ(Rgb(400, 100), kRouteMain);
    EXPECT_EQ(Rgb(400, 95), c.above);
    EXPECT_EQ(Rgb(400, 105), c.below);
  }
  SetSetting(37, 0);
}

struct ShapeCase {
  const char* name;
  int32_t setting;  // the shape style setting
  int32_t value;
  bool oneWay;
  uint32_t colour;
};

// A heading of 90 degrees points the shape up the screen (phi = 270): the
// tip above the point is painted, the point below it not.
TEST_F(PaintTest, ArrowShapesPointAlongTheScreenAngle) {
  for (const ShapeCase c : {ShapeCase{"oneway_filled", 5, 1, true, kOneWay},
                            ShapeCase{"oneway_chevron", 5, 0, true, kOneWay},
                            ShapeCase{"route_filled", 57, 1, false, kRouteArrow},
                            ShapeCase{"route_chevron", 57, 0, false, kRouteArrow}}) {
    frame_ = rastertest::Canvas565(kWidth, kHeight, 0, rastertest::Rgb565(kBackground));
    bitmap_.pixels = frame_.pixels();
    SetSetting(c.setting, c.value);
    const tagMEKARROWOBJECT arrow{200, 200, 90, {0, 0}};
    if (c.oneWay) {
      MidPaint_OneWayShapes(&bitmap_, &arrow, 1, 0, 0);
    } else {
      MidPaint_RouteArrowShapes(&bitmap_, &arrow, 1, 0, 0);
    }
    Save(std::string("arrow_") + c.name);
    EXPECT_EQ(Rgb(200, 195), c.colour) << c.name;
    EXPECT_EQ(Rgb(200, 212), kBackground) << c.name;
    EXPECT_EQ(Rgb(212, 200), kBackground) << c.name;
  }
}

TEST_F(PaintTest, FilledOneWayShapesStayOffTheThreeDMap) {
  SetSetting(5, 1);
  SetParam(0x400, 2);
  const tagMEKARROWOBJECT arrow{200, 200, 90, {0, 0}};
  MidPaint_OneWayShapes(&bitmap_, &arrow, 1, 0, 0);
  EXPECT_EQ(frame_.CountNot(rastertest::Rgb565(kBackground)), 0);
}

// Without an icon pack the icons cannot load: the kind falls back to shapes
// for good, while the other kind keeps trying.
TEST_F(PaintTest, ArrowIconThatFailsToLoadIsGivenUpForGood) {
  const tagMEKARROWOBJECT arrow{200, 200, 90, {0, 0}};
  EXPECT_EQ(MidPaint_OneWayIcons(&bitmap_, nullptr, 0, 0, 0), 1);
  EXPECT_EQ(MidPaint_OneWayIcons(&bitmap_, &arrow, 1, 0, 0), 0);
  EXPECT_EQ(MidPaint_OneWayIcons(&bitmap_, &arrow, 1, 0, 0), 0);
  EXPECT_EQ(MidPaint_OneWayIcons(&bitmap_, nullptr, 0, 0, 0), 0);
  EXPECT_EQ(MidPaint_RouteArrowIcons(&bitmap_, nullptr, 0, 0, 0), 1);
  EXPECT_EQ(frame_.CountNot(rastertest::Rgb565(kBackground)), 0);
}

using TurnArrowTest = RightTurnTest<PaintTest>;

TEST_F(TurnArrowTest, MapNeedsTheSettingAndLevelNineZoomViewDrawsAtAnyLevel) {
  struct Case {
    int32_t setting, level, zoom;
    bool drawn;
  };
  for (const Case c : {Case{1, 8, 0, false}, Case{0, 10, 0, false}, Case{1, 9, 0, true}, Case{0, 3, 1, true}}) {
    frame_ = rastertest::Canvas565(kWidth, kHeight, 0, rastertest::Rgb565(kBackground));
    bitmap_.pixels = frame_.pixels();
    SetSetting(41, c.setting);
    SetParam(0x403, c.level);
    MidPaint_TurnArrow(&bitmap_, &arrow_, 0, c.zoom);
    EXPECT_EQ(Rgb(400, 300) == kTurnFill, c.drawn) << c.setting << " " << c.level << " " << c.zoom;
    if (c.drawn) {
      Save("turn_arrow_level" + std::to_string(c.level));
      EXPECT_EQ(Rgb(470, 200), kTurnFill);        // inside the head, past the shaft
      EXPECT_EQ(Rgb(495, 200), kBackground);      // beyond its reach of 23
    }
  }
}

// The head points the way the route leaves the junction, judged from the
// shaft's points, whichever of eight ways that is, on the flat map, in map
// mode 2 and in the zoom view; the kind-9 stretch line's head too.
TEST_F(TurnArrowTest, HeadPointsTheWayTheRouteLeavesInEightDirections) {
  struct Mode {
    const char* name;
    int32_t mapMode, zoom;
  };
  SetSetting(41, 1);
  SetParam(0x403, 10);
  for (const Mode m : {Mode{"flat", 0, 0}, Mode{"3d", 2, 0}, Mode{"zoom", 0, 1}}) {
    SetParam(0x400, m.mapMode);
    for (const TurnWay& way : kTurnWays) {
      SCOPED_TRACE(testing::Message() << m.name << " " << way.name);
      frame_ = rastertest::Canvas565(kWidth, kHeight, 0, rastertest::Rgb565(kBackground));
      bitmap_.pixels = frame_.pixels();
      TurnTo(way.dx, way.dy);
      MidPaint_TurnArrow(&bitmap_, &arrow_, 0, m.zoom);
      if (m.zoom == 0 && m.mapMode == 0) Save(std::string("turn_arrow_") + way.name);
      const HeadSides sides = Sides([this](int32_t x, int32_t y) { return Rgb(x, y); }, kTurnFill, kTurnEdge, 8);
      EXPECT_GT(sides.ahead, 100);
      EXPECT_EQ(sides.behindBeside, 0);
    }
  }
  SetParam(0x400, 0);
}

// In map mode 2 the head's reach (b) and half width (a) follow parameter
// 0x402 (the engine's camera pitch, which it keeps at 15 or more); other
// values take the flat map's sizes, larger with parameter 0x40f.
TEST_F(TurnArrowTest, HeadSizesInMapModeTwoByParameter0x402) {
  struct Case {
    int32_t value, large;
    int32_t a, b;
  };
  SetSetting(41, 1);
  SetParam(0x403, 10);
  SetParam(0x400, 2);
  for (const Case c : {Case{20, 0, 13, 18}, Case{30, 0, 13, 20}, Case{40, 0, 16, 24}, Case{80, 0, 22, 32},
                       Case{90, 0, 22, 32}, Case{45, 0, 15, 23}, Case{45, 1, 20, 30}}) {
    SCOPED_TRACE(testing::Message() << c.value << " large " << c.large);
    frame_ = rastertest::Canvas565(kWidth, kHeight, 0, rastertest::Rgb565(kBackground));
    bitmap_.pixels = frame_.pixels();
    SetParam(0x402, c.value);
    SetParam(0x40f, c.large);
    MidPaint_TurnArrow(&bitmap_, &arrow_, 0, 0);
    const int32_t x = arrow_.tipX, y = arrow_.tipY;
    ASSERT_EQ(MidView_ParamWord(0x402), c.value);
    // The head's tip and side corner (its edge), and one pixel beyond.
    EXPECT_NE(Rgb(x + c.b, y), kBackground);
    EXPECT_EQ(Rgb(x + c.b + 1, y), kBackground);
    EXPECT_NE(Rgb(x, y + c.a), kBackground);
    EXPECT_EQ(Rgb(x, y + c.a + 1), kBackground);
  }
  SetParam(0x40f, 0);
  SetParam(0x402, 0);
  SetParam(0x400, 0);
}

// On the flat map the head is smaller at level 9, where the arrow first
// shows, than from level 10; parameter 0x40f takes the large sizes.
TEST_F(TurnArrowTest, FlatHeadSizesByLevelAndParameter0x40f) {
  struct Case {
    int32_t level, large;
    int32_t a, b;
  };
  SetSetting(41, 1);
  for (const Case c : {Case{9, 0, 10, 15}, Case{9, 1, 14, 20}, Case{10, 0, 15, 23}, Case{10, 1, 20, 30}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " large " << c.large);
    frame_ = rastertest::Canvas565(kWidth, kHeight, 0, rastertest::Rgb565(kBackground));
    bitmap_.pixels = frame_.pixels();
    SetParam(0x403, c.level);
    SetParam(0x40f, c.large);
    MidPaint_TurnArrow(&bitmap_, &arrow_, 0, 0);
    const int32_t x = arrow_.tipX, y = arrow_.tipY;
    EXPECT_NE(Rgb(x + c.b, y), kBackground);
    EXPECT_EQ(Rgb(x + c.b + 1, y), kBackground);
    EXPECT_NE(Rgb(x, y + c.a), kBackground);
    EXPECT_EQ(Rgb(x, y + c.a + 1), kBackground);
  }
  SetParam(0x40f, 0);
}

}  // namespace
}  // namespace painttest
