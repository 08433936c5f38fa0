// The user data module's MEK_ functions: each forwards to its USER_ body.
#include "exportguard/export_guard.h"
#include "mapengine/mapengine_user.h"
#include "user/user_bodies.h"

// Each function here is one function-level try block whose handler has to come from EXPORT_GUARD,
// so a new export needs both parts. The record is passed by value, and the body works on a copy
// that the caller never sees change.
MEK_API int MEK_AddFavorite(tagMEKFAVORITE favorite) try { return USER_AddFavorite(favorite); } EXPORT_GUARD(0)
MEK_API int MEK_AddTagToFavorite(tagMEKFAVORITE favorite, const char* tag) try {
  return USER_AddTagToFavorite(favorite, tag);
} EXPORT_GUARD(0)
MEK_API int MEK_IsFavorited(tagMEKFAVORITE favorite) try { return USER_IsFavorited(favorite); } EXPORT_GUARD(0)
MEK_API int MEK_DelFavoriteEx(tagMEKFAVORITE favorite) try { return USER_DelFavoriteEx(favorite); } EXPORT_GUARD(0)
MEK_API int MEK_DelFavoriteFromListEx(const int32_t* categories, int32_t count, tagMEKFAVORITE favorite) try {
  // The length travels apart from the pointer, so count has to match the array the caller passes.
  return USER_DelFavoriteFromListEx(categories, count, favorite);
} EXPORT_GUARD(0)
MEK_API int MEK_DelFavorite(int32_t position, int32_t category) try {
  // Position comes first here and category second, while MEK_DelFavoriteByIndexes starts with the
  // category. Both are int32_t, so a swapped pair compiles without complaint.
  return USER_DelFavorite(position, category);
} EXPORT_GUARD(0)
MEK_API int MEK_DelFavoriteFromList(const int32_t* categories, int32_t count, int32_t position) try {
  // Count belongs to the categories and position stands last; the two share a type and are easily
  // exchanged.
  return USER_DelFavoriteFromList(categories, count, position);
} EXPORT_GUARD(0)
MEK_API int MEK_DelFavoriteByIndexes(int32_t category, const int32_t* positions, int32_t count) try {
  // Here count measures positions, not categories as in MEK_DelFavoriteFromList.
  return USER_DelFavoriteByIndexes(category, positions, count);
} EXPORT_GUARD(0)
MEK_API int MEK_GetFavorite(tagMEKFAVORITE** list, int32_t category) try {
  return USER_GetFavorite(list, category);
} EXPORT_GUARD(0)
MEK_API int MEK_GetFavoriteEx(tagMEKFAVORITE** list, const int32_t* categories, int32_t count) try {
  return USER_GetFavoriteEx(list, categories, count);
} EXPORT_GUARD(0)
MEK_API int MEK_GetFavoriteByTag(tagMEKFAVORITE* favorite, const char* text) try {
  // Takes a pointer to one record, where the list getters above take a pointer to a pointer.
  return USER_GetFavoriteByTag(favorite, text);
} EXPORT_GUARD(0)
MEK_API int MEK_GetFavoriteStatus(int32_t* status) try { return USER_GetFavoriteStatus(status); } EXPORT_GUARD(0)
MEK_API int MEK_SaveFavorite(int32_t category) try { return USER_SaveFavorite(category); } EXPORT_GUARD(0)
MEK_API int MEK_SaveAllFavorite(int32_t category) try { return USER_SaveAllFavorite(category); } EXPORT_GUARD(0)
MEK_API int MEK_SetMaxFavoriteNum(int32_t category, int32_t capacity) try {
  return USER_SetMaxFavoriteNum(category, capacity);
} EXPORT_GUARD(0)
MEK_API int MEK_GetFavoriteObject(tagMEKFAVORITEOBJECT** list, const tagMEKMAPOBJECT* mapObject) try {
  return USER_GetFavoriteObject(list, mapObject);
} EXPORT_GUARD(0)
MEK_API int MEK_GetTagObject(tagMEKFAVORITEOBJECT** list, const tagMEKMAPOBJECT* mapObject) try {
  // Has the same parameters as MEK_GetFavoriteObject, so forwarding to the wrong body would still
  // compile.
  return USER_GetTagObject(list, mapObject);
} EXPORT_GUARD(0)
MEK_API int MEK_SetFavoritePath(const char* folder) try { return USER_SetFavoritePath(folder); } EXPORT_GUARD(0)

MEK_API int MEK_AddAvoidInfo(tagMEKAVOIDINFO info) try { return USER_AddAvoidInfo(info); } EXPORT_GUARD(0)
MEK_API int MEK_ChgAvoidInfo(tagMEKAVOIDINFO info) try { return USER_ChgAvoidInfo(info); } EXPORT_GUARD(0)
MEK_API int MEK_DelAvoidInfo(tagMEKAVOIDINFO info) try { return USER_DelAvoidInfo(info); } EXPORT_GUARD(0)
MEK_API int MEK_DelAllAvoidInfo() try { return USER_DelAllAvoidInfo(); } EXPORT_GUARD(0)
MEK_API int MEK_GetAllAvoidInfo(tagMEKAVOIDINFO** table, int32_t mode) try {
  // Mode 1 is not a plain read: it removes the once-only areas it returns and empties the
  // temporary list, so a second call no longer gives them. Any mode besides 0 and 1 answers 0.
  return USER_GetAllAvoidInfo(table, mode);
} EXPORT_GUARD(0)
MEK_API int MEK_CheckAvoidRoad(int32_t meshNo, int32_t roadNo) try {
  // The check is made by listing the areas in mode 0, so it refills the table an earlier
  // MEK_GetAllAvoidInfo handed out. Waiting areas count as a match; temporary ones do not.
  return USER_CheckAvoidRoad(meshNo, roadNo);
} EXPORT_GUARD(0)
MEK_API int MEK_SetGpsTime(uint32_t date, uint32_t time) try { return USER_SetGpsTime(date, time); } EXPORT_GUARD(0)

MEK_API int MEK_RecodeGpsData(const tagMEKGPSPOINT* point, int32_t word1, int32_t word2) try {
  // The two words are stored behind the 56-byte point in a track file, 56 + 4 + 4 = 64 bytes a
  // point, and their order must be kept.
  return USER_RecodeGpsData(point, word1, word2);
} EXPORT_GUARD(0)
MEK_API int MEK_SetDefaultColor(int32_t recordingColor, int32_t completedColor) try {
  return USER_SetDefaultColor(recordingColor, completedColor);
} EXPORT_GUARD(0)
MEK_API int MEK_SetMaxTrackNum(int32_t count) try { return USER_SetMaxTrackNum(count); } EXPORT_GUARD(0)
MEK_API int MEK_GetMaxTrackNum() try { return USER_GetMaxTrackNum(); } EXPORT_GUARD(0)
MEK_API int MEK_GetTrackInfo(const char* name, tagMEKTRACKINFO* info) try {
  return USER_GetTrackInfo(name, info);
} EXPORT_GUARD(0)
MEK_API int MEK_SetTrackShow(const char* name, int32_t shown) try {
  // A track file keeps the shown flag in 16 bits, though it is passed as 32.
  return USER_SetTrackShow(name, shown);
} EXPORT_GUARD(0)
MEK_API int MEK_SetColorIndex(const char* name, int32_t colorIndex) try {
  // The colour index is likewise 16 bits wide in the file, so values above 65535 have no place
  // there.
  return USER_SetColorIndex(name, colorIndex);
} EXPORT_GUARD(0)
MEK_API int MEK_TrackReName(const char* name, const char* newName) try {
  // Old name first, new name second; both are plain text pointers, so the compiler cannot catch an
  // exchange. The file has 200 bytes for the name.
  return USER_TrackReName(name, newName);
} EXPORT_GUARD(0)
MEK_API int MEK_LoadTrack(const char* name, tagMEKTRACKPOS* first) try {
  return USER_LoadTrack(name, first);
} EXPORT_GUARD(0)
MEK_API int MEK_StartTrackReplay(const char* name, tagMEKTRACKPOS* first) try {
  // Shares its parameter list with MEK_LoadTrack, so only the body's name tells the two forwards
  // apart.
  return USER_StartTrackReplay(name, first);
} EXPORT_GUARD(0)
MEK_API int MEK_TrackReplaying(tagMEKTRACKPOS* position) try { return USER_TrackReplaying(position); } EXPORT_GUARD(0)
MEK_API int MEK_EndTrackReplay() try { return USER_EndTrackReplay(); } EXPORT_GUARD(0)
MEK_API int MEK_UnloadTrack(const char* name) try { return USER_UnloadTrack(name); } EXPORT_GUARD(0)
MEK_API int MEK_TrackIsLoaded(const char* name) try { return USER_TrackIsLoaded(name); } EXPORT_GUARD(0)
MEK_API int MEK_GetTrackObject(tagMEKTRACKOBJECT** list, const tagMEKMAPOBJECT* mapObject) try {
  return USER_GetTrackObject(list, mapObject);
} EXPORT_GUARD(0)

MEK_API int MEK_StartTrackNavi(int32_t direction) try { return USER_StartTrackNavi(direction); } EXPORT_GUARD(0)
MEK_API int MEK_StopTrackNavi() try { return USER_StopTrackNavi(); } EXPORT_GUARD(0)
MEK_API int MEK_IsDeviation(tagMEKTRACKNAVIINFO* info) try { return USER_IsDeviation(info); } EXPORT_GUARD(0)
