// The full road and area style over the real engine on the writer's city
// (with its view objects), the real registry and view, on an 800 x 480
// RGB565 frame (PNGs under <build>/frames/guidemid_frame_roadstyle/): roads
// in their class colours, the road layer against cairo strokes of the same
// screen polylines, areas in their colours and patterns; the rules that
// turn on one record's class or flags by small hand-made records.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cairo_reference.h"
#include "guidemid/midpaint_road_style.h"
#include "guidemid/midview_browse.h"
#include "road_style_fixture.h"

namespace roadstyletest {
namespace {

TEST_F(RoadStyleTest, EngineRoadsTakeTheirClassColourInside) {
  const std::vector<tagMEKLINEOBJECT> lines = EngineLines(8);
  ASSERT_GT(lines.size(), 3u);
  MidPaint_Roads(main_, lines.data(), int32_t(lines.size()), 0, 0);
  frame_.SavePng("roads_full_style");
  int32_t sampled = 0, matched = 0;
  for (const tagMEKLINEOBJECT& line : lines) {
    int32_t x = 0, y = 0;
    if (!Middle(line, &x, &y)) continue;
    ++sampled;
    // A later road may cross this one's middle; its own colour or another road's inner colour.
    if (At(x, y) == To565(InnerRgb(line.roadClass))) ++matched;
    else EXPECT_NE(At(x, y), kBackground) << "class " << int(line.roadClass) << " at " << x << "," << y;
  }
  ASSERT_GT(sampled, 3);
  EXPECT_GE(matched * 10, sampled * 8) << matched << " of " << sampled;
}

// The road layer against cairo: round strokes of the inner width lie inside
// the painted roads, and the painted area is that of cairo's strokes two
// pixels wider than the outline (the raster's anti-aliased edges lie one
// pixel outside the outline width on either side), within a few percent.
TEST_F(RoadStyleTest, RoadLayerAgainstCairoStrokes) {
  const std::vector<tagMEKLINEOBJECT> lines = EngineLines(8);
  ASSERT_GT(lines.size(), 3u);
  MidPaint_Roads(main_, lines.data(), int32_t(lines.size()), 0, 0);
  auto stroke = [&](double width) {
    return rastertest::CairoDraw(kWidth, kHeight, [&](cairo_t* cr) {
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_set_line_width(cr, width);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
      for (const tagMEKLINEOBJECT& line : lines) {
        if (line.roadClass == 25 || line.points == nullptr || line.pointCount < 2) continue;
        cairo_move_to(cr, line.points[0], line.points[1]);
        for (int32_t k = 1; k < line.pointCount; ++k) cairo_line_to(cr, line.points[2 * k], line.points[2 * k + 1]);
        cairo_stroke(cr);
      }
    });
  };
  const rastertest::Canvas565 inner = stroke(kInner);
  const rastertest::Canvas565 outer = stroke(kOuter + 2);
  int64_t innerMissed = 0, painted = 0, theirs = 0;
  for (int32_t y = 1; y < kHeight - 1; ++y) {
    for (int32_t x = 1; x < kWidth - 1; ++x) {
      const bool ours = At(x, y) != kBackground;
      if (rastertest::Deep(inner, x, y, true) && !ours) ++innerMissed;
      painted += ours;
      theirs += rastertest::Filled(outer, x, y);
    }
  }
  const double coverage = double(painted) / double(theirs);
  RecordProperty("coverage_ratio", std::to_string(coverage));
  std::printf("road layer coverage %.3f x cairo's strokes\n", coverage);
  EXPECT_EQ(innerMissed, 0);
  EXPECT_GT(coverage, 0.95);
  EXPECT_LT(coverage, 1.1);
}

TEST_F(RoadStyleTest, ClassTwentyFiveGoesUnderEveryOutline) {
  Road under = MakeRoad(25, {100, 100, 300, 100});
  Road road = MakeRoad(10, {200, 60, 200, 140});
  road.record.points = road.points.data();
  under.record.points = under.points.data();
  const tagMEKLINEOBJECT ordered[] = {road.record, under.record};  // class 25 last in the list
  MidPaint_Roads(main_, ordered, 2, 0, 0);
  EXPECT_EQ(At(150, 100), To565(InnerRgb(25)));
  // The crossing is the road's: class 25 came first, and the road's
  // anti-aliased outline edges (6 pixels out) blend over it.
  EXPECT_EQ(At(200, 100), To565(InnerRgb(10)));
  for (const int32_t x : {194, 206}) {
    EXPECT_NE(At(x, 100), To565(InnerRgb(25))) << x;
    EXPECT_NE(At(x, 100), kBackground) << x;
  }
}

// The tilted map (map mode 2, the neutral perspective profile): a steep and
// a slanting road of a class whose outline is wider than its body are solid
// from edge to edge on every row (the rounded border hugs the body), and
// each narrows from the bottom of the frame towards the top.
TEST_F(RoadStyleTest, TiltedRoadsAreSolidAndNarrowTowardsTheTop) {
  palette_.SetClass(10, InnerRgb(10), OuterRgb(10), 14, 24);
  ASSERT_EQ(palette_.Install(view_), 1);
  SetParam(0x400, 2);
  SetParam(0x402, 5);
  std::vector<Road> roads{MakeRoad(10, {300, 460, 330, 30}), MakeRoad(10, {500, 460, 700, 30})};
  const std::vector<tagMEKLINEOBJECT> records = frametest::Records(roads);
  MidPaint_Roads(main_, records.data(), int32_t(records.size()), 0, 0);
  frame_.SavePng(rastertest::FrameName("tilted"));
  for (const Road& road : roads) {
    const int32_t* p = road.points.data();
    int32_t nearWidth = 0, farWidth = 0;
    for (int32_t y = 40; y <= 450; ++y) {
      const int32_t x = p[0] + (p[2] - p[0]) * (y - p[1]) / (p[3] - p[1]);
      int32_t left = kWidth, right = -1;
      for (int32_t u = x - 30; u <= x + 30; ++u) {
        if (At(u, y) != kBackground) left = std::min(left, u), right = std::max(right, u);
      }
      ASSERT_LE(left, right) << "row " << y;
      int32_t holes = 0;
      for (int32_t u = left; u <= right; ++u) holes += At(u, y) == kBackground;
      EXPECT_EQ(holes, 0) << "row " << y << " from " << left << " to " << right;
      if (farWidth == 0) farWidth = right - left + 1;
      nearWidth = right - left + 1;
    }
    EXPECT_GT(nearWidth, 2 * farWidth) << p[0];
  }
}

// The grey-edged classes 21 and 26: grey (158) edges over a white shadow
// round the road; inside, class 21 its dark (50) and white two-tone line,
// class 26 its grey and white one unless setting 45 hides it.
TEST_F(RoadStyleTest, GreyEdgedClassesByTable) {
  constexpr uint16_t kDark = 0x3186, kGrey = 0x9CF3, kWhite = 0xFFFF;
  struct Case {
    int32_t roadClass;
    int32_t setting45;
    bool darkInside;
    bool greyInside;
  } const cases[] = {{21, 0, true, false}, {21, 1, true, false}, {26, 0, false, true}, {26, 1, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "class " << c.roadClass << " setting 45 " << c.setting45);
    std::fill(frame_.bytes().begin(), frame_.bytes().end(), 0);  // kBackground
    ASSERT_NE(MidView_SetSetting(45, c.setting45), -1);
    std::vector<Road> roads{MakeRoad(c.roadClass, {100, 240, 700, 240})};
    const std::vector<tagMEKLINEOBJECT> records = frametest::Records(roads);
    MidPaint_Roads(main_, records.data(), 1, 0, 0);
    frame_.SavePng(rastertest::FrameName("class_" + std::to_string(c.roadClass) + "_" + std::to_string(c.setting45)));
    int32_t dark = 0, grey = 0, white = 0;
    for (int32_t x = 150; x < 650; ++x) {
      for (int32_t y = 230; y <= 250; ++y) {
        dark += At(x, y) == kDark;
        grey += At(x, y) == kGrey;
        white += At(x, y) == kWhite;
      }
    }
    EXPECT_EQ(white > 0, c.darkInside || c.greyInside) << white;  // the inner line's second tone
    EXPECT_GT(grey, 0);  // the grey edges (and class 26's inner line)
    EXPECT_EQ(dark > 0, c.darkInside) << dark;
    if (c.roadClass == 26) {
      // Without its inner line only the edges' grey stays: two rows at most.
      EXPECT_EQ(grey > 2 * 500, c.greyInside) << grey;
    }
  }
}

// At level 1 the class-39 frame is drawn around the box of the first 100
// collected points; points past the buffer do not widen it.
TEST_F(RoadStyleTest, FrameBoxStopsAtOneHundredPoints) {
  SetParam(0x403, 1);
  std::vector<int32_t> points;
  for (int32_t k = 0; k < kMidPaintFramePoints; ++k) points.insert(points.end(), {100 + (k % 2) * 200, 100 + (k % 3) * 50});
  points.insert(points.end(), {700, 400, 700, 450});  // past the buffer
  Road frame = MakeRoad(39, points);
  frame.record.points = frame.points.data();
  MidPaint_Roads(main_, &frame.record, 1, 0, 0);
  frame_.SavePng("roads_frame_box");
  const uint16_t colour = To565(InnerRgb(39));
  EXPECT_EQ(At(100, 150), colour);  // left side of the box 100-300 x 100-200
  EXPECT_EQ(At(299, 150), colour);  // right side
  EXPECT_NE(At(700, 420), colour);  // the record itself is not drawn
  EXPECT_NE(At(500, 300), colour);
}

// The inner pass by class and level on a level road across the frame: the
// dashed classes 24 and 30 (6 on, 4 off), class 32 thick (the raster thick
// line leaves two pixels of every twenty), class 39 away from level 1
// (thick; wide at level 0), class 40 only at level 1 in class 39's colour,
// and an avoided road (flag bit 2) in class 83's colour while setting 19
// is on.
TEST_F(RoadStyleTest, InnerPassByClassAndLevel) {
  struct Case {
    const char* what;
    int32_t roadClass, level;
    uint8_t flags;
    int32_t setting19;
    int32_t colourClass;  // the middle row's colour, -1 nothing drawn
    int32_t share;  // tenths of the middle row in the colour: 6 dashed, 9 thick (its ties), 10 wide
  };
  const Case cases[] = {
      {"class 24 dashed", 24, 7, 0, 0, 24, 6},
      {"class 30 dashed", 30, 7, 0, 0, 30, 6},
      {"class 32 thick", 32, 7, 0, 0, 32, 9},
      {"class 39 at level 5", 39, 5, 0, 0, 39, 9},
      {"class 39 at level 0", 39, 0, 0, 0, 39, 10},
      {"class 40 at level 1", 40, 1, 0, 0, 39, 10},
      {"class 40 at level 5", 40, 5, 0, 0, -1, 0},
      {"avoided with setting 19", 12, 7, kMekLineAvoided, 1, 83, 10},
      {"avoided without it", 12, 7, kMekLineAvoided, 0, 12, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::fill(frame_.bytes().begin(), frame_.bytes().end(), 0);  // kBackground
    SetParam(0x403, c.level);
    ASSERT_NE(MidView_SetSetting(19, c.setting19), -1);
    Road road = MakeRoad(c.roadClass, {100, 240, 700, 240}, c.flags);
    road.record.points = road.points.data();
    MidPaint_Roads(main_, &road.record, 1, 0, 0);
    int32_t coloured = 0, background = 0;
    for (int32_t x = 120; x < 680; ++x) {
      coloured += c.colourClass >= 0 && At(x, 240) == To565(InnerRgb(c.colourClass));
      background += At(x, 240) == kBackground;
    }
    if (c.colourClass < 0) {
      EXPECT_EQ(background, 560);
      continue;
    }
    EXPECT_NEAR(coloured, 560 * c.share / 10, 20);
    EXPECT_EQ(coloured + background, 560);
  }
  ASSERT_NE(MidView_SetSetting(19, 0), -1);
}

// Outline styles by setting 0 on a level road of inner width 6: the
// default blends a one-pixel outline on either side; style 1 draws only a
// shadow below the road; style 2 both.
TEST_F(RoadStyleTest, OutlineStylesBySettingZero) {
  struct Case {
    int32_t style;
    bool outline, shadow;
  };
  for (const Case& c : {Case{0, true, false}, Case{1, false, true}, Case{2, true, true}}) {
    SCOPED_TRACE(testing::Message() << "style " << c.style);
    std::fill(frame_.bytes().begin(), frame_.bytes().end(), 0);
    ASSERT_NE(MidView_SetSetting(0, c.style), -1);
    Road road = MakeRoad(12, {100, 240, 700, 240});
    road.record.points = road.points.data();
    MidPaint_Roads(main_, &road.record, 1, 0, 0);
    frame_.SavePng(rastertest::FrameName("style_" + std::to_string(c.style)));
    int32_t above = 0, below = 0;
    for (int32_t x = 200; x < 600; ++x) {
      above += At(x, 240 - kInner) != kBackground;      // the outline's row above the road
      below += At(x, 240 + kInner + 1) != kBackground;  // under the road, clear of its outline
    }
    EXPECT_EQ(above == 400, c.outline) << above;
    EXPECT_EQ(below == 400, c.shadow) << below;
    EXPECT_EQ(At(400, 240), To565(InnerRgb(12)));
  }
  ASSERT_NE(MidView_SetSetting(0, 0), -1);
}

// World lines: class 60 wide in the colour of class 211 while the setting-20
// copy is 0 and off map mode 2; class 75 thick in class 226's colour.
TEST_F(RoadStyleTest, WorldClassesSixtyAndSeventyFive) {
  struct Case {
    int32_t roadClass, mapMode;
    bool drawn;
  };
  for (const Case& c : {Case{60, 0, true}, Case{60, 2, false}, Case{75, 0, true}, Case{75, 2, true}}) {
    SCOPED_TRACE(testing::Message() << "class " << c.roadClass << " map mode " << c.mapMode);
    std::fill(frame_.bytes().begin(), frame_.bytes().end(), 0);
    SetParam(0x400, c.mapMode);
    view_->mapMode = c.mapMode;
    Road line = MakeRoad(c.roadClass, {100, 240, 700, 240});
    line.record.points = line.points.data();
    MidPaint_WorldLines(main_, &line.record, 1);
    EXPECT_EQ(At(400, 240) == To565(InnerRgb(c.roadClass + 151)), c.drawn);
  }
  SetParam(0x400, 0);
  view_->mapMode = 0;
}

// Tunnels: an anti-aliased outline below level 9; from level 9 a dashed
// canvas stroke two pixels wider than the outline, 30 on and 6 off.
TEST_F(RoadStyleTest, TunnelOutlineDashedFromLevelNine) {
  Road tunnel = MakeRoad(11, {100, 200, 700, 200}, kMekLineTunnel);
  tunnel.record.points = tunnel.points.data();
  // The inner line's translucent style (class 84) fully transparent, so
  // that the dashes show.
  palette_.SetAlpha(84, 0, 0);
  ASSERT_EQ(palette_.Install(view_), 1);
  const int32_t edge = 200 + (kOuter + 2) / 2 - 1;  // inside the wider stroke, outside the inner line
  SetParam(0x403, 9);
  MidPaint_Roads(main_, &tunnel.record, 1, 0, 0);
  frame_.SavePng("roads_tunnel_level9");
  EXPECT_NE(At(110, edge), kBackground);  // a dash from 100 to 130
  EXPECT_EQ(At(133, edge), kBackground);  // the gap from 130 to 136
  EXPECT_NE(At(140, edge), kBackground);
}

// Tunnels below level 9 and on the tilted map: below 9 a solid
// anti-aliased outline, its edges 6 pixels to either side of the middle as
// for every outline 10 wide (drawn at x = 133 too, the dashed outline's gap
// from level 9), under a body in the class colour; in map mode 2 no outline
// at all, a rounded body in the class colour.
TEST_F(RoadStyleTest, TunnelsBelowLevelNineAndOnTheTiltedMap) {
  Road tunnel = MakeRoad(11, {100, 200, 700, 200}, kMekLineTunnel);
  tunnel.record.points = tunnel.points.data();
  struct Case {
    const char* what;
    int32_t level, mapMode;
    bool outlined;
  };
  for (const Case& c : {Case{"level 8", 8, 0, true}, Case{"level 1", 1, 0, true}, Case{"map mode 2", 10, 2, false}}) {
    SCOPED_TRACE(c.what);
    std::fill(frame_.bytes().begin(), frame_.bytes().end(), 0);
    SetParam(0x403, c.level);
    SetParam(0x400, c.mapMode);
    MidPaint_Roads(main_, &tunnel.record, 1, 0, 0);
    EXPECT_EQ(At(400, 200), To565(InnerRgb(11)));
    EXPECT_EQ(At(133, 200 - 6) != kBackground, c.outlined);
    EXPECT_EQ(At(133, 200 + 6) != kBackground, c.outlined);
  }
}

// The road under the car, on a browsed main map with its mark shown
// (parameter 0x416): its body in class 82's colour, a tunnel's two pixels
// wider; its highlight likewise. On the map that follows the car, or with
// the mark off, the road keeps its own colour.
TEST_F(RoadStyleTest, RoadUnderTheCarOnABrowsedMap) {
  Road road = MakeRoad(12, {100, 300, 700, 300}, kMekLineUnderCar);
  road.record.points = road.points.data();
  struct Case {
    const char* what;
    int32_t shown, slot;
    uint32_t rgb;
  };
  for (const Case& c : {Case{"browsed, shown", 1, kMidViewBrowsed, InnerRgb(82)},
                        Case{"following the car", 1, kMidViewFollowsCar, InnerRgb(12)},
                        Case{"not shown", 0, kMidViewBrowsed, InnerRgb(12)}}) {
    SCOPED_TRACE(c.what);
    std::fill(frame_.bytes().begin(), frame_.bytes().end(), 0);
    SetParam(0x416, c.shown);
    MidView_SetObjectSlot(main_, c.slot);
    MidPaint_Roads(main_, &road.record, 1, 0, 0);
    EXPECT_EQ(At(400, 300), To565(c.rgb));
    std::fill(frame_.bytes().begin(), frame_.bytes().end(), 0);
    ASSERT_NE(MidView_SetSetting(21, 1), -1);
    MidPaint_RoadHighlights(main_, &bitmap_, &road.record, 1);
    EXPECT_EQ(At(400, 300), c.rgb == InnerRgb(82) ? To565(InnerRgb(82)) : kBackground);
    ASSERT_NE(MidView_SetSetting(21, 0), -1);
  }
  MidView_SetObjectSlot(main_, kMidViewFollowsCar);
}

// World lines of class 25 go under the others in class 276's colour; class
// 74 is two thick lines one pixel to either side of each segment (class 225),
// for 2-99 points only.
TEST_F(RoadStyleTest, WorldUnderRoadsAndThickBorders) {
  Road under = MakeRoad(25, {100, 120, 700, 120});
  under.record.points = under.points.data();
  MidPaint_WorldLines(main_, &under.record, 1);
  EXPECT_EQ(At(400, 120), To565(InnerRgb(276)));
  for (const int32_t n : {99, 100}) {
    SCOPED_TRACE(n);
    std::fill(frame_.bytes().begin(), frame_.bytes().end(), 0);
    std::vector<int32_t> points;
    for (int32_t k = 0; k < n; ++k) points.insert(points.end(), {100 + 6 * k, 360});
    Road border = MakeRoad(74, points);
    border.record.points = border.points.data();
    MidPaint_WorldLines(main_, &border.record, 1);
    EXPECT_EQ(At(300, 360 - 1) == To565(InnerRgb(225)), n == 99);
    EXPECT_EQ(At(300, 360 + 1) == To565(InnerRgb(225)), n == 99);
  }
}

TEST_F(RoadStyleTest, HighlightsOnlyWhileSettingTwentyOneIsOn) {
  Road avoided = MakeRoad(12, {100, 300, 700, 300}, kMekLineAvoided);
  avoided.record.points = avoided.points.data();
  ASSERT_NE(MidView_SetSetting(19, 1), -1);
  MidPaint_RoadHighlights(main_, &bitmap_, &avoided.record, 1);
  EXPECT_EQ(At(400, 300), kBackground);
  ASSERT_NE(MidView_SetSetting(21, 1), -1);
  MidPaint_RoadHighlights(main_, &bitmap_, &avoided.record, 1);
  EXPECT_EQ(At(400, 300), 0xF800);
}

// World line class 72: each segment as two lines one pixel to either side,
// only for 2-99 points.
TEST_F(RoadStyleTest, WorldBorderDrawnAsParallelLinesUpToNinetyNinePoints) {
  for (const int32_t n : {99, 100}) {
    SCOPED_TRACE(n);
    rastertest::Canvas565 blank(kWidth, kHeight, 0, kBackground);
    std::copy(blank.pixels(), blank.pixels() + size_t(frame_.stride()) * kHeight, frame_.pixels());
    std::vector<int32_t> points;
    for (int32_t k = 0; k < n; ++k) points.insert(points.end(), {100 + 6 * k, 240});
    Road border = MakeRoad(72, points);
    border.record.points = border.points.data();
    MidPaint_WorldLines(main_, &border.record, 1);
    const bool drawn = At(300, 240 - 1 - kInner / 2) != kBackground;
    EXPECT_EQ(drawn, n == 99);
  }
}

struct AreaCase {
  uint8_t classByte;
  uint32_t colour;  // 0: not drawn
};

TEST_F(RoadStyleTest, EngineAreasInTheirBaseColours) {
  MEK_MoveMap(main_, 1, objects_.areas[0].points[0].x, objects_.areas[0].points[0].y);
  ASSERT_EQ(MEK_ZoomMap(main_, 9), 1);
  const void* list = nullptr;
  const int32_t count = MEK_GetAreaObject(&list, main_);
  ASSERT_GT(count, 0);
  tagMEKAREAOBJECT area = static_cast<const tagMEKAREAOBJECT*>(list)[0];
  int64_t sx = 0, sy = 0;
  for (int32_t k = 0; k < area.pointCount; ++k) sx += area.points[2 * k], sy += area.points[2 * k + 1];
  const int32_t cx = int32_t(sx / area.pointCount), cy = int32_t(sy / area.pointCount);
  ASSERT_TRUE(cx > 0 && cx < kWidth && cy > 0 && cy < kHeight) << cx << "," << cy;
  ASSERT_NE(MidView_SetSetting(1, 1), -1);
  const AreaCase cases[] = {{0, InnerRgb(0)}, {3, InnerRgb(3)}, {4, InnerRgb(1)}, {0x82, InnerRgb(2)}, {5, 0}};
  for (const AreaCase& c : cases) {
    SCOPED_TRACE(int(c.classByte));
    area.areaClass = c.classByte;
    frame_.pixels()[0] = 0;
    std::fill(reinterpret_cast<uint16_t*>(frame_.pixels()),
              reinterpret_cast<uint16_t*>(frame_.pixels() + size_t(frame_.stride()) * kHeight), kBackground);
    MidPaint_Areas(&bitmap_, &area, 1);
    EXPECT_EQ(At(cx, cy), c.colour == 0 ? kBackground : To565(c.colour));
  }
  frame_.SavePng("areas_engine_park");
}

// From level 5 with setting 1 on, class 2 takes the view's first pattern;
// without a pattern, and below level 5 with one, it is a solid fill.
TEST_F(RoadStyleTest, PatternFillOfClassTwo) {
  std::vector<uint16_t> pattern(8 * 8);
  for (int32_t k = 0; k < 64; ++k) pattern[k] = (k / 8 + k % 8) % 2 != 0 ? 0xFFE0 : 0x07FF;
  SetParam(0x403, 6);
  ASSERT_NE(MidView_SetSetting(1, 1), -1);
  std::vector<int32_t> square = {100, 100, 300, 100, 300, 300, 100, 300};
  tagMEKAREAOBJECT area{};
  area.areaClass = 2;
  area.pointCount = 4;
  area.points = square.data();
  MidPaint_Areas(&bitmap_, &area, 1);
  EXPECT_EQ(At(200, 200), To565(InnerRgb(2)));
  MidView_SetAreaPattern(0, pattern.data(), 8, 8);
  MidPaint_Areas(&bitmap_, &area, 1);
  frame_.SavePng("areas_pattern");
  const uint16_t a = At(200, 200), b = At(201, 200);
  EXPECT_TRUE((a == 0xFFE0 && b == 0x07FF) || (a == 0x07FF && b == 0xFFE0)) << std::hex << a << " " << b;
  SetParam(0x403, 4);
  MidPaint_Areas(&bitmap_, &area, 1);
  EXPECT_EQ(At(200, 200), To565(InnerRgb(2)));
  EXPECT_EQ(At(201, 200), To565(InnerRgb(2)));
  MidView_SetAreaPattern(0, nullptr, 0, 0);
}

// Class 3 takes the view's second pattern and is outlined in it along its
// ring, two pixels wide across each edge (the edge back from the last corner
// to the first too); class 2's pattern fill has no outline.
TEST_F(RoadStyleTest, PatternOutlineOfClassThree) {
  std::vector<uint16_t> pattern(8 * 8);
  for (int32_t k = 0; k < 64; ++k) pattern[k] = (k / 8 + k % 8) % 2 != 0 ? 0xFFE0 : 0x07FF;
  auto patterned = [](uint16_t p) { return p == 0xFFE0 || p == 0x07FF; };
  SetParam(0x403, 6);
  ASSERT_NE(MidView_SetSetting(1, 1), -1);
  MidView_SetAreaPattern(0, pattern.data(), 8, 8);
  MidView_SetAreaPattern(1, pattern.data(), 8, 8);
  std::vector<int32_t> square = {100, 100, 300, 100, 300, 300, 100, 300};
  for (const uint8_t areaClass : {2, 3}) {
    SCOPED_TRACE(int(areaClass));
    std::fill(reinterpret_cast<uint16_t*>(frame_.pixels()),
              reinterpret_cast<uint16_t*>(frame_.pixels() + size_t(frame_.stride()) * kHeight), kBackground);
    tagMEKAREAOBJECT area{};
    area.areaClass = areaClass;
    area.pointCount = 4;
    area.points = square.data();
    MidPaint_Areas(&bitmap_, &area, 1);
    EXPECT_TRUE(patterned(At(200, 200)));
    // Just outside each edge (top, right, bottom, and left: the closing
    // one): the outline's outer pixel; two pixels further nothing.
    const struct {
      int32_t x, y, dx, dy;
    } edges[] = {{200, 99, 0, -1}, {301, 200, 1, 0}, {200, 301, 0, 1}, {99, 200, -1, 0}};
    for (const auto& e : edges) {
      EXPECT_EQ(patterned(At(e.x, e.y)), areaClass == 3) << e.x << "," << e.y << ": " << std::hex << At(e.x, e.y);
      EXPECT_EQ(At(e.x + 2 * e.dx, e.y + 2 * e.dy), kBackground) << e.x << "," << e.y;
    }
    if (areaClass == 3) frame_.SavePng("areas_pattern_outline");

  }
  MidView_SetAreaPattern(0, nullptr, 0, 0);
  MidView_SetAreaPattern(1, nullptr, 0, 0);
}

}  // namespace
}  // namespace roadstyletest
