// The kernel's eMMC partition list ("/proc/emmc"): blank-separated groups of
// four tokens, one partition each: device with a trailing colon, size, erase
// size, and the quoted name, e.g.
//   mmcblk0p17: 00100000 00000200 "misc"
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace miscprov {

// Longest device name accepted (the tool's token holds 19 characters).
inline constexpr size_t kMaxDeviceNameLength = 19;
// Longest partition list read.
inline constexpr size_t kMaxPartitionListSize = 64 * 1024;

// The device name of the partition whose name token begins with "misc"
// (quotes included), cut at its first ':'. Nothing when no such line exists,
// or when its device is not a plain name ('/', "." or "..", or longer than
// kMaxDeviceNameLength).
std::optional<std::string> FindMiscDevice(std::string_view partition_list);

}  // namespace miscprov
