// Building and recomputing map objects (the view's own entry points are in
// modules/view.h).
#pragma once

#include <cstdint>

#include "navi/mek_view_records.h"

namespace view {

// The refresh step: the object's units per pixel, pitch, perspective and
// projection from level row `level`, sub-step `subStep`, the pitch and angle
// in degrees; lowerPitch lowers the free camera's minimum pitch by the
// level's span. Stores neither the level, the sub-step nor the angle.
void RecomputeMapObject(tagMEKMAPOBJECT* object, int level, int subStep, int32_t pitch, int32_t angle,
                        int lowerPitch);
// Recompute with the object's own level, sub-step, pitch and angle.
void RecomputeOwn(tagMEKMAPOBJECT* object, int lowerPitch = 0);
// Recompute with bit kZoomApplying set for its duration.
void RecomputeZooming(tagMEKMAPOBJECT* object);

}  // namespace view
