// The raster forwarders of the software frame.
#include "guidemid/midoverlay_canvas.h"
#include "guidemid/midraster.h"

namespace {

// The frame bitmap's rows are stored top-down, RGB565 red-high.
constexpr int32_t kRowFlip = 0;
// Passed with kRowFlip to each MidRaster call below, so callers of these entry points state
// neither row direction nor channel order. A bitmap laid out another way cannot be drawn through
// them.
constexpr int32_t kChannelOrder = 1;

}  // namespace

extern "C" {

// Like the other polyline forwarders, it hands size on as a pointer to width then height, and
// returns the raster's result unchanged.
int32_t MidCanvas_DrawThickPolyline(uint8_t* pixels, const int32_t* size, int32_t stride, const MidRasterPoint* points,
                                    uint32_t count, int32_t width, uint32_t colour) {
  return MidRaster_DrawThickPolyline(pixels, size, stride, kRowFlip, kChannelOrder, points, count, width, colour);
}

// continuePattern stands before the points here and in the raster call; the integer arguments
// convert silently, so a changed order would still compile.
int32_t MidCanvas_DrawThickPolylineEx(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t continuePattern,
                                      const MidRasterPoint* points, uint32_t count, int32_t width,
                                      uint32_t firstColour, uint32_t secondColour) {
  return MidRaster_DrawThickPolylineEx(pixels, size, stride, kRowFlip, kChannelOrder, continuePattern, points, count,
                                       width, firstColour, secondColour);
}

int32_t MidCanvas_DrawAAPolyline(uint8_t* pixels, const int32_t* size, int32_t stride, const MidRasterPoint* points,
                                 uint32_t count, int32_t width, uint32_t colour) {
  return MidRaster_DrawAAWidePolyline(pixels, size, stride, kRowFlip, kChannelOrder, points, count, width, colour);
}

int32_t MidCanvas_DrawAAPolylineBlend(uint8_t* pixels, const int32_t* size, int32_t stride,
                                      const MidRasterPoint* points, uint32_t count, int32_t width,
                                      uint32_t firstColour, uint32_t secondColour, int32_t capMode) {
  return MidRaster_DrawAAWidePolylineBlend(pixels, size, stride, kRowFlip, kChannelOrder, points, count, width,
                                           firstColour, secondColour, capMode);
}

int32_t MidCanvas_DrawPolylineShadow(uint8_t* pixels, const int32_t* size, int32_t stride,
                                     const MidRasterPoint* points, uint32_t count, int32_t width, uint32_t colour) {
  return MidRaster_DrawPolylineShadow(pixels, size, stride, kRowFlip, kChannelOrder, points, count, width, colour);
}

int32_t MidCanvas_DrawWidePolyline(uint8_t* pixels, const int32_t* size, int32_t stride, const MidRasterPoint* points,
                                   uint32_t count, int32_t width, uint32_t colour) {
  return MidRaster_DrawWidePolyline(pixels, size, stride, kRowFlip, kChannelOrder, points, count, width, colour);
}

// Returns nothing, so a caller cannot tell the early exit on null points from a drawn polygon. The
// fill also needs the pixel format spelled out, which the polyline calls do not take.
void MidCanvas_FillPolygon(uint8_t* pixels, const int32_t* size, int32_t stride, const MidRasterPoint* points,
                           int32_t count, uint32_t colour) {
  if (points == nullptr) return;
  MidRaster_ScanFillPolygon(pixels, size, stride, kRowFlip, kChannelOrder, kMidRasterFormat565, points, count, colour);
}

// Takes the size and colour as separate numbers, packs them and goes through
// MidCanvas_DrawWidePolyline, so the row and channel constants apply here too.
int32_t MidCanvas_DrawWidePolylineRgb(uint8_t* pixels, int32_t width, int32_t height, int32_t stride,
                                      const MidRasterPoint* points, uint32_t count, int32_t lineWidth, int32_t red,
                                      int32_t green, int32_t blue) {
  const int32_t size[2] = {width, height};
  // Each part is cut to its low eight bits, not clamped: 256 becomes 0 and -1 becomes 255. Red
  // 0x12, green 0x34 and blue 0x56 give 0x00123456, with the top byte left zero.
  const uint32_t colour = (uint32_t(red) & 0xFFu) << 16 | (uint32_t(green) & 0xFFu) << 8 | (uint32_t(blue) & 0xFFu);
  return MidCanvas_DrawWidePolyline(pixels, size, stride, points, count, lineWidth, colour);
}

}  // extern "C"
