// Bytes into a runtime text in one piece. The text keeps every byte, also
// bytes that form no UTF-8 sequence (appending piecemeal would drop those),
// and ends at the first zero byte, as every reader of its c_str would.
#pragma once

#include <string>

#include "pi/required/String.h"

namespace nspi {

inline cStringUTF8 piBytesToText(const std::string& bytes) { return cStringUTF8(bytes.c_str()); }

inline cStringUTF8 piBytesToText(const char* bytes, size_t size) { return piBytesToText(std::string(bytes, size)); }

}  // namespace nspi
