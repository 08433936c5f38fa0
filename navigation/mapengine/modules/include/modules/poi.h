// What the other engine modules ask of the POI search module.
#pragma once

#include <cstddef>
#include <cstdint>

#include "navi/mek_poi_records.h"
#include "navi/mek_version_records.h"

int POI_Init(const char* poiDataRoot, const char* userFolder, int32_t a, int32_t b, int32_t c);
void POI_Uninit();
int POI_SetParam(uint32_t id, intptr_t value);
intptr_t POI_GetParam(uint32_t id);

// The version text of the POI index under the root; 1, or 0 when missing.
int POI_GetIndexVersion(const char* root, tagMEKVERSION* version);
// The data version of an admin code: of the index, or of the province's or
// city's area file by the index's version layout; 1, or 0.
int POI_GetDataVerByAdaCode(int32_t code, tagMEKVERSION* version);

// The text of a list of dictionary numbers in a buffer of len bytes: the bytes
// written before the terminator, 0 for an empty or unknown list.
size_t POI_GetTextByIndex(const uint16_t* numbers, int count, char* out, int len);
// The names of an admin code (province, city, district); 1 found, else 0.
int POI_GetAdareaInfoEx(int32_t code, tagMEKADAREA* out);

// The map layer's POIs of one level-0 mesh, from the user POI data set: a
// mesh POI record (140 bytes) holds the point (1e-6 degree), the category
// code (category number x 100) and the name (GBK, or single-byte text in
// the English coding; a long English name ends in "..."), terminated.
struct tagMEKMESHPOI {
  int32_t x;
  int32_t y;
  int32_t category;
  char name[128];
};
static_assert(sizeof(tagMEKMESHPOI) == 140, "tagMEKMESHPOI is 140 bytes");
constexpr int kMeshPoiCapacity = 100;
// The POIs of a mesh of a category code (0 every POI; a code names its top
// class, and with a sub-class that one only) into a module buffer that the
// next request overwrites: 0-100 records, -1 while the user data or its mesh
// files are not open. *out is set whenever the result is not -1.
int POI_GetMeshPoiList(uint32_t mesh, int32_t category, const tagMEKMESHPOI** out);
