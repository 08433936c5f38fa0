// The areas of classes 0-4: see guidemid/midpaint_road_style.h.
#include <vector>

#include "guidemid/midpaint_area_clip.h"
#include "guidemid/midpaint_road_style.h"
#include "guidemid/midraster.h"
#include "guidemid/midraster_draw.h"
#include "guidemid/midview.h"
#include "guidemid/midview_palette_services.h"
#include "guidemid/midview_services.h"
#include "paint_common.h"
#include "road_style_draw.h"

namespace {

using namespace roadstyle;
using midpaint::AsPoints;

constexpr uint8_t kOutlineBit = 0x80;
constexpr uint8_t kClassBits = 0x7F;
constexpr int32_t kLastAreaClass = 4;
constexpr int32_t kPatternLevel = 5;
constexpr int32_t kOutlineLevel = 2;
constexpr int32_t kSettingAreaStyle = 1;
constexpr int32_t kPatternOutlineRadius = 1;  // a line two pixels wide

// Class 4 takes the colour of class 1.
uint16_t BaseColour(int32_t areaClass) { return MidView_GetColor(areaClass == 4 ? 1 : areaClass, kSlotInner); }

// The outline the fills take: the area cut to the frame.
using Outline = std::vector<MidRasterPoint>;

// The area's corners with the first again at the end: the engine gives each
// corner once, and an outline drawn along them alone would leave the edge
// from the last corner back to the first open.
const Outline& Ring(const tagMEKAREAOBJECT& area) {
  static Outline ring;
  ring.assign(AsPoints(area.points), AsPoints(area.points) + area.pointCount);
  ring.push_back(ring.front());
  return ring;
}

// A one-colour outline of the given width along the area's ring.
void DrawOutline(const Frame& frame, const tagMEKAREAOBJECT& area, int32_t width, uint32_t colour) {
  const Outline& ring = Ring(area);
  MidRaster_DrawWidePolyline(frame.target->pixels, &frame.target->width, frame.target->stride, midpaint::kRowFlip,
                             midpaint::kChannelOrder, ring.data(), uint32_t(ring.size()), width, colour);
}

void SolidFill(const Frame& frame, const Outline& outline, uint16_t colour) {
  MidRaster_ScanFillPolygon(frame.target->pixels, &frame.target->width, frame.target->stride, midpaint::kRowFlip,
                            midpaint::kChannelOrder, kMidRasterFormat565, outline.data(), int32_t(outline.size()),
                            Word(colour));
}

// The fill of a class at level 5 and above with setting 1 on; true when it
// was a pattern.
bool DetailedFill(const Frame& frame, const tagMEKAREAOBJECT& area, const Outline& outline, int32_t areaClass,
                  uint16_t colour) {
  const MidViewAreaPattern* pattern = areaClass == 2 ? MidView_GetAreaPattern(0)
                                      : areaClass == 3 ? MidView_GetAreaPattern(1)
                                                       : nullptr;
  MidRasterContext* context = midpaint::ContextOn(frame.target);
  if (pattern != nullptr && context != nullptr) {
    MidRaster_FillPolygonPattern(context, nullptr, outline.data(), int32_t(outline.size()), pattern->width,
                                 pattern->height, pattern->pixels);
    if (areaClass == 3) {
      const Outline& ring = Ring(area);
      MidRaster_DrawPatternPolyline(context, frame.target, ring.data(), int32_t(ring.size()),
                                    kPatternOutlineRadius, 0, 0, pattern->width, pattern->height, pattern->pixels);
    }
    return true;
  }
  SolidFill(frame, outline, colour);
  return false;
}

// The fill by setting 1 and the level, on the area's outline cut to the
// frame.
void Fill(const Frame& frame, const tagMEKAREAOBJECT& area, const Outline& outline, int32_t areaClass,
          uint16_t colour) {
  if (MidView_GetSetting(kSettingAreaStyle) == 0) {
    if (MidRasterContext* context = midpaint::ContextOn(frame.target)) {
      MidRaster_FillPolygon(context, outline.data(), int32_t(outline.size()), colour);
    }
  } else if (frame.level < kPatternLevel) {
    SolidFill(frame, outline, colour);
  } else if (!DetailedFill(frame, area, outline, areaClass, colour) && MidView_GetSetting20Copy() == 0) {
    DrawOutline(frame, area, 1, Word(colour));
  }
}

void PaintArea(const Frame& frame, const tagMEKAREAOBJECT& area) {
  const int32_t areaClass = area.areaClass & kClassBits;
  if (areaClass > kLastAreaClass || area.points == nullptr || area.pointCount < 3) return;
  const uint16_t colour = BaseColour(areaClass);
  const uint32_t word = Word(colour);
  static Outline outline;
  midpaint::ClipAreaToFrame(AsPoints(area.points), area.pointCount, frame.target->width, frame.target->height,
                            &outline);
  if (outline.size() >= 3) Fill(frame, area, outline, areaClass, colour);
  if ((area.areaClass & kOutlineBit) != 0) DrawOutline(frame, area, 1, word);
  if (areaClass == 1 && frame.level == kOutlineLevel) DrawOutline(frame, area, 1, word);
  if (areaClass == 2) DrawOutline(frame, area, frame.level == kOutlineLevel ? 2 : 0, word);
}

}  // namespace

extern "C" {

void MidPaint_Areas(MidBitmap* target, const tagMEKAREAOBJECT* areas, int32_t count) {
  const Frame frame = CurrentFrame(target);
  if (areas == nullptr || count <= 0 || frame.target == nullptr) return;
  for (int32_t i = 0; i < count; ++i) PaintArea(frame, areas[i]);
}

}  // extern "C"
