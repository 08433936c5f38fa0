// Address files from outside: the first byte is the category's current
// capacity (0 taken as 1), the rest the file. The reader must refuse damage
// without reading past the bytes, keep every count inside its limits, and
// what it accepts must write as "V 6.10" and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "user/address_file.h"

namespace {

std::vector<uint8_t> SlotBytes(const std::vector<user::FavoriteEntry>& entries) {
  std::vector<uint8_t> all;
  for (const user::FavoriteEntry& e : entries) {
    const std::vector<uint8_t> slot = user::AddressSlotBytes(e);
    all.insert(all.end(), slot.begin(), slot.end());
  }
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint32_t capacity = data[0] == 0 ? 1 : data[0];
  const std::vector<uint8_t> file(data + 1, data + size);
  user::AddressFile read;
  if (user::ReadAddressFile(file, 3, capacity, &read) != user::AddressRead::kGood) return 0;
  if (read.capacity > user::kMaxSlots || read.entries.size() > user::kMaxSlots) __builtin_trap();
  const auto count = static_cast<uint32_t>(read.entries.size());
  const uint32_t written = count > capacity ? count : capacity;
  user::AddressFile again;
  if (user::ReadAddressFile(user::BuildAddressFile("OFTEN_FRIEND", written, read.entries), 3, written, &again) !=
          user::AddressRead::kGood ||
      SlotBytes(again.entries) != SlotBytes(read.entries)) {
    __builtin_trap();
  }
  return 0;
}
