// The stdio mode text of the memory streams: "r", "w" or "a" first, then
// "+" (read and write) and "b" (no effect) in any order.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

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

// The position a seek asks for: offset from the start, from pos or from eof.
// False (errno EINVAL) for an unknown origin, an overflow or a negative target.
bool SeekTarget(int whence, off64_t offset, size_t pos, size_t eof, int64_t* target);

}  // namespace cutils
