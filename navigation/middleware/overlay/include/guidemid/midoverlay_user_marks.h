// The user's own marks on the map frame: the favourites and the tracks the
// engine handed to the frame for the map object drawn (screen points of
// that object). Both frame paths: pictures and lines go through the
// two-path drawing calls. One thread draws.
#pragma once

#include <stdint.h>

#include "guidemid/midbitmap.h"
#include "navi/mek_user_records.h"
#include "navi/mek_view_records.h"

extern "C" {

// The icon of point kind 99 + category at each favourite of category 1-12
// (MidIcon_DrawPointIcon); other categories, a null list or a count below 1
// draw nothing.
void MidFrame_DrawFavorites(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const tagMEKFAVORITEOBJECT* favorites,
                            int32_t count);
// Each track line of two points or more, solid and 3 pixels wide, in its
// colour word taken as RGB565.
void MidFrame_DrawTracks(MidBitmap* frame, const tagMEKTRACKOBJECT* tracks, int32_t count);

}  // extern "C"
