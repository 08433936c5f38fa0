// The favourites service.
#include "exportguard/export_guard.h"
#include "guidemid/midfavorite.h"

#include <cstring>

#include "guidemid/midpoi_convert.h"
#include "guidemid/midsys.h"
#include "mapengine/mapengine_user.h"
#include "search_results.h"

using namespace midsearch;

namespace {

// Serves favourites under the host's category numbers while the engine stores them under its own.
// A list call copies one category into a cache, and edits and deletions name entries by their
// index there, so a list has to be fetched first. Changes go to the engine at once, mark the cache
// stale and, once accepted, note the category in a bit set. The clean-up saves the noted
// categories once more.
constexpr int kUnchanged = 8;
constexpr int kCategoryFull = 12;

constexpr int32_t kHostCategories = 8;
// Indexed by host category: 0 is engine category 5, 1 is home, 2 is company and 7 is the history.
// Each engine category appears exactly once.
constexpr int32_t kEngineOf[kHostCategories] = {5, 0, 1, 2, 3, 4, 6, 7};
constexpr int32_t kEngineHome = 0;
constexpr int32_t kEngineCompany = 1;
constexpr int32_t kEngineHistory = 7;
constexpr int kMinKind = 1;
constexpr int kMaxKind = 12;
constexpr int kEngineAdded = 1;
constexpr int kEngineReplaced = 2;
// The engine's status starts with the total capacity and the total in use, followed by the same
// pair for each engine category. Category 3 has its capacity in word 2 + 2 * 3 = 8 and its use in
// word 9.
constexpr int kStatusWords = 2 + 2 * kHostCategories;
constexpr int32_t kYearBase = 2000;

struct FavoriteCache {
  tagQFAVORITELIST header{0, nullptr};
  int32_t category = kEngineHistory;  // engine category of the list
  // Makes the next list call read the engine again. The old items stay allocated until then,
  // because an edit still compares against them.
  bool stale = true;
  uint32_t changed = 0;  // bit per engine category
};
FavoriteCache g_cache;
int32_t g_lastCategory = kEngineHistory;

// The engine category of a host category: any value outside 0-7 takes the
// last one used.
int32_t EngineCategory(int32_t host) {
  // The list, add and clear calls refuse only groups above 7, so a negative group reaches this
  // point: after group 3, a group of -1 gives engine category 2 again.
  if (host >= 0 && host < kHostCategories) g_lastCategory = kEngineOf[host];
  return g_lastCategory;
}

void FreeList() {
  MidSys_Free(g_cache.header.items);
  g_cache.header = {0, nullptr};
}

tagMEKFAVORITE EngineRecord(const tagQPOI& poi, int32_t category, int32_t kind) {
  tagMEKFAVORITE record{};
  MidPoi_QPoiToFavorite(poi, &record);
  // The category sits in the low 16 bits and the kind above them: category 7 with kind 12 gives
  // 0x000c0007. KindOf takes the kind out again.
  record.category = static_cast<uint32_t>(category) | static_cast<uint32_t>(kind) << 16;
  MidDateTime now{};
  MidSys_GetLocalDateTime(&now);
  // The year has one byte, so it is held as an offset from 2000: 2030 becomes 30. The list call
  // adds the 2000 back.
  record.saved[0] = static_cast<uint8_t>(now.year - kYearBase);
  record.saved[1] = now.month;
  record.saved[2] = now.day;
  record.saved[3] = now.hour;
  record.saved[4] = now.minute;
  record.saved[5] = now.second;
  return record;
}

int32_t KindOf(const tagMEKFAVORITE& record) { return static_cast<int32_t>(record.category >> 16); }

// Home and company keep only their newest entry (index 0).
int KeepOneEntry(int32_t category) {
  tagMEKFAVORITE* list = nullptr;
  const int count = MEK_GetFavorite(&list, category);
  int result = kOk;
  // Goes from the back, so a deletion does not shift the entries still to be visited: of three
  // entries, index 2 goes first, then 1. With one entry or none the loop does not run.
  for (int index = count - 1; index >= 1; --index) {
    if (MEK_DelFavorite(index, category) == 1) {
      MEK_SaveFavorite(category);
    } else if (index == 1) {
      result = kEngineFailed;
    }
  }
  return result;
}

bool IsSingleEntryCategory(int32_t category) { return category == kEngineHome || category == kEngineCompany; }

}  // namespace

int QZMID_GetFavoriteList(int group, tagQFAVORITELIST** list) try {
  if (group > kHostCategories - 1 || list == nullptr) return kBadArgument;
  const int32_t category = EngineCategory(group);
  // The cache holds one category at a time, so asking for another one reads the engine even when
  // nothing has changed.
  if (!g_cache.stale && g_cache.category == category) {
    *list = &g_cache.header;
    return g_cache.header.count > 0 ? kOk : kNothing;
  }
  // The category changes and the old items go together, so a failure below cannot leave the items
  // of one category under the number of another.
  g_cache.category = category;
  FreeList();
  tagMEKFAVORITE* records = nullptr;
  const int count = MEK_GetFavorite(&records, category);
  if (count <= 0 || records == nullptr) return kNothing;
  auto* items = static_cast<tagQFAVORITEPOI*>(MidSys_Calloc(count, sizeof(tagQFAVORITEPOI)));
  if (items == nullptr) return kNoMemory;
  for (int i = 0; i < count; ++i) {
    const tagMEKFAVORITE& r = records[i];
    tagQFAVORITEPOI& item = items[i];
    item.index = i;
    // Kept as the caller gave it and not as the engine's number, because the edit call maps it
    // through EngineCategory again.
    item.category = group;
    item.kind = KindOf(r);
    MidPoi_FavoriteToQPoi(r, &item.poi);
    item.date = {static_cast<int16_t>(r.saved[0] + kYearBase), static_cast<int8_t>(r.saved[1]),
                 static_cast<int8_t>(r.saved[2])};
    item.time = {static_cast<int8_t>(r.saved[3]), static_cast<int8_t>(r.saved[4]), static_cast<int8_t>(r.saved[5])};
  }
  g_cache.header = {count, items};
  g_cache.stale = false;
  *list = &g_cache.header;
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_AddFavorite(int group, int kind, const tagQPOI* poi) try {
  if (group > kHostCategories - 1 || kind < kMinKind || kind > kMaxKind || poi == nullptr || poi->x <= 0 ||
      poi->y <= 0) {
    return kBadArgument;
  }
  const int32_t category = EngineCategory(group);
  int32_t status[kStatusWords] = {};
  if (MEK_GetFavoriteStatus(status) != 1) return kEngineFailed;
  // A category whose use has reached its capacity is refused here, before the engine is asked. The
  // history is exempt from this check.
  if (category != kEngineHistory && status[3 + 2 * category] >= status[2 + 2 * category]) return kCategoryFull;
  const int added = MEK_AddFavorite(EngineRecord(*poi, category, kind));
  // A new entry and a replaced one both count as success. On other answers the cache is still
  // marked stale, so the next list shows what the engine really holds.
  if (added != kEngineAdded && added != kEngineReplaced) {
    g_cache.stale = true;
    return kEngineFailed;
  }
  g_cache.category = category;
  g_cache.changed |= 1u << category;
  g_cache.stale = true;
  if (MEK_SaveAllFavorite(category) == 0) return kEngineFailed;
  // Trimming follows the add, so a refused add leaves the old home or company in place.
  if (IsSingleEntryCategory(category) && KeepOneEntry(category) != kOk) return kEngineFailed;
  return kOk;
} EXPORT_GUARD(kEngineFailed)

int QZMID_EditFavorite(const tagQFAVORITEPOI* favorite) try {
  if (favorite == nullptr || g_cache.header.items == nullptr) return kBadArgument;
  // The index is the position in the list last fetched, not a lasting number of the favourite.
  if (favorite->index < 0 || favorite->index >= g_cache.header.count) return kEngineFailed;
  const tagQFAVORITEPOI& cached = g_cache.header.items[favorite->index];
  const int32_t oldCategory = g_cache.category;
  const int32_t newCategory = EngineCategory(favorite->category);
  // The POIs are compared byte by byte over the whole struct. If the category and kind agree too,
  // the engine is not touched and the cache stays valid.
  if (MidSys_Memcmp(&favorite->poi, &cached.poi, sizeof(tagQPOI)) == 0 && newCategory == oldCategory &&
      favorite->kind == cached.kind) {
    return kUnchanged;
  }
  // Set before the first engine call, so that an edit failing halfway also makes the next list
  // call read the real state.
  g_cache.stale = true;
  // The same point with another first text counts as a renaming, which is saved through a
  // different engine call than other edits.
  const bool nameOnly = favorite->poi.x == cached.poi.x && favorite->poi.y == cached.poi.y &&
                        std::strcmp(favorite->poi.firstText, cached.poi.firstText) != 0;
  // The new entry is added before a move takes the old one away, so an
  // entry the store refuses leaves the favourite where it was.
  if (MEK_AddFavorite(EngineRecord(favorite->poi, newCategory, favorite->kind)) == 0) return kEngineFailed;
  g_cache.changed |= 1u << newCategory;
  if (newCategory != oldCategory) {
    // The entry to remove is described by its values before the edit. The cached item can still be
    // read here because marking the cache stale does not free it.
    if (MEK_DelFavoriteEx(EngineRecord(cached.poi, oldCategory, cached.kind)) == 0) return kEngineFailed;
    if (MEK_SaveAllFavorite(oldCategory) == 0) return kEngineFailed;
  }
  const int saved = nameOnly ? MEK_SaveAllFavorite(newCategory) : MEK_SaveFavorite(newCategory);
  if (saved != 1) return kEngineFailed;
  // A move into home or company can leave two entries there, so the older one is removed.
  if (IsSingleEntryCategory(newCategory) && newCategory != oldCategory && KeepOneEntry(newCategory) != kOk) {
    return kEngineFailed;
  }
  return kOk;
} EXPORT_GUARD(kEngineFailed)

int QZMID_DelFavorite(const int* indexes, int count) try {
  if (indexes == nullptr || g_cache.header.items == nullptr) return kBadArgument;
  // The indexes belong to the category of the cached list. Positions may shift once entries are
  // gone, so the caller fetches the list again before using further indexes.
  const int32_t category = g_cache.category;
  g_cache.stale = true;
  if (MEK_DelFavoriteByIndexes(category, indexes, count) != 1) return kEngineFailed;
  g_cache.changed |= 1u << category;
  return MEK_SaveAllFavorite(category) == 1 ? kOk : kEngineFailed;
} EXPORT_GUARD(kEngineFailed)

int QZMID_ClearFavorite(int group) try {
  if (group > kHostCategories - 1) return kBadArgument;
  const int32_t category = EngineCategory(group);
  g_cache.category = category;
  g_cache.changed |= 1u << category;
  // Without cached items, an edit or a deletion answers kBadArgument until a list has been fetched
  // again.
  FreeList();
  g_cache.stale = true;
  // Here -1 takes the place of an index and addresses the whole category.
  if (MEK_DelFavorite(-1, category) != 1) return kEngineFailed;
  return MEK_SaveFavorite(category) != 0 ? kOk : kEngineFailed;
} EXPORT_GUARD(kEngineFailed)

int QZMID_IsFavorited(int group, const tagQPOI* poi, int* favorited) try {
  // Even this question changes state: a group from 0 to 7 becomes the last one used, which a later
  // negative group then takes. A group above 7 is not refused here but takes the last one too.
  if (poi == nullptr || favorited == nullptr) return kBadArgument;
  *favorited = MEK_IsFavorited(EngineRecord(*poi, EngineCategory(group), kMinKind));
  return kOk;
} EXPORT_GUARD(kBadArgument)

int QZMID_GetFavoriteStatus(tagQFAVORITESTATUS* status) try {
  if (status == nullptr) return kBadArgument;
  int32_t engine[kStatusWords] = {};
  if (MEK_GetFavoriteStatus(engine) != 1) return kEngineFailed;
  status->capacity = engine[0];
  // The engine counts what is used, the host wants what is free: a capacity of 100 with 30 used
  // gives 70.
  status->free = engine[0] - engine[1];
  for (int32_t host = 0; host < kHostCategories; ++host) {
    // Reorders from engine to host numbering: host category 1 reads engine category 0, in words 2
    // and 3.
    const int32_t category = kEngineOf[host];
    status->categories[host].capacity = engine[2 + 2 * category];
    status->categories[host].free = engine[2 + 2 * category] - engine[3 + 2 * category];
  }
  return kOk;
} EXPORT_GUARD(kEngineFailed)

void MidFavorite_Cleanup(void) {
  // Freeing the list and saving the changed categories both have to precede the reset below, which
  // wipes the item pointer and the change bits. The loop runs over engine numbers, as the bits do.
  FreeList();
  for (int32_t category = 0; category < kHostCategories; ++category) {
    if ((g_cache.changed & (1u << category)) != 0) MEK_SaveAllFavorite(category);
  }
  g_cache = FavoriteCache{};
  g_lastCategory = kEngineHistory;
}
