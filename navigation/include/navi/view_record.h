// The 3D view record the map engine fills (MEK_GetMatrixInfo) and the drawing
// engine reads (QRE_BeginDraw3D): 552 bytes, little-endian, every byte not
// named here zero. "Angle units" are 1/256 of a turn; fixed values are 16.16.
#pragma once

#include <cstddef>
#include <cstdint>

struct ViewRecord {
  int32_t cameraFixedPerspective[12];  // 3x4: rotation rows, then translation
  int32_t cameraFixedPose[12];
  int32_t zero0[12];
  double cameraRealPerspective[12];
  double cameraRealPose[12];
  double cameraRealCombined[12];
  int32_t angleFixed;   // map angle in angle units, 16.16
  int32_t pitchFixed;   // pitch in angle units, 16.16
  float angle;          // map angle in angle units
  float pitch;          // pitch in angle units (90/64 degree each)
  int32_t eyeFixed[3];  // side 0, eye height, eye forward distance; 16.16
  float eye[3];         // the same eye point
  float groundCorners[12];  // far left, far right, near right, near left; X, 0, Z each
  int32_t viewport[4];      // x, y, width, height
  int32_t viewScale;        // whole metres covered by 100 pixels of screen height
  int32_t zero1;
  double centerRatioX;      // share of the near-plane width left of the centre line
};
// Both engines draw from an eye this many units nearer the ground along the
// camera's axis than the pose's eye point (the pose and combined matrices and
// `eye` do not hold it): every projection of the ground, the sky's horizon
// and the behind-the-eye test take it from here.
constexpr double kViewEyeSetBack = 20.0;

static_assert(sizeof(ViewRecord) == 552, "ViewRecord is 552 bytes");
static_assert(offsetof(ViewRecord, cameraRealPerspective) == 144, "double matrices at 144");
static_assert(offsetof(ViewRecord, angleFixed) == 432, "angles at 432");
static_assert(offsetof(ViewRecord, pitch) == 444, "float pitch at 444");
static_assert(offsetof(ViewRecord, eye) == 460, "camera offset at 460");
static_assert(offsetof(ViewRecord, groundCorners) == 472, "ground corners at 472");
static_assert(offsetof(ViewRecord, viewScale) == 536, "view scale at 536");
static_assert(offsetof(ViewRecord, centerRatioX) == 544, "frustum split at 544");
