// The junction zoom view steps the software and the GL ES frame compositions
// share: whether the main map frame shows the view, the zoom layer sized to
// its rectangle, the junction picture decoded again when its key changes,
// the car placed on the close-up.
#pragma once

#include <stdint.h>

#include "guidemid/midimage.h"
#include "guidemid/midview.h"
#include "guidemid/midview_car.h"
#include "navi/mek_guide_objects.h"
#include "navi/mek_view_records.h"

namespace midcompose {

// The zoom kind of the junction zoom view the kind-0 frame shows, or -1 when
// it shows none: engine parameter 0x24 at 0, the map object in slot 1,
// setting 9 at 0 or no zoom object from the pre-draw.
int32_t ShownZoomKind(tagMEKMAPOBJECT* mapObject);
// Sizes the zoom layer to the kind's rectangle when the kind or parameter 0
// changed since it was last sized.
void SizeZoomLayer(int32_t zoomKind);

// What a junction picture was decoded for: parameter 0, the day/night word
// and the zoom object's three picture ids (-1: nothing decoded yet).
struct ZoomPictureKey {
  int32_t screenZero = -1;
  int32_t night = -1;
  int32_t ids[3] = {-1, -1, -1};
};
// Decodes the view's zoom picture again (both frame arguments gate it) when
// parameter 0, the day/night word or a picture id differ from the key; the
// key then holds the new ids. True when it decoded.
bool RefreshZoomPicture(ZoomPictureKey* key, const void* frameContext, const void* frameTarget);
// Keeps parameter 0 and the day/night word the picture was shown with.
void KeepZoomPictureKey(ZoomPictureKey* key);

// Fetches the engine's zoom object into the view (MEK_GetZoomObject's
// answer) with its car point in picture pixels, not scaled yet.
int32_t FetchZoomObject(MidViewState* view);
// The car of the close-up as the car mark takes it.
MidCarPosition ZoomCar(const tagMEKZOOMOBJECT& zoom);
// The car's point on the picture, scaled in place in the view's zoom object
// from the picture's size to the rectangle's, held within 16 bits; once for
// each zoom object FetchZoomObject brings, so the frames drawn again from
// one pre-draw find it scaled already. A negative coordinate leaves both as
// they are.
void ScaleZoomArrowPoint(MidViewState* view, int32_t width, int32_t height, const MidImage& picture);

}  // namespace midcompose
