// The world objects the GL ES pre-draw fetched for the frame (engine-owned,
// valid until the next pre-draw): world areas, lines and points of the 3D
// city, and whether there was 3D city data. The painters read them; null lists and zero counts mean none. One
// thread draws.
#pragma once

#include <stdint.h>

#include "navi/mek_view_objects.h"

extern "C" {

struct MidGlFrameObjects {
  const void* worldAreas;  // as MEK_GetWorldAreaObj gives them
  int32_t worldAreaCount;
  const void* worldLines;  // as MEK_GetWorldLineObj gives them
  int32_t worldLineCount;
  tagMEKLABELOBJECT* worldPoints;
  int32_t worldPointCount;
  int32_t threeDData;  // 1: the map object delivered 3D city data this frame
};
MidGlFrameObjects* MidGL_FrameObjects(void);

}  // extern "C"
