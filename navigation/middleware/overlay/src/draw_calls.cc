// The two-path drawing calls of the overlays: the GL path through the
// drawing engine (pictures centred on the point), the software path into the
// frame bitmap (pictures by their top-left corner, blitted to the target the
// frame set with MidImg_SetBlitTarget).
#include <algorithm>
#include <cstring>

#include "draw3d/qre.h"
#include "guidemid/midoverlay_canvas.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midparam.h"
#include "guidemid/midtext.h"
#include "guidemid/midview.h"
#include "guidemid/midview_startup.h"

namespace {

// Gives the overlays one set of calls for pictures, text and lines, and picks the GL engine or the
// software frame inside each drawing call that supports both. The two paths read a picture's x and
// y differently, so callers must pass a centre on GL and a top-left corner in software. Nothing is
// kept here between calls; textures are named by ids the callers choose.
constexpr int32_t kSolidStyle = 0;
constexpr int32_t kSolidTexture = 0;
constexpr int32_t kDashedTexture = 3;
constexpr int32_t kDashedMinWidth = 2;

}  // namespace

extern "C" {

void MidIcon_Draw(const MidImage* image, int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX,
                  int32_t sourceY) {
  if (image == nullptr) return;
  if (MidView_IsGlPath() != 0) {
    // The picture's own size is used here; the width and height arguments only matter to the
    // software blit below.
    QRE_Draw2DIconEx(x, y, image->pixels, image->alpha, image->pixelSize, image->alphaSize, image->width,
                     image->height, sourceX, sourceY, image->width, image->height);
    return;
  }
  MidImg_BlitImage(image, x, y, width, height, sourceX, sourceY, kMidBlitModeDraw);
}

void MidIcon_DrawCached(const MidImage* image, int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX,
                        int32_t sourceY, uint32_t textureId, int32_t drawWidth, int32_t drawHeight) {
  if (image == nullptr) return;
  // The software path has no use for a texture id or a drawn size, so it falls back to the plain
  // blit with width and height.
  if (MidView_IsGlPath() == 0) {
    MidIcon_Draw(image, x, y, width, height, sourceX, sourceY);
    return;
  }
  ScreenRect destination{};
  // Builds a box of the drawn size around the centre. With x 100 and drawWidth 31 the halving
  // drops the remainder, so left is 85 and right is 116.
  destination.left = x - drawWidth / 2;
  destination.top = y - drawHeight / 2;
  destination.right = destination.left + drawWidth;
  destination.bottom = destination.top + drawHeight;
  ScreenRect source{};
  source.left = sourceX;
  source.top = sourceY;
  // The source box has the same size as the destination, so the picture is cropped from (sourceX,
  // sourceY) and not scaled.
  source.right = sourceX + drawWidth;
  source.bottom = sourceY + drawHeight;
  QRE_Draw2DIconFreq(textureId, &destination, &source, 1, image->pixels, image->alpha, image->pixelSize,
                     image->alphaSize, image->width, image->height);
}

void MidText_DrawInBox(MidBitmap* frame, const char* text, int32_t length, MidTextBox box) {
  // Both paths need a frame to get past this check, although only the software path writes into
  // it.
  if (frame == nullptr || text == nullptr) return;
  if (MidView_IsGlPath() != 0) {
    QRE_Draw2DTextES(text, length, box.left, box.top, box.right, box.bottom, box.flags, box.wrapMode, box.fontWidth,
                     box.fontHeight, box.colour);
    return;
  }
  // The software path takes the colour as 16 bits and also passes on the box's rotation, which the
  // GL call does not receive.
  MidView_DrawTextToFrame(reinterpret_cast<uint16_t*>(frame->pixels), frame->width, frame->height,
                          frame->bytesPerPixel, frame->stride, uint16_t(box.colour), text, length, box.left, box.top,
                          box.right, box.bottom, box.flags, box.fontWidth, box.fontHeight, box.wrapMode,
                          box.rotation);
}

// Does not look at the path itself, so the caller has to be on GL; MidIcon_DrawHeadingIcon rules
// out the software path before calling it.
void MidIcon_UpdateTexture(const MidImage* image, int32_t textureId) {
  if (image == nullptr) return;
  QRE_UpdataCasheTex(textureId, image->pixels, image->alpha, image->pixelSize, image->alphaSize, image->width,
                     image->height);
}

void MidIcon_DrawLine(MidBitmap* frame, const MidRasterPoint* points, int32_t count, int32_t width, uint32_t colour,
                      int32_t style) {
  if (frame == nullptr || points == nullptr || count < 2) return;
  // The colour is laid out as 0xRRGGBB: 0x3366CC gives red 51, green 102 and blue 204.
  const int32_t red = int32_t(colour >> 16 & 0xFF);
  const int32_t green = int32_t(colour >> 8 & 0xFF);
  const int32_t blue = int32_t(colour & 0xFF);
  if (MidView_IsGlPath() != 0) {
    const bool solid = style == kSolidStyle;
    // The points are handed over without conversion, which holds only while MidRasterPoint and
    // MapPoint2D share one layout. A dashed line of width 1 is widened to 2; a solid one keeps its
    // width.
    QRE_DrawPolygonLine2D(reinterpret_cast<const MapPoint2D*>(points), count,
                          solid ? width : std::max(width, kDashedMinWidth), MidRaster_PackRgb565(red, green, blue),
                          solid ? kSolidTexture : kDashedTexture);
    return;
  }
  if (style == kSolidStyle) {
    MidCanvas_DrawWidePolylineRgb(frame->pixels, frame->width, frame->height, frame->stride, points, uint32_t(count),
                                  width, red, green, blue);
    return;
  }
  const int32_t size[2] = {frame->width, frame->height};
  MidCanvas_DrawThickPolyline(frame->pixels, size, frame->stride, points, uint32_t(count), width, colour);
}

int32_t MidText_DrawStringGles(const char* text, int32_t length, int32_t left, int32_t top, int32_t right,
                               int32_t bottom, float lastValue) {
  if (text == nullptr) return 0;
  // A length of -1 means the text is null-terminated and gets measured, so "abc" gives 3; another
  // length comes back unchanged.
  return length == -1 ? int32_t(std::strlen(text)) : length;
}

}  // extern "C"
