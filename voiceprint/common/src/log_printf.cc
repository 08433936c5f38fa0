// The engine's formatted log line, sent to the host as message 65535.
#include <cstdarg>
#include <cstdint>

#include "voxprint/common.h"

namespace {

constexpr int kLineBuffer = 512;

class LineBuilder {
 public:
  void put(char c) {
    if (length_ < kLineBuffer - 2) text_[length_++] = c;  // room kept for the newline
  }
  void puts(const char* s) {
    for (; s && *s; ++s) put(*s);
  }
  // Digits come out lowest first, so they are collected in reverse and then written backwards; the
  // do-while gives 0 its one digit. The width includes the sign, which goes before the padding:
  // -42 at width 5 becomes "-0042". The 24 slots hold the 20 decimal digits of the largest
  // uint64_t.
  void number(uint64_t magnitude, bool negative, unsigned base, bool upper, int width) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char reversed[24];
    int n = 0;
    do {
      reversed[n++] = digits[magnitude % base];
      magnitude /= base;
    } while (magnitude);
    if (negative) put('-');
    for (int pad = width - n - (negative ? 1 : 0); pad > 0; --pad) put('0');
    while (n) put(reversed[--n]);
  }
  const char* finish() {
    // put() stops at 510 characters, so index 510 is still free for the newline and 511 for the
    // terminator.
    if (length_ == 0 || text_[length_ - 1] != '\n') text_[length_++] = '\n';
    text_[length_] = '\0';
    return text_;
  }

 private:
  char text_[kLineBuffer];
  int length_ = 0;
};

void Format(LineBuilder& line, const char* format, va_list args) {
  for (const char* f = format; *f; ++f) {
    if (*f != '%') {
      line.put(*f);
      continue;
    }
    // Leaves the loop on a '%' at the very end, before ++f could step past the terminator.
    if (!*++f) break;
    if (*f == '0') ++f;
    int width = 0;
    // One digit of width is read, and number() pads with zeros whether or not a 0 came first.
    if (*f >= '1' && *f <= '9') width = *f++ - '0';
    switch (*f) {
      case '%': line.put('%'); break;
      case 's':
      case 'S': line.puts(va_arg(args, const char*)); break;
      case 'd': {
        // Widened to 64 bits so that negating the smallest int cannot overflow.
        const int64_t v = va_arg(args, int);
        line.number(static_cast<uint64_t>(v < 0 ? -v : v), v < 0, 10, false, width);
        break;
      }
      case 'u': line.number(va_arg(args, unsigned), false, 10, false, width); break;
      case 'x':
      case 'X': line.number(va_arg(args, unsigned), false, 16, *f == 'X', width); break;
      case 'p':
      case 'P':
        line.puts(*f == 'P' ? "0X" : "0x");
        line.number(reinterpret_cast<uintptr_t>(va_arg(args, void*)), false, 16, *f == 'P', 8);
        break;
      // Reached when the text ends after a width, as in "%4"; going on would read past the
      // terminator.
      case '\0': return;
      default: break;  // other conversions print nothing
    }
  }
}

}  // namespace

void vxLogPrintf(VxCommonObject* object, const char* format, ...) {
  if (!object || !object->init.message || !format) return;
  LineBuilder line;
  va_list args;
  va_start(args, format);
  Format(line, format, args);
  va_end(args);
  vxHostMessage(object, kVxMsgLogLine, 0, line.finish());
}
