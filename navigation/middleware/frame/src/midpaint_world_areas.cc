// The world map's areas: see guidemid/midpaint_areas.h.
#include <new>
#include <vector>

#include "guidemid/midbitmap.h"
#include "guidemid/midpaint_area_clip.h"
#include "guidemid/midpaint_areas.h"
#include "guidemid/midraster.h"
#include "guidemid/midraster_context.h"
#include "guidemid/midraster_draw.h"
#include "guidemid/midrgb565.h"
#include "guidemid/midview_palette_services.h"
#include "paint_target.h"

namespace {

// Masked class 0 lands on entry 151, the same one that paints the background; class 30 uses 181
// and class 127 uses 278.
constexpr int32_t kWorldClassOffset = 151;
constexpr uint8_t kClassBits = 0x7F;
constexpr int32_t kFillSlot = 0;
constexpr int32_t kSecondSlot = 1;
constexpr int32_t kOutlineWidth = 1;
using midpaint::kChannelOrder;
using midpaint::kRowFlip;

// The stride counts bytes, so each row's address is worked out before the cast to 16-bit pixels;
// any padding past the width stays untouched.
void FillFrame(MidBitmap* frame, uint16_t colour) {
  for (int32_t y = 0; y < frame->height; ++y) {
    auto* row = reinterpret_cast<uint16_t*>(frame->pixels + static_cast<size_t>(y) * frame->stride);
    for (int32_t x = 0; x < frame->width; ++x) row[x] = colour;
  }
}

// The colour slot of a class's outline; -1 for none.
int32_t OutlineSlot(int32_t areaClass) {
  // Classes 25 to 40 get an outline colour apart from their fill; the others that have an outline
  // reuse the fill's slot.
  if (areaClass >= 25 && areaClass <= 40) return kSecondSlot;
  if ((areaClass >= 1 && areaClass <= 24) || (areaClass >= 41 && areaClass <= 126)) return kFillSlot;
  return -1;
}

}  // namespace

extern "C" {

// Areas are painted in array order, so a later one covers an earlier one where they overlap.
void MidPaint_WorldAreas(const tagMEKAREAOBJECT* areas, int32_t count) {
  MidBitmap* frame = MidView_GetFrameBitmap();
  MidRasterContext* context = MidView_GetRasterContext();
  if (areas == nullptr || count <= 0 || frame == nullptr || frame->pixels == nullptr || context == nullptr) return;
  // This comes after the checks above, so a call with no areas leaves the previous picture in
  // place.
  FillFrame(frame, MidView_GetColor(kWorldClassOffset, kFillSlot));
  const bool outlined = MidView_GetSetting20Copy() == 0;
  const int32_t size[2] = {frame->width, frame->height};
  try {
    std::vector<MidRasterPoint> outline;
    std::vector<MidRasterPoint> inside;
    for (int32_t i = 0; i < count; ++i) {
      const tagMEKAREAOBJECT& area = areas[i];
      // At least one point is needed here, because closing the ring below reads the first one.
      if (area.points == nullptr || area.pointCount < 1) continue;
      outline.resize(static_cast<size_t>(area.pointCount));
      for (int32_t k = 0; k < area.pointCount; ++k) outline[k] = {area.points[2 * k], area.points[2 * k + 1]};
      const int32_t areaClass = area.areaClass & kClassBits;
      const int32_t palette = areaClass + kWorldClassOffset;
      // Only the fill uses the cut copy. Areas of one or two points come back empty, so they go
      // unfilled but can still be outlined.
      midpaint::ClipAreaToFrame(outline.data(), area.pointCount, frame->width, frame->height, &inside);
      if (inside.size() >= 3) {
        MidRaster_FillPolygon(context, inside.data(), int32_t(inside.size()), MidView_GetColor(palette, kFillSlot));
      }
      const int32_t slot = OutlineSlot(areaClass);
      if (!outlined || slot < 0) continue;
      outline.push_back(outline.front());  // the ring closed: back from the last corner to the first
      // The uncut ring is drawn, since the cut one would add lines along the frame's borders.
      MidRaster_DrawWidePolyline(frame->pixels, size, frame->stride, kRowFlip, kChannelOrder, outline.data(),
                                 uint32_t(outline.size()), kOutlineWidth,
                                 MidRgb565_Unpack(MidView_GetColor(palette, slot)));
    }
  } catch (const std::bad_alloc&) {
    // An outline too large for memory: the areas drawn so far stay.
  }
}

}  // extern "C"
