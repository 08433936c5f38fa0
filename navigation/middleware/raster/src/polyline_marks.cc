// Dashed marks along a polyline of the raster context: the polyline is
// walked pixel by pixel (each segment from its first point up to, not
// including, its last), the walked points are collected into runs, and each
// run of `dash` points while the pen is down becomes one wide segment from
// its first to its last point; runs of `gap` points while the pen is up are
// left empty. A run holds at most kMidRasterMarkRunPoints points: when one
// fills up the walk ends there.
#include <stdint.h>

#include "guidemid/midraster_draw.h"

namespace {

class MarkPen {
 public:
  MarkPen(MidRasterContext* context, int32_t dash, int32_t gap, int32_t radius, uint16_t colour)
      : context_(context), dash_(dash), gap_(gap), radius_(radius), colour_(colour) {}

  // Records one walked point; false once the run is full.
  bool Record(int32_t x, int32_t y) {
    run_[held_] = {x, y};
    const bool wasUp = !down_;
    bool drew = false;
    if (down_ && held_ + 1 >= dash_) {
      DrawDash(held_);
      down_ = false;
      held_ = 0;
      drew = true;
    } else {
      ++held_;
    }
    if ((wasUp || drew) && held_ >= gap_) {
      down_ = true;
      held_ = 0;
    }
    return held_ < kMidRasterMarkRunPoints;
  }

  // The last, partial dash.
  void Finish() {
    if (down_ && held_ > 2) DrawDash(held_ - 1);
  }

 private:
  void DrawDash(int32_t last) {
    const MidRasterPoint ends[] = {run_[0], run_[last]};
    MidRaster_DrawWideSegments(context_, ends, 2, colour_, radius_, 0, 0);
  }

  MidRasterContext* context_;
  int32_t dash_;
  int32_t gap_;
  int32_t radius_;
  uint16_t colour_;
  bool down_ = true;
  int32_t held_ = 0;
  MidRasterPoint run_[kMidRasterMarkRunPoints];
};

// Walks from p toward q, stopping before q; false when the pen's run filled.
bool WalkSegment(MarkPen& pen, MidRasterPoint p, MidRasterPoint q) {
  const int64_t adx = q.x >= p.x ? int64_t{q.x} - p.x : int64_t{p.x} - q.x;
  const int64_t ady = q.y >= p.y ? int64_t{q.y} - p.y : int64_t{p.y} - q.y;
  const int32_t sx = q.x - int64_t{p.x} >= 1 ? 1 : -1;
  const int32_t sy = q.y - int64_t{p.y} >= 1 ? 1 : -1;
  const bool xMajor = adx >= ady;
  const int64_t steps = xMajor ? adx : ady;
  int64_t x = p.x;
  int64_t y = p.y;
  int64_t e = -adx;
  for (int64_t i = 0; i < steps; ++i) {
    if (!pen.Record(static_cast<int32_t>(x), static_cast<int32_t>(y))) return false;
    if (xMajor) {
      x += sx;
      e += ady;
      if (e >= 0) {
        y += sy;
        e -= adx;
      }
    } else {
      y += sy;
      e += adx;
      if (e >= 0) {
        x += sx;
        e -= ady;
      }
    }
  }
  return true;
}

}  // namespace

extern "C" {

void MidRaster_DrawPolylineMarks(MidRasterContext* context, const void* /*reserved*/, const MidRasterPoint* points,
                                 int32_t count, int32_t dashLength, int32_t gapLength, int32_t radius,
                                 uint16_t colour) {
  if (context == nullptr || points == nullptr || count < 2) return;
  MarkPen pen(context, dashLength, gapLength, radius, colour);
  for (int32_t i = 0; i + 1 < count; ++i) {
    if (!WalkSegment(pen, points[i], points[i + 1])) break;
  }
  pen.Finish();
}

}  // extern "C"
