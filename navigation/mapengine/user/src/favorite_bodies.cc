// The favourite bodies: each answers 0 while the module is not started.
#include "comm/guarded.h"
#include "user/errors.h"
#include "user/module.h"
#include "user/user_bodies.h"

namespace {

template <class Body>
int WithFavorites(Body&& body) {
  user::ModuleState* s = user::State();
  if (s == nullptr) return 0;
  return COMM_Guarded(user::kErrMemory, 0, [&] { return body(s->favorites); });
}

}  // namespace

using user::Favorites;

int USER_AddFavorite(tagMEKFAVORITE favorite) {
  return WithFavorites([&](Favorites& f) { return f.Add(favorite); });
}
int USER_AddTagToFavorite(tagMEKFAVORITE favorite, const char* tag) {
  return WithFavorites([&](Favorites& f) { return f.AddTag(favorite, tag); });
}
int USER_IsFavorited(tagMEKFAVORITE favorite) {
  return WithFavorites([&](Favorites& f) { return f.IsFavorited(favorite); });
}
int USER_DelFavoriteEx(tagMEKFAVORITE favorite) {
  return WithFavorites([&](Favorites& f) { return f.DeleteAt(favorite); });
}
int USER_DelFavoriteFromListEx(const int32_t* categories, int32_t count, tagMEKFAVORITE favorite) {
  return WithFavorites([&](Favorites& f) { return f.DeleteFromListAt(categories, count, favorite); });
}
int USER_DelFavorite(int32_t position, int32_t category) {
  return WithFavorites([&](Favorites& f) { return f.Delete(position, category); });
}
int USER_DelFavoriteFromList(const int32_t* categories, int32_t count, int32_t position) {
  return WithFavorites([&](Favorites& f) { return f.DeleteFromList(categories, count, position); });
}
int USER_DelFavoriteByIndexes(int32_t category, const int32_t* positions, int32_t count) {
  return WithFavorites([&](Favorites& f) { return f.DeleteByIndexes(category, positions, count); });
}
int USER_GetFavorite(tagMEKFAVORITE** list, int32_t category) {
  return WithFavorites([&](Favorites& f) { return f.Get(list, category); });
}
int USER_GetFavoriteEx(tagMEKFAVORITE** list, const int32_t* categories, int32_t count) {
  return WithFavorites([&](Favorites& f) { return f.GetEx(list, categories, count); });
}
int USER_GetFavoriteByTag(tagMEKFAVORITE* favorite, const char* text) {
  return WithFavorites([&](Favorites& f) { return f.GetByTag(favorite, text); });
}
int USER_GetFavoriteStatus(int32_t* status) {
  return WithFavorites([&](Favorites& f) { return f.GetStatus(status); });
}
int USER_SaveFavorite(int32_t category) {
  return WithFavorites([&](Favorites& f) { return f.Save(category); });
}
int USER_SaveAllFavorite(int32_t category) {
  return WithFavorites([&](Favorites& f) { return f.SaveAll(category); });
}
int USER_SetMaxFavoriteNum(int32_t category, int32_t capacity) {
  return WithFavorites([&](Favorites& f) { return f.SetCapacity(category, capacity); });
}
int USER_GetFavoriteObject(tagMEKFAVORITEOBJECT** list, const tagMEKMAPOBJECT* mapObject) {
  return WithFavorites([&](Favorites& f) { return f.GetObjects(list, mapObject); });
}
int USER_GetTagObject(tagMEKFAVORITEOBJECT** list, const tagMEKMAPOBJECT* mapObject) {
  return WithFavorites([&](Favorites& f) { return f.GetTagObjects(list, mapObject); });
}
int USER_BackupFavorites() {
  return WithFavorites([](Favorites& f) { return f.Backup(); });
}
int USER_SetNearRadius(int32_t radius) {
  return WithFavorites([&](Favorites& f) {
    f.SetNearRadius(radius);
    return 1;
  });
}
int USER_FreeFavoriteObjects() {
  return WithFavorites([](Favorites& f) {
    f.FreeObjects();
    return 1;
  });
}
