// Records of the 3D data module handed across the MEK_ interface.
//
// Field order is the engine's; sizes are asserted only for records without
// pointers, since the host is 64-bit and the original target was 32-bit.
// Stored files are never read by casting these records: the module goes
// through common/bytes and fills them field by field.
#pragma once

#include <cstddef>
#include <cstdint>

// Head of a block package from MEK_GetBlockDatabyMeshNo (28 bytes); the zlib
// stream of `packedLength` bytes follows it.
struct tagMEK3DBLOCKHEAD {
  int32_t blockKey;  // mesh x 256 + block number
  int32_t blockFlag;
  int32_t meshX;  // mesh origin, 1e-6 degree
  int32_t meshY;
  int32_t packedLength;
  int32_t unpackedLength;
  int32_t zero;
};
static_assert(sizeof(tagMEK3DBLOCKHEAD) == 28, "tagMEK3DBLOCKHEAD is 28 bytes");

// What the 3D data knows of one level-0 mesh (108 bytes): the 24-byte mesh
// index record, the 20-byte 3D mesh record of set 0 and one presence byte
// per block (byte B-1 is 1 when block B has data).
struct tagMEK3DMESHINFO {
  int32_t indexRecord[6];
  int32_t meshX;
  int32_t meshY;
  int32_t tableOffset;
  char folder[8];
  uint8_t present[64];
};
static_assert(sizeof(tagMEK3DMESHINFO) == 108, "tagMEK3DMESHINFO is 108 bytes");

// A 3D screen polygon: kind 1 in `lineKindWorld`, triangles when triangle
// output is on. The 3D line getters hand out tagMEKLINEOBJECT records.
struct tagMEK3DOBJECT {
  uint8_t mapClass;
  uint8_t lineKindWorld;
  uint16_t triangleCount;
  int32_t pointCount;
  const void* points;  // screen x, y int32 pairs
  const uint16_t* triangles;  // areas with triangle output: three indices each
};

// Where a landmark model stands (28 bytes).
struct tagMEK3DMODELPOS {
  int32_t modelId;  // a 3D object id, or the model number of the record's own entry
  int32_t heading;  // model heading, or the entry's model parameter
  int32_t anchorX;
  int32_t anchorY;
  float screenDx;
  int32_t zero;
  float screenDy;
};
static_assert(sizeof(tagMEK3DMODELPOS) == 28, "tagMEK3DMODELPOS is 28 bytes");

// An extruded area of the 3D view (60 bytes on the 32-bit target).
struct tagMEK3DWORLDAREA {
  uint8_t mapClass;
  uint8_t hasModel;
  uint8_t ground;  // 0 for records of flag-1 blocks
  uint8_t style;
  int32_t height;
  int32_t pointCount;
  int32_t triangleCount;
  int32_t zero;
  float box[6];  // view-relative box (see the module page)
  const tagMEK3DMODELPOS* placement;
  const float* points;  // three floats each
  const uint16_t* triangles;  // three indices each
};
