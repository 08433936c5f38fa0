// The stdio mode text of the memory streams: "r", "w" or "a" first, then
// "+" (read and write) and "b" (no effect) in any order.
#pragma once

namespace cutils {

struct StreamMode {
  char start;  // 'r', 'w' or 'a'
  bool readable;
  bool writable;
  bool append;
  // The same mode as the C library's cookie streams take it.
  const char* libcMode;
};

// False (errno EINVAL) when the text is not a mode.
bool ParseStreamMode(const char* text, StreamMode* out);

}  // namespace cutils
