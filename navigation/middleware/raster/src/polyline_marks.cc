// Dashed marks along a polyline of the raster context: the polyline is
// walked pixel by pixel (each segment from its first point up to, not
// including, its last), the walked points are collected into runs, and each
// run of `dash` points while the pen is down becomes one wide segment from
// its first to its last point; runs of `gap` points while the pen is up are
// left empty. A run holds at most kMidRasterMarkRunPoints points: when one
// fills up the walk ends there. The pen repeats itself every dash + gap
// points, so where whole periods of a segment lie too far from the target
// for their dashes to reach it they are stepped over at once.
//
// A dash reaches as far along the walk as its radius, so the walk near the
// target is as long as the radius is wide. Radii are held within the
// target's width and height plus twice the longest run: a dash that wide
// already reaches across the whole target, and wider ones add only far-off
// dashes that a short run's whole-degree slant tilts onto it. Such radii come
// only from caller numbers no mark takes, and drawn at their width they would
// cost a walk of the whole radius (seconds at ten million).
#include <stdint.h>

#include <algorithm>

#include "guidemid/midraster_draw.h"

namespace {

// The radius held within the target's widest mark; a target of nonsense
// sizes still bounds it.
int32_t BoundedRadius(const MidBitmap& target, int32_t radius) {
  const int64_t widest = int64_t{std::clamp(target.width, 0, kMidRasterColumns)} +
                         std::clamp(target.height, 0, kMidRasterColumns) + 2 * int64_t{kMidRasterMarkRunPoints};
  return static_cast<int32_t>(std::clamp<int64_t>(radius, -widest, widest));
}

class MarkPen {
 public:
  MarkPen(MidRasterContext* context, int32_t dash, int32_t gap, int32_t radius, uint16_t colour)
      : context_(context), dash_(dash), gap_(gap), radius_(BoundedRadius(*context->target, radius)), colour_(colour) {}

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

  // Points after which the pen is back where it started, when its runs
  // never fill; 0 otherwise.
  int64_t Period() const {
    if (dash_ > kMidRasterMarkRunPoints || gap_ > kMidRasterMarkRunPoints) return 0;
    return int64_t{std::max(dash_, 1)} + std::max(gap_, 0);
  }
  bool AtPeriodStart() const { return down_ && held_ == 0; }
  // How far beyond its segment a dash may paint.
  int64_t Reach() const { return int64_t{radius_ < 0 ? -int64_t{radius_} : radius_} + 2; }
  // The target's extent along one axis.
  int64_t Extent(bool xAxis) const { return xAxis ? context_->target->width : context_->target->height; }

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
// The error starts at -|dx| for both major axes.
class SegmentWalk {
 public:
  SegmentWalk(MidRasterPoint p, MidRasterPoint q) : x_(p.x), y_(p.y) {
    adx_ = q.x >= p.x ? int64_t{q.x} - p.x : int64_t{p.x} - q.x;
    ady_ = q.y >= p.y ? int64_t{q.y} - p.y : int64_t{p.y} - q.y;
    sx_ = q.x - int64_t{p.x} >= 1 ? 1 : -1;
    sy_ = q.y - int64_t{p.y} >= 1 ? 1 : -1;
    xMajor_ = adx_ >= ady_;
    e_ = -adx_;
  }

  bool xMajor() const { return xMajor_; }
  int64_t Steps() const { return xMajor_ ? adx_ : ady_; }
  int64_t Major() const { return xMajor_ ? x_ : y_; }
  int32_t MajorStep() const { return xMajor_ ? sx_ : sy_; }
  MidRasterPoint Point() const { return {static_cast<int32_t>(x_), static_cast<int32_t>(y_)}; }

  void Step() {
    if (xMajor_) {
      x_ += sx_;
      e_ += ady_;
      if (e_ >= 0) {
        y_ += sy_;
        e_ -= adx_;
      }
    } else {
      y_ += sy_;
      e_ += adx_;
      if (e_ >= 0) {
        x_ += sx_;
        e_ -= ady_;
      }
    }
  }

  // k >= 1 steps at once. Before each step -major <= e <= 0, so after k of
  // them the minor coordinate has moved floor((e + k minor + major) / major)
  // times; every term is below 2^64.
  void Skip(int64_t k) {
    const int64_t major = xMajor_ ? adx_ : ady_;
    const int64_t minor = xMajor_ ? ady_ : adx_;
    const uint64_t total = static_cast<uint64_t>(e_ + major) + static_cast<uint64_t>(k) * static_cast<uint64_t>(minor);
    const auto moves = static_cast<int64_t>(total / static_cast<uint64_t>(major));
    e_ = static_cast<int64_t>(total % static_cast<uint64_t>(major)) - major;
    (xMajor_ ? x_ : y_) += k * (xMajor_ ? sx_ : sy_);
    (xMajor_ ? y_ : x_) += moves * (xMajor_ ? sy_ : sx_);
  }

 private:
  int64_t x_;
  int64_t y_;
  int64_t adx_ = 0;
  int64_t ady_ = 0;
  int32_t sx_ = 1;
  int32_t sy_ = 1;
  bool xMajor_ = true;
  int64_t e_ = 0;
};

// Points from step i on that can be stepped over: whole periods whose
// points all lie more than the pen's reach before or beyond the target
// along the major axis.
int64_t SkippablePoints(const MarkPen& pen, const SegmentWalk& walk, int64_t i) {
  const int64_t period = pen.Period();
  if (period == 0 || !pen.AtPeriodStart()) return 0;
  const int64_t size = pen.Extent(walk.xMajor());
  const int64_t reach = pen.Reach();
  const int64_t major = walk.Major();
  const int64_t left = walk.Steps() - i;
  // Points still before the target (moving toward it), or all that are left
  // once beyond it.
  int64_t far = 0;
  if (walk.MajorStep() > 0) {
    far = major < -reach ? -reach - major : (major >= size + reach ? left : 0);
  } else {
    far = major >= size + reach ? major - (size + reach) + 1 : (major < -reach ? left : 0);
  }
  return std::min(far, left) / period * period;
}

bool WalkSegment(MarkPen& pen, MidRasterPoint p, MidRasterPoint q) {
  SegmentWalk walk(p, q);
  const int64_t steps = walk.Steps();
  for (int64_t i = 0; i < steps; ++i) {
    const int64_t skippable = SkippablePoints(pen, walk, i);
    if (skippable > 0) {
      walk.Skip(skippable);
      i += skippable - 1;
      continue;
    }
    const MidRasterPoint point = walk.Point();
    if (!pen.Record(point.x, point.y)) return false;
    walk.Step();
  }
  return true;
}

}  // namespace

extern "C" {

void MidRaster_DrawPolylineMarks(MidRasterContext* context, const void* /*reserved*/, const MidRasterPoint* points,
                                 int32_t count, int32_t dashLength, int32_t gapLength, int32_t radius,
                                 uint16_t colour) {
  // Without a target nothing can be drawn, so nothing is walked.
  if (context == nullptr || context->target == nullptr || context->target->pixels == nullptr || points == nullptr ||
      count < 2) {
    return;
  }
  MarkPen pen(context, dashLength, gapLength, radius, colour);
  for (int32_t i = 0; i + 1 < count; ++i) {
    if (!WalkSegment(pen, points[i], points[i + 1])) break;
  }
  pen.Finish();
}

}  // extern "C"
