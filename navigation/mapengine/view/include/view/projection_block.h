// The projection block: the field of tagMEKMAPOBJECT at bytes 120-1503
// (1,384 bytes), laid out by the view. Map objects are copied whole by their
// users, so the block holds no pointers; other modules read only clipRect
// (block bytes 96-111). Per-point code copies the block out of the object
// once per call (ProjectionOf) instead of aliasing the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "navi/mek_view_records.h"
#include "view/fixed.h"

namespace view {

struct IntPoint {
  int32_t x;
  int32_t y;
};
static_assert(sizeof(IntPoint) == 8, "points lie as x, y pairs");

// left, top, right, bottom; world units with top the larger y.
struct WorldRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

struct FixedCamera {
  Fixed fov;
  Fixed aspect;
  Fixed perspective[12];
  Fixed pose[12];
  Fixed eye[3];  // side 0, eye height, eye forward
};

struct RealCamera {
  double fov;
  double aspect;
  double perspective[12];
  double perspectiveCopy[12];
  double pitchUnits;
  double viewWidth;
  double viewHeight;
  double focalDistance;
  double tanPitch;
  double groundIntercept;
  double focalX;
  double halfHeightNeg;
  double topRaySlope;
  double topRayIntercept;
  double eyeSide;
  double eyeHeight;
  double eyeForward;
  double pose[12];
  double combined[12];
};

struct FarRecord {
  int32_t farWidth;
  int32_t nearWidth;
  int32_t farDistance;
  int32_t pad;
  double farRatio;
};

struct ProjectionBlock {
  WorldRect outerRect;
  Line leftEdge;
  Line rightEdge;
  WorldRect groundOuter;  // left, far y, right, near y
  WorldRect groundInner;
  WorldRect clipRect;
  WorldRect innerRect;
  FixedCamera cameraFixed;
  int32_t pad0;
  RealCamera cameraReal;
  FarRecord farRecord;
  int32_t viewport[4];  // x, y, width, height
  float groundCorners[12];  // far left, far right, near right, near left; X, 0, Z
  double centerRatioX;
  double projectionMatrix[16];  // column order
  double viewMatrix[16];        // column order
  int32_t rotationCenterX;
  int32_t rotationCenterY;
  int32_t perspective;
  int32_t pad1;
  double cosLatitude;
  int32_t noRotation;
  int32_t rotCos;
  int32_t rotSin;
  int32_t rotCosLat;
  int32_t rotSinLat;
  int32_t screenClass;  // 0 small, 1 large landscape, 2 large portrait
};
static_assert(sizeof(ProjectionBlock) <= sizeof(tagMEKMAPOBJECT::projection), "block fits its field");
static_assert(offsetof(ProjectionBlock, clipRect) == 96, "the world clip rectangle at block byte 96");

inline ProjectionBlock ProjectionOf(const tagMEKMAPOBJECT& object) {
  ProjectionBlock block;
  std::memcpy(&block, object.projection, sizeof block);
  return block;
}
inline void StoreProjection(tagMEKMAPOBJECT* object, const ProjectionBlock& block) {
  std::memcpy(object->projection, &block, sizeof block);
}

}  // namespace view
