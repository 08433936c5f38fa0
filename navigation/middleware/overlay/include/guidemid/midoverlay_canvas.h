// The canvas calls of the software frame: thin forwarders to the raster
// library on the frame's RGB565 pixels (the row-flip flag 0 and the
// channel-order flag 1 inserted after the stride), and the two layers that serve both
// frame paths, the walk links and the bus scheme, which ask the GL flag
// (parameter 0x1109) and draw through the drawing engine when it is set (the
// walk links dashed on the frame canvas, guidemid/midcanvas_dash.h).
//
// Raster colours are 0x00RRGGBB; the forwarders give the raster routine's
// result (-1 no pixel array, 0 fewer than two points, 1 drawn, -2 from the
// two-tone dashes for a width above 9). One thread draws.
#pragma once

#include <stdint.h>

#include "guidemid/midraster_types.h"
#include "navi/mek_view_records.h"

// MEK_LineToLine gives at most this many pieces for one polyline.
inline constexpr int32_t kMidBusMaxPieces = 20;

extern "C" {

int32_t MidCanvas_DrawThickPolyline(uint8_t* pixels, const int32_t* size, int32_t stride, const MidRasterPoint* points,
                                    uint32_t count, int32_t width, uint32_t colour);
int32_t MidCanvas_DrawThickPolylineEx(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t continuePattern,
                                      const MidRasterPoint* points, uint32_t count, int32_t width,
                                      uint32_t firstColour, uint32_t secondColour);
int32_t MidCanvas_DrawAAPolyline(uint8_t* pixels, const int32_t* size, int32_t stride, const MidRasterPoint* points,
                                 uint32_t count, int32_t width, uint32_t colour);
int32_t MidCanvas_DrawAAPolylineBlend(uint8_t* pixels, const int32_t* size, int32_t stride,
                                      const MidRasterPoint* points, uint32_t count, int32_t width,
                                      uint32_t firstColour, uint32_t secondColour, int32_t capMode);
int32_t MidCanvas_DrawPolylineShadow(uint8_t* pixels, const int32_t* size, int32_t stride,
                                     const MidRasterPoint* points, uint32_t count, int32_t width, uint32_t colour);
int32_t MidCanvas_DrawWidePolyline(uint8_t* pixels, const int32_t* size, int32_t stride, const MidRasterPoint* points,
                                   uint32_t count, int32_t width, uint32_t colour);
// The even-odd scanline fill in RGB565; nothing for a null point array.
void MidCanvas_FillPolygon(uint8_t* pixels, const int32_t* size, int32_t stride, const MidRasterPoint* points,
                           int32_t count, uint32_t colour);
// MidCanvas_DrawWidePolyline with the size as two values and the colour as
// three bytes.
int32_t MidCanvas_DrawWidePolylineRgb(uint8_t* pixels, int32_t width, int32_t height, int32_t stride,
                                      const MidRasterPoint* points, uint32_t count, int32_t lineWidth, int32_t red,
                                      int32_t green, int32_t blue);

// A walk link: points in map coordinates (1e-6 degree), the main map object
// for a null one. 1 when the GL line reported success, else 0.
int32_t MidCanvas_DrawWalkLink(const int32_t* points, int32_t count, tagMEKMAPOBJECT* mapObject);
// The view's bus scheme with its walk links: 1 when the last line call of the
// last piece drew, 1 while parameter 0x417 hides the layer, else 0.
int32_t MidCanvas_DrawBusScheme(tagMEKMAPOBJECT* mapObject);

}  // extern "C"
