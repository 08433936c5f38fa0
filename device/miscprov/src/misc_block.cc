/*
 * Reads and edits fields of the misc block held in memory. MagicUsername builds on FieldText,
 * which checks the bounds, while ReplaceEnableLog checks the block's size itself and changes the
 * caller's block in place.
 */
#include "misc_block.h"

#include <algorithm>
#include <cstring>

#include "bytes/bytes.h"

namespace miscprov {
namespace {

bool IsPrintable(char c) { return c >= 0x20 && c < 0x7F; }

}  // namespace

std::string FieldText(const MiscBlock& block, size_t offset, size_t size) {
  bytes::Reader reader(block.data(), block.size());
  const uint8_t* field = nullptr;
  if (!reader.seek(offset) || !reader.bytes(size, &field)) return "";
  const auto* text = reinterpret_cast<const char*>(field);
  return std::string(text, strnlen(text, size));
}

std::optional<std::string> MagicUsername(const MiscBlock& block) {
  const std::string field = FieldText(block, kUsernameOffset, kUsernameSize);
  // A field shorter than the magic compares unequal, so the substr below starts within the text.
  // "SecU" alone yields an empty name, not a missing one.
  if (field.compare(0, kUsernameMagicSize, kUsernameMagic) != 0) return std::nullopt;
  std::string name = field.substr(kUsernameMagicSize);
  if (!std::all_of(name.begin(), name.end(), IsPrintable)) return std::nullopt;
  return name;
}

bool ReplaceEnableLog(MiscBlock& block, const uint8_t* text, size_t size) {
  if (block.size() < kEnableLogOffset + kEnableLogSize) return false;
  uint8_t* field = block.data() + kEnableLogOffset;
  // Clearing first leaves zeros after a short text, and in the field's last two bytes even after a
  // full 66.
  std::fill(field, field + kEnableLogSize, 0);
  std::copy(text, text + std::min(size, kLogEnableTextSize), field);
  return true;
}

std::string Printable(const std::string& text) {
  std::string out = text;
  std::replace_if(out.begin(), out.end(), [](char c) { return !IsPrintable(c); }, '?');
  return out;
}

}  // namespace miscprov
