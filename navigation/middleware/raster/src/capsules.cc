// Wide polylines of the raster context built from convex pieces: per
// segment a capsule (two half circles of six vertices each) or a rectangle,
// filled column by column and traced with the anti-aliased plotters.
//
// Geometry is that of the frame painters: the segment angle is a whole
// number of degrees, theta = trunc(atan2(dy, dx) x 57.29578 + 360) for the
// segment from its left end L to its right end R (on equal x, the first
// point is L), so 270 <= theta <= 450, and vertices are L or R plus radius
// times the cosine and sine of whole degrees from tables rounded to four
// decimal places, in single precision, truncated toward zero.
#include <stdint.h>

#include <array>
#include <cmath>

#include "clamp/clamp.h"
#include "guidemid/midraster_draw.h"

namespace {

constexpr int32_t kDegreeTableSize = 1080;  // three turns: theta + 90 + 5 x 36 and theta + 450 stay inside
constexpr int32_t kHalfCircleVertices = 6;
constexpr int32_t kHalfCircleStep = 36;  // degrees between the vertices of a half circle
constexpr int32_t kCapsuleOutlineVertices = 2 * kHalfCircleVertices;
constexpr float kNoLeftmostYet = 1000.0f;  // the leftmost search starts here (a fixed start, kept)
constexpr double kDegreesPerRadian = 57.29578;
constexpr double kFullTurn = 360.0;

struct DegreeTables {
  std::array<float, kDegreeTableSize> cosine;
  std::array<float, kDegreeTableSize> sine;
};

const DegreeTables& Degrees() {
  static const DegreeTables tables = [] {
    DegreeTables t{};
    const double radiansPerDegree = M_PI / 180.0;
    for (int32_t k = 0; k < kDegreeTableSize; ++k) {
      t.cosine[k] = static_cast<float>(std::round(std::cos(k * radiansPerDegree) * 10000.0) / 10000.0);
      t.sine[k] = static_cast<float>(std::round(std::sin(k * radiansPerDegree) * 10000.0) / 10000.0);
    }
    return t;
  }();
  return tables;
}

struct Segment {
  MidRasterPoint left;
  MidRasterPoint right;
  int32_t theta;  // degrees, 270..450
  float radius;

  Segment(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t r) : radius(static_cast<float>(r)) {
    const bool firstIsLeft = x0 <= x1;
    left = firstIsLeft ? MidRasterPoint{x0, y0} : MidRasterPoint{x1, y1};
    right = firstIsLeft ? MidRasterPoint{x1, y1} : MidRasterPoint{x0, y0};
    const double angle = std::atan2(static_cast<double>(int64_t{right.y} - left.y),
                                    static_cast<double>(int64_t{right.x} - left.x));
    theta = static_cast<int32_t>(angle * kDegreesPerRadian + kFullTurn);
  }

  // The end point moved by the radius toward whole degree `degree`.
  MidRasterPoint Around(const MidRasterPoint& centre, int32_t degree) const {
    const DegreeTables& t = Degrees();
    return {clamp::TruncateNanLowest<int32_t>(static_cast<float>(centre.x) + radius * t.cosine[degree]),
            clamp::TruncateNanLowest<int32_t>(static_cast<float>(centre.y) + radius * t.sine[degree])};
  }
};

// A polyline entry point starts with no segment set up and its origin.
void StartPolyline(MidRasterContext* context, int32_t originX, int32_t originY) {
  context->octant = kMidRasterNoOctant;
  context->dx = context->dy = context->absDx = context->absDy = 0;
  context->originX = originX;
  context->originY = originY;
}

bool PolylineGiven(const MidRasterContext* context, const MidRasterPoint* points, int32_t count) {
  return context != nullptr && points != nullptr && count >= 2;
}

// The filled and traced capsules of a polyline in two colours.
void DrawCapsules(MidRasterContext* context, const MidRasterPoint* points, int32_t count, uint16_t fillColour,
                  uint16_t outlineColour, int32_t radius, int32_t originX, int32_t originY) {
  if (!PolylineGiven(context, points, count)) return;
  StartPolyline(context, originX, originY);
  context->colour = outlineColour;
  for (int32_t i = 0; i + 1 < count; ++i) {
    MidRasterPoint capsule[kMidRasterCapsuleVertices];
    MidRaster_BuildCapsule(nullptr, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, capsule, radius);
    MidRaster_FillConvexColumns(context, capsule, kMidRasterCapsuleVertices, fillColour);
    MidRaster_DrawAAPolyline(context, capsule, kMidRasterCapsuleVertices);
  }
}

}  // namespace

extern "C" {

int32_t MidRaster_BuildCapsule(const void* /*reserved*/, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                               MidRasterPoint* out, int32_t radius) {
  if (out == nullptr) return 0;
  const Segment s(x0, y0, x1, y1, radius);
  MidRasterPoint v[kCapsuleOutlineVertices];
  for (int32_t i = 0; i < kHalfCircleVertices; ++i) {
    v[i] = s.Around(s.left, s.theta + 90 + kHalfCircleStep * i);
    v[kHalfCircleVertices + i] = s.Around(s.right, s.theta + 270 + kHalfCircleStep * i);
  }
  int32_t start = 0;
  float best = kNoLeftmostYet;
  for (int32_t i = 0; i < kHalfCircleVertices; ++i) {
    if (static_cast<float>(v[i].x) < best) {
      best = static_cast<float>(v[i].x);
      start = i;
    }
  }
  for (int32_t i = 0; i < kCapsuleOutlineVertices; ++i) out[i] = v[(start + i) % kCapsuleOutlineVertices];
  out[kCapsuleOutlineVertices] = v[start];
  return kMidRasterCapsuleVertices;
}

void MidRaster_DrawWidePolylineQuads(MidRasterContext* context, const MidRasterPoint* points, int32_t count,
                                     uint16_t colour, int32_t radius, int32_t originX, int32_t originY) {
  DrawCapsules(context, points, count, colour, colour, radius, originX, originY);
}

void MidRaster_DrawWidePolylineOutlined(MidRasterContext* context, const MidRasterPoint* points, int32_t count,
                                        uint16_t fillColour, uint16_t outlineColour, int32_t radius) {
  DrawCapsules(context, points, count, fillColour, outlineColour, radius, 0, 0);
}

void MidRaster_DrawPatternPolyline(MidRasterContext* context, MidBitmap* bitmap, const MidRasterPoint* points,
                                   int32_t count, int32_t radius, int32_t originX, int32_t originY,
                                   int32_t patternWidth, int32_t patternHeight, const uint16_t* pattern) {
  if (context == nullptr || bitmap == nullptr || bitmap->pixels == nullptr) return;
  MidRaster_SetTargetParams(context, bitmap, 0, 0, bitmap->width, bitmap->height);
  MidRaster_DrawPatternCapsules(context, points, count, radius, originX, originY, patternWidth, patternHeight,
                                pattern);
}

void MidRaster_DrawPatternCapsules(MidRasterContext* context, const MidRasterPoint* points, int32_t count,
                                   int32_t radius, int32_t originX, int32_t originY, int32_t patternWidth,
                                   int32_t patternHeight, const uint16_t* pattern) {
  if (!PolylineGiven(context, points, count) || context->target == nullptr) return;
  StartPolyline(context, originX, originY);
  const int32_t width = context->target->width;
  const int32_t height = context->target->height;
  for (int32_t i = 0; i + 1 < count; ++i) {
    const MidRasterPoint& p = points[i];
    if (p.x < 0 || p.x >= width || p.y < 0 || p.y >= height) continue;
    MidRasterPoint capsule[kMidRasterCapsuleVertices];
    MidRaster_BuildCapsule(nullptr, p.x, p.y, points[i + 1].x, points[i + 1].y, capsule, radius);
    MidRaster_FillConvexColumnsPattern(context, capsule, kMidRasterCapsuleVertices, patternWidth, patternHeight,
                                       pattern);
    MidRaster_DrawAAPatternPolyline(context, capsule, kMidRasterCapsuleVertices, patternWidth, patternHeight,
                                    pattern);
  }
}

void MidRaster_DrawWideSegments(MidRasterContext* context, const MidRasterPoint* points, int32_t count,
                                uint16_t colour, int32_t radius, int32_t originX, int32_t originY) {
  if (!PolylineGiven(context, points, count)) return;
  StartPolyline(context, originX, originY);
  context->colour = colour;
  for (int32_t i = 0; i + 1 < count; ++i) {
    const Segment s(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, radius);
    const MidRasterPoint c0 = s.Around(s.left, s.theta + 90);
    const MidRasterPoint c1 = s.Around(s.left, s.theta + 270);
    const MidRasterPoint c2 = s.Around(s.right, s.theta + 270);
    const MidRasterPoint c3 = s.Around(s.right, s.theta + 450);
    const bool startAtC1 = c1.x < c0.x && static_cast<float>(c1.x) < kNoLeftmostYet;
    const MidRasterPoint rectangle[kMidRasterRectangleVertices] = {
        startAtC1 ? c1 : c0, startAtC1 ? c2 : c1, startAtC1 ? c3 : c2, startAtC1 ? c0 : c3, startAtC1 ? c1 : c0};
    MidRaster_FillConvexColumns(context, rectangle, kMidRasterRectangleVertices, colour);
    MidRaster_DrawAAPolyline(context, rectangle, kMidRasterRectangleVertices);
  }
}

}  // extern "C"
