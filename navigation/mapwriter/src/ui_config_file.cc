/*
 * Builds a scrambled configuration file: a zero-filled lead with an optional tagged word, a first
 * run of bytes, then a list of counted runs and an optional end mark. Each count is shifted by a
 * fixed offset, and each byte becomes a 16-bit unit with a key added.
 */
#include "mapwriter/ui_config_file.h"

#include "bytes/bytes.h"

namespace mapwriter {
namespace {

constexpr size_t kTagOffset = 98;
constexpr size_t kFirstCountOffset = 518;
constexpr int32_t kEndOfItems = -1;

// The sum wraps in 32 bits, so the end mark -1 with an offset of 5 is stored as 4.
void PutCount(bytes::Writer& out, int32_t count, uint32_t countOffset) {
  out.u32le(static_cast<uint32_t>(count) + countOffset);
}

void PutRun(bytes::Writer& out, const std::vector<uint8_t>& run, const std::array<uint16_t, 5>& keyUnits) {
  for (size_t i = 0; i < run.size(); ++i) {
    // Any high byte unscrambles to the same value; vary it as real files do.
    auto high = static_cast<uint16_t>((i * 37 + 11) & 0xFF);
    // The key restarts with each run and repeats every five units.
    out.u16le(static_cast<uint16_t>((high << 8 | run[i]) + keyUnits[i % keyUnits.size()]));
  }
}

}  // namespace

std::vector<uint8_t> UiConfigFileBytes(const UiConfigFile& file, const std::array<uint16_t, 5>& keyUnits,
                                       uint32_t countOffset) {
  bytes::Writer out;
  out.zeros(kTagOffset);
  if (file.headerWord) {
    out.bytes("yaho", 4);
    out.i32le(*file.headerWord);
  }
  out.zeros(kFirstCountOffset - out.size());
  // A given count replaces the real one without changing the bytes that follow.
  PutCount(out, file.firstCount.value_or(static_cast<int32_t>(file.first.size())), countOffset);
  PutRun(out, file.first, keyUnits);
  PutCount(out, file.itemSlots.value_or(static_cast<int32_t>(file.items.size())), countOffset);
  for (const std::vector<uint8_t>& item : file.items) {
    PutCount(out, static_cast<int32_t>(item.size()), countOffset);
    PutRun(out, item, keyUnits);
  }
  if (file.endMark) PutCount(out, kEndOfItems, countOffset);
  return out.data();
}

}  // namespace mapwriter
