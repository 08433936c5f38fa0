// The favourites' address files: start sequence, saves, resets, backups.
// Every write replaces its file whole below the user folder, never through a
// link (user_files.h).
#include <cstdio>

#include "bytes/bytes.h"
#include "comm/last_error.h"
#include "comm/paths.h"
#include "user/errors.h"
#include "user/favorites.h"
#include "user/params.h"
#include "user/user_files.h"

namespace user {
namespace {

constexpr const char* kAddressFolder = "address";
constexpr const char* kBackupFolder = "backup";

// Category 3 gives "address3.addr". The largest 32-bit number needs 22 characters and the
// terminator, which fits the 32 bytes.
std::string AddressFileName(uint32_t category) {
  char name[32];
  std::snprintf(name, sizeof name, "address%u.addr", category);
  return name;
}

// A file above the size limit fails to read just like an absent one; CheckFile tells the two apart
// with FileExists.
bool ReadAddress(const ownedpath::Place& place, std::vector<uint8_t>* file) {
  return ReadWholeFile(place, kMaxAddressFileBytes, file);
}

// The entries of a category oldest first, the newest `limit` of them.
std::vector<FavoriteEntry> OldestFirst(const FavoriteCategory& c, size_t limit) {
  // The entries lie newest first, so the last k steps of the reverse walk are the newest k in
  // ascending age order. With entries D, C, B, A (A the oldest) and limit 3, the result is B, C,
  // D.
  const size_t k = c.entries.size() < limit ? c.entries.size() : limit;
  return std::vector<FavoriteEntry>(c.entries.rend() - static_cast<std::ptrdiff_t>(k), c.entries.rend());
}

}  // namespace

ownedpath::Place Favorites::BackupPlace(uint32_t category) const {
  return {userFolder_, std::string(kAddressFolder) + "/" + kBackupFolder + "/" + AddressFileName(category)};
}

// Writes an empty file that still carries the category's capacity. The entries in memory are not
// touched, so callers clear them themselves.
bool Favorites::Reset(uint32_t category) {
  if (SaveFile(categories_[category].place, EmptyAddressFile(categories_[category].capacity))) return true;
  COMM_SetLastError(kErrFileOpen);
  return false;
}

// Builds the whole file from memory. The slot numbers start again from 0 in index order, because
// the records are laid down anew, oldest first.
bool Favorites::Rewrite(uint32_t category) {
  FavoriteCategory& c = categories_[category];
  deletedSinceSave_ = false;
  if (c.entries.empty()) return Reset(category);
  for (size_t k = 0; k < kMaxSlots; ++k) c.slots[k] = k < c.capacity ? static_cast<uint16_t>(k) : kNoSlot;
  // The cut to the capacity matters after SetCategoryCapacity, which can lower the capacity
  // without removing entries; the newest ones are written.
  if (SaveFile(c.place, BuildAddressFile(CategoryName(category), c.capacity, OldestFirst(c, c.capacity)))) {
    return true;
  }
  COMM_SetLastError(kErrFileOpen);
  return false;
}

int Favorites::SaveAll(int32_t category) {
  if (category < 0 || category >= kCategoryCount) {
    COMM_SetLastError(kErrBadCategory);
    return 0;
  }
  const bool saved = Rewrite(static_cast<uint32_t>(category));
  // The backup covers all categories, not just this one, and its failure does not change the
  // answer of the save.
  if (saved && ModuleParams().backup == 1) Backup();
  return saved ? 1 : 0;
}

// Writes every live entry into the slot its index position names, keeping
// the other slots' bytes; a file that does not fit the category's layout
// (another capacity, damage, more entries than slots) is rewritten in full.
int Favorites::Save(int32_t category) {
  if (category < 0 || category >= kCategoryCount) {
    COMM_SetLastError(kErrBadCategory);
    return 0;
  }
  const auto index = static_cast<uint32_t>(category);
  FavoriteCategory& c = categories_[index];
  const size_t n = c.entries.size();
  std::vector<uint8_t> file;
  AddressFile layout;
  // The bytes before the first record slot: the fixed head and one index entry for each unit of
  // capacity.
  const size_t fixed = kAddressIndexOffset + addresslayout::kIndexEntryBytes * c.capacity;
  // The order counts: the file is read before it is parsed, and the layout is compared only after
  // parsing. An empty category goes to SaveAll, which ends in Reset.
  const bool fits = n > 0 && n <= c.capacity && ReadAddress(c.place, &file) &&
                    ReadAddressFile(file, index, c.capacity, &layout) != AddressRead::kDamaged &&
                    layout.version == "V 6.10" && layout.capacity == c.capacity;
  if (!fits) return SaveAll(category);
  deletedSinceSave_ = false;
  // Takes off the old sum so that a new one can be appended at the end. Whatever branch is taken,
  // at least `fixed` bytes remain, which the copy of the head below relies on.
  file.resize(file.size() == kEmptyAddressFileBytes || file.size() < fixed + kSumBytes ? fixed
                                                                                       : file.size() - kSumBytes);
  // Slot numbers for positions that have none (after a capacity increase):
  // the first slot no live entry uses.
  std::vector<bool> used(c.capacity, false);
  for (size_t pos = 0; pos < n; ++pos) {
    if (c.slots[pos] < c.capacity) used[c.slots[pos]] = true;
  }
  for (size_t pos = 0; pos < n; ++pos) {
    if (c.slots[pos] < c.capacity) continue;
    // The search ends because n is at most the capacity, so the other live entries cannot fill all
    // slots. With capacity 4 and slots 0 and 2 in use, the third entry gets slot 1.
    size_t free = 0;
    while (used[free]) ++free;
    used[free] = true;
    c.slots[pos] = static_cast<uint16_t>(free);
  }
  bytes::Writer head;
  head.bytes(EmptyAddressFile(c.capacity).data(), kHeaderBytes);
  PutTextField(head, CategoryName(index), kCategoryNameBytes);
  head.u16le(static_cast<uint16_t>(n));
  // Index positions beyond the live entries are written too, so slot numbers freed by deletions
  // stay listed for later additions.
  for (size_t pos = 0; pos < c.capacity; ++pos) head.u16le(c.slots[pos]);
  std::copy(head.data().begin(), head.data().end(), file.begin());
  for (size_t pos = 0; pos < n; ++pos) {
    // Index position 0 is the oldest entry but entries begin with the newest, hence the reversal:
    // with n = 3, position 0 takes entries[2].
    const std::vector<uint8_t> record = AddressSlotBytes(c.entries[n - 1 - pos]);
    const size_t at = fixed + size_t{c.slots[pos]} * kAddressSlotBytes;
    // The file may end before this slot, so it grows up to the end of the record.
    if (file.size() < at + kAddressSlotBytes) file.resize(at + kAddressSlotBytes);
    std::copy(record.begin(), record.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
  }
  bytes::Writer out;
  out.bytes(file.data(), file.size());
  // Appended after all patches, since the next start compares the file with this sum.
  AppendSum(out);
  if (!SaveFile(c.place, out.data())) {
    COMM_SetLastError(kErrFileOpen);
    return 0;
  }
  if (ModuleParams().backup == 1) Backup();
  return 1;
}

// The check of a file at start: "V 6.10" must match its sum; older layouts
// are rewritten as "V 6.10"; anything else is reset.
bool Favorites::CheckFile(uint32_t category) {
  FavoriteCategory& c = categories_[category];
  std::vector<uint8_t> file;
  // False makes Start try the backup copy.
  if (!ReadAddress(c.place, &file)) {
    if (FileExists(c.place)) COMM_SetLastError(kErrAddressFileTooLarge);
    return false;
  }
  const std::string version = HeaderVersion(file);
  // Only the sum is checked here; the entries of a current file are first examined in
  // LoadCategory.
  if (version == "V 6.10") return SumMatches(file);
  AddressFile old;
  switch (ReadAddressFile(file, category, c.capacity, &old)) {
    case AddressRead::kEmpty: return Reset(category);
    // A damaged file of a known version answers false, so Start turns to the backup. With an
    // unknown version the file is reset at once, and a successful reset counts as a passed check.
    case AddressRead::kDamaged: return !KnownAddressVersion(version) && Reset(category);
    case AddressRead::kGood: break;
  }
  std::vector<FavoriteEntry> kept;
  for (FavoriteEntry& e : old.entries) {
    if (ValidFavoriteCoordinates(e.record.x, e.record.y)) kept.push_back(std::move(e));
  }
  // The stored entries run oldest first, so the surplus is cut from the front: 12 entries for a
  // capacity of 10 lose the first two.
  if (kept.size() > c.capacity) kept.erase(kept.begin(), kept.end() - c.capacity);
  return SaveFile(c.place, BuildAddressFile(CategoryName(category), c.capacity, kept));
}

// Takes the capacities from the file heads, all or none: one unreadable or out-of-range value, or
// a total above the limit, leaves the whole set unchanged. Start calls it after the file checks,
// which may have replaced files.
void Favorites::ReadCapacities() {
  std::array<uint16_t, kCategoryCount> found{};
  uint32_t total = 0;
  bool usable = true;
  for (uint32_t c = 0; c < kCategoryCount && usable; ++c) {
    std::vector<uint8_t> header;
    uint32_t capacity = 0;
    if (ReadAddress(categories_[c].place, &header)) {
      bytes::Reader in(header.data(), header.size());
      usable = in.seek(kAddressCapacityOffset) && in.u32le(&capacity) && capacity >= 1 &&
               capacity <= (c == kHistoryCategory ? kMaxHistoryCapacity : kMaxSlots);
    } else {
      usable = false;
    }
    found[c] = static_cast<uint16_t>(capacity);
    total += capacity;
  }
  if (!usable || total > kMaxTotalCapacity) return;  // the defaults stay
  for (uint32_t c = 0; c < kCategoryCount; ++c) categories_[c].capacity = found[c];
}

bool Favorites::LoadCategory(uint32_t category) {
  FavoriteCategory& c = categories_[category];
  std::vector<uint8_t> file;
  AddressFile stored;
  if (!ReadAddress(c.place, &file)) return false;
  const AddressRead read = ReadAddressFile(file, category, c.capacity, &stored);
  if (read == AddressRead::kEmpty) return true;
  if (read != AddressRead::kGood || stored.version != "V 6.10" || stored.categoryName != CategoryName(category)) {
    return false;
  }
  // Positions the file does not cover get kNoSlot, which Save later replaces with a free slot.
  for (size_t k = 0; k < kMaxSlots; ++k) c.slots[k] = k < stored.slots.size() ? stored.slots[k] : kNoSlot;
  bool rewrite = stored.capacity != c.capacity;
  for (FavoriteEntry& e : stored.entries) {
    // Entries come oldest first and AddEntry puts each at the front, which restores the
    // newest-first order. A dropped or merged entry shifts the index positions against the stored
    // slots, so the file is then rewritten.
    if (!ValidFavoriteCoordinates(e.record.x, e.record.y) || AddEntry(category, std::move(e)) != 1) rewrite = true;
  }
  return !rewrite || Rewrite(category);
}

// Runs in fixed steps: default capacities and places, check or repair of the files, capacities
// from the files, then the entries. It answers 1 even when a category had to be reset.
int Favorites::Start(const std::string& userFolder) {
  Stop();
  userFolder_ = userFolder;
  MakeUserFolder(userFolder, kAddressFolder);
  for (uint32_t c = 0; c < kCategoryCount; ++c) {
    FavoriteCategory& fc = categories_[c];
    // The defaults must stand before the checks, because Reset and the conversion of older layouts
    // write the capacity into the file.
    fc.capacity = c == kHistoryCategory ? kDefaultHistoryCapacity : kDefaultCategoryCapacity;
    fc.slots.assign(kMaxSlots, kNoSlot);
    fc.place = {userFolder_, std::string(kAddressFolder) + "/" + AddressFileName(c)};
  }
  for (uint32_t c = 0; c < kCategoryCount; ++c) {
    FavoriteCategory& fc = categories_[c];
    if (!FileExists(fc.place)) {
      Reset(c);
      continue;
    }
    if (CheckFile(c)) continue;
    std::vector<uint8_t> backup;
    // The backup is copied over the main file and must pass the same check; otherwise the category
    // starts empty.
    if (ReadAddress(BackupPlace(c), &backup) && SaveFile(fc.place, backup) && CheckFile(c)) continue;
    Reset(c);
  }
  ReadCapacities();
  for (uint32_t c = 0; c < kCategoryCount; ++c) {
    if (!LoadCategory(c)) {
      // A failed load may already have added some entries, so memory is emptied along with the
      // file.
      categories_[c].entries.clear();
      Reset(c);
    }
  }
  return 1;
}

// Drops everything without saving: entries, folder, near radius and the lists handed to callers,
// whose pointers end here.
void Favorites::Stop() {
  *this = Favorites();
}

// Copies a file only if it is current and its sum matches, so a file with a wrong sum does not
// replace its older backup. The first failure ends the run; copies made before it stay.
int Favorites::Backup() {
  if (ModuleParams().backup != 1) return 0;
  MakeUserFolder(userFolder_, std::string(kAddressFolder) + "/" + kBackupFolder);
  for (uint32_t c = 0; c < kCategoryCount; ++c) {
    std::vector<uint8_t> file;
    if (!ReadAddress(categories_[c].place, &file) || HeaderVersion(file) != "V 6.10" || !SumMatches(file) ||
        !SaveFile(BackupPlace(c), file)) {
      return 0;
    }
  }
  return 1;
}

}  // namespace user
