// The user data module's MEK_ functions: each forwards to its USER_ body.
#include "mapengine/mapengine_user.h"
#include "user/user_bodies.h"

MEK_API int MEK_AddFavorite(tagMEKFAVORITE favorite) { return USER_AddFavorite(favorite); }
MEK_API int MEK_AddTagToFavorite(tagMEKFAVORITE favorite, const char* tag) { return USER_AddTagToFavorite(favorite, tag); }
MEK_API int MEK_IsFavorited(tagMEKFAVORITE favorite) { return USER_IsFavorited(favorite); }
MEK_API int MEK_DelFavoriteEx(tagMEKFAVORITE favorite) { return USER_DelFavoriteEx(favorite); }
MEK_API int MEK_DelFavoriteFromListEx(const int32_t* categories, int32_t count, tagMEKFAVORITE favorite) {
  return USER_DelFavoriteFromListEx(categories, count, favorite);
}
MEK_API int MEK_DelFavorite(int32_t position, int32_t category) { return USER_DelFavorite(position, category); }
MEK_API int MEK_DelFavoriteFromList(const int32_t* categories, int32_t count, int32_t position) {
  return USER_DelFavoriteFromList(categories, count, position);
}
MEK_API int MEK_DelFavoriteByIndexes(int32_t category, const int32_t* positions, int32_t count) {
  return USER_DelFavoriteByIndexes(category, positions, count);
}
MEK_API int MEK_GetFavorite(tagMEKFAVORITE** list, int32_t category) { return USER_GetFavorite(list, category); }
MEK_API int MEK_GetFavoriteEx(tagMEKFAVORITE** list, const int32_t* categories, int32_t count) {
  return USER_GetFavoriteEx(list, categories, count);
}
MEK_API int MEK_GetFavoriteByTag(tagMEKFAVORITE* favorite, const char* text) {
  return USER_GetFavoriteByTag(favorite, text);
}
MEK_API int MEK_GetFavoriteStatus(int32_t* status) { return USER_GetFavoriteStatus(status); }
MEK_API int MEK_SaveFavorite(int32_t category) { return USER_SaveFavorite(category); }
MEK_API int MEK_SaveAllFavorite(int32_t category) { return USER_SaveAllFavorite(category); }
MEK_API int MEK_SetMaxFavoriteNum(int32_t category, int32_t capacity) {
  return USER_SetMaxFavoriteNum(category, capacity);
}
MEK_API int MEK_GetFavoriteObject(tagMEKFAVORITEOBJECT** list, const tagMEKMAPOBJECT* mapObject) {
  return USER_GetFavoriteObject(list, mapObject);
}
MEK_API int MEK_GetTagObject(tagMEKFAVORITEOBJECT** list, const tagMEKMAPOBJECT* mapObject) {
  return USER_GetTagObject(list, mapObject);
}
MEK_API int MEK_SetFavoritePath(const char* folder) { return USER_SetFavoritePath(folder); }

MEK_API int MEK_AddAvoidInfo(tagMEKAVOIDINFO info) { return USER_AddAvoidInfo(info); }
MEK_API int MEK_ChgAvoidInfo(tagMEKAVOIDINFO info) { return USER_ChgAvoidInfo(info); }
MEK_API int MEK_DelAvoidInfo(tagMEKAVOIDINFO info) { return USER_DelAvoidInfo(info); }
MEK_API int MEK_DelAllAvoidInfo() { return USER_DelAllAvoidInfo(); }
MEK_API int MEK_GetAllAvoidInfo(tagMEKAVOIDINFO** table, int32_t mode) { return USER_GetAllAvoidInfo(table, mode); }
MEK_API int MEK_CheckAvoidRoad(int32_t meshNo, int32_t roadNo) { return USER_CheckAvoidRoad(meshNo, roadNo); }
MEK_API int MEK_SetGpsTime(uint32_t date, uint32_t time) { return USER_SetGpsTime(date, time); }

MEK_API int MEK_RecodeGpsData(const tagMEKGPSPOINT* point, int32_t word1, int32_t word2) {
  return USER_RecodeGpsData(point, word1, word2);
}
MEK_API int MEK_SetDefaultColor(int32_t recordingColor, int32_t completedColor) {
  return USER_SetDefaultColor(recordingColor, completedColor);
}
MEK_API int MEK_SetMaxTrackNum(int32_t count) { return USER_SetMaxTrackNum(count); }
MEK_API int MEK_GetMaxTrackNum() { return USER_GetMaxTrackNum(); }
MEK_API int MEK_GetTrackInfo(const char* name, tagMEKTRACKINFO* info) { return USER_GetTrackInfo(name, info); }
MEK_API int MEK_SetTrackShow(const char* name, int32_t shown) { return USER_SetTrackShow(name, shown); }
MEK_API int MEK_SetColorIndex(const char* name, int32_t colorIndex) { return USER_SetColorIndex(name, colorIndex); }
MEK_API int MEK_TrackReName(const char* name, const char* newName) { return USER_TrackReName(name, newName); }
MEK_API int MEK_LoadTrack(const char* name, tagMEKTRACKPOS* first) { return USER_LoadTrack(name, first); }
MEK_API int MEK_StartTrackReplay(const char* name, tagMEKTRACKPOS* first) { return USER_StartTrackReplay(name, first); }
MEK_API int MEK_TrackReplaying(tagMEKTRACKPOS* position) { return USER_TrackReplaying(position); }
MEK_API int MEK_EndTrackReplay() { return USER_EndTrackReplay(); }
MEK_API int MEK_UnloadTrack(const char* name) { return USER_UnloadTrack(name); }
MEK_API int MEK_TrackIsLoaded(const char* name) { return USER_TrackIsLoaded(name); }
MEK_API int MEK_GetTrackObject(tagMEKTRACKOBJECT** list, const tagMEKMAPOBJECT* mapObject) {
  return USER_GetTrackObject(list, mapObject);
}

MEK_API int MEK_StartTrackNavi(int32_t direction) { return USER_StartTrackNavi(direction); }
MEK_API int MEK_StopTrackNavi() { return USER_StopTrackNavi(); }
MEK_API int MEK_IsDeviation(tagMEKTRACKNAVIINFO* info) { return USER_IsDeviation(info); }
