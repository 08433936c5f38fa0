// Favourites and the address book: eight categories (0 home ... 6
// entertainment, 7 the history), each a newest-first list in memory and one
// address file on disk, with the slot index list that keeps every entry in a
// fixed slot of its file. Adds and deletes change memory only; the caller
// saves.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "navi/mek_user_records.h"
#include "navi/mek_view_records.h"
#include "ownedpath/ownedpath.h"
#include "user/address_file.h"

namespace user {

constexpr int kCategoryCount = 8;
constexpr uint32_t kHistoryCategory = 7;
// Capacities: at start, the most a category takes, and the most in all.
constexpr uint16_t kDefaultCategoryCapacity = 200;
constexpr uint16_t kDefaultHistoryCapacity = 50;
constexpr uint32_t kMaxHistoryCapacity = 200;
constexpr uint32_t kMaxTotalCapacity = 1600;

struct FavoriteCategory {
  std::vector<FavoriteEntry> entries;  // newest first
  uint16_t capacity = 0;
  std::vector<uint16_t> slots;  // kMaxSlots positions, 0 = oldest entry
  ownedpath::Place place;  // "address/<name>" below the user folder
};

class Favorites {
 public:
  // The start sequence over userFolder ("address" folder, file checks,
  // repair from the backups, capacities, loading); 1.
  int Start(const std::string& userFolder);
  void Stop();

  int Add(const tagMEKFAVORITE& favorite);
  int AddTag(const tagMEKFAVORITE& favorite, const char* tag);
  int IsFavorited(const tagMEKFAVORITE& favorite);
  int DeleteAt(const tagMEKFAVORITE& favorite);
  int DeleteFromListAt(const int32_t* categories, int32_t count, const tagMEKFAVORITE& favorite);
  int Delete(int32_t position, int32_t category);
  int DeleteFromList(const int32_t* categories, int32_t count, int32_t position);
  int DeleteByIndexes(int32_t category, const int32_t* positions, int32_t count);
  int Get(tagMEKFAVORITE** out, int32_t category);
  int GetEx(tagMEKFAVORITE** out, const int32_t* categories, int32_t count);
  int GetByTag(tagMEKFAVORITE* out, const char* text);
  int GetStatus(int32_t* status);
  int Save(int32_t category);
  int SaveAll(int32_t category);
  int SetCapacity(int32_t category, int32_t capacity);
  // Categories 0-6 in memory only (the files follow at their next rewrite).
  void SetCategoryCapacity(uint16_t capacity);
  int Backup();
  void SetNearRadius(int32_t radius);
  int GetObjects(tagMEKFAVORITEOBJECT** out, const tagMEKMAPOBJECT* mapObject);
  int GetTagObjects(tagMEKFAVORITEOBJECT** out, const tagMEKMAPOBJECT* mapObject);
  void FreeObjects() { objects_.clear(); }

  const FavoriteCategory& category(int c) const { return categories_[c]; }
  int nearRadius() const { return nearRadius_; }

 private:
  int AddEntry(uint32_t category, FavoriteEntry entry);
  void RemoveAt(FavoriteCategory& c, size_t position);
  bool CheckFile(uint32_t category);
  bool Reset(uint32_t category);
  bool Rewrite(uint32_t category);
  bool LoadCategory(uint32_t category);
  void ReadCapacities();
  ownedpath::Place BackupPlace(uint32_t category) const;

  std::string userFolder_;
  std::array<FavoriteCategory, kCategoryCount> categories_;
  bool deletedSinceSave_ = false;
  std::vector<tagMEKFAVORITE> results_;
  std::vector<tagMEKFAVORITEOBJECT> objects_;
  int nearRadius_ = 100;
};

// The file name of a category ("OFTEN_HOME" ...).
const char* CategoryName(uint32_t category);
bool ValidFavoriteCoordinates(int32_t x, int32_t y);

}  // namespace user
