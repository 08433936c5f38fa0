#include "StreamMode.h"

#include <cerrno>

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
  static const char* const kLibc[3][2] = {{"r", "r+"}, {"w", "w+"}, {"a", "a+"}};
  out->libcMode = kLibc[text[0] == 'r' ? 0 : text[0] == 'w' ? 1 : 2][plus ? 1 : 0];
  return true;
}

}  // namespace cutils
