/*
 * Keeps the favourite places in memory, one list per category, and answers requests to add,
 * delete, find and draw them. Entries run newest first while the slot list beside them runs oldest
 * first, so entries[p] belongs to slots[n - 1 - p] and changes must keep both in step. Additions
 * meet in AddEntry and deletions in RemoveAt. Changes wait in memory for a save, except that a
 * delete call that leaves a category empty resets its file and SetCapacity rewrites it. Lists for
 * callers lie in two shared buffers, results_ and objects_, which later calls overwrite.
 */
#include "user/favorites.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "comm/gbk.h"
#include "comm/geometry.h"
#include "comm/last_error.h"
#include "comm/paths.h"
#include "modules/view.h"
#include "user/errors.h"
#include "user/params.h"
#include "user/user_files.h"

namespace user {
namespace {

// The position in this table is the category number. LoadCategory compares the name with the one
// stored in the file, so a changed name makes existing files fail to load and be reset.
constexpr const char* kCategoryNames[kCategoryCount] = {
    "OFTEN_HOME", "OFTEN_COMPANY", "OFTEN_SIGHT", "OFTEN_FRIEND",
    "OFTEN_CLIENT", "OFTEN_NONE", "OFTEN_ENTERTAINMENT", "OFTEN_HISTORY"};
// Both ends of each range are allowed.
constexpr int32_t kMinX = 72000000, kMaxX = 144000000, kMinY = 8000000, kMaxY = 56000000;
// The low 16 bits of a record's category field name the category; the high 16 bits are carried
// along and handed out by GetObjects as categoryHigh.
constexpr uint32_t kCategoryMask = 0xFFFF;
// The list Get builds for category -1 passes through GetEx and so must fit this limit too.
constexpr int kMaxCategoryList = 7;
constexpr int kMinObjectScaleLevel = 4;
constexpr uint16_t kAllCategories = 255;
// Which category each bit of the object filter (parameter 88) shows.
constexpr uint32_t kFilterCategories[8] = {5, 0, 1, 2, 3, 4, 6, 7};
constexpr size_t kMaxTagLength = 199;
// Must stay in ascending order, since SetNearRadius takes the first step that is large enough.
constexpr int kRadii[] = {100, 200, 300};
constexpr int kLargestRadius = 500;

uint32_t CategoryOf(const tagMEKFAVORITE& f) { return f.category & kCategoryMask; }

// Coordinates alone decide identity; two favourites with different names at one point count as the
// same.
bool SamePlace(const FavoriteEntry& e, const tagMEKFAVORITE& f) { return e.record.x == f.x && e.record.y == f.y; }

// Whether text occurs in tag starting on one of its GBK characters: bytes
// that match from a trail byte on are parts of two other characters.
bool TagContains(const std::string& tag, const char* text) {
  // An empty text matches at once, even in an empty tag, so GetByTag then accepts any tagged
  // entry.
  const size_t length = std::strlen(text);
  for (size_t at = 0; at + length <= tag.size(); at += GbkCharBytes(tag.data(), tag.size(), at)) {
    if (tag.compare(at, length, text) == 0) return true;
  }
  return false;
}

// Checks the category and the coordinates of a favourite from the caller.
bool Acceptable(const tagMEKFAVORITE& f) {
  if (CategoryOf(f) >= kCategoryCount) {
    COMM_SetLastError(kErrBadCategory);
    return false;
  }
  if (!ValidFavoriteCoordinates(f.x, f.y)) {
    COMM_SetLastError(kErrBadCoordinate);
    return false;
  }
  return true;
}

// True means refused, with the error set. Callers test this before using the number as an index
// into categories_.
bool BadCategory(int32_t category) {
  if (category >= 0 && category < kCategoryCount) return false;
  COMM_SetLastError(kErrBadCategory);
  return true;
}

uint32_t MaxCapacityOf(uint32_t category) {
  return category == kHistoryCategory ? kMaxHistoryCapacity : static_cast<uint32_t>(kMaxSlots);
}

// Moves the slot number at position from to position to (from <= to); the
// positions between shift down by one.
void MoveSlot(std::vector<uint16_t>& slots, size_t from, size_t to) {
  // The range check makes a move beyond the list do nothing. With slots 5, 6, 7, 8, moving from 1
  // to 3 gives 5, 7, 8, 6.
  if (from < to && to < slots.size()) std::rotate(slots.begin() + from, slots.begin() + from + 1, slots.begin() + to + 1);
}

// Stops at a zero byte or after size bytes, cuts to fieldSize - 1 and always terminates. fieldSize
// must be at least 1.
void CopyName(const char* text, size_t size, char* field, size_t fieldSize) {
  size_t length = 0;
  while (length < size && text[length] != '\0') ++length;
  if (length >= fieldSize) length = fieldSize - 1;
  std::memcpy(field, text, length);
  field[length] = '\0';
}

}  // namespace

const char* CategoryName(uint32_t category) {
  return category < kCategoryCount ? kCategoryNames[category] : "";
}

bool ValidFavoriteCoordinates(int32_t x, int32_t y) {
  return x >= kMinX && x <= kMaxX && y >= kMinY && y <= kMaxY;
}

// ---- Memory -----------------------------------------------------------------

int Favorites::AddEntry(uint32_t category, FavoriteEntry entry) {
  FavoriteCategory& c = categories_[category];
  const size_t n = c.entries.size();
  // A place already in the category is not stored twice: the new entry replaces the old one and
  // moves to the front, answered with 2. This works in a full category too, as the count stays the
  // same.
  for (size_t p = 0; p < n; ++p) {
    if (!SamePlace(c.entries[p], entry.record)) continue;
    // The slot number follows its entry: with n = 4 and p = 1 it moves from index position 2 to 3,
    // the place of the newest.
    MoveSlot(c.slots, n - 1 - p, n - 1);
    c.entries.erase(c.entries.begin() + static_cast<std::ptrdiff_t>(p));
    c.entries.insert(c.entries.begin(), std::move(entry));
    return 2;
  }
  // A full category refuses the addition, but the history makes room by dropping its oldest
  // entries. With capacity 3 and slots 0, 1, 2, the removal leaves 1, 2, 0, so the new entry takes
  // over freed slot 0.
  if (n >= c.capacity) {
    if (category != kHistoryCategory) {
      COMM_SetLastError(kErrCategoryFull);
      return 0;
    }
    while (!c.entries.empty() && c.entries.size() >= c.capacity) RemoveAt(c, c.entries.size() - 1);
  }
  c.entries.insert(c.entries.begin(), std::move(entry));
  return 1;
}

// The freed slot number moves behind those of the remaining entries, where the next addition picks
// it up. The position must be below the entry count.
void Favorites::RemoveAt(FavoriteCategory& c, size_t position) {
  const size_t n = c.entries.size();
  MoveSlot(c.slots, n - 1 - position, n - 1);
  c.entries.erase(c.entries.begin() + static_cast<std::ptrdiff_t>(position));
}

int Favorites::Add(const tagMEKFAVORITE& favorite) {
  if (!Acceptable(favorite)) return 0;
  FavoriteEntry e;
  e.record = favorite;
  // strnlen bounds the read to the field, so a name that fills it without a terminator is still
  // handled.
  e.tag = std::string(favorite.name, strnlen(favorite.name, sizeof favorite.name));
  if (e.tag.size() > kMaxTagLength) e.tag.resize(kMaxTagLength);
  return AddEntry(CategoryOf(favorite), std::move(e));
}

// The tag is kept beside the record, whose own name stays as given. A plain favourite at the same
// place is replaced by the tagged one.
int Favorites::AddTag(const tagMEKFAVORITE& favorite, const char* tag) {
  if (tag == nullptr || !Acceptable(favorite)) return 0;
  FavoriteEntry e;
  e.record = favorite;
  e.tag = std::string(tag, strnlen(tag, kMaxTagLength));
  e.tagFlag = 1;
  return AddEntry(CategoryOf(favorite), std::move(e));
}

int Favorites::IsFavorited(const tagMEKFAVORITE& favorite) {
  if (!Acceptable(favorite)) return 0;
  for (const FavoriteEntry& e : categories_[CategoryOf(favorite)].entries) {
    if (SamePlace(e, favorite)) return 1;
  }
  return 0;
}

// Answers 1 whether or not an entry was found; 0 means the record itself was refused. The file is
// touched only when the search removes the last entry, otherwise the deletion waits for a save.
int Favorites::DeleteAt(const tagMEKFAVORITE& favorite) {
  if (!Acceptable(favorite)) return 0;
  const uint32_t category = CategoryOf(favorite);
  FavoriteCategory& c = categories_[category];
  deletedSinceSave_ = true;
  for (size_t p = 0; p < c.entries.size(); ++p) {
    if (!SamePlace(c.entries[p], favorite)) continue;
    RemoveAt(c, p);
    if (c.entries.empty()) Reset(category);
    break;
  }
  return 1;
}

int Favorites::DeleteFromListAt(const int32_t* categories, int32_t count, const tagMEKFAVORITE& favorite) {
  if (categories == nullptr || count < 0 || count > kMaxCategoryList) return 0;
  if (!ValidFavoriteCoordinates(favorite.x, favorite.y)) {
    COMM_SetLastError(kErrBadCoordinate);
    return 0;
  }
  for (int32_t i = 0; i < count; ++i) {
    // Category numbers are checked as the search reaches them, so a bad one behind the first match
    // goes unnoticed. Only that first match is deleted.
    if (BadCategory(categories[i])) return 0;
    FavoriteCategory& c = categories_[categories[i]];
    for (size_t p = 0; p < c.entries.size(); ++p) {
      if (!SamePlace(c.entries[p], favorite)) continue;
      deletedSinceSave_ = true;
      RemoveAt(c, p);
      if (c.entries.empty()) Reset(static_cast<uint32_t>(categories[i]));
      return 1;
    }
  }
  return 0;
}

int Favorites::Delete(int32_t position, int32_t category) {
  deletedSinceSave_ = true;
  if (BadCategory(category)) return 0;
  FavoriteCategory& c = categories_[category];
  const auto n = static_cast<int32_t>(c.entries.size());
  // In an empty category this refuses position 0 as well, while a negative position still passes.
  if (position >= n) {
    COMM_SetLastError(kErrBadPosition);
    return 0;
  }
  if (position < 0) {
    while (!c.entries.empty()) RemoveAt(c, 0);
  } else {
    RemoveAt(c, static_cast<size_t>(position));
  }
  if (c.entries.empty()) Reset(static_cast<uint32_t>(category));
  return 1;
}

int Favorites::DeleteFromList(const int32_t* categories, int32_t count, int32_t position) {
  if (categories == nullptr || count < 0 || count > kMaxCategoryList || position < -1) return 0;
  // Checks the whole list before anything is deleted, so a bad number cannot leave the work half
  // done.
  for (int32_t i = 0; i < count; ++i) {
    if (BadCategory(categories[i])) return 0;
  }
  if (position == -1) {
    for (int32_t i = 0; i < count; ++i) {
      if (Delete(-1, categories[i]) == 0) return 0;
    }
    return 1;
  }
  // Turns the running position into one within a category: with 3 and 4 entries, position 5
  // becomes position 2 of the second category.
  for (int32_t i = 0; i < count; ++i) {
    const auto n = static_cast<int32_t>(categories_[categories[i]].entries.size());
    if (position < n) return Delete(position, categories[i]);
    position -= n;
  }
  return 0;
}

// All or nothing: every position is checked against the category before
// the first removal, so a refused request leaves the list as it was. A
// position named twice is removed once.
int Favorites::DeleteByIndexes(int32_t category, const int32_t* positions, int32_t count) {
  if (positions == nullptr || count < 0 || BadCategory(category)) return 0;
  std::vector<int32_t> sorted(positions, positions + count);
  std::sort(sorted.begin(), sorted.end());
  // Duplicates must go, since deleting one position twice would also remove the entry that moved
  // into its place.
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  const auto n = static_cast<int32_t>(categories_[category].entries.size());
  if (!sorted.empty() && (sorted.front() < 0 || sorted.back() >= n)) {
    COMM_SetLastError(kErrBadPosition);
    return 0;
  }
  // Earlier removals have moved the remaining entries down by one each, hence the subtraction:
  // positions 1, 3, 4 are deleted as 1, 2, 2.
  for (size_t i = 0; i < sorted.size(); ++i) Delete(sorted[i] - static_cast<int32_t>(i), category);
  return 1;
}

int Favorites::Get(tagMEKFAVORITE** out, int32_t category) {
  if (category < -1 || category >= kCategoryCount) {
    COMM_SetLastError(kErrBadCategory);
    return 0;
  }
  if (out == nullptr) {
    COMM_SetLastError(kErrMissing);
    return 0;
  }
  std::vector<int32_t> list;
  if (category >= 0) {
    list.push_back(category);
  } else {
    // Category -1 stands for the categories before the history, which must be asked for by its own
    // number.
    for (int32_t c = 0; c < static_cast<int32_t>(kHistoryCategory); ++c) list.push_back(c);
  }
  return GetEx(out, list.data(), static_cast<int32_t>(list.size()));
}

// Copies the records into results_, category after category in list order, newest first within
// each. On failure *out is left unwritten; an empty result counts as a failure with kErrMissing.
int Favorites::GetEx(tagMEKFAVORITE** out, const int32_t* categories, int32_t count) {
  if (categories == nullptr || count < 0 || count > kMaxCategoryList) return 0;
  for (int32_t i = 0; i < count; ++i) {
    if (BadCategory(categories[i])) return 0;
  }
  if (out == nullptr) return 0;
  results_.clear();
  for (int32_t i = 0; i < count; ++i) {
    for (const FavoriteEntry& e : categories_[categories[i]].entries) results_.push_back(e.record);
  }
  if (results_.empty()) {
    COMM_SetLastError(kErrMissing);
    return 0;
  }
  *out = results_.data();
  return static_cast<int>(results_.size());
}

int Favorites::GetByTag(tagMEKFAVORITE* out, const char* text) {
  if (text == nullptr || out == nullptr) return 0;
  bool found = false;
  for (const FavoriteCategory& c : categories_) {
    for (const FavoriteEntry& e : c.entries) {
      if (e.tagFlag != 1 || !TagContains(e.tag, text)) continue;
      // Copies only the fields that lie before category in the struct, so the rest of *out keeps
      // the caller's values.
      std::memcpy(out, &e.record, offsetof(tagMEKFAVORITE, category));
      found = true;
      // Leaves only the inner loop: the newest match of a category is taken, and a match in a
      // later category overwrites it.
      break;
    }
  }
  return found ? 1 : 0;
}

// The first two values are the total capacity and the total entry count, followed by such a pair
// per category; category 3 lands in status[8] and status[9].
int Favorites::GetStatus(int32_t* status) {
  if (status == nullptr) {
    COMM_SetLastError(kErrMissing);
    return 0;
  }
  status[0] = status[1] = 0;
  for (int c = 0; c < kCategoryCount; ++c) {
    status[2 + 2 * c] = categories_[c].capacity;
    status[3 + 2 * c] = static_cast<int32_t>(categories_[c].entries.size());
    status[0] += status[2 + 2 * c];
    status[1] += status[3 + 2 * c];
  }
  return 1;
}

// Rounds up to the next step: 0 gives 100, 150 gives 200, and anything above 300 gives 500. A
// negative radius gives 0.
void Favorites::SetNearRadius(int32_t radius) {
  if (radius < 0) {
    nearRadius_ = 0;
    return;
  }
  for (int r : kRadii) {
    if (radius <= r) {
      nearRadius_ = r;
      return;
    }
  }
  nearRadius_ = kLargestRadius;
}

// Changes the number in memory alone, for all categories before the history: no entries are cut
// and no file is written. Save later notices that the file's capacity differs and rewrites it in
// full.
void Favorites::SetCategoryCapacity(uint16_t capacity) {
  for (uint32_t c = 0; c < kHistoryCategory; ++c) categories_[c].capacity = capacity;
}

int Favorites::SetCapacity(int32_t category, int32_t capacity) {
  if (BadCategory(category)) return 0;
  const auto c = static_cast<uint32_t>(category);
  if (capacity < 1 || static_cast<uint32_t>(capacity) > MaxCapacityOf(c)) return 0;
  // The limit applies to the sum over all categories, so a capacity allowed for this one can still
  // be refused because of the others.
  uint32_t total = static_cast<uint32_t>(capacity);
  for (uint32_t other = 0; other < kCategoryCount; ++other) {
    if (other != c) total += categories_[other].capacity;
  }
  if (total > kMaxTotalCapacity) return 0;
  FavoriteCategory& fc = categories_[c];
  if (fc.capacity == capacity) return 1;
  // A failed save, or memory running out on the way, leaves the category
  // as its file still holds it, the entries beyond the new capacity included.
  FavoriteCategory kept = fc;
  const bool deletedBefore = deletedSinceSave_;
  // Moves the kept copy back, so it may run only once; the failed save and the exception each take
  // a separate path to it.
  const auto putBack = [&] {
    fc = std::move(kept);
    deletedSinceSave_ = deletedBefore;
  };
  fc.capacity = static_cast<uint16_t>(capacity);
  // Entries run newest first, so the oldest ones are cut: going from 12 to 10 drops the last two.
  if (fc.entries.size() > fc.capacity) fc.entries.resize(fc.capacity);
  try {
    if (Rewrite(c)) return 1;
  } catch (...) {
    putBack();
    throw;  // the module's guard answers the memory error
  }
  putBack();
  return 0;
}

// ---- Objects for the view ------------------------------------------------------

namespace {

tagMEKFAVORITEOBJECT MakeObject(int32_t screenX, int32_t screenY, const std::string& name) {
  tagMEKFAVORITEOBJECT o{};
  o.screenX = o.screenX2 = screenX;
  o.screenY = o.screenY2 = screenY;
  CopyName(name.c_str(), name.size(), o.name, sizeof o.name);
  return o;
}

}  // namespace

int Favorites::GetObjects(tagMEKFAVORITEOBJECT** out, const tagMEKMAPOBJECT* mapObject) {
  if (out == nullptr) {
    COMM_SetLastError(kErrMissing);
    return 0;
  }
  const uint16_t filter = ModuleParams().favoriteFilter;
  // These early answers leave *out unwritten, so callers must go by the returned count.
  if (mapObject == nullptr || VIEW_GetScaleLevel(mapObject) < kMinObjectScaleLevel || filter == 0) return 0;
  std::vector<uint32_t> shown;
  // This value is more than all bits set: it leaves out the history. Other values are read bit by
  // bit, so 5 (bits 0 and 2) shows categories 5 and 1, in that order.
  if (filter == kAllCategories) {
    for (uint32_t c = 0; c < kHistoryCategory; ++c) shown.push_back(c);
  } else {
    for (uint32_t bit = 0; bit < 8; ++bit) {
      if (filter & (1u << bit)) shown.push_back(kFilterCategories[bit]);
    }
  }
  objects_.clear();
  for (uint32_t c : shown) {
    for (const FavoriteEntry& e : categories_[c].entries) {
      int32_t screen[2] = {};
      // The point the visibility test projects (rotation and camera included) is
      // the one drawn: a scale-only point would sit off the place in a turned view.
      if (VIEW_WorldToScreen(e.record.x, e.record.y, screen, mapObject, 0) != 1) continue;
      tagMEKFAVORITEOBJECT o = MakeObject(screen[0], screen[1], TextField(reinterpret_cast<const uint8_t*>(e.record.name), sizeof e.record.name));
      o.category = static_cast<int32_t>(CategoryOf(e.record));
      o.categoryHigh = static_cast<uint16_t>(e.record.category >> 16);
      objects_.push_back(o);
    }
  }
  *out = objects_.data();
  return static_cast<int>(objects_.size());
}

int Favorites::GetTagObjects(tagMEKFAVORITEOBJECT** out, const tagMEKMAPOBJECT* mapObject) {
  if (out == nullptr || mapObject == nullptr) return 0;
  objects_.clear();
  *out = nullptr;
  const tagMEKLOCINFO& here = CurrentLocation();
  // Walks all categories, the history included; the object filter and the scale level play no part
  // here.
  for (const FavoriteCategory& c : categories_) {
    for (const FavoriteEntry& e : c.entries) {
      if (e.tagFlag != 1) continue;
      // The limit is twice the radius and inclusive: a near radius of 200 keeps tags up to a
      // distance of 400 from the location set by USER_SetLocInfo.
      if (COMM_CalcRoughDistance(here.x, here.y, e.record.x, e.record.y) > 2 * nearRadius_) continue;
      int32_t screen[2] = {};
      if (VIEW_WorldToScreen(e.record.x, e.record.y, screen, mapObject, 0) != 1) continue;
      tagMEKFAVORITEOBJECT o = MakeObject(screen[0], screen[1], e.tag);
      // For tag objects this field carries the record's kind, not its category as in GetObjects.
      o.category = e.record.kind;
      o.tagKind = static_cast<uint16_t>(e.record.kind);
      objects_.push_back(o);
    }
  }
  // With no objects *out stays null, as set above.
  if (!objects_.empty()) *out = objects_.data();
  return static_cast<int>(objects_.size());
}

}  // namespace user
