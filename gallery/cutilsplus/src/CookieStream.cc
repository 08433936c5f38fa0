// fopencookie: a stream over the caller's four functions, checked against
// the mode, with appending writes moved to the end first.
#include <exportguard/export_guard.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdlib>
#include <new>

#include "LibcCookie.h"
#include "StreamMode.h"
#include "cutilsplus/MemStream.h"

namespace {

struct CookieStream {
  void* cookie;
  cookie_io_functions_t user;
  bool append;
};

ssize_t CookieRead(void* c, char* out, size_t n) {
  auto* s = static_cast<CookieStream*>(c);
  return s->user.read(s->cookie, out, n);
}

ssize_t CookieWrite(void* c, const char* in, size_t n) {
  auto* s = static_cast<CookieStream*>(c);
  if (s->append && s->user.seek != nullptr) {
    off64_t end = 0;
    s->user.seek(s->cookie, &end, SEEK_END);
  }
  return s->user.write(s->cookie, in, n);
}

// The position is the offset as the user's function left it; a function that
// reports failure fails the seek.
int CookieSeek(void* c, off64_t* offset, int whence) {
  auto* s = static_cast<CookieStream*>(c);
  return s->user.seek(s->cookie, offset, whence) == -1 ? -1 : 0;
}

int CookieClose(void* c) {
  auto* s = static_cast<CookieStream*>(c);
  const int result = s->user.close != nullptr ? s->user.close(s->cookie) : 0;
  delete s;
  return result;
}

}  // namespace

extern "C" FILE* cutils_fopencookie(void* cookie, const char* mode, cookie_io_functions_t functions) try {
  cutils::StreamMode m;
  if (!cutils::ParseStreamMode(mode, &m)) return nullptr;
  if ((m.readable && functions.read == nullptr) || (m.writable && functions.write == nullptr)) {
    errno = EINVAL;
    return nullptr;
  }
  auto* s = new (std::nothrow) CookieStream{cookie, functions, m.append};
  if (s == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  cookie_io_functions_t ops = {};
  if (m.readable) ops.read = CookieRead;
  if (m.writable) ops.write = CookieWrite;
  if (functions.seek != nullptr) ops.seek = CookieSeek;
  ops.close = CookieClose;
  FILE* f = cutils::LibcFopencookie(s, m.libcMode, ops);
  if (f == nullptr) delete s;
  return f;
} EXPORT_GUARD(nullptr)
