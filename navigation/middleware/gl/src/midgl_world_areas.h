// The world areas of the frame as the drawing engine reads them: the map
// engine's records (tagMEK3DWORLDAREA, pointer-laid on the host) copied into
// the engine's area records, in a buffer the scene keeps between frames.
#pragma once

#include <stdint.h>

#include "guidemid/midgl_frame_objects.h"
#include "navi/draw_records.h"
#include "navi/mek_m3d_records.h"

namespace midgl {

struct WorldAreas {
  const tagMEK3DWORLDAREA* source = nullptr;
  MapArea3D* records = nullptr;
  int32_t count = 0;  // 0 without areas or memory for them
};
WorldAreas WorldAreasOf(const MidGlFrameObjects& objects);

}  // namespace midgl
