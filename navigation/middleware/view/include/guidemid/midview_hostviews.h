// The path and zoom view copies handed to the host (exports in
// guidemid/midview_exports.h): the engine's objects converted into the host
// records and kept in the view record until the same export runs again or
// the view closes. Every count the engine gives is bounded: a negative count
// or a null list is taken as empty, and a count whose copy would not fit the
// allocator gives "out of memory".
#pragma once

#include <stdint.h>

#include "navi/bridge_requests.h"
#include "navi/mek_guide_objects.h"

inline constexpr int32_t kMidViewNoMemory = 2;
inline constexpr int32_t kMidViewNothing = 3;

extern "C" {

// Converts a junction zoom object into the view's zoom copy and points *zoom
// at it (also when the result is 3): group A the zoom map's labels and
// lines, group B the path's icons and lines, group C the arrow's parts. The
// line points stay the engine's. 0; 3 when group A holds no points or there
// is no view; 2 no memory.
int32_t MidView_CopyZoomObject(const tagMEKZOOMOBJECT* object, tagQZOOMVIEW** zoom);
void MidView_FreePathViewCopy(void);
void MidView_FreeZoomViewCopy(void);

}  // extern "C"
