// Drawing through the raster context (guidemid/midraster_context.h): aliased
// lines and spans clipped to the target bitmap, runs copied from a repeating
// pattern, the context's polygon fills, and the capsule, rectangle and
// dashed polylines filled column by column and traced with the anti-aliased
// plotters.
//
// Lines, spans and the polygon fills clip to the bitmap (0 <= x < width,
// 0 <= y < height) and do not add the context's origin; the column fills add
// it and clip to the context's clip box taken inclusive, then to the bitmap.
// Every writer tests the target and its pixel pointer first. Pixel (x, y)
// lies at pixels + y x stride + x x bytesPerPixel; solid writers store a
// 16-bit colour and need 2 or 3 bytes per pixel.
//
// A pattern is w x h pixels, row by row, repeating over the whole plane:
// pixel (x, y) takes pattern pixel (x rem w, y rem h). Pattern pixels are
// 16-bit RGB565 values on a 2-byte target and 3 bytes copied as stored on a
// 3-byte target (the 16 variant always addresses 16-bit values). Patterns of
// a side below 1 or without pixels draw nothing.
//
// Nothing here allocates: the polygon fills keep their edges in the
// context (kMidRasterContextEdges non-horizontal edges at most, else the
// outline is refused), the column fills their outline rows
// (kMidRasterColumns columns at most, else nothing is filled).
#pragma once

#include <stdint.h>

#include "guidemid/midraster_context.h"

inline constexpr int32_t kMidRasterCapsuleVertices = 13;
inline constexpr int32_t kMidRasterRectangleVertices = 5;
inline constexpr int32_t kMidRasterMarkRunPoints = 500;  // walked points kept for one dash or gap
inline constexpr uint16_t kMidRasterBlack = 0;

extern "C" {

// 1 when nothing of the polyline can be on the bitmap: no point lies on
// 0 <= x <= width, 0 <= y <= height and its first and last points differ (a
// closed outline may still cover the bitmap); 0 when it is to be drawn. 1
// for fewer than one point, a null list or no target.
int32_t MidRaster_PolylineOutside(const MidRasterContext* context, const MidRasterPoint* points, int32_t count);
// Clips a line that overlaps the bitmap's x and y ranges to
// 0..width - 1 x 0..height - 1; a slanted line comes back left to right.
void MidRaster_ClipLine(const MidRasterContext* context, int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1);
// One-pixel Bresenham line, both ends drawn; 1.
int32_t MidRaster_DrawLine(MidRasterContext* context, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                           uint16_t colour);
int32_t MidRaster_DrawLineBlack(MidRasterContext* context, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Segment by segment; 0 for a null list, 1 otherwise (also when skipped).
int32_t MidRaster_DrawPolyline(MidRasterContext* context, const MidRasterPoint* points, int32_t count,
                               uint16_t colour);
int32_t MidRaster_DrawPolylineBlack(MidRasterContext* context, const MidRasterPoint* points, int32_t count);
// Stores the colour at `pixel` when (x, y) lies on the bitmap.
int32_t MidRaster_PutPixelAt(MidRasterContext* context, uint8_t* pixel, int32_t x, int32_t y, uint16_t colour);

// Runs with both ends included. A vertical run needs x2 == x, a horizontal
// one y2 == y; the run is ordered and clamped to the bitmap.
int32_t MidRaster_FillVSpan(MidRasterContext* context, int32_t x, int32_t ya, int32_t x2, int32_t yb,
                            uint16_t colour);
int32_t MidRaster_FillHSpan(MidRasterContext* context, int32_t xa, int32_t y, int32_t xb, int32_t y2,
                            uint16_t colour);
int32_t MidRaster_PatternVSpan(MidRasterContext* context, int32_t x, int32_t ya, int32_t x2, int32_t yb,
                               int32_t patternWidth, int32_t patternHeight, const void* pattern);
// `length` rows from y, first clipped to the context's clip box (inclusive).
int32_t MidRaster_ClipPatternVSpan(MidRasterContext* context, int32_t x, int32_t y, int32_t length, int32_t reserved,
                                   int32_t patternWidth, int32_t patternHeight, const void* pattern);
// The first pixel of a horizontal pattern run takes pattern column
// (x rem w) + 1, wrapping: one further than a vertical run at the same x.
int32_t MidRaster_PatternHSpan(MidRasterContext* context, int32_t xa, int32_t y, int32_t xb, int32_t y2,
                               const void* pattern, int32_t patternWidth, int32_t patternHeight);
int32_t MidRaster_PatternHSpan16(MidRasterContext* context, int32_t xa, int32_t y, int32_t xb, int32_t y2,
                                 const uint16_t* pattern, int32_t patternWidth, int32_t patternHeight);

// Even-odd polygon fills, the outline closed implicitly. The solid fill
// draws each row from the left crossing's column to the right one's, both
// included; the pattern fills leave out the left crossing's column (except
// column 0) and draw only runs of two columns or more. FillPolygon gives 0
// for a null list, FillPolygonPattern for a null list or pattern or a
// pattern side below 1; both give 0 for an outline of more edges than the
// context holds (nothing drawn), else 1.
int32_t MidRaster_FillPolygon(MidRasterContext* context, const MidRasterPoint* points, int32_t count,
                              uint16_t colour);
int32_t MidRaster_FillPolygonPattern(MidRasterContext* context, const void* reserved, const MidRasterPoint* points,
                                     int32_t count, int32_t patternWidth, int32_t patternHeight, const void* pattern);
// The fills without the outside test.
int32_t MidRaster_FillPolygonEdges(MidRasterContext* context, const void* reserved, const MidRasterPoint* points,
                                   int32_t count, uint16_t colour);
int32_t MidRaster_FillPolygonEdgesPattern(MidRasterContext* context, const void* reserved,
                                          const MidRasterPoint* points, int32_t count, const void* pattern,
                                          int32_t patternWidth, int32_t patternHeight);
int32_t MidRaster_FillPolygonEdgesPattern16(MidRasterContext* context, const void* reserved,
                                            const MidRasterPoint* points, int32_t count, const uint16_t* pattern,
                                            int32_t patternWidth, int32_t patternHeight);

// The 13-vertex outline of a capsule of the given radius around the segment
// (two half circles, starting at the leftmost vertex of the left one, the
// first vertex repeated at the end); returns 13.
int32_t MidRaster_BuildCapsule(const void* reserved, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                               MidRasterPoint* out, int32_t radius);
// Write the rows of the segment set up in the context into the upper or
// lower row array at index x - firstX (indices outside the array are left
// out); 0 when the segment starts left of firstX (nothing written), else 1.
int32_t MidRaster_TraceUpperEdge(MidRasterContext* context, int16_t* upperEdge, int32_t firstX);
int32_t MidRaster_TraceLowerEdge(MidRasterContext* context, int16_t* lowerEdge, int32_t firstX);
// Fills a convex outline column by column: vertices 0..n/2 are its upper
// chain from left to right, n/2..n-1 its lower chain back.
void MidRaster_FillConvexColumns(MidRasterContext* context, const MidRasterPoint* outline, int32_t count,
                                 uint16_t colour);
void MidRaster_FillConvexColumnsPattern(MidRasterContext* context, const MidRasterPoint* outline, int32_t count,
                                        int32_t patternWidth, int32_t patternHeight, const uint16_t* pattern);

// Round-ended wide polylines (2 x radius wide): each segment's capsule
// filled and traced. They set the context's colour and origin.
void MidRaster_DrawWidePolylineQuads(MidRasterContext* context, const MidRasterPoint* points, int32_t count,
                                     uint16_t colour, int32_t radius, int32_t originX, int32_t originY);
void MidRaster_DrawWidePolylineOutlined(MidRasterContext* context, const MidRasterPoint* points, int32_t count,
                                        uint16_t fillColour, uint16_t outlineColour, int32_t radius);
// Capsules filled and traced with a pattern of RGB565 values; a segment is
// drawn only when its first point lies on the bitmap. DrawPatternPolyline
// first makes `bitmap` the target with its whole area as clip box.
void MidRaster_DrawPatternPolyline(MidRasterContext* context, MidBitmap* bitmap, const MidRasterPoint* points,
                                   int32_t count, int32_t radius, int32_t originX, int32_t originY,
                                   int32_t patternWidth, int32_t patternHeight, const uint16_t* pattern);
void MidRaster_DrawPatternCapsules(MidRasterContext* context, const MidRasterPoint* points, int32_t count,
                                   int32_t radius, int32_t originX, int32_t originY, int32_t patternWidth,
                                   int32_t patternHeight, const uint16_t* pattern);
// Square-ended wide segments: each segment's rectangle filled and traced.
void MidRaster_DrawWideSegments(MidRasterContext* context, const MidRasterPoint* points, int32_t count,
                                uint16_t colour, int32_t radius, int32_t originX, int32_t originY);
// Dashes of `dashLength` walked pixels with gaps of `gapLength`, measured
// along the polyline across its vertices, each dash a wide segment.
void MidRaster_DrawPolylineMarks(MidRasterContext* context, const void* reserved, const MidRasterPoint* points,
                                 int32_t count, int32_t dashLength, int32_t gapLength, int32_t radius,
                                 uint16_t colour);

}  // extern "C"
