// The overview compositions of frame kinds 2, 3, 8, 9 and 10.
#pragma once

#include <stdint.h>

#include "guidemid/midbitmap.h"
#include "guidemid/midview.h"

namespace midcompose {

// 0 drawn, 3 when the kind's object is missing or the final move failed.
int32_t DrawOverview(MidViewState* view, MidBitmap* frame, int32_t kind, tagMEKMAPOBJECT* mapObject);

}  // namespace midcompose
