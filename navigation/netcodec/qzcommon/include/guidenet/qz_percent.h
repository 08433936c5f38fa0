// Percent-encoding of the values spliced into URLs, queries and bodies:
// letters and digits stay, every other byte becomes '%' and two upper-case
// hexadecimal digits. Internal to the codec.
#pragma once

#include <cstddef>

namespace qz {

// Encodes at most `limit` bytes of value (up to its NUL) into output, which
// holds outputSize bytes, and terminates it. An encoded byte that does not
// fit whole is left out, with the rest. Returns the characters written.
size_t PercentEncode(const char* value, size_t limit, char* output, size_t outputSize);

}  // namespace qz
