// open_memstream: a write-only stream into a buffer that grows, keeping the
// caller's buffer pointer and size variable current. The buffer always reads
// as a C string that ends at the position (inside the data the byte there is
// parked in `saved` under a NUL) and the size variable is that position.
#include <exportguard/export_guard.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "LibcCookie.h"
#include "StreamMode.h"
#include "cutilsplus/MemStream.h"

namespace {

constexpr size_t kMinInitial = 64;
constexpr size_t kMaxInitial = 65536;

struct DynamicStream {
  char** pbuf;
  size_t* psize;
  size_t pos;
  size_t eof;
  size_t max;  // allocated size, always above eof
  char saved;
};

ssize_t DynamicWrite(void* cookie, const char* in, size_t n) {
  auto* s = static_cast<DynamicStream*>(cookie);
  size_t end;
  if (__builtin_add_overflow(s->pos, n, &end) || end > size_t(INT32_MAX)) {
    errno = EFBIG;
    return -1;
  }
  if (end >= s->max) {
    const size_t grown = std::max(s->max * 3 / 2, end + 1);
    char* bigger = static_cast<char*>(std::realloc(*s->pbuf, grown));
    if (bigger == nullptr) {
      errno = ENOMEM;
      return -1;
    }
    *s->pbuf = bigger;
    s->max = grown;
  }
  char* buf = *s->pbuf;
  if (s->pos > s->eof) std::memset(buf + s->eof, 0, s->pos - s->eof);
  std::memcpy(buf + s->pos, in, n);
  s->pos = end;
  if (s->pos > s->eof) {
    s->eof = s->pos;
  } else {
    s->saved = buf[s->pos];
  }
  buf[s->pos] = '\0';
  *s->psize = s->pos;
  return ssize_t(n);
}

int DynamicSeek(void* cookie, off64_t* offset, int whence) {
  auto* s = static_cast<DynamicStream*>(cookie);
  int64_t target;
  if (!cutils::SeekTarget(whence, *offset, s->pos, s->eof, &target)) return -1;
  char* buf = *s->pbuf;
  if (s->pos < s->eof) buf[s->pos] = s->saved;
  s->pos = size_t(target);
  if (s->pos < s->eof) {
    s->saved = buf[s->pos];
    buf[s->pos] = '\0';
    *s->psize = s->pos;
  } else {
    *s->psize = s->eof;
  }
  *offset = off64_t(s->pos);
  return 0;
}

int DynamicClose(void* cookie) {
  auto* s = static_cast<DynamicStream*>(cookie);
  if (char* fitted = static_cast<char*>(std::realloc(*s->pbuf, *s->psize + 1))) *s->pbuf = fitted;
  delete s;
  return 0;
}

}  // namespace

extern "C" FILE* cutils_open_memstream(char** bufferPointer, size_t* sizePointer) try {
  if (bufferPointer == nullptr || sizePointer == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  const size_t initial = std::clamp(*sizePointer, kMinInitial, kMaxInitial);
  char* buf = static_cast<char*>(std::malloc(initial));
  auto* s = new (std::nothrow) DynamicStream{bufferPointer, sizePointer, 0, 0, initial, 0};
  cookie_io_functions_t ops = {};
  ops.write = DynamicWrite;
  ops.seek = DynamicSeek;
  ops.close = DynamicClose;
  FILE* f = buf != nullptr && s != nullptr ? cutils::LibcFopencookie(s, "w", ops) : nullptr;
  if (f == nullptr) {
    std::free(buf);
    delete s;
    errno = ENOMEM;
    return nullptr;
  }
  buf[0] = '\0';
  *bufferPointer = buf;
  *sizePointer = 0;
  return f;
} EXPORT_GUARD(nullptr)
