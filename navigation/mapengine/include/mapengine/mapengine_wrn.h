// The safety alert module's exports; each passes its arguments to the module
// body. Directions and speeds come packed in one word: bits 0-15 the car's
// direction in degrees counter-clockwise from east, bits 16-31 its speed in
// km/h. Result pointers stay owned by the engine until the next call of the
// same kind.
#pragma once

#include <cstdint>

#include "mapengine/mapengine.h"
#include "navi/mek_wrn_records.h"

// System parameters 0-6 (0 language, 1 distance rounding 3/4, 2 speeding
// phrase 5/6, 3 hazard signs 7/8, 4-6 base distances 50..300 m). The setter
// answers 1 when the safety data took the value; the getter -1 without it.
MEK_API int MEK_WRN_SetSystemParam(int32_t id, int32_t value);
MEK_API int32_t MEK_WRN_GetSystemParam(int32_t id);
// Module version text (12 bytes) and safety data version text (32 bytes).
MEK_API int MEK_WRN_GetEVersion(char* moduleVersion, char* dataVersion);
// The folder of dspoi.pat; reloads the user points. The two values and the
// flag are the caller's and are not used.
MEK_API int MEK_WRN_SetUserDataPath(const char* path, int32_t value1, int32_t value2, int32_t flag);

// The user points (at most 200); reload 1 reads dspoi.pat again first.
MEK_API int MEK_WRN_GetUserData(int32_t* count, tagMEKUSERSAFEPOINT** points, int32_t reload);
// Removes the points of a type (negative: all); remaining count out.
MEK_API int MEK_WRN_ClearUserData(int32_t type, int32_t* remaining);
MEK_API int MEK_WRN_DeleteUserData(tagMEKUSERSAFE point);
// 1 added, 2 replaced the point at the same position, 0 refused.
MEK_API int MEK_WRN_SaveUserData(tagMEKUSERSAFE point);
MEK_API int MEK_WRN_WriteUserData();

// One search step over the user points / the safety data; result flags:
// 0x01 camera, 0x02 speed zone, 0x04 passed, 0x08 announced (text written),
// 0x10 crossing or sign, 0x20 faster than a result's limit.
MEK_API int32_t MEK_WRN_SearchUserData(uint32_t directionAndSpeed, int32_t x, int32_t y, int32_t unused1,
                                       int32_t unused2, int32_t* count, tagMEKUSERSAFEPOINT** results, char* text,
                                       tagMEKUSERSAFEPOINT* announced);
// links: linkCount pairs of (mesh number, link number) that the car may take;
// none means every link.
MEK_API int32_t MEK_WRN_SearchInDataWithString(uint32_t directionAndSpeed, int32_t x, int32_t y, int32_t linkCount,
                                               const int32_t* links, char* text, tagMEKSAFEALERT* alert,
                                               int32_t* count, tagMEKSAFEALERT** results);
