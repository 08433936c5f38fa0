// The decimal reader behind Myatof and PRB_atof: blanks (spaces only), an
// optional '-', digits, and after a '.' fraction digits of weight 0.1, 0.01,
// ... computed in the Weight type (float or double), each digit x weight
// formed in that type before it is added in double precision; further '.'
// are skipped; the first other character ends the number. Internal.
#pragma once

#include <cstdint>

namespace qz {

// Moves past blanks (spaces only) and an optional '-'; whether it was there.
inline bool SkipBlanksAndMinus(const char** text) {
  while (**text == ' ') ++*text;
  const bool negative = **text == '-';
  if (negative) ++*text;
  return negative;
}

template <typename Weight>
double ReadDecimal(const char* text) {
  if (text == nullptr) return 0;
  const char* p = text;
  const bool negative = SkipBlanksAndMinus(&p);
  double value = 0;
  bool fraction = false;
  Weight weight = 1;
  for (;; ++p) {
    if (*p == '.') {
      fraction = true;
      continue;
    }
    if (*p < '0' || *p > '9') break;
    const int digit = *p - '0';
    if (!fraction) {
      value = value * 10 + digit;
    } else {
      weight *= static_cast<Weight>(0.1);
      value += static_cast<double>(static_cast<Weight>(digit) * weight);
    }
  }
  return negative ? -value : value;
}

}  // namespace qz
