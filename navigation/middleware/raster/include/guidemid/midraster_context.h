// The raster context of the software frame: the RGB565 bitmap it draws into,
// its clip box and origin, the segment being drawn, the sixteen anti-aliased
// line plotters (eight solid, eight pattern, one per octant) and the fixed
// work arrays of the column and polygon fills, so that drawing never
// allocates. The smaller MidRasterState serves the rounded polylines. No
// locking: one thread draws the software frame, one frame at a time.
//
// Octants of a segment (x right, y down; |dx| = |dy| counts as x-major):
//   0 x up,   y up or level    4 y up,   x up or level
//   1 x up,   y down           5 y up,   x down
//   2 x down, y up or level    6 y down, x up or level
//   3 x down, y down           7 y down, x down
#pragma once

#include <stdint.h>

#include "guidemid/midbitmap.h"
#include "guidemid/midraster_types.h"

inline constexpr int32_t kMidRasterOctants = 8;
inline constexpr int32_t kMidRasterPlotterSlots = 2 * kMidRasterOctants;  // solid, then pattern
inline constexpr int32_t kMidRasterColumns = 2000;                        // column fill outline
inline constexpr int32_t kMidRasterContextEdges = 3000;                   // polygon fill edges
inline constexpr int32_t kMidRasterNoOctant = -1;

struct MidRasterContext;

// A plotter draws the context's current segment; the solid ones ignore the
// pattern (width x height RGB565 values, row by row).
typedef void (*MidRasterPlotter)(MidRasterContext* context, int32_t patternWidth, int32_t patternHeight,
                                 const uint16_t* pattern);

// The drawing state of the rounded polylines; the clip box is inclusive.
struct MidRasterState {
  uint16_t colour;
  int32_t bitmapWidth;
  int32_t bitmapHeight;
  int32_t clipLeft;
  int32_t clipTop;
  int32_t clipRight;
  int32_t clipBottom;
  MidBitmap* target;
  MidRasterContext* context;
};

struct MidRasterContext {
  MidRasterState* state;  // created and freed with the context
  uint16_t colour;        // of the solid plotters
  MidBitmap* target;
  // Blend clip box: x in [clipLeft, clipRight), y in [clipTop, clipBottom),
  // always within the target (the setters clamp it).
  int32_t clipLeft;
  int32_t clipTop;
  int32_t clipRight;
  int32_t clipBottom;
  int32_t originX;  // added to every coordinate before clipping
  int32_t originY;
  // The current segment (scratch of every polyline entry point). Deltas are
  // kept in 64 bits: the difference of two 32-bit coordinates needs 33.
  int32_t octant;
  int64_t absDx;
  int64_t absDy;
  int32_t x0;
  int32_t y0;
  int32_t x1;
  int32_t y1;
  int64_t dx;
  int64_t dy;
  MidRasterPlotter plotters[kMidRasterPlotterSlots];
  int16_t upperEdge[kMidRasterColumns];
  int16_t lowerEdge[kMidRasterColumns];
  MidRasterEdge edges[kMidRasterContextEdges];
  MidRasterEdge* edgeOrder[kMidRasterContextEdges + 2];  // sorted, null-terminated
};

extern "C" {

// A zeroed context with its plotters and its own state; null without memory.
MidRasterContext* MidRaster_CreateContext();
// Frees the holder's context and its state and empties the holder.
void MidRaster_DestroyContext(MidRasterContext** holder);
MidRasterState* MidRaster_NewState();
void MidRaster_FreeState(MidRasterState** holder);

// Binds a state to a bitmap and context with an inclusive clip rectangle,
// clamped to the bitmap's pixels. Nothing for a null state.
void MidRaster_InitContext(MidRasterState* state, MidBitmap* bitmap, MidRasterContext* context, int32_t left,
                           int32_t top, int32_t right, int32_t bottom);
// Sets the context's target and blend clip box (right and bottom exclusive),
// the box clamped to the bitmap.
void MidRaster_SetTargetParams(MidRasterContext* context, MidBitmap* bitmap, int32_t left, int32_t top,
                               int32_t right, int32_t bottom);
// Writes the colour into every pixel of the target's rows; 1.
int32_t MidRaster_FillBitmap16(MidRasterContext* context, uint16_t colour);
// Blends one pixel (moved by the origin) with weight alpha / 32, alpha 0-32
// (values outside are clamped), inside the clip box only.
void MidRaster_BlendPixel(MidRasterContext* context, int32_t x, int32_t y, uint16_t colour, int32_t alpha);
// Stores the segment and its octant: 1, or 0 for a segment without length
// (the deltas are then stored, the end points and octant are not).
int32_t MidRaster_SetupLine(MidRasterContext* context, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void MidRaster_DrawAAPolyline(MidRasterContext* context, const MidRasterPoint* points, int32_t count);
void MidRaster_DrawAAPatternPolyline(MidRasterContext* context, const MidRasterPoint* points, int32_t count,
                                     int32_t patternWidth, int32_t patternHeight, const uint16_t* pattern);
// Orders edge records by top row, then x, then slope: negative when a comes
// first (the 64-bit difference, saturated to 32 bits).
int32_t MidRaster_CompareEdges(const void* a, const void* b);

}  // extern "C"

// The plotters of the table, one per octant.
template <int32_t Octant>
void MidRaster_PlotSolidOctant(MidRasterContext* context, int32_t patternWidth, int32_t patternHeight,
                               const uint16_t* pattern);
template <int32_t Octant>
void MidRaster_PlotPatternOctant(MidRasterContext* context, int32_t patternWidth, int32_t patternHeight,
                                 const uint16_t* pattern);
