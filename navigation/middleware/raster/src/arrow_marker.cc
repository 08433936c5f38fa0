// The arrow marker: a notched four-point arrow head turned around its
// centre, filled and outlined, with an attached polyline whose width grows
// with the arrow. A drop shadow or an anti-aliased outline comes first, then
// the solid figure. Every call draws with row flip 0 and channel order 1.
#include <algorithm>
#include <cmath>

#include "clamp/clamp.h"
#include "guidemid/midraster.h"
#include "wide_lines.h"

namespace {

using midraster::Target;

constexpr double kDegreesToRadians = 0.017453;  // close to pi / 180; the markers' pixels depend on it
// Degrees from the tip to each rear corner. At angle 0 and radius 10 the tip is (cx + 10, cy) and
// the corners are (cx - 6, cy - 7) and (cx - 6, cy + 7).
constexpr int32_t kArrowSideAngle = 130;
constexpr int32_t kArrowRowFlip = 0;
constexpr int32_t kArrowChannelOrder = 1;
constexpr int32_t kNotchDotRadius = 1;
constexpr int32_t kOutlineWidth = 1;

// Sine is subtracted, so growing angles turn towards smaller y. The casts cut toward zero, drawing
// each corner slightly in towards the centre. The 64-bit angle lets the caller add or subtract the
// side angle without overflow.
MidRasterPoint ArrowPoint(int32_t cx, int32_t cy, int32_t radius, int64_t angle) {
  const double a = static_cast<double>(angle) * kDegreesToRadians;
  return MidRasterPoint{clamp::Saturate<int32_t>(cx + static_cast<int64_t>(std::cos(a) * radius)),
                        clamp::Saturate<int32_t>(cy - static_cast<int64_t>(std::sin(a) * radius))};
}

// Grows by one for every three of radius: 5 gives 1, 8 gives 2 and 34 gives 10. Outside 5 to 34 it
// is 1, so radius 35 drops back to the thinnest line.
int32_t AttachedWidth(int32_t radius) { return radius >= 5 && radius <= 34 ? (radius - 5) / 3 + 1 : 1; }

MidRasterPoint Moved(MidRasterPoint p, int32_t by) {
  return MidRasterPoint{clamp::Saturate<int32_t>(int64_t{p.x} + by), clamp::Saturate<int32_t>(int64_t{p.y} + by)};
}

// The drawing calls of one pixel format.
struct ArrowPainter {
  Target target;
  // Anything but the 16-bit format takes the 24-bit path in the methods below, so the entry point
  // must reject other values first.
  int32_t format;

  void Fill(const MidRasterPoint* points, int32_t count, uint32_t colour) const {
    MidRaster_ScanFillPolygon(target.pixels, target.size, target.stride, target.rowFlip, target.channelOrder, format,
                              points, count, colour);
  }
  void Dot(MidRasterPoint c, uint32_t colour) const {
    (format == kMidRasterFormat565 ? MidRaster_DrawCircle565Words : MidRaster_DrawCircle24)(
        target.pixels, target.size, target.stride, target.rowFlip, target.channelOrder, c.x, c.y, kNotchDotRadius,
        colour);
  }
  void Solid(const MidRasterPoint* points, uint32_t count, int32_t width, uint32_t colour) const {
    (format == kMidRasterFormat565 ? MidRaster_DrawWidePolyline : MidRaster_DrawWidePolyline24)(
        target.pixels, target.size, target.stride, target.rowFlip, target.channelOrder, points, count, width,
        colour);
  }
  // Both blend calls average the two colours into one. Cap mode 0 rings both ends of every segment
  // in the 16-bit format; the 24-bit call has no such argument and draws no rings.
  void Smooth(const MidRasterPoint* points, uint32_t count, int32_t width, uint32_t first, uint32_t second) const {
    if (format == kMidRasterFormat565) {
      MidRaster_DrawAAWidePolylineBlend(target.pixels, target.size, target.stride, target.rowFlip,
                                        target.channelOrder, points, count, width, first, second, 0);
    } else {
      MidRaster_DrawAAWidePolylineBlend24(target.pixels, target.size, target.stride, target.rowFlip,
                                          target.channelOrder, points, count, width, first, second);
    }
  }
};

// The attached polyline moved by (by, by), copied in pieces of at most
// kMidRasterArrowChunkPoints points that share their joint points, so that
// a longer list is shadowed whole without a larger scratch area.
void SolidMoved(const ArrowPainter& painter, const MidRasterPoint* points, int32_t count, int32_t by, int32_t width,
                uint32_t colour) {
  MidRasterPoint moved[kMidRasterArrowChunkPoints];
  // Advancing by one less than the piece size repeats the last point of a piece as the first of
  // the next, so no segment is lost at the seam. With pieces of 4, six points would go as 0 to 3
  // and 3 to 5. A count below 2, negative included, draws nothing.
  for (int32_t start = 0; start + 1 < count; start += kMidRasterArrowChunkPoints - 1) {
    const int32_t n = std::min(kMidRasterArrowChunkPoints, count - start);
    for (int32_t i = 0; i < n; ++i) moved[i] = Moved(points[start + i], by);
    painter.Solid(moved, static_cast<uint32_t>(n), width, colour);
  }
}

}  // namespace

extern "C" {

void MidRaster_DrawArrowMarker(uint8_t* pixels, const int32_t* size, int32_t format, int32_t stride, int32_t,
                               int32_t, int32_t style, int32_t radius, int32_t cx, int32_t cy, int32_t angle,
                               const MidRasterPoint* attached, int32_t attachedCount, const uint32_t* firstColour,
                               const uint32_t* secondColour) {
  if (firstColour == nullptr || pixels == nullptr || size == nullptr) return;
  const bool shadowStyle = style == kMidRasterArrowShadowStyle;
  // The second colour may be null for the shadow style only, which never reads it.
  if (!shadowStyle && secondColour == nullptr) return;
  if (format != kMidRasterFormat565 && format != kMidRasterFormat24) return;
  const uint32_t first = *firstColour;
  const uint32_t shadow = midraster::ShadowColour(first);
  // The order is tip, corner, centre, corner; the centre as third point makes the notch.
  const MidRasterPoint arrow[4] = {ArrowPoint(cx, cy, radius, angle),
                                   ArrowPoint(cx, cy, radius, int64_t{angle} + kArrowSideAngle), MidRasterPoint{cx, cy},
                                   ArrowPoint(cx, cy, radius, int64_t{angle} - kArrowSideAngle)};
  // Four points make only three polyline segments, so the side from the last corner back to the
  // tip is drawn separately.
  const MidRasterPoint closing[2] = {arrow[0], arrow[3]};
  const int32_t attachedWidth = AttachedWidth(radius);
  const int32_t offset = radius <= 10 ? 2 : 3;
  // False when the tip shares a row or column with the centre after truncation, not just at right
  // angles: radius 10 at 5 degrees moves y by 0.87, cut to 0, so no dot is drawn.
  const bool hasDot = arrow[0].x != cx && arrow[0].y != cy;
  const MidRasterPoint dot{clamp::Saturate<int32_t>(int64_t{cx} + (arrow[0].x > cx ? 1 : -1)), cy};
  // A negative count becomes 0 here, since a plain conversion to unsigned would turn it into a
  // huge one.
  const uint32_t attachedCountU = attachedCount > 0 ? static_cast<uint32_t>(attachedCount) : 0;
  const ArrowPainter painter{Target{pixels, size, stride, kArrowRowFlip, kArrowChannelOrder}, format};

  // The shadow or soft outline must come before the solid figure, which then covers the part they
  // share.
  if (shadowStyle) {
    MidRasterPoint movedArrow[4];
    for (int i = 0; i < 4; ++i) movedArrow[i] = Moved(arrow[i], offset);
    const MidRasterPoint movedClosing[2] = {movedArrow[0], movedArrow[3]};
    painter.Fill(movedArrow, 4, shadow);
    if (hasDot) painter.Dot(Moved(dot, offset), shadow);
    painter.Solid(movedArrow, 4, kOutlineWidth, shadow);
    painter.Solid(movedClosing, 2, kOutlineWidth, shadow);
    if (attached != nullptr) SolidMoved(painter, attached, attachedCount, offset, attachedWidth, shadow);
  } else {
    const uint32_t second = *secondColour;
    // The second pass blends over the result of the first and so strengthens the edge: a pixel
    // blended at half weight twice ends three quarters of the way to the colour.
    for (int pass = 0; pass < 2; ++pass) painter.Smooth(arrow, 4, kOutlineWidth, first, second);
    for (int pass = 0; pass < 2; ++pass) painter.Smooth(closing, 2, kOutlineWidth, first, second);
    if (attached != nullptr) {
      for (int pass = 0; pass < 2; ++pass) painter.Smooth(attached, attachedCountU, attachedWidth, first, second);
    }
  }
  painter.Fill(arrow, 4, first);
  if (hasDot) painter.Dot(dot, first);
  painter.Solid(arrow, 4, kOutlineWidth, first);
  painter.Solid(closing, 2, kOutlineWidth, first);
  if (attached != nullptr) painter.Solid(attached, attachedCountU, attachedWidth, first);
}

}  // extern "C"
