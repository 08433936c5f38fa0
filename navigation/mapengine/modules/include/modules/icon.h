// What the other engine modules ask of the picture module.
#pragma once

#include <cstdint>

#include "navi/mek_icon_records.h"

int ICON_Init(const char* mapDataRoot, int32_t resourceSet);
void ICON_Release();
int ICON_SetParam(uint32_t id, intptr_t value);
intptr_t ICON_GetParam(uint32_t id);

// Points *table at the loaded logo records and returns their number; the
// pointer stays null when none are loaded.
int ICON_GetLogoTable(const tagMEKLOGOTYPE** table);

// Name of the current resource folder, ending with a separator ("" when none).
const char* ICON_GetResDirName();

// Pictures. Buffers handed out stay the module's and are valid until the next
// call of the same kind, except a POI gate picture, which the caller frees
// with ICON_FreePicBuf. dayNight: 0 day, 1 night, other values none.
int ICON_GetBMPBuf(int32_t kind, int32_t index, int32_t subNumber, int32_t dayNight, uint32_t* size,
                   const uint8_t** data);
int ICON_GetBmpBufByRealType(int32_t realType, uint32_t* size, const uint8_t** data);
// The arrow points of a junction picture (*count == -1: the picture itself is
// unpacked instead); 1 when found.
int ICON_GetCrossPicBuf(int32_t value, int32_t junction, int32_t subNumber, int32_t* count,
                        const tagMEKCROSSPOINT** points);
// A picture of kind 0..8 packed for a peer: 16-byte head (kind, packed
// length twice, unpacked size) and the zlib stream; kind 0 from the given
// resource set. Held until the next call.
int ICON_GetBMPBufForNetWork(int32_t kind, int32_t index, int32_t subNumber, int32_t resourceSet, uint32_t* size,
                             const uint8_t** data);
// 1 when the picture exists; a junction's class byte in *junctionClass.
int ICON_CheckPicture(int32_t kind, int32_t index, int32_t subNumber, int32_t* junctionClass);
int ICON_GetPoiGatePic(int32_t number, uint8_t** picture, uint32_t* size);
int ICON_FreePicBuf(uint8_t** picture);
int ICON_GetSumType(int32_t code, int32_t* summaryType);
int ICON_LoadMergIcon(tagMEKMERGICON* info, const uint16_t** pixels);
int ICON_UnloadMergIcon(const uint16_t** pixels);
