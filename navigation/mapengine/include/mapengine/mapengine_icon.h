// The picture module's exports; each passes its arguments to the module body.
#pragma once

#include <cstdint>

#include "mapengine/mapengine.h"
#include "navi/mek_icon_records.h"

// A picture of kind 0..10 (0 junction, 1 signpost, 2 POI, 3-8 land and
// warning pictures, 9 3D marks, 10 logos) as a BMP held by the engine until
// the next call of that kind; 0 (null, 0) when missing. dayNight 0 or 1.
MEK_API int MEK_GetBMPBuf(int32_t kind, int32_t index, int32_t subNumber, int32_t dayNight, uint32_t* size,
                          const uint8_t** data);
// A picture of kind 0..8 packed for a peer (16-byte head: kind, packed length
// twice, unpacked size; then the zlib stream); kind 0 from the given resource
// set; held until the next call.
MEK_API int MEK_GetBMPBufForNetWork(int32_t kind, int32_t index, int32_t subNumber, int32_t resourceSet,
                                    uint32_t* size, const uint8_t** data);
// The logo picture of a POI real type code.
MEK_API int MEK_GetBmpBufByRealType(int32_t realType, uint32_t* size, const uint8_t** data);
MEK_API int MEK_GetSumType(int32_t code, int32_t* summaryType);
// The merged icon sheet (16-bit pixels), held until MEK_UnloadMergIcon.
MEK_API int MEK_LoadMergIcon(tagMEKMERGICON* info, const uint16_t** pixels);
MEK_API int MEK_UnloadMergIcon(const uint16_t** pixels);
