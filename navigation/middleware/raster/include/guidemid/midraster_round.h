// Rounded perspective road polylines of the software frame, drawn through a
// MidRasterState (guidemid/midraster_context.h). A map line is drawn twice
// with the same points: the border pass (two anti-aliased edge lines one
// pixel outside the body and a soft halo ring at every vertex), then the body
// pass (a filled quadrilateral per segment, a filled disc at every vertex and
// anti-aliased edges). The local width shrinks towards the top of the bitmap
// by a perspective profile chosen by the view type (the map's tilt setting):
// 0-9 and 10, 20, ... 90 select a profile, any other value the neutral one.
//
// Widths are odd pixel counts from 1 to kMidRasterRoundMaxWidth. The state's
// clip rectangle is inclusive; the pixel put honours it and the target
// bitmap, the blend only the bitmap. Points far off the bitmap are clipped
// before any per-pixel walk. The quadrilateral fill goes through the raster
// library's scanline fill, which needs the line point buffer
// (MidRaster_AllocLineBuffer).
#pragma once

#include <stdint.h>

#include "guidemid/midraster_context.h"
#include "guidemid/midraster_types.h"

inline constexpr int32_t kMidRasterRoundMaxWidth = 149;
inline constexpr int32_t kMidRasterQuadPoints = 5;  // the four corners and the first again

extern "C" {

// The border pass: 1. Stores colour, bitmap width and height into the state;
// `pixels` is not drawn through (the state's target is). Fewer than two
// points draw nothing.
int32_t MidRaster_DrawRoundPolyline(MidRasterState* state, uint8_t* pixels, const MidRasterPoint* points,
                                    int32_t count, uint16_t colour, int32_t width, int32_t bitmapWidth,
                                    int32_t bitmapHeight, int32_t viewType);
// The body pass, with the same arguments: 1.
int32_t MidRaster_DrawRoundPolylineFilled(MidRasterState* state, uint8_t* pixels, const MidRasterPoint* points,
                                          int32_t count, uint16_t colour, int32_t width, int32_t bitmapWidth,
                                          int32_t bitmapHeight, int32_t viewType);
// The body pass through the context's own state, bound to the context's
// target with the whole target as clip rectangle: 1, or 0 without a target.
int32_t MidRaster_DrawRoundPolylineFilledCtx(MidRasterContext* context, const MidRasterPoint* points, int32_t count,
                                             uint16_t colour, int32_t width, int32_t viewType);
// A thick polyline of table discs stamped at every pixel of each segment: 1.
int32_t MidRaster_DrawDiscPolyline(MidRasterState* state, uint8_t* pixels, const MidRasterPoint* points,
                                   int32_t count, uint16_t colour, int32_t width, int32_t bitmapWidth,
                                   int32_t bitmapHeight);

// The odd local width at screen row y (never 0; negative where the profile's
// factor is, near the top for view types 0, 1 and 10). Without a positive
// bitmap height in the state the nominal width is kept.
int32_t MidRaster_PerspectiveWidth(const MidRasterState* state, int32_t y, int32_t width, int32_t viewType);

// Pixel operations on the state's target.
void MidRaster_StatePutPixel(const MidRasterState* state, int32_t x, int32_t y);
void MidRaster_StateBlendPixel(const MidRasterState* state, int32_t x, int32_t y, uint16_t colour, int32_t alpha);
// An edge line: both ends blended with 15/32 (a steep line's first end with
// 1/32), each interior step over two pixels (1000 sub-steps per pixel).
void MidRaster_StateAALine(const MidRasterState* state, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                           uint16_t colour);
// The midpoint disc in the state colour: radius 0 one pixel, negative none.
void MidRaster_StateFillDisc(const MidRasterState* state, int32_t cx, int32_t cy, int32_t radius);
// The midpoint circle blended with 6/32 on the circle and on each point's
// neighbour towards the centre, plus the four axis points.
void MidRaster_StateHaloRing(const MidRasterState* state, int32_t cx, int32_t cy, int32_t radius, uint16_t colour);
// Fills the closed outline of kMidRasterQuadPoints points.
void MidRaster_StateFillQuad(const MidRasterState* state, const MidRasterPoint* corners, uint16_t colour);
// The disc of the width table for an odd diameter from 1 to
// kMidRasterRoundMaxWidth (others are made so), centred on (cx, cy).
void MidRaster_StateFillTableDisc(const MidRasterState* state, int32_t cx, int32_t cy, int32_t diameter);

}  // extern "C"
