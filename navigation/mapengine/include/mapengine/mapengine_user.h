// The user data module's part of the flat engine interface (see mapengine.h):
// favourites and address book, avoid areas, tracks with replay and track
// navigation. Each call forwards to
// the module's USER_ body of the same stem; results are 1 for success and 0
// for failure unless a line says otherwise, and failures set the last-error
// word with module 0x08.
#pragma once

#include <cstdint>

#include "mapengine/mapengine.h"
#include "navi/mek_loc_records.h"
#include "navi/mek_user_records.h"
#include "navi/mek_view_records.h"

// Favourites in categories 0-7 (low half of the category word), saved by the
// caller into the address files. MEK_GetFavorite with category -1 lists
// categories 0-6; lists stay owned by the engine until the next such call.
MEK_API int MEK_AddFavorite(tagMEKFAVORITE favorite);
MEK_API int MEK_AddTagToFavorite(tagMEKFAVORITE favorite, const char* tag);
MEK_API int MEK_IsFavorited(tagMEKFAVORITE favorite);
MEK_API int MEK_DelFavoriteEx(tagMEKFAVORITE favorite);
MEK_API int MEK_DelFavoriteFromListEx(const int32_t* categories, int32_t count, tagMEKFAVORITE favorite);
MEK_API int MEK_DelFavorite(int32_t position, int32_t category);
MEK_API int MEK_DelFavoriteFromList(const int32_t* categories, int32_t count, int32_t position);
MEK_API int MEK_DelFavoriteByIndexes(int32_t category, const int32_t* positions, int32_t count);
MEK_API int MEK_GetFavorite(tagMEKFAVORITE** list, int32_t category);
MEK_API int MEK_GetFavoriteEx(tagMEKFAVORITE** list, const int32_t* categories, int32_t count);
MEK_API int MEK_GetFavoriteByTag(tagMEKFAVORITE* favorite, const char* text);
MEK_API int MEK_GetFavoriteStatus(int32_t* status);
MEK_API int MEK_SaveFavorite(int32_t category);
MEK_API int MEK_SaveAllFavorite(int32_t category);
MEK_API int MEK_SetMaxFavoriteNum(int32_t category, int32_t capacity);
MEK_API int MEK_GetFavoriteObject(tagMEKFAVORITEOBJECT** list, const tagMEKMAPOBJECT* mapObject);
MEK_API int MEK_GetTagObject(tagMEKFAVORITEOBJECT** list, const tagMEKMAPOBJECT* mapObject);
// Moves the user data to another folder (null: the one given at start).
MEK_API int MEK_SetFavoritePath(const char* folder);

// Avoid areas, saved in "AvoidInfo.ai" under the track folder. Add answers 2
// when 200 roads are saved already.
MEK_API int MEK_AddAvoidInfo(tagMEKAVOIDINFO info);
MEK_API int MEK_ChgAvoidInfo(tagMEKAVOIDINFO info);
MEK_API int MEK_DelAvoidInfo(tagMEKAVOIDINFO info);
MEK_API int MEK_DelAllAvoidInfo();
// Mode 0: the saved roads; mode 1: the roads to avoid now (once-only roads
// are consumed) with the temporary list. *table stays owned by the engine.
MEK_API int MEK_GetAllAvoidInfo(tagMEKAVOIDINFO** table, int32_t mode);
MEK_API int MEK_CheckAvoidRoad(int32_t meshNo, int32_t roadNo);
// date: year (two digits), month, day, hour from the low byte; time: minute,
// second. Years up to 11 switch the date filter off.
MEK_API int MEK_SetGpsTime(uint32_t date, uint32_t time);

// Tracks, recorded while parameter 27 is on.
MEK_API int MEK_RecodeGpsData(const tagMEKGPSPOINT* point, int32_t word1, int32_t word2);
MEK_API int MEK_SetDefaultColor(int32_t recordingColor, int32_t completedColor);
MEK_API int MEK_SetMaxTrackNum(int32_t count);
MEK_API int MEK_GetMaxTrackNum();
MEK_API int MEK_GetTrackInfo(const char* name, tagMEKTRACKINFO* info);
MEK_API int MEK_SetTrackShow(const char* name, int32_t shown);
MEK_API int MEK_SetColorIndex(const char* name, int32_t colorIndex);
// The file is expected under its new name already.
MEK_API int MEK_TrackReName(const char* name, const char* newName);
MEK_API int MEK_LoadTrack(const char* name, tagMEKTRACKPOS* first);
MEK_API int MEK_StartTrackReplay(const char* name, tagMEKTRACKPOS* first);
MEK_API int MEK_TrackReplaying(tagMEKTRACKPOS* position);
MEK_API int MEK_EndTrackReplay();
MEK_API int MEK_UnloadTrack(const char* name);
MEK_API int MEK_TrackIsLoaded(const char* name);
MEK_API int MEK_GetTrackObject(tagMEKTRACKOBJECT** list, const tagMEKMAPOBJECT* mapObject);

// Track navigation along the current loaded track (direction 1 forward), at
// the location last handed to the module's USER_SetLocInfo.
MEK_API int MEK_StartTrackNavi(int32_t direction);
MEK_API int MEK_StopTrackNavi();
MEK_API int MEK_IsDeviation(tagMEKTRACKNAVIINFO* info);
