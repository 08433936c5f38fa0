// Projection set-up of a map object and the per-point transforms between the
// world (1e-6 degree, y north) and the screen (pixels, y down).
//
// Flat views turn a point into the screen-aligned frame with 8-bit
// coefficients that carry the latitude correction, then scale it to pixels.
// Perspective views then hand the turned point, in flat pixels about the
// centre, to a pinhole camera over the ground plane.
#pragma once

#include <cstdint>

#include "navi/mek_view_records.h"
#include "view/matrix.h"
#include "view/projection_block.h"

namespace view {

// Offsets beyond this would overflow the 32-bit products: shifted first.
constexpr int32_t kPreShiftLimit = 8000000;

enum class SetupVariant { kBuild, kRecompute };

struct SetupInput {
  WorldRect box;  // the unrotated world box of the screen rectangle
  bool perspective;
  double angle;  // degrees
  int32_t pitch;  // degrees
  int screenClass;
  SetupVariant variant;
};

// Fills the projection block (and horizonY) of the object from its centre,
// units per pixel, level and screen; returns the covering world box.
WorldRect SetUpProjection(tagMEKMAPOBJECT* object, const SetupInput& input);
// The perspective part of the set-up; false when the screen or the pitch
// leaves no camera (the object is then drawn flat).
bool SetUpCamera(const tagMEKMAPOBJECT& object, const SetupInput& input, ProjectionBlock* block);

// Into the screen-aligned frame; no-op when the block says no rotation.
void RotateForward(const ProjectionBlock& block, int32_t x, int32_t y, bool preShift, int32_t* outX,
                   int32_t* outY);
// The exact inverse of RotateForward (double, rounded to the nearest unit).
void RotateBackExact(const ProjectionBlock& block, int32_t x, int32_t y, int32_t* outX, int32_t* outY);
// A turned point to pixels by scale (integer division).
void FlatToScreen(const tagMEKMAPOBJECT& object, int32_t x, int32_t y, int32_t* sx, int32_t* sy);
// A view-space point (flat pixels about the centre, y up) through the
// camera's combined matrix, seen from the eye the frames draw from (set back
// along the axis, navi/view_record.h): the homogeneous screen point (u, v, w),
// drawn at (u / w, v / w), w its depth in front of that eye.
Vec3 CameraToHomogeneous(const tagMEKMAPOBJECT& object, const ProjectionBlock& block, double x, double y,
                         double z);
// How far ahead of the eye the frames draw from the map centre lies, in flat
// pixels: a view-space point whose Z lies below minus this is behind it.
double EyeForwardOfFrames(const ProjectionBlock& block);
// A turned ground point to pixels through the camera; false when the point
// lies behind the eye.
bool GroundToScreen(const tagMEKMAPOBJECT& object, const ProjectionBlock& block, int32_t x, int32_t y,
                    double* sx, double* sy);
// The exact inverse of GroundToScreen: the turned ground point a screen
// point of a perspective view shows; false when its ray misses the ground
// in front of the eye.
bool ScreenToGround(const tagMEKMAPOBJECT& object, const ProjectionBlock& block, double sx, double sy, double* x,
                    double* y);
// A screen point back to world units: through the camera in perspective
// views (a point above the horizon is taken as flat), then through the exact
// inverse turn.
void ScreenToWorld(const tagMEKMAPOBJECT& object, double sx, double sy, int32_t* x, int32_t* y);

}  // namespace view
