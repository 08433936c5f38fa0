// fmemopen: a stream over a caller's fixed buffer.
//
// A write-only stream keeps its buffer readable as a C string ending at the
// position: the last byte of the buffer is reserved for a NUL, and when the
// position lies inside the data the byte there is parked in `saved` and a NUL
// written over it until the position moves on.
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

struct FixedStream {
  uint8_t* buf;
  size_t pos;
  size_t eof;  // length of the data
  size_t max;  // buffer size
  bool append;
  bool writeonly;
  uint8_t saved;  // the data byte that a terminating NUL covers
};

ssize_t FixedRead(void* cookie, char* out, size_t n) {
  auto* s = static_cast<FixedStream*>(cookie);
  if (s->pos >= s->eof) return 0;
  n = std::min(n, s->eof - s->pos);
  std::memcpy(out, s->buf + s->pos, n);
  s->pos += n;
  return ssize_t(n);
}

// Moves the position; a write-only stream gives the parked byte back and
// parks the one at the new position when that lies inside the data.
void MoveTo(FixedStream* s, size_t pos) {
  if (s->writeonly && s->pos < s->eof) s->buf[s->pos] = s->saved;
  s->pos = pos;
  if (s->writeonly && s->pos < s->eof) {
    s->saved = s->buf[s->pos];
    s->buf[s->pos] = 0;
  }
}

ssize_t FixedWrite(void* cookie, const char* in, size_t n) {
  auto* s = static_cast<FixedStream*>(cookie);
  if (s->append) {
    MoveTo(s, s->eof);
  } else if (s->pos > s->eof) {
    std::memset(s->buf + s->eof, 0, s->pos - s->eof);
  }
  // A write-only stream keeps the buffer's last byte for a NUL: a write that
  // reaches it is cut there and ends in a NUL instead of data.
  const size_t limit = s->writeonly ? s->max - 1 : s->max;
  const bool cut = s->pos + n > limit;
  if (cut) n = s->max - s->pos;
  const bool nulCut = cut && s->writeonly;
  const size_t data = nulCut && n > 0 ? n - 1 : n;
  const size_t end = s->pos + n;

  const uint8_t covered = n > 0 ? s->buf[end - 1] : 0;
  std::memcpy(s->buf + s->pos, in, data);
  if (nulCut && n > 0) s->buf[end - 1] = 0;
  if (data == 0) {
    s->pos = end;
    errno = ENOSPC;
    return -1;
  }
  if (end > s->eof) {
    s->eof = end;
    if (s->eof < s->max) s->buf[s->eof] = 0;
  } else if (s->writeonly) {
    if (nulCut) {
      s->saved = covered;
    } else if (end < s->max) {
      s->saved = s->buf[end];
      s->buf[end] = 0;
    }
  }
  s->pos = end;
  return ssize_t(n);
}

int FixedSeek(void* cookie, off64_t* offset, int whence) {
  auto* s = static_cast<FixedStream*>(cookie);
  int64_t target;
  if (!cutils::SeekTarget(whence, *offset, s->pos, s->eof, &target)) return -1;
  if (uint64_t(target) > s->max) {
    errno = EINVAL;
    return -1;
  }
  MoveTo(s, size_t(target));
  *offset = off64_t(s->pos);
  return 0;
}

int FixedClose(void* cookie) {
  delete static_cast<FixedStream*>(cookie);
  return 0;
}

}  // namespace

extern "C" FILE* cutils_fmemopen(void* buffer, size_t size, const char* mode) try {
  cutils::StreamMode m;
  if (!cutils::ParseStreamMode(mode, &m)) return nullptr;
  if (buffer == nullptr || size == 0) {
    errno = EINVAL;
    return nullptr;
  }
  auto* s = new (std::nothrow) FixedStream{static_cast<uint8_t*>(buffer), 0, 0, size,
                                            m.append, !m.readable, 0};
  if (s == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  switch (m.start) {
    case 'r':
      s->eof = size;
      break;
    case 'w':
      s->buf[0] = 0;
      break;
    case 'a':
      s->eof = s->pos = strnlen(static_cast<const char*>(buffer), size);
      if (s->eof == size && s->writeonly) s->buf[size - 1] = 0;
      break;
  }
  cookie_io_functions_t ops = {};
  if (m.readable) ops.read = FixedRead;
  if (m.writable) ops.write = FixedWrite;
  ops.seek = FixedSeek;
  ops.close = FixedClose;
  FILE* f = cutils::LibcFopencookie(s, m.libcMode, ops);
  if (f == nullptr) delete s;
  return f;
} EXPORT_GUARD(nullptr)
