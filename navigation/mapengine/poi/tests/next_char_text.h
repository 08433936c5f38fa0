// The text of a next-character list entry as a caller reads it: the bytes
// of its code as they stand in memory, up to a 0 (one ASCII byte, or the
// two GBK bytes in text order); and the order a next-character list takes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "navi/mek_poi_records.h"

inline std::string NextCharText(const tagMEKNEXTCHAR& entry) {
  char bytes[2];
  std::memcpy(bytes, &entry.code, sizeof bytes);
  return bytes[1] == 0 ? std::string(1, bytes[0]) : std::string(bytes, sizeof bytes);
}

// Characters with their counts in the order of the pair selection sort,
// built apart from the engine's: dictionary number order (the position of a
// character's GBK code in `codes`), then the greatest count swapped into
// each place in turn, so that equal counts move as that sort moves them.
inline std::vector<std::pair<std::string, int32_t>> SelectionSortOrder(
    std::vector<std::pair<std::string, int32_t>> list, const std::vector<uint16_t>& codes) {
  const auto numberOf = [&codes](const std::string& gbk) {
    const uint16_t unit = static_cast<uint16_t>(static_cast<uint8_t>(gbk[0]) << 8 | static_cast<uint8_t>(gbk[1]));
    return std::find(codes.begin(), codes.end(), unit) - codes.begin();
  };
  std::sort(list.begin(), list.end(), [&](const auto& a, const auto& b) { return numberOf(a.first) < numberOf(b.first); });
  for (size_t place = 0; place + 1 < list.size(); ++place) {
    size_t pick = place;
    for (size_t i = place + 1; i < list.size(); ++i)
      if (list[i].second > list[pick].second) pick = i;
    std::swap(list[place], list[pick]);
  }
  return list;
}
