// Address files "address<n>.addr", one per favourite category, in layout
// "V 6.10" and read in the older ones (layouts: layout/user/address_layout.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "navi/mek_user_records.h"
#include "user/address_layout.h"

namespace user {

constexpr size_t kAddressSlotBytes = addresslayout::kSlotBytes;
constexpr size_t kAddressIndexOffset = addresslayout::kIndexAt;
constexpr size_t kAddressCapacityOffset = addresslayout::kCapacityAt;
constexpr size_t kCategoryNameBytes = addresslayout::kCategoryNameBytes;
constexpr size_t kTagBytes = addresslayout::kTagBytes;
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
