// Far-off points: the plotters, pattern plotters and dashed marks step over
// what cannot show, with the pixels of a walk over every step. The pattern
// plotters against a step-by-step walk written from their rules (negative
// pattern indices included) for segments thousands of pixels off the
// target; every drawing routine with a point a billion pixels away against
// the same drawing with a near point on the same line and in the same
// phase, which a walk reaches in a few steps.
#include <cstdlib>
#include <random>

#include "gtest/gtest.h"
#include "guidemid/midraster_context.h"
#include "guidemid/midraster_draw.h"
#include "guidemid/midrgb565.h"
#include "raster_canvas.h"

namespace {

using rastertest::Canvas565;

constexpr int32_t kFar = 1000000000;
constexpr uint16_t kInk = 0xFFE0;

using DrawRoutine = void (*)(MidRasterContext*, MidBitmap*, const MidRasterPoint*, int32_t);

class FarPoints : public rastertest::ContextTest {
 protected:
  // The shape drawn in ink by the routine on the canvas.
  void DrawInk(DrawRoutine draw, const std::vector<MidRasterPoint>& shape, Canvas565& canvas) {
    Bind(canvas);
    context->colour = kInk;
    draw(context, &bitmap, shape.data(), static_cast<int32_t>(shape.size()));
  }
  // A shape with a far point and its twin with a near one draw the same
  // pixels in ink; nearInks: the twin draws something on the canvas.
  void ExpectSameInk(DrawRoutine draw, const std::vector<MidRasterPoint>& withFar,
                     const std::vector<MidRasterPoint>& withNear, bool nearInks);
};

struct Pattern {
  int32_t width, height;
  std::vector<uint16_t> values;
};

Pattern MakePattern(int32_t width, int32_t height) {
  Pattern p{width, height, {}};
  for (int32_t i = 0; i < width * height; ++i) p.values.push_back(static_cast<uint16_t>(0x0841 * (i + 1) + 0x1000));
  return p;
}

// The plotter of one segment, step by step as the rules say: the major axis
// from start to end, weight err x 32 / major to the neighbour toward the
// minor direction; with a pattern a step whose either index is negative
// draws nothing and leaves the error and the minor coordinate.
void ReferencePlot(MidRasterContext* context, MidRasterPoint a, MidRasterPoint b, const Pattern* pattern) {
  const int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
  if (dx == 0 && dy == 0) return;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const int64_t majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const int64_t minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const int64_t majorDelta = std::llabs(xMajor ? dx : dy), minorDelta = std::llabs(xMajor ? dy : dx);
  int64_t minor = xMajor ? a.y : a.x;
  const int64_t end = xMajor ? b.x : b.y;
  int64_t err = 0;
  for (int64_t major = xMajor ? a.x : a.y; majorStep > 0 ? major <= end : major >= end; major += majorStep) {
    const int64_t x0 = xMajor ? major : minor, y0 = xMajor ? minor : major;
    const int64_t x1 = xMajor ? major : minor + minorStep, y1 = xMajor ? minor + minorStep : major;
    uint16_t c0 = context->colour, c1 = context->colour;
    if (pattern != nullptr) {
      const int64_t i0 = (y0 % pattern->height) * pattern->width + x0 % pattern->width;
      const int64_t i1 = (y1 % pattern->height) * pattern->width + x1 % pattern->width;
      if (i0 < 0 || i1 < 0) continue;
      c0 = pattern->values[static_cast<size_t>(i0)];
      c1 = pattern->values[static_cast<size_t>(i1)];
    }
    const int32_t weight = static_cast<int32_t>(err * 32 / majorDelta);
    MidRaster_BlendPixel(context, static_cast<int32_t>(x0), static_cast<int32_t>(y0), c0, 32 - weight);
    MidRaster_BlendPixel(context, static_cast<int32_t>(x1), static_cast<int32_t>(y1), c1, weight);
    err += minorDelta;
    if (err >= majorDelta) {
      err -= majorDelta;
      minor += minorStep;
    }
  }
}

bool SamePixels(const Canvas565& a, const Canvas565& b) {
  for (int32_t y = 0; y < a.height(); ++y) {
    for (int32_t x = 0; x < a.width(); ++x) {
      if (a.At(x, y) != b.At(x, y)) {
        ADD_FAILURE() << "first difference at (" << x << ", " << y << ")";
        return false;
      }
    }
  }
  return true;
}

void FarPoints::ExpectSameInk(DrawRoutine draw, const std::vector<MidRasterPoint>& withFar,
                              const std::vector<MidRasterPoint>& withNear, bool nearInks) {
  Canvas565 far(80, 40), near(80, 40);
  DrawInk(draw, withFar, far);
  DrawInk(draw, withNear, near);
  if (nearInks) {
    EXPECT_GT(near.CountNot(0), 0);
  }
  EXPECT_TRUE(SamePixels(far, near));
}

TEST_F(FarPoints, PlottersEqualTheStepByStepWalkFarOffTheTarget) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int32_t> coordinate(-3000, 3000), near(-20, 60), origin(-30, 30), side(1, 5);
  int32_t drawn = 0;
  for (int round = 0; round < 1500; ++round) {
    Canvas565 fast(40, 30), reference(40, 30);
    const int32_t patternWidth = side(random), patternHeight = side(random);
    const Pattern pattern = MakePattern(patternWidth, patternHeight);
    // One end near or on the target, the other anywhere; half of them
    // walked from the far end.
    MidRasterPoint ends[2] = {{near(random), near(random)}, {coordinate(random), coordinate(random)}};
    if (round % 2 == 1) std::swap(ends[0], ends[1]);
    const bool withPattern = round % 3 != 0;
    const int32_t originX = origin(random), originY = origin(random);
    for (Canvas565* canvas : {&fast, &reference}) {
      Bind(*canvas);
      MidRaster_SetTargetParams(context, &bitmap, 3, 2, 37, 27);
      context->originX = originX;
      context->originY = originY;
      context->colour = kInk;
      if (canvas == &fast && withPattern) {
        MidRaster_DrawAAPatternPolyline(context, ends, 2, pattern.width, pattern.height, pattern.values.data());
      } else if (canvas == &fast) {
        MidRaster_DrawAAPolyline(context, ends, 2);
      } else {
        ReferencePlot(context, ends[0], ends[1], withPattern ? &pattern : nullptr);
      }
    }
    drawn += reference.CountNot(0) > 0 ? 1 : 0;
    ASSERT_TRUE(SamePixels(fast, reference))
        << "round " << round << ": (" << ends[0].x << ", " << ends[0].y << ") to (" << ends[1].x << ", " << ends[1].y
        << "), origin (" << originX << ", " << originY << "), pattern " << (withPattern ? pattern.width : 0) << " x "
        << pattern.height;
  }
  EXPECT_GT(drawn, 200);  // the cases reach the target, not only miss it
}

// A near point on the line from `from` through `far` whose walk shows the
// same pixels: the same direction, an end beyond the target, and the same
// distance from the far end modulo `phase` (the dash period; 1 without).
MidRasterPoint NearTwin(MidRasterPoint from, MidRasterPoint far, int64_t unitX, int64_t unitY, int64_t phase,
                        int64_t reach = 2000) {
  const int64_t farSteps = std::max(std::llabs(int64_t{far.x} - from.x), std::llabs(int64_t{far.y} - from.y)) /
                           std::max(std::llabs(unitX), std::llabs(unitY));
  int64_t steps = reach / std::max(std::llabs(unitX), std::llabs(unitY));
  steps += ((farSteps - steps) % phase + phase) % phase;
  return {static_cast<int32_t>(from.x + steps * unitX), static_cast<int32_t>(from.y + steps * unitY)};
}

struct Routine {
  const char* name;
  int64_t phase;  // pixels after which the routine's pattern along a line repeats
  DrawRoutine draw;
};

const Pattern& SharedPattern() {
  static const Pattern pattern = MakePattern(3, 4);
  return pattern;
}

const Routine kRoutines[] = {
    {"anti-aliased polyline", 1,
     [](MidRasterContext* c, MidBitmap*, const MidRasterPoint* p, int32_t n) { MidRaster_DrawAAPolyline(c, p, n); }},
    {"anti-aliased pattern polyline", 1,
     [](MidRasterContext* c, MidBitmap*, const MidRasterPoint* p, int32_t n) {
       MidRaster_DrawAAPatternPolyline(c, p, n, SharedPattern().width, SharedPattern().height,
                                       SharedPattern().values.data());
     }},
    {"wide polyline", 1,
     [](MidRasterContext* c, MidBitmap*, const MidRasterPoint* p, int32_t n) {
       MidRaster_DrawWidePolylineQuads(c, p, n, kInk, 3, 0, 0);
     }},
    {"pattern polyline", 1,
     [](MidRasterContext* c, MidBitmap* b, const MidRasterPoint* p, int32_t n) {
       MidRaster_DrawPatternPolyline(c, b, p, n, 3, 0, 0, SharedPattern().width, SharedPattern().height,
                                     SharedPattern().values.data());
     }},
    {"dashed marks", 12 + 7,
     [](MidRasterContext* c, MidBitmap*, const MidRasterPoint* p, int32_t n) {
       MidRaster_DrawPolylineMarks(c, nullptr, p, n, 12, 7, 2, kInk);
     }},
};

TEST_F(FarPoints, APointABillionPixelsAwayDrawsWhatANearOneDraws) {
  struct Line {
    MidRasterPoint from;
    int32_t unitX, unitY;  // the line's direction in lowest terms
  };
  // Leaving the target to the right, downwards at slope 1/2, up a column,
  // and to the left.
  const Line lines[] = {{{10, 20}, 1, 0}, {{5, 3}, 2, 1}, {{30, 35}, 0, -1}, {{70, 12}, -1, 0}};
  for (const Routine& routine : kRoutines) {
    for (const Line& line : lines) {
      const int64_t unit = std::max(std::abs(line.unitX), std::abs(line.unitY));
      const MidRasterPoint far = {static_cast<int32_t>(line.from.x + int64_t{kFar} / unit * line.unitX),
                                  static_cast<int32_t>(line.from.y + int64_t{kFar} / unit * line.unitY)};
      const MidRasterPoint near = NearTwin(line.from, far, line.unitX, line.unitY, routine.phase);
      // Out and back along the line, and walked from the far end first.
      const std::vector<std::vector<MidRasterPoint>> shapes[2] = {
          {{line.from, far, line.from}, {far, line.from}}, {{line.from, near, line.from}, {near, line.from}}};
      for (size_t s = 0; s < shapes[0].size(); ++s) {
        SCOPED_TRACE(testing::Message() << routine.name << ", line from (" << line.from.x << ", " << line.from.y
                                        << ") toward (" << line.unitX << ", " << line.unitY << "), shape " << s);
        // Pattern capsules start on the bitmap only: only the first shape surely inks.
        ExpectSameInk(routine.draw, shapes[0][s], shapes[1][s], s == 0);
      }
    }
  }
}

// A pattern walk coming in through negative coordinates (where a pattern
// index can be negative and a step may draw nothing, so that the walk drifts
// off its line) from a billion pixels away: it takes the far steps as a
// plain walk does, so it draws what the walk from a twin 20,000 pixels away
// on the same line draws, and does not search its way along the whole
// billion.
TEST_F(FarPoints, PatternWalksFromFarInNegativeCoordinatesDrawWhatATwinDraws) {
  struct Line {
    MidRasterPoint from;
    int32_t unitX, unitY;
  };
  // Far ends left of the target and below it, so the walk back runs at
  // negative x over rows that are not.
  const Line lines[] = {{{5, 30}, -1, 1}, {{5, 30}, -2, 1}, {{5, 30}, -1, 2}, {{60, 10}, -3, 1}};
  const Routine& routine = kRoutines[1];  // the anti-aliased pattern polyline
  for (const Line& line : lines) {
    const int64_t unit = std::max(std::abs(line.unitX), std::abs(line.unitY));
    const MidRasterPoint far = {static_cast<int32_t>(line.from.x + int64_t{kFar} / unit * line.unitX),
                                static_cast<int32_t>(line.from.y + int64_t{kFar} / unit * line.unitY)};
    const MidRasterPoint twin = NearTwin(line.from, far, line.unitX, line.unitY, 1, 20000);
    // Walked in, and out and back.
    const std::vector<std::vector<MidRasterPoint>> shapes[2] = {{{far, line.from}, {line.from, far, line.from}},
                                                               {{twin, line.from}, {line.from, twin, line.from}}};
    for (size_t s = 0; s < shapes[0].size(); ++s) {
      SCOPED_TRACE(testing::Message() << "line from (" << line.from.x << ", " << line.from.y << ") toward ("
                                      << line.unitX << ", " << line.unitY << "), shape " << s);
      // The walk out (shape 1) starts on the target.
      ExpectSameInk(routine.draw, shapes[0][s], shapes[1][s], s == 1);
    }
  }
}

}  // namespace
