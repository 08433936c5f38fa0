// The misc partition's provisioning block: the first 4096 bytes of the
// partition, read and written whole at offset 0. Fields (offset, size):
//   enable_log        0x274  68  log-enable text; its first 66 bytes go to the kernel
//   username          0x2B8  68  "SecU" then the user name text (watermark)
//   reset_enable_log  0x2FC   8
//   wipe_data_done    0x314   8
//   rom_info_pre      0x31C   8
//   rom_info_cur      0x324   8
//   zip_info          0x32C  32  hidden file information
// Texts end at their first zero byte or at the end of their field. All other
// bytes are carried back unchanged when the block is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace miscprov {

inline constexpr size_t kMiscBlockSize = 4096;
inline constexpr size_t kEnableLogOffset = 0x274;
inline constexpr size_t kEnableLogSize = 68;
inline constexpr size_t kUsernameOffset = 0x2B8;
inline constexpr size_t kUsernameSize = 68;
inline constexpr size_t kZipInfoOffset = 0x32C;
inline constexpr size_t kZipInfoSize = 32;
// The part of enable_log the kernel's debug switch takes, and the size of the
// debug file that replaces it.
inline constexpr size_t kLogEnableTextSize = 66;
inline constexpr char kUsernameMagic[] = "SecU";
inline constexpr size_t kUsernameMagicSize = 4;

using MiscBlock = std::vector<uint8_t>;

// The text of `size` bytes at `offset`, up to its first zero byte; empty when
// the block is too short to hold the field.
std::string FieldText(const MiscBlock& block, size_t offset, size_t size);

// The user name after the magic, or nothing when the magic is missing or the
// name holds a byte that is not printable ASCII.
std::optional<std::string> MagicUsername(const MiscBlock& block);

// Replaces enable_log by the debug text: the field is cleared, then the text's
// first kLogEnableTextSize bytes are copied to its start.
bool ReplaceEnableLog(MiscBlock& block, const uint8_t* text, size_t size);

// A copy for the console: bytes outside printable ASCII become '?'.
std::string Printable(const std::string& text);

}  // namespace miscprov
