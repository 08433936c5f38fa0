// The favourite bodies: each answers 0 while the module is not started.
#include "user/module.h"
#include "user/user_bodies.h"
using user::ModuleState;
using user::WithState;
using user::WithState;

// Answers 1 for a new entry, 2 when an entry of the same category at the same coordinates was
// replaced, and 0 when refused.
int USER_AddFavorite(tagMEKFAVORITE favorite) {
  return WithState([&](ModuleState& s) { return s.favorites.Add(favorite); });
}
// A null tag is refused. The stored entry is marked as tagged, which is what the tag searches look
// for.
int USER_AddTagToFavorite(tagMEKFAVORITE favorite, const char* tag) {
  return WithState([&](ModuleState& s) { return s.favorites.AddTag(favorite, tag); });
}
int USER_IsFavorited(tagMEKFAVORITE favorite) {
  return WithState([&](ModuleState& s) { return s.favorites.IsFavorited(favorite); });
}
// Deletes by coordinates, where USER_DelFavorite deletes by position. It answers 1 even if nothing
// is stored there.
int USER_DelFavoriteEx(tagMEKFAVORITE favorite) {
  return WithState([&](ModuleState& s) { return s.favorites.DeleteAt(favorite); });
}
int USER_DelFavoriteFromListEx(const int32_t* categories, int32_t count, tagMEKFAVORITE favorite) {
  return WithState([&](ModuleState& s) { return s.favorites.DeleteFromListAt(categories, count, favorite); });
}
// Position 0 is the newest entry; a negative position empties the category.
int USER_DelFavorite(int32_t position, int32_t category) {
  return WithState([&](ModuleState& s) { return s.favorites.Delete(position, category); });
}
// The position counts on through the listed categories in list order; -1 empties them all.
int USER_DelFavoriteFromList(const int32_t* categories, int32_t count, int32_t position) {
  return WithState([&](ModuleState& s) { return s.favorites.DeleteFromList(categories, count, position); });
}
int USER_DelFavoriteByIndexes(int32_t category, const int32_t* positions, int32_t count) {
  return WithState([&](ModuleState& s) { return s.favorites.DeleteByIndexes(category, positions, count); });
}
// Category -1 asks for all categories below the history. The list stays in the module's memory and
// must not be freed by the caller; the next USER_GetFavorite or USER_GetFavoriteEx overwrites it.
int USER_GetFavorite(tagMEKFAVORITE** list, int32_t category) {
  return WithState([&](ModuleState& s) { return s.favorites.Get(list, category); });
}
int USER_GetFavoriteEx(tagMEKFAVORITE** list, const int32_t* categories, int32_t count) {
  return WithState([&](ModuleState& s) { return s.favorites.GetEx(list, categories, count); });
}
int USER_GetFavoriteByTag(tagMEKFAVORITE* favorite, const char* text) {
  return WithState([&](ModuleState& s) { return s.favorites.GetByTag(favorite, text); });
}
// The caller must provide room for 2 + 2 * kCategoryCount values, since no length is passed.
int USER_GetFavoriteStatus(int32_t* status) {
  return WithState([&](ModuleState& s) { return s.favorites.GetStatus(status); });
}
// Patches the existing file where its layout allows, while USER_SaveAllFavorite builds the file
// anew.
int USER_SaveFavorite(int32_t category) {
  return WithState([&](ModuleState& s) { return s.favorites.Save(category); });
}
int USER_SaveAllFavorite(int32_t category) {
  return WithState([&](ModuleState& s) { return s.favorites.SaveAll(category); });
}
int USER_SetMaxFavoriteNum(int32_t category, int32_t capacity) {
  return WithState([&](ModuleState& s) { return s.favorites.SetCapacity(category, capacity); });
}
int USER_GetFavoriteObject(tagMEKFAVORITEOBJECT** list, const tagMEKMAPOBJECT* mapObject) {
  return WithState([&](ModuleState& s) { return s.favorites.GetObjects(list, mapObject); });
}
// Shares its list with USER_GetFavoriteObject, so a call of either one replaces the other's
// result.
int USER_GetTagObject(tagMEKFAVORITEOBJECT** list, const tagMEKMAPOBJECT* mapObject) {
  return WithState([&](ModuleState& s) { return s.favorites.GetTagObjects(list, mapObject); });
}
int USER_BackupFavorites() {
  return WithState([](ModuleState& s) { return s.favorites.Backup(); });
}
// SetNearRadius accepts any number and rounds it to a fixed step, so there is no failure to
// report.
int USER_SetNearRadius(int32_t radius) {
  return WithState([&](ModuleState& s) {
    s.favorites.SetNearRadius(radius);
    return 1;
  });
}
int USER_FreeFavoriteObjects() {
  return WithState([](ModuleState& s) {
    s.favorites.FreeObjects();
    return 1;
  });
}
