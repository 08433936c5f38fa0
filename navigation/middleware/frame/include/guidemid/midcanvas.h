// The canvas: cairo drawing on top of the RGB565 frame bitmap that the
// raster code also draws into. One process-wide state, bound to one bitmap
// at a time; each wrapper is one cairo call or a short fixed sequence. Only
// the software frame uses it.
//
// Points are (x, y) pixel pairs of the bitmap, handed to cairo as doubles
// unchanged (no half-pixel offset); colours are floats in 0..1. Paths that
// reach further than 2^15 pixels from the bitmap are first cut to that
// reach (cairo wraps far coordinates and drops long slanted edges): the cut
// never shows, but a dash pattern restarts where a cut path comes back. A context in
// cairo's error state ignores later calls, as cairo does. Every drawing
// wrapper tells cairo the raster code may have written the pixels
// (`cairo_surface_mark_dirty`) before it draws and hands them back flushed
// (`cairo_surface_flush`), so the two writers can take turns on one bitmap.
// One thread draws.
#pragma once

#include <stdint.h>

#include "guidemid/midraster_types.h"

extern "C" {

// 1, or 0 without memory. An earlier state is released first.
int32_t MidCanvas_Create(void);
// Destroys the context, then the surface, and frees the state.
void MidCanvas_Destroy(void);
// Binds the canvas to a bitmap; binding the bound one again keeps the
// context and its settings. A new context has round caps and joins. 1 bound;
// 0 refused, the canvas then unbound (its earlier surface gone): no state, a
// null pixel pointer, a side below 1 or above cairo's 32,767, or a stride
// cairo cannot take for RGB565 (below 2 x width rounded up to 4 bytes, or
// not a multiple of 4, as with an odd width at a stride of 2 x width).
int32_t MidCanvas_Bind(int32_t width, int32_t height, int32_t stride, uint8_t* pixels);

// The wrappers do nothing while the canvas is unbound.
void MidCanvas_Save(void);
void MidCanvas_Restore(void);
// A null dash array or a negative count sets no dash.
void MidCanvas_SetDash(const double* dashes, int32_t count, double offset);
void MidCanvas_SetLineCap(int32_t cap);    // 0 butt, 1 round, 2 square
void MidCanvas_SetLineJoin(int32_t join);  // 0 miter, 1 round, 2 bevel
void MidCanvas_SetLineWidth(int32_t width);
void MidCanvas_SetRgba(float red, float green, float blue, float alpha);
void MidCanvas_SetRgb(float red, float green, float blue);
void MidCanvas_Stroke(void);
void MidCanvas_Fill(void);
// Caps and joins outside 0-2 are ignored.
// Fewer than 2 points (or none) draw nothing. The polyline keeps the
// caller's colour, width, dash, cap and join; the path fill saves and
// restores the context around itself.
void MidCanvas_StrokePolyline(const MidRasterPoint* points, int32_t count);
void MidCanvas_FillPath(const MidRasterPoint* points, int32_t count);

// The joint flag of the raster library: the first word of its line point
// buffer (MidRaster_Get/SetLineBufferValue). Set returns the value; get
// gives 0 without the buffer.
int32_t MidCanvas_SetJointFlag(int32_t value);
int32_t MidCanvas_GetJointFlag(void);

}  // extern "C"
