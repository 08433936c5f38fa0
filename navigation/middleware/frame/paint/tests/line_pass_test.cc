// The line pass by frame kind over the engine's lines of the writer's city:
// the road style chosen by setting 40, the main route over the roads, the
// route choice's order and selection, and the stretch line of a traffic
// overview by its first piece's state.
#include <algorithm>
#include <vector>

#include "guidemid/midframe_line_pass.h"
#include "guidemid/midview_frame_state.h"
#include "road_style_fixture.h"
#include "turn_ways.h"

namespace roadstyletest {
namespace {

class LinePassTest : public RoadStyleTest {
 protected:
  // A route piece over screen points.
  struct Piece {
    tagMEKPATHLINE line{};
    std::vector<int32_t> points;
  };
  static Piece MakePiece(std::vector<int32_t> points, int32_t state = 0) {
    Piece p;
    p.points = std::move(points);
    p.line.flags = kMekPathAhead;
    p.line.trafficState = state;
    p.line.pointCount = int32_t(p.points.size() / 2);
    return p;
  }
  static tagMEKPATHOBJECT PathOf(Piece* piece, int32_t planKind = 0) {
    piece->line.points = piece->points.data();
    tagMEKPATHOBJECT path{};
    path.lineCount = 1;
    path.lines = &piece->line;
    path.planKind = planKind;
    path.arrow.tipX = kMekArrowOffScreen;
    path.arrow.tipY = kMekArrowOffScreen;
    return path;
  }
  // Kind 9 over a cleared frame: a traffic overview of one horizontal
  // stretch from x 100 to 600 at row 240 whose first piece is in `state`,
  // its arrow's tip at x 650.
  void DrawStretch(int32_t state) {
    std::fill(reinterpret_cast<uint16_t*>(frame_.pixels()),
              reinterpret_cast<uint16_t*>(frame_.pixels() + size_t(frame_.stride()) * kHeight), kBackground);
    Piece piece = MakePiece({100, 240, 600, 240}, state);
    tagMEKPATHOBJECT path = PathOf(&piece);
    path.arrow.tipX = 650;
    path.arrow.tipY = 240;
    path.arrow.tipAngle = 0;
    tagMEKOVERVIEWDATA overview{};
    overview.pathCount = 1;
    overview.paths = &path;
    view_->trafficOverview = &overview;
    MidFrame_DrawLinePass(main_, &bitmap_, 9, 0);
    view_->trafficOverview = nullptr;
  }
};

TEST_F(LinePassTest, MainMapRoadsBySettingFortyWithTheRouteOnTop) {
  std::vector<tagMEKLINEOBJECT> lines = EngineLines(8);
  ASSERT_FALSE(lines.empty());
  int32_t x = 0, y = 0;
  size_t sampled = 0;
  while (sampled < lines.size() && (lines[sampled].roadClass != 8 || !Middle(lines[sampled], &x, &y))) ++sampled;
  ASSERT_LT(sampled, lines.size()) << "a class-8 road on the screen";
  view_->lineObjects = lines.data();
  view_->lineCount = int32_t(lines.size());

  // Setting 40 at 0: the plain style draws classes 10-14 only.
  MidFrame_DrawLinePass(main_, &bitmap_, 0, 0);
  EXPECT_EQ(At(x, y), kBackground);
  ASSERT_NE(MidView_SetSetting(40, 1), -1);
  MidFrame_DrawLinePass(main_, &bitmap_, 0, 0);
  EXPECT_EQ(At(x, y), To565(InnerRgb(8)));

  // The main path along that road, in the route's class 41.
  Piece piece = MakePiece(std::vector<int32_t>(lines[sampled].points, lines[sampled].points + 2 * lines[sampled].pointCount));
  const tagMEKPATHOBJECT path = PathOf(&piece);
  view_->frame.mainPath = &path;
  MidFrame_DrawLinePass(main_, &bitmap_, 0, 0);
  frame_.SavePng("line_pass_main_map");
  EXPECT_EQ(At(x, y), To565(InnerRgb(41)));
  view_->frame.mainPath = nullptr;
  view_->lineObjects = nullptr;
  view_->lineCount = 0;
}

// Route choice: two crossing routes; parameter 0xb01 chooses plan kind 2.
TEST_F(LinePassTest, RouteChoicePaintsTheChosenRouteLastAndSelectsIt) {
  Piece across = MakePiece({100, 240, 700, 240});
  Piece down = MakePiece({400, 40, 400, 440});
  tagMEKPATHOBJECT paths[2] = {PathOf(&across, 1), PathOf(&down, 2)};
  tagMEKOVERVIEWDATA choice{};
  choice.pathCount = 2;
  choice.paths = paths;
  view_->routeOverview6 = &choice;
  view_->frame.routeOverview6Valid = 1;
  SetParam(0xb01, 2);
  struct Case {
    int32_t allRoutes;
    uint16_t acrossColour;
  };
  for (const Case& c : {Case{0, kBackground}, Case{1, To565(InnerRgb(45 + 1))}}) {
    SCOPED_TRACE(c.allRoutes);
    std::fill(reinterpret_cast<uint16_t*>(frame_.pixels()),
              reinterpret_cast<uint16_t*>(frame_.pixels() + size_t(frame_.stride()) * kHeight), kBackground);
    SetParam(0x410, c.allRoutes);
    MidView_SetSelectedIndex(-1);
    MidFrame_DrawLinePass(main_, &bitmap_, 6, 0);
    EXPECT_EQ(At(200, 240), c.acrossColour);
    EXPECT_EQ(At(400, 100), To565(InnerRgb(45 + 2)));
    EXPECT_EQ(At(400, 240), To565(InnerRgb(45 + 2)));  // the chosen route on top
    EXPECT_EQ(MidView_GetSelectedIndex(), 1);
  }
  frame_.SavePng("line_pass_route_choice");
  view_->routeOverview6 = nullptr;
  view_->frame.routeOverview6Valid = 0;
}

// Kind 9: the stretch line only for a first piece in state 3, 4 or 5, in
// class 94's colour for state 3 and class 405's otherwise.
TEST_F(LinePassTest, StretchLineByTheFirstPieceState) {
  struct Case {
    int32_t state;
    uint16_t colour;
  };
  const Case cases[] = {{2, kBackground}, {3, To565(InnerRgb(94))}, {5, To565(InnerRgb(405))}, {6, kBackground}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    DrawStretch(c.state);
    EXPECT_EQ(At(300, 240), c.colour);
    EXPECT_EQ(At(660, 240), c.colour);  // inside the arrow head (tip 23 pixels ahead)
    if (c.state == 5) frame_.SavePng("line_pass_stretch");
  }
}

// The stretch line's arrow head by level and parameter 0x40f: its reach b
// ahead of the tip and half width a across it.
TEST_F(LinePassTest, StretchHeadSizesByLevelAndParameter0x40f) {
  struct Case {
    int32_t level, large, a, b;
  };
  for (const Case c : {Case{9, 0, 10, 15}, Case{10, 0, 15, 23}, Case{9, 1, 14, 20}, Case{10, 1, 20, 30}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " large " << c.large);
    SetParam(0x403, c.level);
    SetParam(0x40f, c.large);
    DrawStretch(3);
    EXPECT_NE(At(650 + c.b, 240), kBackground);
    EXPECT_EQ(At(650 + c.b + 1, 240), kBackground);
    EXPECT_NE(At(650, 240 + c.a), kBackground);
    EXPECT_EQ(At(650, 240 + c.a + 1), kBackground);
  }
  SetParam(0x40f, 0);
}

// The stretch line's head points the way the stretch runs, judged from its
// points, whichever of eight ways that is: a stretch of 300 pixels ending 30
// short of the tip (400, 240), so that only a head turned backwards has
// pixels behind the tip wider than the line.
TEST_F(LinePassTest, StretchHeadPointsTheWayTheStretchRunsInEightDirections) {
  SetParam(0x403, 10);
  const uint16_t inner = To565(InnerRgb(94)), edge = To565(OuterRgb(94));
  for (const painttest::TurnWay& way : painttest::kTurnWays) {
    SCOPED_TRACE(way.name);
    std::fill(reinterpret_cast<uint16_t*>(frame_.pixels()),
              reinterpret_cast<uint16_t*>(frame_.pixels() + size_t(frame_.stride()) * kHeight), kBackground);
    const double length = std::hypot(way.dx, way.dy), ux = way.dx / length, uy = way.dy / length;
    Piece piece = MakePiece({int32_t(std::lround(400 - 330 * ux)), int32_t(std::lround(240 - 330 * uy)),
                             int32_t(std::lround(400 - 30 * ux)), int32_t(std::lround(240 - 30 * uy))}, 3);
    tagMEKPATHOBJECT path = PathOf(&piece);
    path.arrow.tipX = 400;
    path.arrow.tipY = 240;
    path.arrow.tipAngle = painttest::EngineAngle(way.dx, way.dy);
    tagMEKOVERVIEWDATA overview{};
    overview.pathCount = 1;
    overview.paths = &path;
    view_->trafficOverview = &overview;
    MidFrame_DrawLinePass(main_, &bitmap_, 9, 0);
    view_->trafficOverview = nullptr;
    const auto isArrow = [&](int32_t x, int32_t y) { return At(x, y) == inner || At(x, y) == edge; };
    const painttest::HeadSides sides = painttest::SidesOfHead(isArrow, 400, 240, ux, uy, 8);
    EXPECT_GT(sides.ahead, 100);
    EXPECT_EQ(sides.behindBeside, 0);
  }
}

}  // namespace
}  // namespace roadstyletest
