// The sixteen anti-aliased line plotters of the raster context, one solid
// and one pattern plotter per octant. Each walks the major axis from the
// segment's start and splits a weight of 32 between the pixel on the line
// and its neighbour toward the minor direction: a = err x 32 / major goes to
// the neighbour, 32 - a to the pixel; the minor coordinate steps when the
// error reaches the major delta.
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

  // Moves k steps at once; exact while the minor delta does not exceed the
  // major one (the error then overflows at most once a step).
  void Skip(int64_t k, int64_t* err) {
    const int64_t total = *err + k * absMinor;
    minor += octant.minorStep * (total / absMajor);
    *err = total % absMajor;
    major += octant.majorStep * k;
  }
  void SkipToVisible(int64_t* err) {
    if (!Before() || absMajor == 0 || absMinor > absMajor) return;
    const int64_t target = octant.majorStep > 0 ? visibleLow : visibleHigh - 1;
    const int64_t end = majorEnd;
    const int64_t limit = octant.majorStep > 0 ? std::min(target, end + 1) : std::max(target, end - 1);
    const int64_t k = (limit - major) * octant.majorStep;
    if (k > 0) Skip(k, err);
  }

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
