// The keyword of the address searches: GBK characters, tried again with its
// digits written as numerals and its numerals as digits, or (keyword type 2)
// initials that keep their digits against the digits of the address.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "poi/dictionary.h"
#include "poi/area_state.h"
#include "poi/text.h"

namespace poi {

class AddressKeyword {
 public:
  AddressKeyword(const AreaState& s, const std::string& keyword, bool initials);
  int length() const { return static_cast<int>(initials_ ? letters_.size() : codes_.size()); }
  // Every character of a GBK keyword must be one the index knows.
  bool usable() const { return length() > 0 && (initials_ || known_); }
  // The match against an address (its variants when the keyword fails);
  // *textLength the address's length in characters or letters. The address
  // is decoded into room the keyword keeps (not to be shared between threads).
  MatchResult Match(const uint16_t* numbers, size_t count, int* textLength) const;
  // v - 11 L - p (+32000 when the keyword covers the whole address of 3 or
  // more characters), 0 when it does not hold the keyword; *value is v.
  int32_t Score(const uint16_t* numbers, size_t count, int32_t* value, int* textLength) const;

 private:
  const AreaState& s_;
  bool initials_;
  bool hasDigit_ = false;
  bool known_ = false;
  std::string letters_;
  std::vector<GbkCode> codes_;
  std::vector<std::vector<GbkCode>> variants_;
  mutable std::string initialsText_;
  mutable std::vector<GbkCode> codesText_;
};

}  // namespace poi
