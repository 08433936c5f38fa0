// The sixteen anti-aliased line plotters of the raster context, one solid
// and one pattern plotter per octant. Each walks the major axis from the
// segment's start and splits a weight of 32 between the pixel on the line
// and its neighbour toward the minor direction: a = err x 32 / major goes to
// the neighbour, 32 - a to the pixel; the minor coordinate steps when the
// error reaches the major delta.
#include <stdint.h>

#include <algorithm>

#include "guidemid/midraster_context.h"
#include "guidemid/midrgb565.h"

namespace {

struct OctantWalk {
  bool xMajor;
  int32_t majorStep;
  int32_t minorStep;
};

constexpr OctantWalk kOctantWalks[kMidRasterOctants] = {
    {true, 1, 1}, {true, 1, -1}, {true, -1, 1}, {true, -1, -1},
    {false, 1, 1}, {false, 1, -1}, {false, -1, 1}, {false, -1, -1},
};

// The segment as its plotter walks it, with the range of major coordinates
// (before the origin) that the clip box can show.
struct PlotWalk {
  OctantWalk octant;
  int64_t major;
  int64_t majorEnd;
  int64_t minor;
  int64_t absMajor;
  int64_t absMinor;
  int64_t visibleLow;
  int64_t visibleHigh;  // exclusive

  PlotWalk(const MidRasterContext& c, int32_t octantIndex) : octant(kOctantWalks[octantIndex]) {
    major = octant.xMajor ? c.x0 : c.y0;
    majorEnd = octant.xMajor ? c.x1 : c.y1;
    minor = octant.xMajor ? c.y0 : c.x0;
    absMajor = octant.xMajor ? c.absDx : c.absDy;
    absMinor = octant.xMajor ? c.absDy : c.absDx;
    const int64_t origin = octant.xMajor ? c.originX : c.originY;
    visibleLow = (octant.xMajor ? c.clipLeft : c.clipTop) - origin;
    visibleHigh = (octant.xMajor ? c.clipRight : c.clipBottom) - origin;
  }

  bool Before() const { return octant.majorStep > 0 ? major < visibleLow : major >= visibleHigh; }
  bool Past() const { return octant.majorStep > 0 ? major >= visibleHigh : major < visibleLow; }
  bool Done() const { return octant.majorStep > 0 ? major > majorEnd : major < majorEnd; }
  int32_t Weight(int64_t err) const { return absMajor > 0 ? static_cast<int32_t>(err * 32 / absMajor) : 0; }

  // Moves k drawing steps at once; exact while the minor delta does not
  // exceed the major one (the error then overflows at most once a step).
  // Deltas and k stay below 2^32, so the unsigned sum cannot wrap.
  void Skip(int64_t k, int64_t* err) {
    const uint64_t total = static_cast<uint64_t>(*err) + static_cast<uint64_t>(k) * static_cast<uint64_t>(absMinor);
    minor += octant.minorStep * static_cast<int64_t>(total / static_cast<uint64_t>(absMajor));
    *err = static_cast<int64_t>(total % static_cast<uint64_t>(absMajor));
    major += octant.majorStep * k;
  }
  // Steps until the major coordinate reaches the clip box (or passes the
  // segment's end); 0 when it is there.
  int64_t StepsToVisible() const {
    if (!Before() || absMajor == 0 || absMinor > absMajor) return 0;
    const int64_t target = octant.majorStep > 0 ? visibleLow : visibleHigh - 1;
    const int64_t limit = octant.majorStep > 0 ? std::min(target, majorEnd + 1) : std::max(target, majorEnd - 1);
    return std::max<int64_t>((limit - major) * octant.majorStep, 0);
  }
  void SkipToVisible(int64_t* err) { Skip(StepsToVisible(), err); }

  void Plot(MidRasterContext* c, int64_t m, int64_t n, uint16_t colour, int32_t alpha) const {
    const int64_t x = octant.xMajor ? m : n;
    const int64_t y = octant.xMajor ? n : m;
    MidRaster_BlendPixel(c, static_cast<int32_t>(x), static_cast<int32_t>(y), colour, alpha);
  }
  // Advances the error and the minor coordinate after a step's pixels.
  void StepMinor(int64_t* err) {
    *err += absMinor;
    if (*err >= absMajor) {
      *err -= absMajor;
      minor += octant.minorStep;
    }
  }
};

// Index of pixel (x, y) in a width x height pattern; remainders truncate,
// so a negative coordinate may give a negative index.
int64_t PatternIndex(int64_t x, int64_t y, int32_t width, int32_t height) {
  return (y % height) * width + (x % width);
}

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

// Which major coordinates m draw (index of neither pixel negative) while the
// minor coordinate stays. The index (y rem h) x w + (x rem w) is negative
// exactly when y < 0 with y rem h != 0, or y rem h = 0 with x < 0 and
// x rem w != 0; so for one minor pair the drawing steps are none, all,
// those with m >= 0 or m a multiple of the period, or those with m >= 0 and
// m not a multiple of it.
struct DrawingSteps {
  enum Kind { kNone, kAll, kNonNegativeOrMultiple, kNonNegativeNotMultiple } kind;
  int64_t period;

  // How many of the major coordinates lo..hi draw.
  int64_t Count(int64_t lo, int64_t hi) const {
    if (kind == kNone) return 0;
    if (kind == kAll) return hi - lo + 1;
    const int64_t nonNegative = std::max<int64_t>(0, hi - std::max<int64_t>(lo, 0) + 1);
    auto multiples = [&](int64_t a, int64_t b) {
      return a > b ? 0 : FloorDiv(b, period) - FloorDiv(a - 1, period);
    };
    if (kind == kNonNegativeOrMultiple) return nonNegative + multiples(lo, std::min<int64_t>(hi, -1));
    return nonNegative - multiples(std::max<int64_t>(lo, 0), hi);
  }
};

bool NegativeRemainder(int64_t v, int32_t period) { return v < 0 && v % period != 0; }

DrawingSteps StepsOf(const PlotWalk& walk, int32_t patternWidth, int32_t patternHeight) {
  const int64_t n0 = walk.minor;
  const int64_t n1 = walk.minor + walk.octant.minorStep;
  if (walk.octant.xMajor) {  // the minor coordinates are rows
    if (NegativeRemainder(n0, patternHeight) || NegativeRemainder(n1, patternHeight)) return {DrawingSteps::kNone, 1};
    if (n0 % patternHeight == 0 || n1 % patternHeight == 0) {
      return {DrawingSteps::kNonNegativeOrMultiple, patternWidth};
    }
    return {DrawingSteps::kAll, 1};
  }
  // The minor coordinates are columns, the major one the row.
  if (NegativeRemainder(n0, patternWidth) || NegativeRemainder(n1, patternWidth)) {
    return {DrawingSteps::kNonNegativeNotMultiple, patternHeight};
  }
  return {DrawingSteps::kNonNegativeOrMultiple, patternHeight};
}

// Steps before the clip box that the pattern walk takes by its own rule; the
// steps before them are taken as a plain walk takes them (every one drawing).
// Where a pattern index can be negative the rule costs a search per minor
// step, so a segment from a billion pixels off would take minutes.
constexpr int64_t kPatternRuleReach = 4096;

// Brings the pattern walk to the clip box in O(log) per minor step taken on
// the way where a pattern index can be negative, and at once where none can
// (all coordinates of both pixels non-negative) or where the box is more than
// kPatternRuleReach steps away. false when the rest of the segment draws
// nothing (its minor coordinate can no longer move).
bool SkipPatternToVisible(PlotWalk* walk, int64_t* err, int32_t patternWidth, int32_t patternHeight) {
  const int64_t farSteps = walk->StepsToVisible() - kPatternRuleReach;
  if (farSteps > 0) walk->Skip(farSteps, err);
  for (int64_t steps = walk->StepsToVisible(); steps > 0; steps = walk->StepsToVisible()) {
    const int64_t majorStep = walk->octant.majorStep;
    const int64_t minorStep = walk->octant.minorStep;
    // Steps over which every coordinate stays non-negative draw throughout.
    int64_t plain = walk->major < 0 || walk->minor < 0 || walk->minor + minorStep < 0 ? 0 : steps;
    if (plain > 0 && majorStep < 0) plain = std::min(plain, walk->major + 1);
    if (plain > 0 && minorStep < 0 && walk->absMinor > 0) {
      // Steps j keep the neighbour row at minor - 1 - moves_j >= 0.
      const int64_t room = walk->minor * walk->absMajor - *err - 1;
      plain = std::min(plain, room < 0 ? 0 : room / walk->absMinor + 1);
    }
    if (plain > 0) {
      walk->Skip(plain, err);
      continue;
    }
    const DrawingSteps drawing = StepsOf(*walk, patternWidth, patternHeight);
    if (drawing.kind == DrawingSteps::kNone) return false;
    auto drawn = [&](int64_t k) {  // drawing steps among the next k
      const int64_t last = walk->major + (k - 1) * majorStep;
      return drawing.Count(std::min(walk->major, last), std::max(walk->major, last));
    };
    // The drawing step that moves the minor coordinate, if any comes first.
    const int64_t untilMove = walk->absMinor == 0 ? INT64_MAX
                                                  : (walk->absMajor - *err + walk->absMinor - 1) / walk->absMinor;
    const int64_t all = drawn(steps);
    if (all < untilMove) {
      *err += all * walk->absMinor;
      walk->major += steps * majorStep;
      continue;
    }
    int64_t low = 1;
    int64_t high = steps;
    while (low < high) {
      const int64_t mid = low + (high - low) / 2;
      if (drawn(mid) >= untilMove) {
        high = mid;
      } else {
        low = mid + 1;
      }
    }
    *err += untilMove * walk->absMinor - walk->absMajor;
    walk->minor += minorStep;
    walk->major += low * majorStep;
  }
  return true;
}

}  // namespace

template <int32_t Octant>
void MidRaster_PlotSolidOctant(MidRasterContext* context, int32_t, int32_t, const uint16_t*) {
  PlotWalk walk(*context, Octant);
  int64_t err = 0;
  walk.SkipToVisible(&err);
  for (; !walk.Done() && !walk.Past(); walk.major += walk.octant.majorStep) {
    const int32_t a = walk.Weight(err);
    walk.Plot(context, walk.major, walk.minor, context->colour, kMidRgb565FullWeight - a);
    walk.Plot(context, walk.major, walk.minor + walk.octant.minorStep, context->colour, a);
    walk.StepMinor(&err);
  }
}

// A step whose pattern index is negative for either pixel draws nothing and
// leaves the error and the minor coordinate as they were.
template <int32_t Octant>
void MidRaster_PlotPatternOctant(MidRasterContext* context, int32_t patternWidth, int32_t patternHeight,
                                 const uint16_t* pattern) {
  if (pattern == nullptr || patternWidth <= 0 || patternHeight <= 0) return;
  PlotWalk walk(*context, Octant);
  int64_t err = 0;
  if (!SkipPatternToVisible(&walk, &err, patternWidth, patternHeight)) return;
  for (; !walk.Done() && !walk.Past(); walk.major += walk.octant.majorStep) {
    const int64_t nextMinor = walk.minor + walk.octant.minorStep;
    const int64_t x0 = walk.octant.xMajor ? walk.major : walk.minor;
    const int64_t y0 = walk.octant.xMajor ? walk.minor : walk.major;
    const int64_t x1 = walk.octant.xMajor ? walk.major : nextMinor;
    const int64_t y1 = walk.octant.xMajor ? nextMinor : walk.major;
    const int64_t first = PatternIndex(x0, y0, patternWidth, patternHeight);
    const int64_t second = PatternIndex(x1, y1, patternWidth, patternHeight);
    if (first < 0 || second < 0) continue;
    const int32_t a = walk.Weight(err);
    walk.Plot(context, walk.major, walk.minor, pattern[first], kMidRgb565FullWeight - a);
    walk.Plot(context, walk.major, nextMinor, pattern[second], a);
    walk.StepMinor(&err);
  }
}

template void MidRaster_PlotSolidOctant<0>(MidRasterContext*, int32_t, int32_t, const uint16_t*);
template void MidRaster_PlotSolidOctant<1>(MidRasterContext*, int32_t, int32_t, const uint16_t*);
template void MidRaster_PlotSolidOctant<2>(MidRasterContext*, int32_t, int32_t, const uint16_t*);
template void MidRaster_PlotSolidOctant<3>(MidRasterContext*, int32_t, int32_t, const uint16_t*);
template void MidRaster_PlotSolidOctant<4>(MidRasterContext*, int32_t, int32_t, const uint16_t*);
template void MidRaster_PlotSolidOctant<5>(MidRasterContext*, int32_t, int32_t, const uint16_t*);
template void MidRaster_PlotSolidOctant<6>(MidRasterContext*, int32_t, int32_t, const uint16_t*);
template void MidRaster_PlotSolidOctant<7>(MidRasterContext*, int32_t, int32_t, const uint16_t*);
template void MidRaster_PlotPatternOctant<0>(MidRasterContext*, int32_t, int32_t, const uint16_t*);
template void MidRaster_PlotPatternOctant<1>(MidRasterContext*, int32_t, int32_t, const uint16_t*);
template void MidRaster_PlotPatternOctant<2>(MidRasterContext*, int32_t, int32_t, const uint16_t*);
template void MidRaster_PlotPatternOctant<3>(MidRasterContext*, int32_t, int32_t, const uint16_t*);
template void MidRaster_PlotPatternOctant<4>(MidRasterContext*, int32_t, int32_t, const uint16_t*);
template void MidRaster_PlotPatternOctant<5>(MidRasterContext*, int32_t, int32_t, const uint16_t*);
template void MidRaster_PlotPatternOctant<6>(MidRasterContext*, int32_t, int32_t, const uint16_t*);
template void MidRaster_PlotPatternOctant<7>(MidRasterContext*, int32_t, int32_t, const uint16_t*);
