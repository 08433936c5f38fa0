// The painters' shared calls: see midgl_draw.h.
#include "midgl_draw.h"

#include <cstddef>

#include "guidemid/midcfg.h"
#include "guidemid/midview.h"
#include "guidemid/midview_palette_services.h"
#include "guidemid/midview_services.h"
#include "guidemid/midview_utils.h"

// The 3D parts of an arrow are read as arrow parts.
static_assert(offsetof(tagMEKPATHLINE3D, pointCount) == offsetof(ArrowPart, PointCount));
static_assert(offsetof(tagMEKPATHLINE3D, points) == offsetof(ArrowPart, Points));
// The part array is handed over by a cast, so the record size must agree too, or the second part
// would be read from the wrong place.
static_assert(sizeof(tagMEKPATHLINE3D) == sizeof(ArrowPart));

namespace midgl {

// Width and colour come from the same class and slot; a painter that mixes slots or classes builds
// its Style by hand.
Style StyleOf(int32_t themeClass, int32_t slot) {
  return {MidView_GetWidth(themeClass, slot), MidView_GetColor(themeClass, slot)};
}

// Does nothing for null records or an empty list, so painters can loop over classes without
// checking. The untyped records must have the layout of MapPolyline.
void DrawList(const void* records, const MidGlIndexList& list, Style style, int32_t mode) {
  if (records == nullptr || list.filled <= 0) return;
  QRE_DrawPolygonLines2D(static_cast<const MapPolyline*>(records), list.indexes, list.filled, style.width,
                         style.colour, mode);
}

void DrawList25D(const void* records, const MidGlIndexList& list, Style style, int32_t mode) {
  if (records == nullptr || list.filled <= 0) return;
  QRE_DrawPolygonLines25D(static_cast<const MapPolyline*>(records), list.indexes, list.filled, style.width,
                          style.colour, mode);
}

// Shifts each channel to the top of its byte and leaves the low bits 0: 0xFFFF gives 248, 252,
// 248, not 255.
std::array<uint8_t, 3> Bgr(uint16_t rgb565) {
  return {uint8_t((rgb565 & 0x1F) << 3), uint8_t((rgb565 >> 5 & 0x3F) << 2), uint8_t((rgb565 >> 11) << 3)};
}

// The parts are borrowed, so the arrow's 3D array must outlive the returned record.
GuideArrow3D Arrow3DOf(const tagMEKGUIDEARROW& arrow) {
  GuideArrow3D record{};
  record.PartCount2 = arrow.partCount3D;
  record.PartCount = arrow.partCount3D;
  record.Head[0] = arrow.tip3D[0];
  record.Head[1] = arrow.tip3D[1];
  record.Head[2] = arrow.tip3D[2];
  record.HeadAngle = arrow.angle3D;
  record.Parts = reinterpret_cast<const ArrowPart*>(arrow.parts3D);
  return record;
}

// Without a view the level is 0, which is below the level 9 limits of the painters.
int32_t ScaleLevel() {
  const MidViewState* view = MidView_Current();
  return view != nullptr ? view->scaleLevel : 0;
}

int32_t MapMode() {
  const MidViewState* view = MidView_Current();
  return view != nullptr ? view->mapMode : 0;
}

bool ProductVariant() { return MidCfg_IsProductVariant() == 1; }

}  // namespace midgl
