// Overlay steps the compositions share, on the overlay's painters.
#include "guidemid/midframe_overlay_steps.h"

#include "guidemid/midcfg.h"
#include "guidemid/midoverlay_canvas.h"
#include "guidemid/midoverlay_content.h"
#include "guidemid/midoverlay_core.h"
#include "guidemid/midoverlay_frame_layers.h"
#include "guidemid/midoverlay_user_marks.h"
#include "guidemid/midview.h"
#include "guidemid/midview_startup.h"
#include "guidemid/midpaint_route.h"
#include "compose_state.h"

namespace midcompose {

// Holds the small steps that the main map, the overviews and the route pictures call between their
// own layers. They take their input from parameters, from the extras left by the object fetch,
// from the current view or from a path handed in, and test it themselves so that callers need not.
// The bus scheme, for instance, is drawn only while parameter 0x1105 is 2 and the browse parameter
// is not 1.
void DrawGuideLines(tagMEKMAPOBJECT* mapObject) {
  constexpr MidParamId kParamBusDisplay = 0x1105;
  constexpr int32_t kBusSchemeShown = 2;
  if (Param(kParamBusDisplay) != kBusSchemeShown || Param(kParamBrowse) == 1) return;
  MidCanvas_DrawBusScheme(mapObject);
}

// Needs both a positive count and an array, so callers may pass a path without icons.
void DrawPathEvents(tagMEKMAPOBJECT* mapObject, MidBitmap* target, const tagMEKPATHOBJECT& path) {
  if (path.iconCount > 0 && path.icons != nullptr) {
    MidFrame_DrawGuidePointIcons(mapObject, target, path.icons, path.iconCount, 0, 0);
  }
}

// The shapes stand in for the icons only when the icon painter returns 0, and use the same arrows.
void DrawRouteArrows(MidBitmap* target, const tagMEKPATHOBJECT& path) {
  if (MidPaint_RouteArrowIcons(target, path.routeArrows, path.routeArrowCount, 0, 0) == 0) {
    MidPaint_RouteArrowShapes(target, path.routeArrows, path.routeArrowCount, 0, 0);
  }
}

// The count was held to zero or more by MidFrame_FetchMapObjects.
void DrawFavorites(tagMEKMAPOBJECT* mapObject, MidBitmap* target) {
  const FetchedExtras& extras = Extras();
  MidFrame_DrawFavorites(mapObject, target, extras.favorites, extras.favoriteCount);
}

void DrawTracks(MidBitmap* target) {
  const FetchedExtras& extras = Extras();
  MidFrame_DrawTracks(target, extras.tracks, extras.trackCount);
}

void DrawMarker(tagMEKMAPOBJECT* mapObject, MidBitmap* target) {
  // The product variant marks the viewed point without using the map object or target; otherwise
  // the callout takes name, place and shown word from the host state.
  if (MidCfg_IsProductVariant() == 1) {
    MidView_DrawViewedPoiMark();
    return;
  }
  MidViewState* view = MidView_Current();
  if (view == nullptr) return;
  MidViewHostState& host = view->host;
  MidFrame_DrawPoiCallout(mapObject, target, host.poiName, host.poiX, host.poiY, MidView_GetImage(kMidViewImageCallout),
                          host.poiShown, 0);
}

// Starts from a zeroed record, so a field not set here stays 0. The screen coordinates are
// narrowed to unsigned 16 bits.
MidCarPosition CarOfOverview(const tagMEKOVERVIEWDATA& object) {
  MidCarPosition car{};
  car.screenX = uint16_t(object.car.screenX);
  car.screenY = uint16_t(object.car.screenY);
  car.x = object.car.worldX;
  car.y = object.car.worldY;
  car.heading = object.car.angle;
  return car;
}

}  // namespace midcompose
