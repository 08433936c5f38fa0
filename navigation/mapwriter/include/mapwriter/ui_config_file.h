// Writes the application's scrambled UI configuration file (the layout is
// stated where the bridge reads it, guidejni/ui_config.h). The key is the
// reader's: five 16-bit units and the count offset.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace mapwriter {

struct UiConfigFile {
  std::optional<int32_t> headerWord;  // written after the tag "yaho"; none: no tag
  std::vector<uint8_t> first;          // the first block
  std::vector<std::vector<uint8_t>> items;
  bool endMark = false;                // a length of -1 after the items
  // Counts as written (before the offset); none: the true ones.
  std::optional<int32_t> firstCount;
  std::optional<int32_t> itemSlots;
};

std::vector<uint8_t> UiConfigFileBytes(const UiConfigFile& file, const std::array<uint16_t, 5>& keyUnits,
                                       uint32_t countOffset);

}  // namespace mapwriter
