// Every per-pixel walk of the raster code given coordinates at int's ends,
// a billion pixels off, and widths and radii of ten million and more, on a
// 64 x 64 target: each walks only what can reach the target, so every call
// ends in well under a second of the thread's own CPU time (a walk over the
// whole line or radius takes from seconds to hours). CPU time, not the clock:
// a loaded machine or a coverage build must not make a bounded walk look
// unbounded. One case a drawing routine and shape.
#include <time.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "guidemid/midraster.h"
#include "guidemid/midraster_context.h"
#include "guidemid/midraster_draw.h"
#include "guidemid/midraster_round.h"
#include "raster_canvas.h"

namespace {

// The calling thread's CPU time in milliseconds.
int64_t ThreadCpuMilliseconds() {
  // CLOCK_THREAD_CPUTIME_ID counts only the time the calling thread runs, so waiting and other
  // threads' work are left out; a drawing routine that handed its walk to another thread would not
  // be measured here.
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  // The seconds are widened before the multiplication so that the product is formed in 64 bits.
  // The nanoseconds are cut to whole milliseconds: 1 s and 999,999,999 ns give 1999. A difference
  // of two readings is therefore off by less than one millisecond, which does not matter against a
  // limit of 1000.
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

using rastertest::Canvas24;
using rastertest::Canvas565;

// Both canvases, the bitmap, the context and the state take their size from this one value, so
// they describe the same square.
constexpr int32_t kSide = 64;
// 1,073,741,824. Each end fits an int32_t, and so does kFar + 3, but the distance from -kFar to
// kFar is 2^31, one more than INT_MAX, so a routine has to form such differences in a wider type.
constexpr int32_t kFar = 1 << 30;
// Kept 32 bits wide for the routines that take the colour directly or by pointer. The context and
// state rows cast it to uint16_t, which loses nothing because the value fits 16 bits.
constexpr uint32_t kInk = 0xFFE0;
constexpr uint32_t kOther = 0x07FF;

// Two ends and a width or radius.
struct Shape {
  // Becomes the second half of the test's name, so it must be unique among the shapes and hold
  // only letters and digits.
  const char* name;
  // Line routines go from (x0, y0) to (x1, y1), circles and discs are centred on (x0, y1), and
  // horizontal spans stay on row y0. In IntsEnds the ends lie 4,294,967,295 apart on both axes.
  int32_t x0, y0, x1, y1;
  // Handed on unchanged wherever a routine takes a width or radius; routines without such a
  // parameter ignore it, so for them some shapes differ only in their ends.
  int32_t size;
};

// The shapes every routine is given: lines across the target from a billion
// pixels off, between int's ends, far beside the target, and short lines
// whose width or radius is far larger than the target.
const Shape kShapes[] = {
    {"AcrossFromAfar", -kFar, 31, kFar, 33, 6},
    {"IntsEnds", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 6},
    {"FarBeside", -kFar, kFar, kFar, kFar, 6},
    {"SteepFarBeside", kFar, -kFar, kFar + 3, kFar, 6},
    {"TenMillionWide", 10, 10, 50, 50, 10000000},
    {"IntMaxWide", 10, 50, 50, 10, INT_MAX},
    {"FarAndWide", -kFar, 31, kFar, 33, 10000000},
};

// Everything a routine may draw through, made for one 64 x 64 target.
struct Targets {
  // The two canvases own the pixels. The bitmap and the target below point into the 565 one, so
  // this object has to stay alive and in place until the draw has ended.
  Canvas565 c565{kSide, kSide};
  Canvas24 c24{kSide, kSide};
  MidBitmap bitmap{};
  // Created and released by the test body; this struct has no destructor that would free the
  // context or the state.
  MidRasterContext* context = nullptr;
  MidRasterState* state = nullptr;
  MidRasterTarget target{};
};

// One signature for every routine, whatever its own parameters are, so the test body can run any
// row of the table without knowing what it calls.
struct Routine {
  const char* name;
  std::function<void(Targets&, const Shape&)> draw;
};

// Three points serve as two joined segments for the polylines and as a triangle for the fills:
// TenMillionWide gives (10, 10), (50, 50), (10, 50). Where y0 equals y1, as in FarBeside, the
// third point falls on the first, so the line runs out and back and the triangle has no area.
std::vector<MidRasterPoint> Points(const Shape& s) { return {{s.x0, s.y0}, {s.x1, s.y1}, {s.x0, s.y1}}; }

// The arguments are expanded inside the lambda, so s and t in a table row mean the lambda's own
// parameters and are read when the case runs, not when the table is built. The two zeros stand
// where the span and fill routines take the row flip and the channel order.
#define RASTER565(f, ...) [](Targets& t, const Shape& s) { f(t.c565.pixels(), t.c565.size(), t.c565.stride(), 0, 0, __VA_ARGS__); }
#define RASTER24(f, ...) [](Targets& t, const Shape& s) { f(t.c24.pixels(), t.c24.size(), t.c24.stride(), 0, 0, __VA_ARGS__); }
// Adds the local p, which lives until the routine returns, so rows can pass p.data(). The count 3
// in those rows must match what Points returns.
#define POLY565(f, ...)                                                                       \
  [](Targets& t, const Shape& s) {                                                         \
    const std::vector<MidRasterPoint> p = Points(s);                                       \
    f(t.c565.pixels(), t.c565.size(), t.c565.stride(), 0, 0, __VA_ARGS__);                 \
  }
#define POLY24(f, ...)                                                                        \
  [](Targets& t, const Shape& s) {                                                         \
    const std::vector<MidRasterPoint> p = Points(s);                                       \
    f(t.c24.pixels(), t.c24.size(), t.c24.stride(), 0, 0, __VA_ARGS__);                    \
  }
// No pixels or stride are passed, because the context already has its target from the test body. p
// is built for every row, also for those that use only the shape's ends.
#define CONTEXT(f, ...)                                                                       \
  [](Targets& t, const Shape& s) {                                                         \
    const std::vector<MidRasterPoint> p = Points(s);                                       \
    f(t.context, __VA_ARGS__);                                                             \
  }
// Like CONTEXT but with the rounded polylines' state. Some of its rows still pass the 565 pixels
// and both sides, since those routines take them as parameters.
#define STATE(f, ...)                                                                         \
  [](Targets& t, const Shape& s) {                                                         \
    const std::vector<MidRasterPoint> p = Points(s);                                       \
    f(t.state, __VA_ARGS__);                                                               \
  }

// Built on the first call and then shared, so an index into it means the same routine in Cases,
// CaseName and the test body. A new row is picked up with every shape without further changes.
const std::vector<Routine>& Routines() {
  static const std::vector<Routine> routines = {
      {"DrawAALine565", RASTER565(MidRaster_DrawAALine565, s.x0, s.y0, s.x1, s.y1, kInk)},
      {"DrawDoubleLine565", RASTER565(MidRaster_DrawDoubleLine565, s.x0, s.y0, s.x1, s.y1, kInk)},
      {"DrawAALine24", RASTER24(MidRaster_DrawAALine24, s.x0, s.y0, s.x1, s.y1, kInk)},
      {"DrawLinePoints", [](Targets& t, const Shape& s) { MidRaster_DrawLinePoints(&t.target, s.x0, s.y0, s.x1, s.y1, kInk); }},
      {"DrawCircle565", RASTER565(MidRaster_DrawCircle565, s.x0, s.y1, s.size, kInk)},
      {"DrawCircle565Words", RASTER565(MidRaster_DrawCircle565Words, s.x0, s.y1, s.size, kInk)},
      {"BlendCircle565", RASTER565(MidRaster_BlendCircle565, s.x0, s.y1, s.size, kInk)},
      {"DrawCircle24", RASTER24(MidRaster_DrawCircle24, s.x0, s.y1, s.size, kInk)},
      {"BlendCircle24", RASTER24(MidRaster_BlendCircle24, s.x0, s.y1, s.size, kInk)},
      {"DrawWideLine", RASTER565(MidRaster_DrawWideLine, s.x0, s.y0, s.x1, s.y1, s.size, kInk)},
      {"DrawWideLine24", RASTER24(MidRaster_DrawWideLine24, s.x0, s.y0, s.x1, s.y1, s.size, kInk)},
      {"DrawWidePolyline", POLY565(MidRaster_DrawWidePolyline, p.data(), 3, s.size, kInk)},
      {"DrawWidePolyline24", POLY24(MidRaster_DrawWidePolyline24, p.data(), 3, s.size, kInk)},
      {"DrawPolylineShadow", POLY565(MidRaster_DrawPolylineShadow, p.data(), 3, s.size, kInk)},
      {"DrawPolylineShadow24", POLY24(MidRaster_DrawPolylineShadow24, p.data(), 3, s.size, kInk)},
      {"DrawPolylineShadowWidened", POLY565(MidRaster_DrawPolylineShadowWidened, p.data(), 3, s.size, kInk)},
      {"DrawPolylineShadowWidened24", POLY24(MidRaster_DrawPolylineShadowWidened24, p.data(), 3, s.size, kInk)},
      {"DrawThickPolyline", POLY565(MidRaster_DrawThickPolyline, p.data(), 3, s.size, kInk)},
      {"DrawThickPolyline24", POLY24(MidRaster_DrawThickPolyline24, p.data(), 3, s.size, kInk)},
      {"DrawThickPolylineEx", POLY565(MidRaster_DrawThickPolylineEx, 1, p.data(), 3, s.size, kInk, kOther)},
      {"DrawThickPolylineEx24", POLY24(MidRaster_DrawThickPolylineEx24, 1, p.data(), 3, s.size, kInk, kOther)},
      {"DrawDashedSegment", RASTER565(MidRaster_DrawDashedSegment, s.x0, s.y0, s.x1, s.y1, s.size, kInk)},
      {"DrawDashedSegmentReverse", RASTER565(MidRaster_DrawDashedSegmentReverse, s.x0, s.y0, s.x1, s.y1, s.size, kInk)},
      {"DrawDashedSegment24", RASTER24(MidRaster_DrawDashedSegment24, s.x0, s.y0, s.x1, s.y1, s.size, kInk)},
      {"DrawDashedSegmentReverse24",
       RASTER24(MidRaster_DrawDashedSegmentReverse24, s.x0, s.y0, s.x1, s.y1, s.size, kInk)},
      {"DrawTwoToneSegment", RASTER565(MidRaster_DrawTwoToneSegment, s.x0, s.y0, s.x1, s.y1, s.size, kInk, kOther)},
      {"DrawTwoToneSegmentReverse",
       RASTER565(MidRaster_DrawTwoToneSegmentReverse, s.x0, s.y0, s.x1, s.y1, s.size, kInk, kOther)},
      {"DrawTwoToneSegment24", RASTER24(MidRaster_DrawTwoToneSegment24, s.x0, s.y0, s.x1, s.y1, s.size, kInk, kOther)},
      {"DrawTwoToneSegmentReverse24",
       RASTER24(MidRaster_DrawTwoToneSegmentReverse24, s.x0, s.y0, s.x1, s.y1, s.size, kInk, kOther)},
      {"FillSpan565", RASTER565(MidRaster_FillSpan565, s.x0, s.y0, s.x1, s.y0, kInk)},
      {"FillSpan24", RASTER24(MidRaster_FillSpan24, s.x0, s.y0, s.x1, s.y0, kInk)},
      {"ScanFillPolygon565", POLY565(MidRaster_ScanFillPolygon, kMidRasterFormat565, p.data(), 3, kInk)},
      {"ScanFillPolygon24", POLY24(MidRaster_ScanFillPolygon, kMidRasterFormat24, p.data(), 3, kInk)},
      {"DrawAAWideLine", RASTER565(MidRaster_DrawAAWideLine, s.x0, s.y0, s.x1, s.y1, s.size, kInk, 3)},
      {"DrawAAWideLine24", RASTER24(MidRaster_DrawAAWideLine24, s.x0, s.y0, s.x1, s.y1, s.size, kInk, 3)},
      {"DrawAAWidePolyline", POLY565(MidRaster_DrawAAWidePolyline, p.data(), 3, s.size, kInk)},
      {"DrawAAWidePolyline24", POLY24(MidRaster_DrawAAWidePolyline24, p.data(), 3, s.size, kInk)},
      {"DrawAAWidePolylineBlend", POLY565(MidRaster_DrawAAWidePolylineBlend, p.data(), 3, s.size, kInk, kOther, 0)},
      {"DrawAAWidePolylineBlend24", POLY24(MidRaster_DrawAAWidePolylineBlend24, p.data(), 3, s.size, kInk, kOther)},
      {"DrawArrowMarker",
       [](Targets& t, const Shape& s) {
         // Written out because the format stands between the size and the stride, which the
         // POLY565 macro cannot express.
         const std::vector<MidRasterPoint> p = Points(s);
         MidRaster_DrawArrowMarker(t.c565.pixels(), t.c565.size(), kMidRasterFormat565, t.c565.stride(), 0, 0, 0,
                                   s.size, s.x0, s.y0, 45, p.data(), 3, &kInk, &kOther);
       }},
      {"DrawArrowMarkerShadow",
       [](Targets& t, const Shape& s) {
         const std::vector<MidRasterPoint> p = Points(s);
         // Besides the style, this row differs from the one above in placing the marker at the
         // shape's other end, (x1, y1).
         MidRaster_DrawArrowMarker(t.c565.pixels(), t.c565.size(), kMidRasterFormat565, t.c565.stride(), 0, 0,
                                   kMidRasterArrowShadowStyle, s.size, s.x1, s.y1, 45, p.data(), 3, &kInk, &kOther);
       }},
      // Through the raster context.
      {"ContextDrawLine", CONTEXT(MidRaster_DrawLine, s.x0, s.y0, s.x1, s.y1, uint16_t(kInk))},
      {"ContextDrawPolyline", CONTEXT(MidRaster_DrawPolyline, p.data(), 3, uint16_t(kInk))},
      {"ContextFillVSpan", CONTEXT(MidRaster_FillVSpan, s.x0, s.y0, s.x0, s.y1, uint16_t(kInk))},
      {"ContextFillHSpan", CONTEXT(MidRaster_FillHSpan, s.x0, s.y0, s.x1, s.y0, uint16_t(kInk))},
      {"ContextFillPolygon", CONTEXT(MidRaster_FillPolygon, p.data(), 3, uint16_t(kInk))},
      {"ContextFillPolygonEdges", CONTEXT(MidRaster_FillPolygonEdges, nullptr, p.data(), 3, uint16_t(kInk))},
      {"ContextFillConvexColumns",
       [](Targets& t, const Shape& s) {
         MidRasterPoint outline[kMidRasterCapsuleVertices];
         // The capsule is built inside the timed call, so both this step and the column fill have
         // to stay bounded for coordinates at int's ends and for huge radii.
         MidRaster_BuildCapsule(nullptr, s.x0, s.y0, s.x1, s.y1, outline, s.size);
         MidRaster_FillConvexColumns(t.context, outline, kMidRasterCapsuleVertices, uint16_t(kInk));
       }},
      {"ContextWidePolylineQuads", CONTEXT(MidRaster_DrawWidePolylineQuads, p.data(), 3, uint16_t(kInk), s.size, 0, 0)},
      {"ContextWidePolylineOutlined",
       CONTEXT(MidRaster_DrawWidePolylineOutlined, p.data(), 3, uint16_t(kInk), uint16_t(kOther), s.size)},
      {"ContextWideSegments", CONTEXT(MidRaster_DrawWideSegments, p.data(), 3, uint16_t(kInk), s.size, 0, 0)},
      {"ContextPolylineMarks", CONTEXT(MidRaster_DrawPolylineMarks, nullptr, p.data(), 3, 12, 6, s.size, uint16_t(kInk))},
      {"ContextRoundPolylineFilled", CONTEXT(MidRaster_DrawRoundPolylineFilledCtx, p.data(), 3, uint16_t(kInk), s.size, 0)},
      // Through the rounded polylines' state.
      {"RoundPolyline",
       STATE(MidRaster_DrawRoundPolyline, t.c565.pixels(), p.data(), 3, uint16_t(kInk), s.size, kSide, kSide, 0)},
      {"RoundPolylineFilled",
       STATE(MidRaster_DrawRoundPolylineFilled, t.c565.pixels(), p.data(), 3, uint16_t(kInk), s.size, kSide, kSide, 0)},
      {"DiscPolyline", STATE(MidRaster_DrawDiscPolyline, t.c565.pixels(), p.data(), 3, uint16_t(kInk), s.size, kSide, kSide)},
      {"StateAALine", STATE(MidRaster_StateAALine, s.x0, s.y0, s.x1, s.y1, uint16_t(kInk))},
      {"StateFillDisc", STATE(MidRaster_StateFillDisc, s.x0, s.y1, s.size)},
      {"StateHaloRing", STATE(MidRaster_StateHaloRing, s.x0, s.y1, s.size, uint16_t(kInk))},
      {"StateFillTableDisc", STATE(MidRaster_StateFillTableDisc, s.x0, s.y1, s.size)},
      {"StateFillQuad",
       [](Targets& t, const Shape& s) {
         // A closed outline: the fifth point repeats the first. AcrossFromAfar becomes a band from
         // row 31 to row 33 that is two billion pixels long; FarBeside, with y0 equal to y1,
         // collapses to a line.
         const MidRasterPoint quad[kMidRasterQuadPoints] = {{s.x0, s.y0}, {s.x1, s.y0}, {s.x1, s.y1}, {s.x0, s.y1}, {s.x0, s.y0}};
         MidRaster_StateFillQuad(t.state, quad, uint16_t(kInk));
       }},
  };
  return routines;
}

// Indices into Routines() and kShapes, valid only for the tables as they stand in this build.
struct Case {
  size_t routine;
  size_t shape;
};

// Every routine with every shape, the shape changing fastest. With seven shapes, case 8 is routine
// 1 with shape 1, that is DrawDoubleLine565 with IntsEnds.
std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (size_t r = 0; r < Routines().size(); ++r) {
    for (size_t s = 0; s < std::size(kShapes); ++s) cases.push_back({r, s});
  }
  return cases;
}

// Gives names such as DrawAALine565_AcrossFromAfar. GoogleTest needs them unique and made of
// letters, digits and underscores, so two rows of one table must not share a name.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return std::string(Routines()[info.param.routine].name) + "_" + kShapes[info.param.shape].name;
}

// The line buffer fixture matters for the time limit too: the scanline fill draws nothing without
// its line point buffer, and such a case would pass without any walk being measured.
class FarWalks : public rastertest::LineBufferTest, public ::testing::WithParamInterface<Case> {};

// Checks time only, not pixels; a routine that returns at once without drawing passes as well.
TEST_P(FarWalks, EndWellUnderASecond) {
  Targets t;
  t.context = MidRaster_CreateContext();
  t.state = MidRaster_NewState();
  ASSERT_NE(t.context, nullptr);
  ASSERT_NE(t.state, nullptr);
  // Describes the 565 canvas, so all routines that go through the context or the state draw there
  // and never on the 24-bit one.
  t.bitmap = MidBitmap{0, kSide, kSide, 2, t.c565.stride(), 16, 0, t.c565.pixels(), 0};
  MidRaster_SetTargetParams(t.context, &t.bitmap, 0, 0, kSide, kSide);
  // Takes the last column and row, 63, while the context's call above is given the side, 64.
  MidRaster_InitContext(t.state, &t.bitmap, nullptr, 0, 0, kSide - 1, kSide - 1);
  // Set after MidRaster_InitContext, so nothing that call writes to the state can replace these
  // values.
  t.state->bitmapWidth = kSide;
  t.state->bitmapHeight = kSide;
  t.target = MidRasterTarget{t.c565.pixels(), kSide, kSide, t.c565.stride()};
  // Read after all the setup, so that creating the canvases, the context and the state does not
  // count toward the limit.
  const int64_t start = ThreadCpuMilliseconds();
  Routines()[GetParam().routine].draw(t, kShapes[GetParam().shape]);
  // Taken before the releases below, for the same reason. The points a row builds for itself are
  // included, which costs next to nothing.
  const int64_t took = ThreadCpuMilliseconds() - start;
  MidRaster_FreeState(&t.state);
  MidRaster_DestroyContext(&t.context);
  // Compared only once the routine has returned: an unbounded walk is not cut short but keeps the
  // case running until it ends, and then fails here.
  EXPECT_LT(took, 1000);
}

// The full name of a case is, for instance,
// Routines/FarWalks.EndWellUnderASecond/DrawCircle24_IntMaxWide, which a test filter can use to
// run a single routine or shape.
INSTANTIATE_TEST_SUITE_P(Routines, FarWalks, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
