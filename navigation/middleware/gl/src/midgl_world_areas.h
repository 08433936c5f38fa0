// The world areas of the frame as the drawing engine reads them: the map
// engine's records (tagMEK3DWORLDAREA, pointer-laid on the host) copied into
// the engine's area records, in a buffer the scene keeps between frames.
#pragma once

#include <stdint.h>

#include "guidemid/midgl_frame_objects.h"
#include "navi/draw_records.h"
#include "navi/mek_m3d_records.h"
#include "navi/mek_view_objects.h"

namespace midgl {

struct WorldAreas {
  const tagMEK3DWORLDAREA* source = nullptr;
  MapArea3D* records = nullptr;
  int32_t count = 0;  // 0 without areas or memory for them
};
WorldAreas WorldAreasOf(const MidGlFrameObjects& objects);

// The map module's world areas of the 2.5D ground (tagMEKWORLDAREAOBJ: the
// list the map engine gives without 3D city data) in the engine's records,
// their points laid on the ground plane (the module's x, y as x, z), in
// buffers kept between frames: null without areas or memory for them.
const MapArea3D* GroundAreasOf(const tagMEKWORLDAREAOBJ* areas, int32_t count);

}  // namespace midgl
