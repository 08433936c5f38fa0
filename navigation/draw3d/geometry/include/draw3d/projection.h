// The drawing engine's copy of the 3D view record (taken by QRE_BeginDraw3D,
// read by the models, the sky and the ground of the frame) and the projection
// of a world point to normalised device coordinates.
#pragma once

#include <cstdint>

#include "navi/view_record.h"

namespace draw3d {

// The view record's angle units in degrees: rotation in 1/256 turn, tilt in
// 90/64 degree.
constexpr float kViewTurnDegrees = 360.0f / 256.0f;
constexpr float kViewTiltDegrees = 90.0f / 64.0f;

// All zero before the first 3D frame.
const ViewRecord& ViewCopy();
void TakeViewCopy(const ViewRecord& view);

// With GL's column-major modelview m and projection p: 1 and (x, y, z, 1.0)
// in out, or 0 and out untouched for a point less than one unit from the eye
// plane. The divide is by -eyeZ.
int32_t ProjectToNdc(float x, float y, float z, const float m[16], const float p[16], const int32_t viewport[4],
                     float out[4]);

}  // namespace draw3d
