// The safety alert module's bodies: the engine core starts, stops and sets
// its language; the MEK_WRN_ exports forward to the rest.
#pragma once

#include <cstdint>

#include "navi/mek_wrn_records.h"

int WRN_Init(const char* mapDataRoot, const char* userFolder);
void WRN_Release();
int WRN_SetSystemParam(int32_t id, intptr_t value);
int32_t WRN_GetSystemParam(int32_t id);
int WRN_GetEVersion(char* moduleVersion, char* dataVersion);
int WRN_SetUserDataPath(const char* folder);

int WRN_GetUserData(int32_t* count, tagMEKUSERSAFEPOINT** points, int32_t reload);
int WRN_ClearUserData(int32_t type, int32_t* remaining);
int WRN_DeleteUserData(tagMEKUSERSAFE point);
int WRN_SaveUserData(tagMEKUSERSAFE point);
int WRN_WriteUserData();

int32_t WRN_SearchUserData(uint32_t directionAndSpeed, int32_t x, int32_t y, int32_t unused1, int32_t unused2,
                           int32_t* count, tagMEKUSERSAFEPOINT** results, char* text,
                           tagMEKUSERSAFEPOINT* announced);
// links: linkCount pairs of (i32 mesh number, i32 link number).
int32_t WRN_SearchInDataWithString(uint32_t directionAndSpeed, int32_t x, int32_t y, int32_t linkCount,
                                   const int32_t* links, char* text, tagMEKSAFEALERT* alert, int32_t* count,
                                   tagMEKSAFEALERT** results);
