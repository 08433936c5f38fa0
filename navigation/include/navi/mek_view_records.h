// The map view object the view module keeps and every drawing module reads.
//
// Field order is the engine's; sizes are asserted only for records without
// pointers, since the host is 64-bit and the original target was 32-bit.
// Stored files are never read by casting these records: readers go through
// common/bytes and fill them field by field.
#pragma once

#include <cstddef>
#include <cstdint>

// The map view object (1,512 bytes). The leading fields are the ones every
// module reads; the projection block belongs to the view module, which lays it
// out. Doubles sit on 8-byte boundaries as on the original target.
struct tagMEKMAPOBJECT {
  int32_t kind;
  int32_t worldLeft;
  int32_t worldTop;
  int32_t worldRight;
  int32_t worldBottom;
  int32_t centerX;
  int32_t centerY;
  int32_t angle;
  int32_t pitch;
  int32_t screenLeft;
  int32_t screenTop;
  int32_t screenRight;
  int32_t screenBottom;
  int32_t screenCenterX;
  int32_t screenCenterY;
  int32_t unitsPerPixelX;
  int32_t unitsPerPixelY;
  int32_t pad0;
  double unitsPerPixelXTrue;
  double unitsPerPixelYReal;
  int16_t level;
  int16_t subStep;
  int32_t pad1;
  double heightFactor;
  int8_t mode;  // 0 flat north up, 1 flat heading up, 2 perspective (3D)
  int8_t step3D;
  int8_t freeCamera;
  uint8_t no3DLayer;
  int32_t demoCamera;
  uint32_t flags;
  int32_t horizonY;
  alignas(8) uint8_t projection[1384];
  // The roads the car was last placed on (the location's matched and
  // previously matched country-wide road ids; 0 for none).
  int32_t carRoadId;
  int32_t carPreviousRoadId;
};
static_assert(sizeof(tagMEKMAPOBJECT) == 1512, "tagMEKMAPOBJECT is 1,512 bytes");
static_assert(offsetof(tagMEKMAPOBJECT, level) == 88, "scale level at 88");
static_assert(offsetof(tagMEKMAPOBJECT, mode) == 104, "view mode at 104");
static_assert(offsetof(tagMEKMAPOBJECT, horizonY) == 116, "word 116");
static_assert(offsetof(tagMEKMAPOBJECT, projection) == 120, "projection block at 120");
static_assert(offsetof(tagMEKMAPOBJECT, carRoadId) == 1504, "the car's road ids close the record");

// View mode byte of tagMEKMAPOBJECT.
enum MekViewMode : int8_t { kMekViewNorthUp = 0, kMekViewHeadingUp = 1, kMekView3D = 2 };

// What MEK_GetMapInfo reports of a map object (16 bytes).
struct tagMEKMAPINFO {
  int16_t screenX;  // screen centre, pixels
  int16_t screenY;
  int32_t centerX;  // map centre, 1e-6 degree
  int32_t centerY;
  int32_t angle;    // degrees
};
static_assert(sizeof(tagMEKMAPINFO) == 16, "tagMEKMAPINFO is 16 bytes");

// What MEK_GetMapObjectInfo reports of a map object (eight 32-bit words).
struct tagMEKMAPOBJECTINFO {
  int32_t kind;         // 0-9: the view's slot table
  int32_t scaleLevel;   // 0-12
  int32_t scaleValue;   // the scale label of that level in metres
  int32_t elevation;    // elevation angle of the camera
  int16_t angle;        // map rotation, degrees
  int16_t mapMode;      // MekViewMode; 2 is the three-dimensional map
  int32_t horizonWord;  // above 0: the 3D mode mark is drawn in place of the sky
  int32_t centerX;
  int32_t centerY;
};
static_assert(sizeof(tagMEKMAPOBJECTINFO) == 32, "tagMEKMAPOBJECTINFO is eight words");
