// The raster library: lines, rings, polylines, fills and the arrow marker
// drawn into a caller's RGB565 or 24-bit pixel buffer.
//
// Every routine takes a target description first: pixels (first byte of row
// 0), size (two ints: width, then height), stride (bytes per stored row), the
// row-flip flag (exactly 1 stores logical row y at row height - 1 - y) and
// the channel-order flag (exactly 1: 24-bit pixels blue, green, red; the
// spans and fills also pack RGB565 red-high only under it). RGB565 pixel
// (x, y) is the 16-bit value at y x stride + 2x; the lines, rings and wide
// lines of RGB565 ignore both flags. 24-bit pixels lie at s x stride + 3x,
// s the stored row. A pixel is touched only when 0 <= x < width and
// 0 <= y < height. Colours are 0x00RRGGBB.
//
// Results: 1 drawn (also when every pixel fell outside), 0 a null pixel
// pointer (-1 from the polylines), -5 width 0 (or negative), -1 nothing of
// the line inside or no line point buffer, -2 a width above the routine's
// limit.
//
// The line point buffer is the library's one scratch block (the points of
// the current line, the fill's edges and the dash state): every routine that
// walks a line or fills needs it, none is reentrant; one thread draws.
#pragma once

#include <stdint.h>

#include "guidemid/midraster_types.h"

inline constexpr int32_t kMidRasterLinePoints = 4000;
inline constexpr int32_t kMidRasterFillEdges = 3000;
inline constexpr int32_t kMidRasterDashRun = 10;            // centre points per dash or gap
inline constexpr int32_t kMidRasterTwoToneRun = 15;         // centre points per colour run
inline constexpr uint32_t kMidRasterDashMaxWidth = 9;       // widest dashed polyline
inline constexpr int32_t kMidRasterArrowChunkPoints = 512;  // moved attached points per pass
inline constexpr int32_t kMidRasterFormat565 = 1;           // fill and arrow pixel formats
inline constexpr int32_t kMidRasterFormat24 = 2;
inline constexpr int32_t kMidRasterArrowShadowStyle = 1;
inline constexpr int32_t kMidRasterCapAtSecond = 1;  // cap flags of the anti-aliased wide line
inline constexpr int32_t kMidRasterCapAtFirst = 2;

// Target of MidRaster_DrawLinePoints.
struct MidRasterTarget {
  uint8_t* pixels;
  int32_t width;
  int32_t height;
  int32_t stride;
};

extern "C" {

// Line point buffer. Alloc gives 1, or 0 without memory (an earlier buffer
// is released first). The header's first word is kept for the frame painters.
int32_t MidRaster_AllocLineBuffer();
void MidRaster_FreeLineBuffer();
int32_t MidRaster_GetLineBufferValue();
int32_t MidRaster_SetLineBufferValue(int32_t value);

// Thin RGB565 primitives. The anti-aliased line blends its ends with 15/32
// and each interior step over two pixels (1000 sub-steps per pixel); the
// double line writes the same pixels solid.
int32_t MidRaster_DrawAALine565(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                int32_t channelOrder, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour);
int32_t MidRaster_DrawDoubleLine565(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                    int32_t channelOrder, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                    uint32_t colour);
// A one-pixel Bresenham line; its first kMidRasterLinePoints points are left
// in the line point buffer. Returns the target (null for null).
MidRasterTarget* MidRaster_DrawLinePoints(MidRasterTarget* target, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                          uint32_t colour);
// The two-pixel midpoint ring: solid, solid with rows addressed in 16-bit
// units of stride / 2, and blended with 6/32 per plot.
int32_t MidRaster_DrawCircle565(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                int32_t channelOrder, int32_t cx, int32_t cy, int32_t radius, uint32_t colour);
int32_t MidRaster_DrawCircle565Words(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                     int32_t channelOrder, int32_t cx, int32_t cy, int32_t radius, uint32_t colour);
int32_t MidRaster_BlendCircle565(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                 int32_t channelOrder, int32_t cx, int32_t cy, int32_t radius, uint32_t colour);
// The same ring on 24-bit pixels: stored, or blended with 55/256 per plot.
int32_t MidRaster_DrawCircle24(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                               int32_t channelOrder, int32_t cx, int32_t cy, int32_t radius, uint32_t colour);
int32_t MidRaster_BlendCircle24(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                int32_t channelOrder, int32_t cx, int32_t cy, int32_t radius, uint32_t colour);
// 24-bit anti-aliased line: ends blended with 127/256, interior steps over
// two pixels.
int32_t MidRaster_DrawAALine24(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                               int32_t channelOrder, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour);

// Wide lines: a ring at every centre point, anti-aliased edges and round caps.
int32_t MidRaster_DrawWideLine(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                               int32_t channelOrder, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width,
                               uint32_t colour);
int32_t MidRaster_DrawWideLine24(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                 int32_t channelOrder, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width,
                                 uint32_t colour);

// Polylines, one wide line per segment: plain, shadow (channels - 50, moved
// down right), widened shadow, one-colour dashes (restart every call) and
// two-tone dashes (continue unless the flag is 0).
int32_t MidRaster_DrawWidePolyline(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                   int32_t channelOrder, const MidRasterPoint* points, uint32_t count, int32_t width,
                                   uint32_t colour);
int32_t MidRaster_DrawWidePolyline24(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                     int32_t channelOrder, const MidRasterPoint* points, uint32_t count, int32_t width,
                                     uint32_t colour);
int32_t MidRaster_DrawPolylineShadow(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                     int32_t channelOrder, const MidRasterPoint* points, uint32_t count, int32_t width,
                                     uint32_t colour);
int32_t MidRaster_DrawPolylineShadow24(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                       int32_t channelOrder, const MidRasterPoint* points, uint32_t count,
                                       int32_t width, uint32_t colour);
int32_t MidRaster_DrawPolylineShadowWidened(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                            int32_t channelOrder, const MidRasterPoint* points, uint32_t count,
                                            int32_t width, uint32_t colour);
int32_t MidRaster_DrawPolylineShadowWidened24(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                              int32_t channelOrder, const MidRasterPoint* points, uint32_t count,
                                              int32_t width, uint32_t colour);
int32_t MidRaster_DrawThickPolyline(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                    int32_t channelOrder, const MidRasterPoint* points, uint32_t count, int32_t width,
                                    uint32_t colour);
int32_t MidRaster_DrawThickPolyline24(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                      int32_t channelOrder, const MidRasterPoint* points, uint32_t count, int32_t width,
                                      uint32_t colour);
int32_t MidRaster_DrawThickPolylineEx(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                      int32_t channelOrder, int32_t continuePattern, const MidRasterPoint* points,
                                      uint32_t count, int32_t width, uint32_t firstColour, uint32_t secondColour);
int32_t MidRaster_DrawThickPolylineEx24(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                        int32_t channelOrder, int32_t continuePattern, const MidRasterPoint* points,
                                        uint32_t count, int32_t width, uint32_t firstColour, uint32_t secondColour);

// Dashed segments: the pattern runs on in the line point buffer's header.
int32_t MidRaster_DrawDashedSegment(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                    int32_t channelOrder, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width,
                                    uint32_t colour);
int32_t MidRaster_DrawDashedSegmentReverse(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                           int32_t channelOrder, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                           int32_t width, uint32_t colour);
int32_t MidRaster_DrawDashedSegment24(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                      int32_t channelOrder, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                      int32_t width, uint32_t colour);
int32_t MidRaster_DrawDashedSegmentReverse24(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                             int32_t channelOrder, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                             int32_t width, uint32_t colour);
int32_t MidRaster_DrawTwoToneSegment(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                     int32_t channelOrder, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                     int32_t width, uint32_t firstColour, uint32_t secondColour);
int32_t MidRaster_DrawTwoToneSegmentReverse(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                            int32_t channelOrder, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                            int32_t width, uint32_t firstColour, uint32_t secondColour);
int32_t MidRaster_DrawTwoToneSegment24(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                       int32_t channelOrder, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                       int32_t width, uint32_t firstColour, uint32_t secondColour);
int32_t MidRaster_DrawTwoToneSegmentReverse24(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                              int32_t channelOrder, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                              int32_t width, uint32_t firstColour, uint32_t secondColour);

// One horizontal run (y0 = y1), columns clamped to the target.
void MidRaster_FillSpan565(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip, int32_t channelOrder,
                           int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour);
void MidRaster_FillSpan24(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip, int32_t channelOrder,
                          int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour);
// The fill's edge order: top row, then x, then slope.
int32_t MidRaster_CompareSpanEdges(const void* a, const void* b);

// Even-odd scanline fill of a closed outline (format kMidRasterFormat565 or
// kMidRasterFormat24). An outline of more than kMidRasterFillEdges
// non-horizontal edges is not drawn.
void MidRaster_ScanFillPolygon(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                               int32_t channelOrder, int32_t format, const MidRasterPoint* points, int32_t count,
                               uint32_t colour);

// The two anti-aliased edges of a wide line (not its inside) and blended
// rings at the ends the cap flags ask for.
int32_t MidRaster_DrawAAWideLine(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                 int32_t channelOrder, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width,
                                 uint32_t colour, int32_t capFlags);
int32_t MidRaster_DrawAAWideLine24(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                   int32_t channelOrder, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width,
                                   uint32_t colour, int32_t capFlags);
int32_t MidRaster_DrawAAWidePolyline(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                     int32_t channelOrder, const MidRasterPoint* points, uint32_t count, int32_t width,
                                     uint32_t colour);
int32_t MidRaster_DrawAAWidePolyline24(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                       int32_t channelOrder, const MidRasterPoint* points, uint32_t count,
                                       int32_t width, uint32_t colour);
// In the channel average of the two colours; cap mode 2 or more leaves the
// polyline's two ends flat.
int32_t MidRaster_DrawAAWidePolylineBlend(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                          int32_t channelOrder, const MidRasterPoint* points, uint32_t count,
                                          int32_t width, uint32_t firstColour, uint32_t secondColour, int32_t capMode);
int32_t MidRaster_DrawAAWidePolylineBlend24(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                            int32_t channelOrder, const MidRasterPoint* points, uint32_t count,
                                            int32_t width, uint32_t firstColour, uint32_t secondColour);

// A notched arrow head turned to angle degrees around (cx, cy), filled and
// outlined, with an attached polyline; style kMidRasterArrowShadowStyle
// draws a drop shadow first, any other style an anti-aliased outline in the
// average of the two colours (then secondColour must not be null).
void MidRaster_DrawArrowMarker(uint8_t* pixels, const int32_t* size, int32_t format, int32_t stride, int32_t unused1,
                               int32_t unused2, int32_t style, int32_t radius, int32_t cx, int32_t cy, int32_t angle,
                               const MidRasterPoint* attached, int32_t attachedCount, const uint32_t* firstColour,
                               const uint32_t* secondColour);

}  // extern "C"
