// Overlay steps the software and the GL ES frame compositions share.
#pragma once

#include "guidemid/midbitmap.h"
#include "guidemid/midview_car.h"
#include "navi/mek_guide_objects.h"
#include "navi/mek_view_records.h"

namespace midcompose {

// The bus scheme shown in the view with its walking links, only while
// parameter 0x1105 is 2 and the overlays are not hidden (0x417).
void DrawGuideLines(tagMEKMAPOBJECT* mapObject);
// The event icons of a path object's event list.
void DrawPathEvents(tagMEKMAPOBJECT* mapObject, MidBitmap* target, const tagMEKPATHOBJECT& path);

// The path's route arrows as icons, as shapes when no icon draws.
void DrawRouteArrows(MidBitmap* target, const tagMEKPATHOBJECT& path);

// The favourites and the tracks the last object fetch kept.
void DrawFavorites(tagMEKMAPOBJECT* mapObject, MidBitmap* target);
void DrawTracks(MidBitmap* target);
// The viewed POI: its icon for the product variant, else its callout with
// the name.
void DrawMarker(tagMEKMAPOBJECT* mapObject, MidBitmap* target);

// The car of an overview object as the car mark takes it.
MidCarPosition CarOfOverview(const tagMEKOVERVIEWDATA& object);

}  // namespace midcompose
