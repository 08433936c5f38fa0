// The shown form of a copied bus scheme: per segment its names and its
// stops, the first and last station of each with the text the map shows
// (phrases of language 0). Texts longer than 127 characters end in three
// full stops.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "navi/bus_records.h"

namespace midsearch {

constexpr size_t kBusTextLimit = 127;

struct BusDisplay {
  tagQBUSSCHEME scheme{};
  std::vector<tagQBUSSEGMENT> segments;
  std::vector<std::vector<tagQBUSSTOP>> stops;
};

// Throws std::bad_alloc when memory runs out. The display points into
// itself and at the copy's text.
void BuildBusDisplay(BusTravelScheme* copy, int32_t index, BusDisplay* out);

// Cut to kBusTextLimit bytes, a longer text ending in three full stops after
// its last whole GBK character that fits; terminated.
void CopyBusText(const std::string& text, char (&out)[128]);

// The phrase of language 0, "" when there is none.
std::string BusPhrase(int32_t index);

}  // namespace midsearch
