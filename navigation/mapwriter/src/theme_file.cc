/*
 * Writes theme files in which colours and class bytes are computed from their position, so a value
 * read back can be checked by calling ThemeColour or ThemeClassByte with the same arguments.
 * ThemeFileBytes puts a header and the class table first, then the set count, then for each set
 * its two names and its day and night colours.
 */
#include "mapwriter/theme_file.h"

#include <stdexcept>
#include <utility>

#include "bytes/bytes.h"

namespace mapwriter {
namespace {

constexpr int32_t kClasses = 420;
constexpr int32_t kLevels = 13;
constexpr int32_t kClassBytes = 4;
constexpr int32_t kSlots = 12;
constexpr size_t kHeaderSize = 16;
constexpr size_t kNameSize = 20;
constexpr size_t kSpareSize = 4;

void PutName(bytes::Writer& out, const std::string& name) {
  // The name must be shorter than its field so that at least one zero follows it.
  if (name.size() >= kNameSize) throw std::length_error("theme set name over 19 bytes");
  out.bytes(name.data(), name.size());
  out.zeros(kNameSize - name.size());
}

void PutColours(bytes::Writer& out, int32_t set, int32_t night, int32_t themeClass) {
  for (int32_t level = 0; level < kLevels; ++level) {
    for (int32_t slot = 0; slot < kSlots; ++slot) {
      const uint32_t rgb = ThemeColour(set, night, themeClass, level, slot);
      out.u8(0xA5);  // ignored by the colour conversion
      out.u8(uint8_t(rgb));
      out.u8(uint8_t(rgb >> 8));
      out.u8(uint8_t(rgb >> 16));
    }
  }
}

}  // namespace

// Class goes into red, level and night into green, slot and set into blue. Class 33, level 2,
// night 1, slot 3, set 1 gives 0x081438. Classes 32 apart share a red value, and sets differ by
// parity alone.
uint32_t ThemeColour(int32_t set, int32_t night, int32_t themeClass, int32_t level, int32_t slot) {
  const uint32_t red = uint32_t(themeClass & 31) << 3;
  const uint32_t green = uint32_t((level & 15) << 1 | (night & 1)) << 2;
  const uint32_t blue = uint32_t((slot & 15) << 1 | (set & 1)) << 3;
  return red << 16 | green << 8 | blue;
}

// Class 405 at level 12, byte 3 sums to 405 + 36 + 21 = 462, which wraps to 78.
int8_t ThemeClassByte(int32_t themeClass, int32_t level, int32_t byte) {
  // Below 128: the reader takes the bytes as signed, and a negative width
  // would leave the high classes (traffic 401-405) undrawable.
  return int8_t((themeClass + 3 * level + 7 * byte) % 128);
}

std::string ThemeSetName(int32_t set, int32_t which) {
  return (which == 0 ? "Day " : "Night ") + std::to_string(set);
}

std::vector<uint8_t> ThemeFileBytes(const ThemeFile& theme) {
  // A setsWritten of zero or more overrides the number of sets emitted while the stored count
  // stays setCount, so the two can disagree. A negative value follows setCount, with none for a
  // negative count.
  const int32_t sets = theme.setsWritten >= 0 ? theme.setsWritten : (theme.setCount > 0 ? theme.setCount : 0);
  bytes::Writer out;
  for (size_t i = 0; i < kHeaderSize; ++i) out.u8(uint8_t('T' + i));
  out.u32le(theme.word);
  out.u8(theme.scale);
  for (int32_t themeClass = 0; themeClass < kClasses; ++themeClass) {
    for (int32_t level = 0; level < kLevels; ++level) {
      for (int32_t b = 0; b < kClassBytes; ++b) out.u8(uint8_t(ThemeClassByte(themeClass, level, b)));
    }
  }
  out.u8(uint8_t(int8_t(theme.setCount)));
  for (int32_t set = 0; set < sets; ++set) {
    PutName(out, ThemeSetName(set, 0));
    PutName(out, ThemeSetName(set, 1));
    for (int32_t themeClass = 0; themeClass < kClasses; ++themeClass) {
      // Day and night take 13 * 12 * 4 = 624 bytes each, so a class with its spare bytes fills
      // 1252.
      PutColours(out, set, 0, themeClass);
      PutColours(out, set, 1, themeClass);
      out.zeros(kSpareSize);
    }
  }
  out.u8(0x5A);
  out.u8(0xC3);
  return std::move(out.data());
}

std::vector<uint8_t> PaletteInfoBytes(int32_t setCount, int32_t setIndex, int32_t night) {
  bytes::Writer out;
  out.u32le(uint32_t(setCount));
  out.u32le(uint32_t(setIndex));
  out.u32le(uint32_t(night));
  return std::move(out.data());
}

}  // namespace mapwriter
