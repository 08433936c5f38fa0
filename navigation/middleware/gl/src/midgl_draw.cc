// The painters' shared calls: see midgl_draw.h.
#include "midgl_draw.h"

#include "guidemid/midcfg.h"
#include "guidemid/midview.h"
#include "guidemid/midview_palette_services.h"
#include "guidemid/midview_services.h"
#include "guidemid/midview_utils.h"

namespace midgl {

Style StyleOf(int32_t themeClass, int32_t slot) {
  return {MidView_GetWidth(themeClass, slot), MidView_GetColor(themeClass, slot)};
}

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

int32_t ScaleLevel() {
  const MidViewState* view = MidView_Current();
  return view != nullptr ? view->scaleLevel : 0;
}

int32_t MapMode() {
  const MidViewState* view = MidView_Current();
  return view != nullptr ? view->mapMode : 0;
}

int32_t Param(MidParamId id) { return MidView_ParamWord(id); }

bool ProductVariant() { return MidCfg_IsProductVariant() == 1; }

GreyModeOff::GreyModeOff() {
  if (MidViewState* view = MidView_Current()) {
    saved_ = view->greyMode;
    view->greyMode = 0;
  }
}

GreyModeOff::~GreyModeOff() {
  if (MidViewState* view = MidView_Current()) view->greyMode = saved_;
}

}  // namespace midgl
