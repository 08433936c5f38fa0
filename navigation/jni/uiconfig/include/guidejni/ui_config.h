// The application's scrambled UI configuration file.
//
// Layout (numbers little-endian, offsets from the start of the file):
//   0    98 bytes  not read
//   98   4         tag "yaho" when the file carries a header word
//   102  4         header word (read only after the tag)
//   106  412       not read
//   518  4         stored count N of the first block
//   522  2 x N     first block: N scrambled 16-bit units
//   then 4         stored count M of the second block
//   then, up to M times: stored length L, then L scrambled 16-bit units
// A stored count or length is the real value plus the key's count offset; a
// length that decodes to -1 ends the second block early. Unscrambled byte i
// of a run is the low byte of (unit i - key unit (i mod 5)).
//
// The key is ours: settings with defaults (see the folder's README), and the
// file's writer (mapwriter's ui_config_file.h) must use the same one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace guidejni {

struct UiConfigKey {
  std::array<uint16_t, 5> units;
  uint32_t countOffset;
};

inline constexpr UiConfigKey kDefaultUiConfigKey{{0x3A7C, 0x5D21, 0x19E4, 0x6B08, 0x42F3}, 0x1F2E3D4Cu};

// Settings holding the key: five 16-bit numbers separated by commas, and one
// 32-bit number (decimal or 0x hexadecimal). Unset: the defaults above.
inline constexpr const char* kUiConfigKeyProperty = "persist.navi.uicfg.key";
inline constexpr const char* kUiConfigOffsetProperty = "persist.navi.uicfg.offset";

// The key the settings give; none (and an error logged) when a setting is
// malformed.
std::optional<UiConfigKey> UiConfigKeyFromSettings();

struct UiConfig {
  int32_t headerWord = 0;            // 0 without the tag
  std::vector<uint8_t> first;        // the first block, unscrambled
  int32_t itemSlots = 0;             // M; 0 or below: no second block
  std::vector<std::vector<uint8_t>> items;  // the items before an end mark, at most M
};

// The file's contents; none when a read would run past the end, when a
// count or length is negative (other than the end mark) or larger than what
// is left of the file, or when the file claims more item slots than it has
// bytes.
std::optional<UiConfig> ParseUiConfig(const uint8_t* data, size_t size, const UiConfigKey& key);

// Unscrambles units (2 x count bytes, little-endian) into count bytes.
void Unscramble(const uint8_t* units, size_t count, const UiConfigKey& key, uint8_t* out);

}  // namespace guidejni
