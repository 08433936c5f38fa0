/*
 * Turns a mode text into flags and a seek request into an absolute position, which the memory
 * streams then act on.
 */
#include "StreamMode.h"

#include <cerrno>
#include <cstdio>

namespace cutils {

bool ParseStreamMode(const char* text, StreamMode* out) {
  if (text == nullptr || (text[0] != 'r' && text[0] != 'w' && text[0] != 'a')) {
    errno = EINVAL;
    return false;
  }
  bool plus = false;
  for (const char* c = text + 1; *c != '\0'; ++c) {
    if (*c == '+') {
      plus = true;
    } else if (*c != 'b') {
      errno = EINVAL;
      return false;
    }
  }
  out->start = text[0];
  out->readable = plus || text[0] == 'r';
  out->writable = plus || text[0] != 'r';
  out->append = text[0] == 'a';
  // Order and 'b' are lost here: "rb+" and "r+b" both become "r+".
  static const char* const kLibc[3][2] = {{"r", "r+"}, {"w", "w+"}, {"a", "a+"}};
  out->libcMode = kLibc[text[0] == 'r' ? 0 : text[0] == 'w' ? 1 : 2][plus ? 1 : 0];
  return true;
}

bool SeekTarget(int whence, off64_t offset, size_t pos, size_t eof, int64_t* target) {
  int64_t base;
  switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = int64_t(pos); break;
    case SEEK_END: base = int64_t(eof); break;
    default: errno = EINVAL; return false;
  }
  // A target past eof passes, so any upper limit is the caller's; with eof 10, SEEK_END and -12
  // give -2, which fails.
  if (__builtin_add_overflow(base, int64_t(offset), target) || *target < 0) {
    errno = EINVAL;
    return false;
  }
  return true;
}

}  // namespace cutils
