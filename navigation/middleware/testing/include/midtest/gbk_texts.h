// Test texts of ASCII letters and two-byte GBK characters, and what of them a
// text field keeps when the text is longer than the field.
#pragma once

#include <cstddef>
#include <string>

namespace midtest {

// `ascii` letters 'a' then `characters` GBK characters of two bytes each (the
// bytes C4 CF).
inline std::string GbkText(size_t ascii, size_t characters) {
  std::string text(ascii, 'a');
  for (size_t i = 0; i < characters; ++i) text += "\xC4\xCF";
  return text;
}

// A text and the letters and whole characters of it a field keeps, counted by
// hand for the field's size.
struct GbkCut {
  size_t ascii;
  size_t characters;
  size_t keptAscii;
  size_t keptCharacters;

  std::string Text() const { return GbkText(ascii, characters); }
  std::string Kept() const { return GbkText(keptAscii, keptCharacters); }
};

}  // namespace midtest
