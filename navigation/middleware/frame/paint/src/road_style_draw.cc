// The road and area style's drawing calls: see road_style_draw.h.
#include "road_style_draw.h"

#include <algorithm>

#include "guidemid/midcanvas.h"
#include "guidemid/midcanvas_dash.h"
#include "guidemid/midraster.h"
#include "guidemid/midraster_round.h"
#include "guidemid/midview.h"
#include "guidemid/midview_palette_services.h"
#include "paint_common.h"

namespace roadstyle {

namespace {

using midpaint::AsPoints;
using midpaint::kChannelOrder;
using midpaint::kRowFlip;

// Draws polylines for the road and area style in two ways: through the raster library onto the
// bitmap held in a Frame, or, in the two canvas calls, through the canvas. CurrentFrame gathers
// the target and the mode parameters once, and callers hand the result to each raster call. Every
// drawing call checks its own line, so one with null points or fewer than two of them draws
// nothing. Colours arrive either as RGB565 palette values or as raster colour words, and Word
// turns the first kind into the second.
constexpr int32_t kThreeDShrink = 4;
constexpr int32_t kThreeDFloor = 3;
constexpr int32_t kFlatCaps = 0;
constexpr int32_t kStyleValues = 4;

}  // namespace

Frame CurrentFrame(MidBitmap* target) {
  // A bitmap without pixels counts as no bitmap at all, so the drawing calls need to test only the
  // target and not its pixels.
  if (target != nullptr && target->pixels == nullptr) target = nullptr;
  return Frame{target, midpaint::Param(midpaint::kParamLevel),
               midpaint::Param(midpaint::kParamMapMode) == midpaint::kMapModeThreeD,
               midpaint::Param(midpaint::kParamElevation)};
}

// In 3D a width of 10 becomes 6, while 6 would become 2 and is raised to 3. The floor also lifts
// widths that start below it, so 2 comes out as 3. Outside 3D the width passes through unchanged.
int32_t Shrunk(const Frame& frame, int32_t width) {
  return frame.threeD ? std::max(width - kThreeDShrink, kThreeDFloor) : width;
}

// The colour is laid out as blue, green, red, alpha bytes because the grey conversion changes such
// an array in place. The word is packed afterwards without the alpha: blue 0x10, green 0x20 and
// red 0x30 give 0x302010 when grey is off.
uint32_t FixedColour(uint8_t blue, uint8_t green, uint8_t red, bool grey) {
  uint8_t bgra[4] = {blue, green, red, 255};
  if (grey) MidView_GreyColorBytes(bgra);
  return uint32_t(bgra[2]) << 16 | uint32_t(bgra[1]) << 8 | bgra[0];
}

uint32_t Word(uint16_t rgb565) { return midpaint::RasterColour(rgb565); }

void Wide(const Frame& frame, const int32_t* points, int32_t count, int32_t width, uint32_t colour) {
  // The count is tested while still signed. A negative one ends here instead of turning into a
  // huge value in the cast to uint32_t below.
  if (frame.target == nullptr || points == nullptr || count < 2) return;
  MidRaster_DrawWidePolyline(frame.target->pixels, &frame.target->width, frame.target->stride, kRowFlip,
                             kChannelOrder, AsPoints(points), uint32_t(count), width, colour);
}

void Wide(const Frame& frame, const tagMEKLINEOBJECT& line, int32_t width, uint32_t colour) {
  Wide(frame, line.points, line.pointCount, width, colour);
}

void Thick(const Frame& frame, const int32_t* points, int32_t count, int32_t width, uint32_t colour) {
  if (frame.target == nullptr || points == nullptr || count < 2) return;
  MidRaster_DrawThickPolyline(frame.target->pixels, &frame.target->width, frame.target->stride, kRowFlip,
                              kChannelOrder, AsPoints(points), uint32_t(count), width, colour);
}

void ThickTwoTone(const Frame& frame, const tagMEKLINEOBJECT& line, int32_t width, uint32_t first, uint32_t second) {
  if (frame.target == nullptr || !Drawable(line)) return;
  MidRaster_DrawThickPolylineEx(frame.target->pixels, &frame.target->width, frame.target->stride, kRowFlip,
                                kChannelOrder, 1, AsPoints(line.points), uint32_t(line.pointCount), width, first,
                                second);
}

void Shadow(const Frame& frame, const tagMEKLINEOBJECT& line, int32_t width, uint32_t colour) {
  if (frame.target == nullptr || !Drawable(line)) return;
  MidRaster_DrawPolylineShadow(frame.target->pixels, &frame.target->width, frame.target->stride, kRowFlip,
                               kChannelOrder, AsPoints(line.points), uint32_t(line.pointCount), width, colour);
}

void AntiAliased(const Frame& frame, const tagMEKLINEOBJECT& line, int32_t width, uint32_t colour) {
  if (frame.target == nullptr || !Drawable(line)) return;
  MidRaster_DrawAAWidePolyline(frame.target->pixels, &frame.target->width, frame.target->stride, kRowFlip,
                               kChannelOrder, AsPoints(line.points), uint32_t(line.pointCount), width, colour);
}

void AntiAliasedBlend(const Frame& frame, const tagMEKLINEOBJECT& line, int32_t width, uint32_t first,
                      uint32_t second) {
  if (frame.target == nullptr || !Drawable(line)) return;
  MidRaster_DrawAAWidePolylineBlend(frame.target->pixels, &frame.target->width, frame.target->stride, kRowFlip,
                                    kChannelOrder, AsPoints(line.points), uint32_t(line.pointCount), width, first,
                                    second, kFlatCaps);
}

void Round(const Frame& frame, const tagMEKLINEOBJECT& line, int32_t width, uint16_t colour) {
  MidRasterState* state = midpaint::RoundStateOn(frame.target);
  // Past this test frame.target is dereferenced without a check of its own, so this relies on
  // RoundStateOn giving null for a null target. RoundFilled depends on the same rule.
  if (state == nullptr || !Drawable(line)) return;
  MidRaster_DrawRoundPolyline(state, frame.target->pixels, AsPoints(line.points), line.pointCount, colour, width,
                              frame.target->width, frame.target->height, frame.elevation);
}

void RoundFilled(const Frame& frame, const tagMEKLINEOBJECT& line, int32_t width, uint16_t colour) {
  MidRasterState* state = midpaint::RoundStateOn(frame.target);
  if (state == nullptr || !Drawable(line)) return;
  MidRaster_DrawRoundPolylineFilled(state, frame.target->pixels, AsPoints(line.points), line.pointCount, colour,
                                    width, frame.target->width, frame.target->height, frame.elevation);
}

// The colour stays RGB565 until the mode is known, because the rounded fill takes it in that form
// and the wide line needs a raster word. The width is used as given, so a caller that wants the 3D
// reduction applies Shrunk first.
void Body(const Frame& frame, const tagMEKLINEOBJECT& line, int32_t width, uint16_t colour) {
  if (frame.threeD) {
    RoundFilled(frame, line, width, colour);
  } else {
    Wide(frame, line, width, Word(colour));
  }
}

void CanvasDashed(const tagMEKLINEOBJECT& line, int32_t themeClass, int32_t width, double on, double off) {
  if (!Drawable(line)) return;
  // Starts as opaque black, which is what gets drawn for any component the lookup leaves
  // unwritten.
  float style[kStyleValues] = {0, 0, 0, 1};
  MidView_GetClassColorF(themeClass, kSlotInner, style);
  // Colour and width are set on the canvas and not passed to the stroke, so both must be set
  // before it. The alpha in style[3] is not used here.
  MidCanvas_SetRgb(style[0], style[1], style[2]);
  MidCanvas_SetLineWidth(width);
  MidCanvas_StrokeDashed(AsPoints(line.points), line.pointCount, on, off);
}

void CanvasTranslucent(const tagMEKLINEOBJECT& line, int32_t themeClass, int32_t width) {
  if (!Drawable(line)) return;
  float style[kStyleValues] = {0, 0, 0, 1};
  MidView_GetClassColorF(themeClass, kSlotInner, style);
  // Unlike the dashed stroke, this one passes the class's alpha on to the canvas.
  MidCanvas_SetRgba(style[0], style[1], style[2], style[3]);
  MidCanvas_SetLineWidth(width);
  MidCanvas_StrokePolyline(AsPoints(line.points), line.pointCount);
}

}  // namespace roadstyle
