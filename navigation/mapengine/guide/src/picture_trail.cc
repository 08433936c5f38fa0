// The car's trail on a junction picture.
#include "picture_trail.h"

#include <algorithm>
#include <cmath>

#include "clamp/clamp.h"
#include "comm/geometry.h"

namespace guide {
namespace {


// Where segment a-b crosses the entry row, when it does (from below it to at
// or above it).
bool CrossesEntryRow(const tagMEKCROSSPOINT& a, const tagMEKCROSSPOINT& b, tagMEKCROSSPOINT* at) {
  // Rows grow downwards, so "below" means a larger y. As a.y must be strictly greater than the row
  // and b.y is not, the divisor below cannot be zero. With rows 900 and 700 the share is 0.5.
  if (!(a.y > kTrailEntryRow && b.y <= kTrailEntryRow)) return false;
  // In doubles: a host's trail may run from one end of int to the other.
  const double share = (double(a.y) - kTrailEntryRow) / (double(a.y) - b.y);
  *at = {clamp::Truncate<int32_t>(std::round(a.x + (double(b.x) - a.x) * share)), kTrailEntryRow};
  return true;
}

// Direction of a segment on the picture, degrees clockwise from the right
// (rows grow downwards), 0-359.
int32_t SegmentDirection(const tagMEKCROSSPOINT& a, const tagMEKCROSSPOINT& b) {
  const double d = std::atan2(double(b.y) - a.y, double(b.x) - a.x) * kDegreesPerRadian;
  // atan2 gives -180 to 180, so an upward segment comes out as -90 and is turned into 270.
  return (int32_t(std::lround(d)) % 360 + 360) % 360;
}

}  // namespace

bool LoadPictureCarPath(int32_t picture, const tagMEKCROSSPOINT* points, int32_t count, PictureTrail* out) {
  *out = PictureTrail{};
  out->picture = picture;
  if (points == nullptr || count < 2) return false;
  const int32_t n = std::min(count, kTrailPoints);
  int32_t from = 0;
  tagMEKCROSSPOINT entry = points[0];
  // The first crossing wins. Points before it are dropped and the trail goes on with the segment's
  // far end; without a crossing it starts at points[0].
  for (int32_t i = 0; i + 1 < n; ++i) {
    if (CrossesEntryRow(points[i], points[i + 1], &entry)) {
      from = i + 1;
      break;
    }
  }
  out->points[out->count++] = entry;
  for (int32_t i = from; i < n; ++i) {
    const tagMEKCROSSPOINT& last = out->points[out->count - 1];
    // Repeated points are skipped because a segment of no length has no direction. This also drops
    // points[0] when it already serves as the entry.
    if (points[i].x == last.x && points[i].y == last.y) continue;
    out->points[out->count++] = points[i];
  }
  for (int32_t i = 0; i + 1 < out->count; ++i) {
    out->lengths[i] = std::hypot(double(out->points[i + 1].x) - out->points[i].x,
                                 double(out->points[i + 1].y) - out->points[i].y);
    out->total += out->lengths[i];
  }
  // A trail whose points all coincide keeps one point only and counts as empty.
  if (out->count < 2) *out = PictureTrail{};
  return out->count >= 2;
}

bool PlaceCarOnPicture(const PictureTrail& trail, int32_t distance, int32_t sectors, CarOnPicture* out) {
  *out = CarOnPicture{};
  if (trail.count < 2 || distance > kTrailMetres) return false;
  int32_t segment = trail.count - 2;
  tagMEKCROSSPOINT at = trail.points[trail.count - 1];
  // Below 1 m, negative distances included, the car keeps the defaults set above: the last point,
  // facing along the last segment.
  if (distance >= 1) {
    // With lengths 250 and 150 and 50 m to go, along is 400 * 150 / 200 = 300. The first segment
    // takes 250 of it, and the car stands 50 / 150, a third, into the second.
    double along = trail.total * double(kTrailMetres - distance) / kTrailMetres;
    for (int32_t i = 0; i + 1 < trail.count; ++i) {
      // The last segment takes whatever is left, so rounding in the subtractions cannot carry the
      // walk past the end; the share is capped at 1 for the same reason.
      if (along <= trail.lengths[i] || i + 2 == trail.count) {
        const double share = trail.lengths[i] > 0 ? std::min(along / trail.lengths[i], 1.0) : 0.0;
        const tagMEKCROSSPOINT &a = trail.points[i], &b = trail.points[i + 1];
        at = {clamp::Truncate<int32_t>(std::round(a.x + (double(b.x) - a.x) * share)),
              clamp::Truncate<int32_t>(std::round(a.y + (double(b.y) - a.y) * share))};
        segment = i;
        break;
      }
      along -= trail.lengths[i];
    }
  }
  // Turns the clockwise direction into a counterclockwise one: 270, up the picture, becomes 90.
  // The outer remainder keeps direction 0 from becoming 360.
  const int32_t angle = (360 - SegmentDirection(trail.points[segment], trail.points[segment + 1])) % 360;
  out->x = int16_t(std::clamp<int32_t>(at.x, INT16_MIN, INT16_MAX));
  out->y = int16_t(std::clamp<int32_t>(at.y, INT16_MIN, INT16_MAX));
  out->angle = int16_t(angle);
  out->sector = COMM_GetAngleSector(angle, sectors);
  return true;
}

}  // namespace guide
