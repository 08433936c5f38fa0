/*
 * Finds the misc partition's device by token position, not by line. Tokens cuts the list into
 * views of the caller's text, FindMiscDevice steps through them in fours, and PlainDeviceName vets
 * the device of the first match and copies it out.
 */
#include "emmc_partitions.h"

#include <cctype>
#include <vector>

namespace miscprov {
namespace {

constexpr size_t kTokensPerPartition = 4;
constexpr std::string_view kMiscName = "\"misc\"";

std::vector<std::string_view> Tokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    const size_t start = pos;
    while (pos < text.size() && !std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    if (pos > start) tokens.push_back(text.substr(start, pos - start));
  }
  return tokens;
}

std::optional<std::string> PlainDeviceName(std::string_view token) {
  // The length counts the colons too, so "mmcblk0p17:" measures 11.
  if (token.size() > kMaxDeviceNameLength) return std::nullopt;
  const size_t start = token.find_first_not_of(':');
  if (start == std::string_view::npos) return std::nullopt;
  std::string_view name = token.substr(start);
  name = name.substr(0, name.find(':'));
  if (name == "." || name == ".." || name.find('/') != std::string_view::npos) return std::nullopt;
  return std::string(name);
}

}  // namespace

std::optional<std::string> FindMiscDevice(std::string_view partition_list) {
  const std::vector<std::string_view> tokens = Tokens(partition_list);
  // An incomplete last group is skipped.
  for (size_t i = 0; i + kTokensPerPartition <= tokens.size(); i += kTokensPerPartition) {
    // The closing quote is compared as well, so "misc2" does not match. A refused device ends the
    // search.
    if (tokens[i + 3].substr(0, kMiscName.size()) == kMiscName) return PlainDeviceName(tokens[i]);
  }
  return std::nullopt;
}

}  // namespace miscprov
