// The route of the 3D scene: see guidemid/midgl_scene.h.
#include "guidemid/midgl_scene.h"
#include "guidemid/midview_palette_services.h"
#include "guidemid/midview_services.h"
#include "midgl_draw.h"

namespace {

using namespace midgl;

constexpr int32_t kSkip = -1;
constexpr uint8_t kTwinFlag = 0x10;
constexpr uint8_t kVariantFlag = 0x40;

// Segments without points and those in mode kSkip are dropped here, so the passes below can hand
// over a mode without testing it.
void Draw(const tagMEKPATHLINE3D& segment, Style style, int32_t mode) {
  if (segment.points == nullptr || segment.pointCount <= 0 || mode == kSkip) return;
  QRE_DrawPolygonLine25D(reinterpret_cast<const MapPoint3D*>(segment.points), segment.pointCount, style.width,
                         style.colour, mode);
}

bool Remaining(const tagMEKPATHLINE3D& segment) { return (segment.flags & kRemainingFlag) != 0; }

// The mode of a segment of the remaining part (kSkip: not drawn).
int32_t RemainingMode(uint8_t flags, int32_t setting37, int32_t twinMode) {
  // The twin flag is tested first: flags 0x50 (0x10 and 0x40) give twinMode, so such a segment is
  // drawn even where 0x40 alone would be skipped.
  if ((flags & kTwinFlag) != 0) return twinMode;
  const bool variant = (flags & kVariantFlag) != 0;
  if (setting37 == 0) return ProductVariant() && variant ? kSkip : 0;
  return variant ? kSegmentMode : 0;
}

// Unlike RemainingMode this has no skip: in the product variant with setting 37 at 0, a passed
// segment flagged 0x40 is still drawn, in mode 0.
int32_t PassedMode(uint8_t flags, int32_t setting37, int32_t twinMode) {
  if ((flags & kTwinFlag) != 0) return twinMode;
  return setting37 != 0 && (flags & kVariantFlag) != 0 ? kSegmentMode : 0;
}

// Outline and colour share the fill slot's width here. The passed part goes first, so the
// remaining part is painted after it.
void DrawSegmentForm(const tagMEKPATHLINE3D* segments, int32_t count) {
  const int32_t width = MidView_GetWidth(kRouteClass, kFillSlot);
  const Style outline{width, MidView_GetColor(kRouteClass, kOutlineSlot)};
  const Style fill{width, MidView_GetColor(kRouteClass, kFillSlot)};
  const Style passed{width, MidView_GetColor(kPassedClass, kFillSlot)};
  const bool passedShown = MidView_GetSetting(kSettingPassedHidden) == 0;
  for (int32_t i = 0; passedShown && i < count; ++i) {
    if (Remaining(segments[i])) continue;
    Draw(segments[i], outline, kSegmentMode);
    Draw(segments[i], passed, kSegmentMode);
  }
  for (int32_t i = 0; i < count; ++i) {
    if (!Remaining(segments[i])) continue;
    Draw(segments[i], outline, kSegmentMode);
    Draw(segments[i], fill, kSegmentMode);
  }
}

void DrawPasses(const tagMEKPATHLINE3D* segments, int32_t count) {
  const int32_t setting37 = MidView_GetSetting(kSettingVariantSegments);
  const int32_t twinMode = ProductVariant() ? 0 : kSegmentMode;
  // All outlines go before the first fill, so the outline of a later segment is not painted after
  // the fill of its neighbour where the two meet.
  for (const int32_t slot : {kOutlineSlot, kFillSlot}) {
    const Style style = StyleOf(kRouteClass, slot);
    for (int32_t i = 0; i < count; ++i) {
      if (Remaining(segments[i])) Draw(segments[i], style, RemainingMode(segments[i].flags, setting37, twinMode));
    }
  }
  // The passed part comes last in this form, in a single pass without an outline.
  if (MidView_GetSetting(kSettingPassedHidden) != 0) return;
  const Style passed{MidView_GetWidth(kRouteClass, kFillSlot), MidView_GetColor(kPassedClass, kFillSlot)};
  for (int32_t i = 0; i < count; ++i) {
    if (!Remaining(segments[i])) Draw(segments[i], passed, PassedMode(segments[i].flags, setting37, twinMode));
  }
}

}  // namespace

extern "C" void MidGL_DrawRoute3D(MidBitmap* frame, const tagMEKPATHOBJECT* path) {
  if (Param(kParamRouteHidden) != 0 || path == nullptr || path->lines3D == nullptr || path->line3DCount <= 0) return;
  // The segment form is drawn even with a null frame; only the passes ask for one, and then just
  // as a condition.
  if (MidView_GetSetting(kSettingSegmentForm) != 0) {
    DrawSegmentForm(path->lines3D, path->line3DCount);
  } else if (frame != nullptr) {
    DrawPasses(path->lines3D, path->line3DCount);
  }
}
