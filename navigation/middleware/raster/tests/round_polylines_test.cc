// The rounded perspective polylines: the perspective width on a table of
// rows and view types, the implementer's disc width table stated in full, the
// midpoint disc, the halo ring and the edge line's weights as pixel tables,
// the corners of both passes on level and upright segments, and far-off
// points, whose walks are clipped to the frame.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "guidemid/midraster_round.h"
#include "raster_canvas.h"

namespace {

using rastertest::Canvas565;
using rastertest::ReferenceBlend;

constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kRoad = 0xFFE0;

class RoundFixture : public rastertest::LineBufferTest {
 protected:
  void SetUp() override {
    LineBufferTest::SetUp();
    state = MidRaster_NewState();
    ASSERT_NE(state, nullptr);
  }
  void TearDown() override {
    MidRaster_FreeState(&state);
    LineBufferTest::TearDown();
  }
  void Bind(Canvas565& canvas) {
    bitmap = MidBitmap{0, canvas.width(), canvas.height(), 2, canvas.stride(), 16, 0, canvas.pixels(), 0};
    MidRaster_InitContext(state, &bitmap, nullptr, 0, 0, canvas.width() - 1, canvas.height() - 1);
    state->bitmapWidth = canvas.width();
    state->bitmapHeight = canvas.height();
  }

  MidRasterState* state = nullptr;
  MidBitmap bitmap{};
};

// Rows of the canvas region as text: '#' the colour, '.' untouched, '+'
// anything else.
std::vector<std::string> Picture(const Canvas565& c, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                 uint16_t colour) {
  std::vector<std::string> rows;
  for (int32_t y = top; y <= bottom; ++y) {
    std::string row;
    for (int32_t x = left; x <= right; ++x) row += c.At(x, y) == colour ? '#' : (c.At(x, y) == 0 ? '.' : '+');
    rows.push_back(row);
  }
  return rows;
}

struct WidthCase {
  int32_t height;
  int32_t y;
  int32_t width;
  int32_t viewType;
  int32_t expected;
};

// Expected widths worked out by hand from q = y'^2 / H^2, l = y' / 2H and the
// profile table; row 240 of 480 is where the neutral factor is exactly 1.
TEST(RoundPerspectiveWidth, FollowsTheProfileOfTheViewType) {
  const WidthCase cases[] = {
      {480, 240, 9, 5, 9},     {480, 240, 8, 5, 9},      // an even width is made odd
      {480, 240, 150, 5, 149}, {480, 240, 149, 8, 149},  // at most 149
      {480, 240, 9, 50, 9},    {480, 240, 9, 12, 9},     // 5, 50 and unknown types are neutral
      {480, 0, 1, 0, 1},                                  // -0.38 truncates to 0, made 1
      {480, 0, 9, 0, -3},      {480, 10, 9, 1, -1},      // negative near the top
      {480, 470, 21, 0, 21},   {480, 0, 9, 9, 11},        // type 9: q + 1.3 - l
      {480, 0, 9, 90, 11},     {480, 470, 9, 9, 15},
      {480, 300, 15, 3, 13},   {480, 100, 15, 7, 15},     {480, 460, 15, 8, 35},
      {480, 480, 21, 4, 37},   {480, 240, 21, 6, 23},     {480, 240, 21, 2, 11},
      {30, 0, 15, 5, 11},      {30, 29, 15, 5, 11},       // below 40 rows every row is row H - 20
  };
  MidRasterState state{};
  for (const WidthCase& c : cases) {
    state.bitmapHeight = c.height;
    EXPECT_EQ(MidRaster_PerspectiveWidth(&state, c.y, c.width, c.viewType), c.expected)
        << c.height << " " << c.y << " " << c.width << " " << c.viewType;
  }
  // Rows above 20 and below H - 20 take the width of those rows.
  state.bitmapHeight = 480;
  EXPECT_EQ(MidRaster_PerspectiveWidth(&state, -1000000000, 41, 0), MidRaster_PerspectiveWidth(&state, 20, 41, 0));
  EXPECT_EQ(MidRaster_PerspectiveWidth(&state, 2000000000, 41, 0), MidRaster_PerspectiveWidth(&state, 460, 41, 0));
  // Without a bitmap height there is no profile: the nominal width, odd.
  state.bitmapHeight = 0;
  EXPECT_EQ(MidRaster_PerspectiveWidth(&state, 100, 8, 0), 9);
  EXPECT_EQ(MidRaster_PerspectiveWidth(nullptr, 100, 7, 0), 7);
}

// The disc width table, stated: run i of the disc of odd diameter d = 2k + 1
// is 2 floor(sqrt((k + 1/2)^2 - (i - k)^2)) + 1 wide, except these 40 runs,
// which are 2 narrower (the circle only grazes their end pixels).
const std::set<std::pair<int32_t, int32_t>>& NarrowedRuns() {
  static const std::set<std::pair<int32_t, int32_t>> runs = {
      {3, 0},   {3, 2},    {9, 0},   {9, 2},   {9, 6},    {9, 8},   {17, 2},  {17, 14},  {19, 0},   {19, 6},
      {19, 12}, {19, 18},  {33, 0},  {33, 12}, {33, 20},  {33, 32}, {35, 2},  {35, 8},   {35, 26},  {35, 32},
      {51, 0},  {51, 2},   {51, 6},  {51, 8},  {51, 42},  {51, 44}, {51, 48}, {51, 50},  {73, 0},   {73, 72},
      {81, 2},  {81, 78},  {99, 0},  {99, 98}, {105, 2},  {105, 102}, {129, 0}, {129, 128}, {147, 2}, {147, 144}};
  return runs;
}

int32_t StatedRunWidth(int32_t d, int32_t i) {
  const double k = (d - 1) / 2;
  const double half = std::floor(std::sqrt((k + 0.5) * (k + 0.5) - (i - k) * (i - k)));
  return int32_t(2 * half + 1) - (NarrowedRuns().count({d, i}) ? 2 : 0);
}

// A put keeps to the state's inclusive clip box and the bitmap; a blend to
// the bitmap alone (its weight clamped to full), and a state without a
// target draws nothing.
TEST_F(RoundFixture, StatePixelsKeepToTheClipBoxAndTheBitmap) {
  Canvas565 canvas(20, 20);
  Bind(canvas);
  state->colour = kRoad;
  state->clipLeft = 2;
  state->clipTop = 3;
  state->clipRight = 15;
  state->clipBottom = 16;
  struct Case {
    int32_t x, y;
    bool drawn;
  };
  const Case puts[] = {{2, 3, true},   {15, 16, true}, {1, 8, false},  {16, 8, false},
                       {8, 2, false},  {8, 17, false}, {-1, -1, false}, {25, 25, false}};
  for (const Case& c : puts) MidRaster_StatePutPixel(state, c.x, c.y);
  for (const Case& c : puts) {
    if (c.x >= 0 && c.y >= 0 && c.x < 20 && c.y < 20) {
      EXPECT_EQ(canvas.At(c.x, c.y) == kRoad, c.drawn) << c.x << "," << c.y;
    }
  }
  EXPECT_EQ(canvas.CountNot(0), 2);

  MidRaster_StateBlendPixel(state, 0, 0, kRoad, 1000);  // outside the clip box, inside the bitmap
  MidRaster_StateBlendPixel(state, 19, 0, kRoad, 0);
  MidRaster_StateBlendPixel(state, 20, 0, kRoad, 1000);
  EXPECT_EQ(canvas.At(0, 0), kRoad);
  EXPECT_EQ(canvas.At(19, 0), 0);
  EXPECT_EQ(canvas.CountNot(0), 3);

  MidRasterState empty{};
  MidRaster_StatePutPixel(&empty, 5, 5);
  MidRaster_StateBlendPixel(&empty, 5, 5, kRoad, 1000);
  MidRaster_StatePutPixel(nullptr, 5, 5);
  EXPECT_EQ(canvas.CountNot(0), 3);
}

TEST_F(RoundFixture, TableDiscsHaveTheStatedRunsForEveryDiameter) {
  ASSERT_EQ(NarrowedRuns().size(), 40u);
  EXPECT_EQ(StatedRunWidth(3, 0), 1);
  for (int32_t d = 1; d <= kMidRasterRoundMaxWidth; d += 2) {
    Canvas565 canvas(160, 160);
    Bind(canvas);
    state->colour = kRoad;
    MidRaster_StateFillTableDisc(state, 80, 80, d);
    const int32_t k = (d - 1) / 2;
    for (int32_t i = 0; i < d; ++i) {
      const int32_t y = 80 - k + i;
      int32_t first = -1, last = -1, count = 0;
      for (int32_t x = 0; x < 160; ++x) {
        if (canvas.At(x, y) != kRoad) continue;
        if (first < 0) first = x;
        last = x;
        ++count;
      }
      const int32_t w = StatedRunWidth(d, i);
      ASSERT_EQ(count, w) << "diameter " << d << " row " << i;
      ASSERT_EQ(last - first + 1, w) << "a gap, diameter " << d << " row " << i;
      ASSERT_EQ(first, 80 - k + (d - w) / 2) << "diameter " << d << " row " << i;
    }
    ASSERT_EQ(canvas.CountNot(0), [&] {
      int32_t area = 0;
      for (int32_t i = 0; i < d; ++i) area += StatedRunWidth(d, i);
      return area;
    }()) << "diameter " << d;
  }
  // Even diameters are drawn one larger, and 150 and more as 149.
  Canvas565 eight(20, 20), nine(20, 20);
  Bind(eight);
  MidRaster_StateFillTableDisc(state, 10, 10, 8);
  Bind(nine);
  MidRaster_StateFillTableDisc(state, 10, 10, 9);
  EXPECT_EQ(eight.bytes(), nine.bytes());
  Canvas565 big(160, 160), biggest(160, 160);
  Bind(big);
  MidRaster_StateFillTableDisc(state, 80, 80, 1000);
  Bind(biggest);
  MidRaster_StateFillTableDisc(state, 80, 80, 149);
  EXPECT_EQ(big.bytes(), biggest.bytes());
}

TEST_F(RoundFixture, MidpointDiscsAndTheirClipRectangle) {
  Canvas565 canvas(16, 12);
  Bind(canvas);
  state->colour = kRoad;
  MidRaster_StateFillDisc(state, 4, 4, 3);
  MidRaster_StateFillDisc(state, 11, 4, 0);   // one pixel
  MidRaster_StateFillDisc(state, 11, 8, -1);  // nothing
  MidRaster_StateFillDisc(state, 13, 9, 1);
  const std::vector<std::string> expected = {
      "................",  //
      "...###..........",  //
      "..#####.........",  //
      ".#######........",  //
      ".#######...#....",  //
      ".#######........",  //
      "..#####.........",  //
      "...###..........",  //
      ".............#..",  //
      "............###.",  //
      ".............#..",  //
      "................",
  };
  EXPECT_EQ(Picture(canvas, 0, 0, 15, 11, kRoad), expected);
  // The state's clip rectangle is inclusive and holds the put.
  Canvas565 clipped(16, 12);
  Bind(clipped);
  MidRaster_InitContext(state, &bitmap, nullptr, 3, 2, 5, 6);
  MidRaster_StateFillDisc(state, 4, 4, 3);
  EXPECT_EQ(clipped.CountNot(0), 15);
  for (int32_t y = 2; y <= 6; ++y) {
    for (int32_t x = 3; x <= 5; ++x) EXPECT_EQ(clipped.At(x, y), kRoad) << x << "," << y;
  }
}

TEST_F(RoundFixture, HaloRingBlendsTheCircleAndItsInnerNeighbours) {
  Canvas565 canvas(13, 13);
  Bind(canvas);
  MidRaster_StateHaloRing(state, 6, 6, 4, kWhite);
  const uint16_t once = ReferenceBlend(kWhite, 0, 6);
  const uint16_t twice = ReferenceBlend(kWhite, once, 6);
  std::vector<std::string> seen;
  for (int32_t y = 0; y < 13; ++y) {
    std::string row;
    for (int32_t x = 0; x < 13; ++x) {
      const uint16_t v = canvas.At(x, y);
      row += v == 0 ? '.' : (v == once ? '1' : (v == twice ? '2' : '3'));
    }
    seen.push_back(row);
  }
  // '1' blended once, '2' twice, '3' three times (an axis point or a pixel
  // of two steps).
  const std::vector<std::string> expected = {
      ".............", ".............", ".....131.....", "...231.132...", "...11...11...",
      "..11.....11..", "..1.......1..", "..11.....11..", "...11...11...", "...231.132...",
      ".....131.....", ".............", "............."};
  EXPECT_EQ(seen, expected);
  // Radius 0 or less: the four axis points only, here all the centre.
  Canvas565 dot(5, 5);
  Bind(dot);
  MidRaster_StateHaloRing(state, 2, 2, 0, kWhite);
  uint16_t fourTimes = 0;
  for (int i = 0; i < 4; ++i) fourTimes = ReferenceBlend(kWhite, fourTimes, 6);
  EXPECT_EQ(dot.At(2, 2), fourTimes);
  EXPECT_EQ(dot.CountNot(0), 1);
}

TEST_F(RoundFixture, EdgeLineWeights) {
  Canvas565 canvas(12, 12);
  Bind(canvas);
  // Level: both ends 15/32, each interior column all on its row (250 >> 3
  // = 31) and nothing below it.
  MidRaster_StateAALine(state, 9, 1, 2, 1, kWhite);
  EXPECT_EQ(canvas.At(2, 1), ReferenceBlend(kWhite, 0, 15));
  EXPECT_EQ(canvas.At(9, 1), ReferenceBlend(kWhite, 0, 15));
  for (int32_t x = 3; x <= 8; ++x) {
    EXPECT_EQ(canvas.At(x, 1), ReferenceBlend(kWhite, 0, 31)) << x;
    EXPECT_EQ(canvas.At(x, 2), 0) << x;
  }
  // Steep: the upper end 1/32, the lower 15/32.
  MidRaster_StateAALine(state, 5, 10, 5, 4, kWhite);
  EXPECT_EQ(canvas.At(5, 4), ReferenceBlend(kWhite, 0, 1));
  EXPECT_EQ(canvas.At(5, 10), ReferenceBlend(kWhite, 0, 15));
  EXPECT_EQ(canvas.At(5, 7), ReferenceBlend(kWhite, 0, 31));
  // Half way between two rows the weight is split: at x = 1 of a line from
  // (0, 3) to (2, 4) the position is 3.5 (v = 125: 15 and 16).
  Canvas565 split(6, 8);
  Bind(split);
  MidRaster_StateAALine(state, 0, 3, 2, 4, kWhite);
  EXPECT_EQ(split.At(1, 3), ReferenceBlend(kWhite, 0, 15));
  EXPECT_EQ(split.At(1, 4), ReferenceBlend(kWhite, 0, 16));
}

// On a 40-row bitmap every row is row 20, where the neutral factor is 1: the
// local width is the nominal one.
TEST_F(RoundFixture, LevelSegmentBodyAndBorder) {
  const MidRasterPoint level[] = {{4, 6}, {14, 6}};
  Canvas565 body(19, 40);
  Bind(body);
  EXPECT_EQ(MidRaster_DrawRoundPolylineFilled(state, body.pixels(), level, 2, kRoad, 5, 19, 40, 5), 1);
  EXPECT_EQ(state->colour, kRoad);
  // The quadrilateral covers rows 4-7 (the fill takes each row's top edge),
  // the edge line below it blends row 8 with 31/32, the discs round both ends.
  const std::vector<std::string> bodyRows = {
      "...................",
      "...................",
      "...................",
      "...................",
      "...#############...",
      "..###############..",
      "..###############..",
      "..###############..",
      "...###+++++++###...",
      "...................",
      "...................",
      "..................."};
  EXPECT_EQ(Picture(body, 0, 0, 18, 11, kRoad), bodyRows);

  Canvas565 border(19, 40);
  Bind(border);
  EXPECT_EQ(MidRaster_DrawRoundPolyline(state, border.pixels(), level, 2, kRoad, 5, 19, 40, 5), 1);
  // Edges one row further out (rows 3 and 9), rings of radius 3: nothing filled.
  const std::vector<std::string> borderRows = {
      "...................",
      "...................",
      "...................",
      "...+++++++++++++...",
      "..++.++.....++.++..",
      ".++...++...++...++.",
      ".+.....+...+.....+.",
      ".++...++...++...++.",
      "..++.++.....++.++..",
      "...+++++++++++++...",
      "...................",
      "..................."};
  EXPECT_EQ(Picture(border, 0, 0, 18, 11, kRoad), borderRows);
}

// A tapering road body beside the frame (a road of the tilted ground that
// leaves it sideways), thin enough for one-column rows: nothing on the
// frame, where clamped rows would draw a line down its edge column.
TEST_F(RoundFixture, BodyBesideTheFrameLeavesItsEdgeColumn) {
  const MidRasterPoint left[] = {{-95, 37}, {-18, 7}};
  const MidRasterPoint right[] = {{60, 37}, {45, 7}};
  for (const auto* points : {left, right}) {
    Canvas565 frame(40, 40);
    Bind(frame);
    EXPECT_EQ(MidRaster_DrawRoundPolylineFilled(state, frame.pixels(), points, 2, kRoad, 1, 40, 40, 5), 1);
    EXPECT_EQ(frame.CountNot(0), 0) << points[0].x;
  }
}

// The body pass through a context: the context's own state bound to the
// context's target, the whole target its clip rectangle. It draws what the
// state's pass draws over that target; without a target it draws nothing.
TEST_F(RoundFixture, ContextBodyPassDrawsOnTheContextsTarget) {
  const MidRasterPoint road[] = {{4, 6}, {30, 20}, {50, 8}};
  Canvas565 direct(64, 32);
  Bind(direct);
  ASSERT_EQ(MidRaster_DrawRoundPolylineFilled(state, direct.pixels(), road, 3, kRoad, 7, 64, 32, 5), 1);
  ASSERT_GT(direct.CountNot(0), 0);

  MidRasterContext* context = MidRaster_CreateContext();
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(MidRaster_DrawRoundPolylineFilledCtx(context, road, 3, kRoad, 7, 5), 0) << "no target";
  Canvas565 throughContext(64, 32);
  MidBitmap target{0, 64, 32, 2, throughContext.stride(), 16, 0, throughContext.pixels(), 0};
  MidRaster_SetTargetParams(context, &target, 0, 0, 64, 32);
  EXPECT_EQ(MidRaster_DrawRoundPolylineFilledCtx(context, road, 3, kRoad, 7, 5), 1);
  EXPECT_EQ(context->state->target, &target);
  EXPECT_EQ(context->state->bitmapHeight, 32);
  MidRaster_DestroyContext(&context);
  EXPECT_EQ(throughContext.bytes(), direct.bytes());
}

TEST_F(RoundFixture, UprightSegmentBodyAndBorder) {
  const MidRasterPoint upright[] = {{6, 3}, {6, 12}};
  Canvas565 body(13, 40);
  Bind(body);
  MidRaster_DrawRoundPolylineFilled(state, body.pixels(), upright, 2, kRoad, 5, 13, 40, 5);
  // Corners left and right of the ends; the left edge line blends column 4,
  // the right one lies on the filled column 8.
  const std::vector<std::string> bodyRows = {
      ".............",
      ".....###.....",
      "....#####....",
      "....#####....",
      "....#####....",
      "....+####....",
      "....+####....",
      "....+####....",
      "....+####....",
      "....+####....",
      "....+####....",
      "....#####....",
      "....#####....",
      "....#####....",
      ".....###.....",
      "............."};
  EXPECT_EQ(Picture(body, 0, 0, 12, 15, kRoad), bodyRows);
  Canvas565 border(13, 40);
  Bind(border);
  MidRaster_DrawRoundPolyline(state, border.pixels(), upright, 2, kRoad, 5, 13, 40, 5);
  const std::vector<std::string> borderRows = {
      ".....+++.....",
      "....++.++....",
      "...++...++...",
      "...+.....+...",
      "...++...++...",
      "...+++.+++...",
      "...+.+++.+...",
      "...+.....+...",
      "...+.....+...",
      "...+.+++.+...",
      "...+++.+++...",
      "...++...++...",
      "...+.....+...",
      "...++...++...",
      "....++.++....",
      ".....+++....."};
  EXPECT_EQ(Picture(border, 0, 0, 12, 15, kRoad), borderRows);
}


TEST_F(RoundFixture, SinglePointsAndEqualPoints) {
  const MidRasterPoint same[] = {{10, 10}, {10, 10}};
  Canvas565 canvas(20, 40);
  Bind(canvas);
  MidRaster_DrawRoundPolylineFilled(state, canvas.pixels(), same, 1, kRoad, 5, 20, 40, 5);
  MidRaster_DrawRoundPolyline(state, canvas.pixels(), same, 1, kRoad, 5, 20, 40, 5);
  MidRaster_DrawDiscPolyline(state, canvas.pixels(), same, 1, kRoad, 5, 20, 40);
  EXPECT_EQ(canvas.CountNot(0), 0);
  // Two equal points: the discs and an empty quadrilateral.
  MidRaster_DrawRoundPolylineFilled(state, canvas.pixels(), same, 2, kRoad, 5, 20, 40, 5);
  Canvas565 disc(20, 40);
  Bind(disc);
  MidRaster_StateFillDisc(state, 10, 10, 2);
  EXPECT_EQ(canvas.bytes(), disc.bytes());
}

// A segment out to a point a billion pixels off draws, inside the frame,
// exactly what its near twin in the same direction draws (on 40 rows, where
// the width is the same on every row); the walks are clipped first, so this
// returns at once.
TEST_F(RoundFixture, FarOffPointsDrawWhatTheirNearTwinsDraw) {
  constexpr int32_t kFar = 1000000000;
  struct Twin {
    MidRasterPoint near[2];
    MidRasterPoint far[2];
  };
  const Twin twins[] = {
      {{{20, 20}, {600, 20}}, {{20, 20}, {kFar, 20}}},
      {{{-700, 11}, {40, 11}}, {{-kFar, 11}, {40, 11}}},
      {{{10, 5}, {610, 605}}, {{10, 5}, {kFar + 10, kFar + 5}}},
      {{{50, 40}, {-550, -560}}, {{50, 40}, {50 - kFar, 40 - kFar}}},
  };
  typedef int32_t (*Pass)(MidRasterState*, uint8_t*, const MidRasterPoint*, int32_t, uint16_t, int32_t, int32_t,
                          int32_t, int32_t);
  for (const Twin& t : twins) {
    for (Pass pass : {MidRaster_DrawRoundPolylineFilled, MidRaster_DrawRoundPolyline}) {
      Canvas565 nearCanvas(64, 40), farCanvas(64, 40);
      Bind(nearCanvas);
      pass(state, nearCanvas.pixels(), t.near, 2, kRoad, 9, 64, 40, 5);
      Bind(farCanvas);
      pass(state, farCanvas.pixels(), t.far, 2, kRoad, 9, 64, 40, 5);
      ASSERT_GT(nearCanvas.CountNot(0), 0);
      EXPECT_EQ(nearCanvas.bytes(), farCanvas.bytes()) << t.far[1].x << "," << t.far[1].y;
    }
    Canvas565 nearDiscs(64, 48), farDiscs(64, 48);
    Bind(nearDiscs);
    MidRaster_DrawDiscPolyline(state, nearDiscs.pixels(), t.near, 2, kRoad, 7, 64, 48);
    Bind(farDiscs);
    MidRaster_DrawDiscPolyline(state, farDiscs.pixels(), t.far, 2, kRoad, 7, 64, 48);
    EXPECT_EQ(nearDiscs.bytes(), farDiscs.bytes()) << t.far[1].x << "," << t.far[1].y;
  }
  // A disc or ring centred far off draws nothing and returns.
  Canvas565 canvas(64, 48);
  Bind(canvas);
  MidRaster_StateFillDisc(state, kFar, kFar, 70);
  MidRaster_StateHaloRing(state, -kFar, 3, 70, kWhite);
  MidRaster_StateFillTableDisc(state, 3, kFar, 149);
  EXPECT_EQ(canvas.CountNot(0), 0);
}

// A disc or halo ring far larger than its target is walked only where it
// can be seen. Over 32 columns a circle of radius 2^31 - 1 sags less than a
// millionth of a pixel: the disc whose lowest row is row 10 fills rows 0-10
// of a 32 x 32 target, the one whose rightmost column is 10 fills columns
// 0-10, and the halo ring is the row or, on its side where every point
// comes with its neighbour toward the centre column, the two columns (the
// axis point on the centre row alone).
// Walking the whole radius would take minutes here.
TEST_F(RoundFixture, HugeDiscsAndHaloRingsDrawWhatTheirNearArcShows) {
  constexpr int32_t kHuge = 2147483647;
  std::vector<std::string> rowsFilled(32, std::string(32, '.')), columnsFilled = rowsFilled;
  std::vector<std::string> haloRow = rowsFilled, haloColumns = rowsFilled;
  for (int32_t i = 0; i < 32; ++i) {
    for (int32_t j = 0; j <= 10; ++j) {
      rowsFilled[size_t(j)][size_t(i)] = '#';
      columnsFilled[size_t(i)][size_t(j)] = '#';
    }
    haloRow[10][size_t(i)] = '#';
    haloColumns[size_t(i)][9] = haloColumns[size_t(i)][10] = '#';
  }
  haloColumns[16][9] = '.';
  Canvas565 below(32, 32), beside(32, 32);
  state->colour = kRoad;
  Bind(below);
  MidRaster_StateFillDisc(state, 16, 10 - kHuge, kHuge);
  EXPECT_EQ(Picture(below, 0, 0, 31, 31, kRoad), rowsFilled);
  Bind(beside);
  MidRaster_StateFillDisc(state, 10 - kHuge, 16, kHuge);
  EXPECT_EQ(Picture(beside, 0, 0, 31, 31, kRoad), columnsFilled);

  const auto touched = [](const Canvas565& c) {
    std::vector<std::string> rows(32, std::string(32, '.'));
    for (int32_t y = 0; y < 32; ++y) {
      for (int32_t x = 0; x < 32; ++x) rows[size_t(y)][size_t(x)] = c.At(x, y) != 0 ? '#' : '.';
    }
    return rows;
  };
  Canvas565 ringBelow(32, 32), ringBeside(32, 32);
  Bind(ringBelow);
  MidRaster_StateHaloRing(state, 16, 10 - kHuge, kHuge, kWhite);
  EXPECT_EQ(touched(ringBelow), haloRow);
  Bind(ringBeside);
  MidRaster_StateHaloRing(state, 10 - kHuge, 16, kHuge, kWhite);
  EXPECT_EQ(touched(ringBeside), haloColumns);
}

// A disc and a halo ring seen through a small target draw what the same
// ones on a target holding them whole show there, blends counted.
TEST_F(RoundFixture, AWindowOnADiscOrHaloShowsWhatTheWholeOneShows) {
  constexpr int32_t kSide = 241, kCentre = 120, kRadius = 110, kWindow = 24;
  Canvas565 whole(kSide, kSide);
  Bind(whole);
  state->colour = kRoad;
  MidRaster_StateFillDisc(state, kCentre, kCentre, kRadius);
  MidRaster_StateHaloRing(state, kCentre, kCentre, kRadius - 30, kWhite);
  const std::pair<int32_t, int32_t> corners[] = {{110, 2}, {222, 100}, {190, 190}, {20, 30}, {150, 150}, {0, 0}};
  for (const auto& [left, top] : corners) {
    Canvas565 window(kWindow, kWindow);
    Bind(window);
    MidRaster_StateFillDisc(state, kCentre - left, kCentre - top, kRadius);
    MidRaster_StateHaloRing(state, kCentre - left, kCentre - top, kRadius - 30, kWhite);
    for (int32_t y = 0; y < kWindow; ++y) {
      for (int32_t x = 0; x < kWindow; ++x) {
        const uint16_t seen = left + x < kSide && top + y < kSide ? whole.At(left + x, top + y) : 0;
        ASSERT_EQ(window.At(x, y), seen) << "window " << left << "," << top << " pixel " << x << "," << y;
      }
    }
  }
}

// A road tilted away from the eye narrows from 5 or 3 pixels near to one
// far: drawn as the frame draws it (border, then body) over land, at every
// heading from upright to 30 degrees off, no pixel near enough to the
// centre line (the local width less a pixel each side, the width taken
// between the ends' perspective widths) keeps the land colour. Rows where
// the body's edges fall in one column or two neighbouring ones are where a
// fill writing only runs of two columns or more leaves holes.
TEST_F(RoundFixture, TiltedBodyHasNoLandInside) {
  constexpr uint16_t kLand = 0xEF5B, kBorder = 0x8410;
  constexpr int32_t kWidthPx = 760, kHeightPx = 480, kNearY = 470, kFarY = 30, kEndRows = 4;
  int32_t holes = 0, checked = 0;
  std::string first;
  for (int32_t viewType : {2, 3, 5})
    for (int32_t dx = -250; dx <= 250; dx += 7) {
      Canvas565 canvas(kWidthPx, kHeightPx, 0, kLand);
      Bind(canvas);
      const MidRasterPoint road[] = {{380, kNearY}, {380 + dx, kFarY}};
      MidRaster_DrawRoundPolyline(state, canvas.pixels(), road, 2, kBorder, 3, canvas.width(), kHeightPx, viewType);
      MidRaster_DrawRoundPolylineFilled(state, canvas.pixels(), road, 2, kRoad, 3, canvas.width(), kHeightPx,
                                        viewType);
      const double nearWidth = MidRaster_PerspectiveWidth(state, kNearY, 3, viewType);
      const double farWidth = MidRaster_PerspectiveWidth(state, kFarY, 3, viewType);
      const double length = std::hypot(double(dx), double(kFarY - kNearY));
      for (int32_t y = kFarY + kEndRows; y <= kNearY - kEndRows; ++y) {
        const double t = double(kNearY - y) / (kNearY - kFarY);
        const double core = (nearWidth + (farWidth - nearWidth) * t) / 2 - 1;
        const double centre = 380 + dx * t;
        for (int32_t x = int32_t(std::floor(centre - 3)); x <= int32_t(std::ceil(centre + 3)); ++x) {
          // Distance across the centre line.
          if (std::fabs((x - centre) * (kFarY - kNearY)) / length >= core) continue;
          ++checked;
          if (canvas.At(x, y) != kLand) continue;
          if (holes++ == 0) {
            first = "view type " + std::to_string(viewType) + " dx " + std::to_string(dx) + " at (" +
                    std::to_string(x) + ", " + std::to_string(y) + ")";
            canvas.SavePng(rastertest::FrameName("_hole"));
          }
        }
      }
    }
  EXPECT_GT(checked, 5000);
  EXPECT_EQ(holes, 0) << "first " << first;
}

// The disc polyline stamps a table disc at every step of a Bresenham walk:
// against stamps placed by a plain walk of the same rule.
TEST_F(RoundFixture, DiscPolylineStampsAlongTheWalk) {
  const MidRasterPoint points[] = {{5, 30}, {40, 8}, {44, 40}, {20, 41}};
  Canvas565 drawn(64, 48), stamped(64, 48);
  Bind(drawn);
  EXPECT_EQ(MidRaster_DrawDiscPolyline(state, drawn.pixels(), points, 4, kRoad, 6, 64, 48), 1);
  Bind(stamped);
  state->colour = kRoad;
  for (int i = 0; i < 3; ++i) {
    MidRasterPoint a = points[i], b = points[i + 1];
    const bool xMajor = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
    if ((xMajor ? b.x < a.x : b.y < a.y)) std::swap(a, b);
    const int32_t major = xMajor ? b.x - a.x : b.y - a.y;
    const int32_t minor = std::abs(xMajor ? b.y - a.y : b.x - a.x);
    const int32_t step = (xMajor ? b.y > a.y : b.x > a.x) ? 1 : -1;
    int32_t e = -major, at = xMajor ? a.y : a.x;
    for (int32_t k = 0; k <= major; ++k) {
      e += minor;
      if (e > 0) {
        e -= major;
        at += step;
      }
      if (xMajor) MidRaster_StateFillTableDisc(state, a.x + k, at, 7);
      if (!xMajor) MidRaster_StateFillTableDisc(state, at, a.y + k, 7);
    }
  }
  EXPECT_EQ(drawn.bytes(), stamped.bytes());
  drawn.SavePng(rastertest::FrameName());
}

}  // namespace
