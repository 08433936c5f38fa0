// Percent-encoding of the values spliced into URLs, queries and bodies.
// Internal to the codec.
#pragma once

#include <cstddef>

namespace qz {

enum class KeepAsIs {
  kAlphanumeric,  // letters and digits (T_EnCodeChineseWord)
  kQueryValue,    // letters, digits, "-._~" and ",:/@", which cannot end a query value
};

// Encodes at most `limit` bytes of value (up to its NUL) into output, which
// holds outputSize bytes, and terminates it: kept bytes as they are, every
// other byte as '%' and two upper-case hexadecimal digits. An encoded byte
// that does not fit whole is left out, with the rest. Returns the characters
// written.
size_t PercentEncode(const char* value, size_t limit, char* output, size_t outputSize,
                     KeepAsIs keep = KeepAsIs::kQueryValue);

}  // namespace qz
