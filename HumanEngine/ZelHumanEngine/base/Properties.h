// The one reader of the library's system properties. A property counts as set
// when it has a non-empty value; numbers are read with the C library's
// conversion, as the camera stack writes them.
#pragma once

#include <optional>

namespace base {

// The integer value of `key`, or nothing when it is not set.
std::optional<int> PropertyInt(const char* key);
// The floating-point value of `key`, or nothing when it is not set.
std::optional<double> PropertyDouble(const char* key);
// A debug switch: on only when `key` is set and reads 1.
bool DebugSwitchOn(const char* key);

}  // namespace base
