// The user data module's bodies behind the MEK_ facade (each MEK_ function
// forwards to the USER_ body of its name); modules/user.h holds the ones the
// engine core calls. Results are 1 for success and 0 for failure unless a
// line says otherwise; failures set the engine's last-error word (module 8).
#pragma once

#include <cstdint>

#include "modules/user.h"
#include "navi/mek_loc_records.h"
#include "navi/mek_user_records.h"
#include "navi/mek_view_records.h"
#include "user/tracks.h"

// The location track navigation reads (heading in whole degrees).
int USER_SetLocInfo(const tagMEKLOCINFO* location);
int USER_SetFavoritePath(const char* folder);

// Favourites: categories 0-7 in the low half of the category word. Adds and
// deletes change memory only; the caller saves. Lists stay owned by the
// module until the next call that rebuilds them.
int USER_AddFavorite(tagMEKFAVORITE favorite);  // 1 added, 2 replaced
int USER_AddTagToFavorite(tagMEKFAVORITE favorite, const char* tag);
int USER_IsFavorited(tagMEKFAVORITE favorite);
int USER_DelFavoriteEx(tagMEKFAVORITE favorite);
int USER_DelFavoriteFromListEx(const int32_t* categories, int32_t count, tagMEKFAVORITE favorite);
// position 0 = newest; below 0 empties the category.
int USER_DelFavorite(int32_t position, int32_t category);
int USER_DelFavoriteFromList(const int32_t* categories, int32_t count, int32_t position);
int USER_DelFavoriteByIndexes(int32_t category, const int32_t* positions, int32_t count);
// Category -1: categories 0-6. Results are entry counts.
int USER_GetFavorite(tagMEKFAVORITE** list, int32_t category);
int USER_GetFavoriteEx(tagMEKFAVORITE** list, const int32_t* categories, int32_t count);
int USER_GetFavoriteByTag(tagMEKFAVORITE* favorite, const char* text);
// Nine (capacity, count) pairs: the totals, then categories 0-7.
int USER_GetFavoriteStatus(int32_t* status);
int USER_SaveFavorite(int32_t category);
int USER_SaveAllFavorite(int32_t category);
int USER_SetMaxFavoriteNum(int32_t category, int32_t capacity);
int USER_GetFavoriteObject(tagMEKFAVORITEOBJECT** list, const tagMEKMAPOBJECT* mapObject);
int USER_GetTagObject(tagMEKFAVORITEOBJECT** list, const tagMEKMAPOBJECT* mapObject);
// Without a facade call: copies the address files to "address/backup" while
// parameter 76 is 1 (the saves call it then), the proximity radius of tagged
// favourites, and freeing the object list.
int USER_BackupFavorites();
int USER_SetNearRadius(int32_t radius);
int USER_FreeFavoriteObjects();

// Avoid areas. USER_AddAvoidInfo answers 2 (last error 0x800002e) when 200
// roads are saved already.
int USER_AddAvoidInfo(tagMEKAVOIDINFO info);
int USER_ChgAvoidInfo(tagMEKAVOIDINFO info);
int USER_DelAvoidInfo(tagMEKAVOIDINFO info);
int USER_DelAllAvoidInfo();
// date: year (two digits), month, day, hour from the low byte up; time:
// minute, second.
int USER_SetGpsTime(uint32_t date, uint32_t time);

// Tracks.
int USER_RecodeGpsData(const tagMEKGPSPOINT* point, int32_t word1, int32_t word2);
int USER_SetDefaultColor(int32_t recordingColor, int32_t completedColor);
int USER_SetMaxTrackNum(int32_t count);
int USER_GetMaxTrackNum();
int USER_GetTrackInfo(const char* name, tagMEKTRACKINFO* info);
int USER_SetTrackShow(const char* name, int32_t shown);
int USER_SetColorIndex(const char* name, int32_t colorIndex);
// The file is expected under its new name already.
int USER_TrackReName(const char* name, const char* newName);
int USER_LoadTrack(const char* name, tagMEKTRACKPOS* first);
int USER_StartTrackReplay(const char* name, tagMEKTRACKPOS* first);
// 0 once the replay reached the last point (which is not delivered).
int USER_TrackReplaying(tagMEKTRACKPOS* position);
int USER_EndTrackReplay();
// Null name: every loaded track.
int USER_UnloadTrack(const char* name);
int USER_TrackIsLoaded(const char* name);
// The number of track lines of the view; *list stays owned by the module.
int USER_GetTrackObject(tagMEKTRACKOBJECT** list, const tagMEKMAPOBJECT* mapObject);

// Track navigation along the current loaded track; direction 1 forward.
int USER_StartTrackNavi(int32_t direction);
int USER_StopTrackNavi();
int USER_IsDeviation(tagMEKTRACKNAVIINFO* info);
