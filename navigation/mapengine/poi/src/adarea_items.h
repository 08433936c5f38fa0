// Area items of the admin area lists and searches: the filters, the items
// that stand for a whole parent, and the writer that fills a list.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "navi/mek_poi_records.h"
#include "poi/dictionary.h"
#include "poi/poi_state.h"

namespace poi {

inline bool OutsideMainland(int p) { return p == 71 || p == 81 || p == 82; }
// Provinces held as one city, listed whole.
inline bool IsCityProvince(int p) { return p == 11 || p == 12 || p == 31 || p == 50 || p == 81 || p == 82; }

enum class Whole { kCountry, kCity, kProvince };

// The name of an item that stands for the whole of its parent, by coding.
inline const char* WholeName(Whole w, Coding coding) {
  switch (w) {
    case Whole::kCountry:
      return coding == Coding::kEnglish ? "Country" : coding == Coding::kGbkSwapped ? "\xC8\xAB\x87\xF8" : "\xC8\xAB\xB9\xFA";
    case Whole::kCity: return coding == Coding::kEnglish ? "City" : "\xC8\xAB\xCA\xD0";
    case Whole::kProvince: return coding == Coding::kEnglish ? "Province" : "\xC8\xAB\xCA\xA1";
  }
  return "";  // not reached: every kind is named above
}

inline void FillItem(tagMEKADAREAITEM* item, int32_t code, const std::string& name, const std::string& initials) {
  *item = tagMEKADAREAITEM{};
  item->code = code;
  std::memcpy(item->name, name.data(), std::min(name.size(), sizeof item->name - 1));
  const size_t letters = std::min(initials.find('\0'), initials.size());
  std::memcpy(item->initials, initials.data(), std::min(letters, sizeof item->initials - 1));
}

class ItemWriter {
 public:
  // Names decoded with the dictionary and coding of either data set.
  ItemWriter(const AreaState& s, tagMEKADAREAITEM* items, size_t capacity)
      : s_(s), items_(items), capacity_(capacity) {}
  void Area(int32_t code, const AdminArea& a) {
    if (count_ >= capacity_) return;
    char name[sizeof items_->name] = {};
    GetTextByIndex(s_.dict, s_.coding, false, a.name.data(), a.name.size(), name, sizeof name);
    FillItem(&items_[count_++], code, name, a.initials);
  }
  void WholeArea(int32_t code, Whole w) {
    if (count_ >= capacity_) return;
    FillItem(&items_[count_++], code, WholeName(w, s_.coding), w == Whole::kCountry ? "QG" : "QS");
  }
  int count() const { return static_cast<int>(count_); }

 private:
  const AreaState& s_;
  tagMEKADAREAITEM* items_;
  size_t capacity_, count_ = 0;
};

}  // namespace poi
