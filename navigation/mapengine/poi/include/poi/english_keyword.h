// The keyword of the single-byte coding's searches: words (lower-case,
// address abbreviations written out) found side by side, in order, in a
// name or address decoded as English text and lower-cased.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "poi/keyword.h"
#include "poi/poi_state.h"

namespace poi {

class EnglishKeyword {
 public:
  EnglishKeyword(const AreaState& s, const std::string& keyword);
  // The normalised keyword's length in bytes; 0 without words.
  int length() const { return static_cast<int>(words_.text.size()); }
  struct Scored {
    int32_t value = 0;     // the match value, 0 for none
    int textLength = 0;    // L
    bool whole = false;    // the words cover the whole text and the keyword is longer than 2
  };
  // The match of a text's numbers, decoded into room the keyword keeps
  // (not to be shared between threads).
  Scored Match(const uint16_t* numbers, size_t count) const;
  // The same for the n numbers at a byte offset in names (none past their end).
  Scored MatchAt(const std::vector<uint8_t>& names, size_t offset, size_t n) const;

 private:
  const AreaState& s_;
  EnglishWords words_;
  mutable std::vector<uint16_t> numbers_;
  mutable std::string text_;
};

// Kind 0 and kind 5 in the single-byte coding.
int32_t SearchByNameEn(PoiIndexState& s, const struct SearchRequest& r);
int32_t SearchByAddressEn(PoiIndexState& s, const struct SearchRequest& r);

}  // namespace poi
