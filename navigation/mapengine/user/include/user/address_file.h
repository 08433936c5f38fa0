// Address files "address<n>.addr", one per favourite category, layout
// "V 6.10":
//
//   0     112  header: version text at 4, capacity C at 104 (int32), 1 at 108
//   112    20  category name ("OFTEN_..."), zero-filled
//   132     2  live entry count
//   134    2C  slot index list: position k (0 = oldest) names the slot of the
//              k-th oldest entry
//   134+2C     slots of 632 bytes (only as many as were written)
//   end     4  byte sum of everything before it
//
// A slot: bytes 0-419 of tagMEKFAVORITE, 420 category word, 424 tag text
// (200), 624 tag flag (u16), 626 the saved date and time (6 bytes).
//
// Older layouts are read once and rewritten as "V 6.10": "V 1.00" to
// "V 4.00" (612-byte slots), "V 5.00" (616), "V 6.00" (628 or 632). Their
// slots start at 134 + 2 x the header capacity; a header capacity of 0 means
// no index list and slots back to back. The header capacity, never the
// category's capacity of the day, places the slots and sizes "V 6.00" ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "navi/mek_user_records.h"

namespace user {

constexpr size_t kAddressSlotBytes = 632;
constexpr size_t kAddressIndexOffset = 134;
constexpr size_t kAddressCapacityOffset = 104;
constexpr size_t kCategoryNameBytes = 20;
constexpr size_t kTagBytes = 200;
constexpr uint16_t kNoSlot = 0xFFFF;
// Slot index lists hold this many positions; no file may claim more.
constexpr size_t kMaxSlots = 500;
constexpr size_t kMaxAddressFileBytes = 6000000;
// An empty "V 6.10" file: header and sum.
constexpr size_t kEmptyAddressFileBytes = 116;

struct FavoriteEntry {
  tagMEKFAVORITE record{};  // x, y, the kept fields, texts, category word, date
  std::string tag;
  uint16_t tagFlag = 0;
};

struct AddressFile {
  std::string version;
  uint32_t capacity = 0;       // header capacity
  std::string categoryName;    // "" for an empty file
  std::vector<uint16_t> slots;  // the index list as stored (capacity entries)
  std::vector<FavoriteEntry> entries;  // live entries, oldest first
};

// The 632-byte slot record of an entry.
std::vector<uint8_t> AddressSlotBytes(const FavoriteEntry& entry);

// A "V 6.10" file of the entries (oldest first) in slots 0..n-1.
std::vector<uint8_t> BuildAddressFile(const std::string& categoryName, uint32_t capacity,
                                      const std::vector<FavoriteEntry>& entries);
// The empty "V 6.10" file (header and sum, 116 bytes).
std::vector<uint8_t> EmptyAddressFile(uint32_t capacity);

// True for the version texts of "V 6.10" and the older layouts.
bool KnownAddressVersion(const std::string& version);

enum class AddressRead { kGood, kEmpty, kDamaged };
// Reads a file of any known layout. The live count is cut to the category's
// current capacity ("V 6.10") or to the header capacity (older layouts), and
// to the slots the index list has. A "V 6.00" file has 632-byte slots when
// they fill it exactly after the index list of its header capacity, else
// 628-byte slots. Layouts without a category word take category.
// A "V 6.10" file must match its sum; every slot number and record must lie
// inside the file.
AddressRead ReadAddressFile(const std::vector<uint8_t>& file, uint32_t category, uint32_t currentCapacity,
                            AddressFile* out);

}  // namespace user
