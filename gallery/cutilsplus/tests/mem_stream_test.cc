/*
 * Checks three kinds of stdio stream: over a fixed caller buffer, over a heap buffer that grows,
 * and over caller callbacks. The tests drive them through ordinary FILE calls and then compare the
 * bytes behind them. Because stdio holds written bytes back, a test flushes, seeks or closes
 * before it looks at that memory, and a failed write surfaces there rather than at fputs. The
 * growing streams report through a pointer and a size owned by the caller, who frees the buffer
 * after fclose. The callback tests share one string-backed sink that also logs its reads, writes
 * and seeks.
 */
#include <gtest/gtest.h>
#include <malloc.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cutilsplus/MemStream.h"

namespace {

// Stops at the first NUL, so the vector must hold one; tests whose buffer can be full of data pass
// an explicit length instead.
std::string Str(const std::vector<char>& b) { return std::string(b.data()); }

// ---- fixed-buffer streams ----

TEST(FixedMemStream, RefusesBadModesSizesAndBuffers) {
  char buf[8];
  // The whole mode string has to be valid, not just its first letter: "rw" and "r+q" start well
  // and are still refused.
  for (const char* mode : {"", "x", "rw", "r+q", "+r"}) {
    SCOPED_TRACE(mode);
    // Cleared so that EINVAL left by the previous mode cannot satisfy the check.
    errno = 0;
    EXPECT_EQ(cutils_fmemopen(buf, sizeof buf, mode), nullptr);
    EXPECT_EQ(errno, EINVAL);
  }
  EXPECT_EQ(cutils_fmemopen(buf, sizeof buf, nullptr), nullptr);
  EXPECT_EQ(cutils_fmemopen(buf, 0, "r"), nullptr);
  // POSIX fmemopen allocates its own buffer for a null pointer; here null is an error.
  EXPECT_EQ(cutils_fmemopen(nullptr, 8, "w+"), nullptr);
}

TEST(FixedMemStream, ReadStreamReadsEverySizeByteThenEnds) {
  std::vector<char> buf(100);
  // Each byte equals its index and the first is zero, so a reader that stopped at a NUL would
  // deliver nothing instead of 100 bytes.
  for (int i = 0; i < 100; ++i) buf[i] = char(i);
  FILE* f = cutils_fmemopen(buf.data(), buf.size(), "rb");
  ASSERT_NE(f, nullptr);
  char out[150];
  EXPECT_EQ(fread(out, 1, sizeof out, f), 100u);
  EXPECT_EQ(std::memcmp(out, buf.data(), 100), 0);
  EXPECT_TRUE(feof(f));
  // The furthest position allowed is 100, just behind the last byte; 101 is refused.
  EXPECT_EQ(fseek(f, 101, SEEK_SET), -1);
  EXPECT_EQ(fseek(f, 100, SEEK_SET), 0);
  EXPECT_EQ(ftell(f), 100);
  EXPECT_EQ(fseek(f, -1, SEEK_SET), -1);
  // 100 - 10 = 90, and the byte at index 90 has the value 90.
  EXPECT_EQ(fseek(f, -10, SEEK_END), 0);
  EXPECT_EQ(fgetc(f), 90);
  EXPECT_EQ(fputc('x', f), EOF);  // not writable
  EXPECT_EQ(fclose(f), 0);
}

TEST(FixedMemStream, WriteOnlyStreamKeepsTheLastByteForTheNul) {
  std::vector<char> buf(100, 'z');
  FILE* f = cutils_fmemopen(buf.data(), buf.size(), "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(buf[0], '\0');
  std::string data(99, 'a');
  // 99 data bytes and the NUL fill the 100 bytes exactly, so the next data byte has no place.
  EXPECT_EQ(fwrite(data.data(), 1, data.size(), f), 99u);
  EXPECT_EQ(fflush(f), 0);
  EXPECT_EQ(Str(buf), data);
  EXPECT_EQ(fputc('b', f), 'b');  // buffered
  EXPECT_EQ(fflush(f), EOF);      // no room left for a data byte
  EXPECT_TRUE(ferror(f));
  fclose(f);
  EXPECT_EQ(buf[99], '\0');
  EXPECT_EQ(Str(buf), data);
}

TEST(FixedMemStream, OverlongWriteIsCutWithANulAtTheEnd) {
  std::vector<char> buf(10, 'z');
  FILE* f = cutils_fmemopen(buf.data(), buf.size(), "w");
  ASSERT_NE(f, nullptr);
  // Of these 13 characters nine fit in front of the reserved NUL. fputs only buffers them, so its
  // result would not show the cut.
  fputs("0123456789ABC", f);
  EXPECT_EQ(fclose(f), EOF);  // the stream reports the cut
  EXPECT_EQ(std::string(buf.data(), 10), std::string("012345678\0", 10));
}

TEST(FixedMemStream, ReadWriteStreamUsesTheWholeBuffer) {
  std::vector<char> buf(10, 'z');
  FILE* f = cutils_fmemopen(buf.data(), buf.size(), "w+");
  ASSERT_NE(f, nullptr);
  fputs("0123456789ABC", f);
  EXPECT_EQ(fflush(f), EOF);
  // A stream that can also read reserves no byte for a NUL: all ten hold data, and the string
  // needs an explicit length.
  EXPECT_EQ(std::string(buf.data(), 10), "0123456789");
  clearerr(f);
  rewind(f);
  char out[16] = {};
  EXPECT_EQ(fread(out, 1, sizeof out, f), 10u);
  EXPECT_EQ(std::string(out), "0123456789");
  fclose(f);
}

// While the position lies inside the data, a NUL stands there, but the byte it covers is
// remembered and returns when the position moves on. Seeking to 2 in "abcdef" shows "ab"; seeking
// to 6 shows all six letters again.
TEST(FixedMemStream, SeekingAWriteOnlyStreamMovesTheTerminatingNul) {
  std::vector<char> buf(32, 'z');
  FILE* f = cutils_fmemopen(buf.data(), buf.size(), "w");
  ASSERT_NE(f, nullptr);
  fputs("abcdef", f);
  ASSERT_EQ(fseek(f, 2, SEEK_SET), 0);
  fflush(f);
  EXPECT_EQ(Str(buf), "ab");
  ASSERT_EQ(fseek(f, 6, SEEK_SET), 0);
  EXPECT_EQ(Str(buf), "abcdef");
  ASSERT_EQ(fseek(f, 1, SEEK_SET), 0);
  // X replaces index 1 and the NUL moves to index 2, over the 'c'. The data length stays 6, so
  // SEEK_END below lands on 6 and uncovers "cdef".
  fputc('X', f);
  fflush(f);
  EXPECT_EQ(Str(buf), "aX");
  ASSERT_EQ(fseek(f, 0, SEEK_END), 0);
  EXPECT_EQ(ftell(f), 6);
  EXPECT_EQ(Str(buf), "aXcdef");
  EXPECT_EQ(fseek(f, 33, SEEK_SET), -1);  // beyond the buffer: nothing moves
  EXPECT_EQ(ftell(f), 6);
  EXPECT_EQ(fseek(f, 32, SEEK_SET), 0);
  fclose(f);
}

TEST(FixedMemStream, WriteBeyondTheDataFillsTheGapWithZeros) {
  std::vector<char> buf(16, 'z');
  FILE* f = cutils_fmemopen(buf.data(), buf.size(), "w+");
  ASSERT_NE(f, nullptr);
  fputs("ab", f);
  ASSERT_EQ(fseek(f, 5, SEEK_SET), 0);
  fputs("cd", f);
  fflush(f);
  // "ab" takes 0 and 1, "cd" takes 5 and 6. The buffer began as all 'z', so the zeros at 2 to 4
  // were written by the stream, as was the NUL at 7, which does not count as data.
  EXPECT_EQ(std::string(buf.data(), 8), std::string("ab\0\0\0cd\0", 8));
  ASSERT_EQ(fseek(f, 0, SEEK_END), 0);
  EXPECT_EQ(ftell(f), 7);
  EXPECT_EQ(fseek(f, 16, SEEK_SET), 0);
  EXPECT_EQ(fseek(f, 17, SEEK_SET), -1);
  fclose(f);
}

struct AppendCase {
  const char* mode;
  std::string initial;  // buffer contents; shorter than the buffer means NUL-terminated
  std::string written;
  std::string expected;  // the buffer as a string after close
  long start;            // position right after open
};

TEST(FixedMemStream, AppendStartsAtTheFirstNulAndWritesAtTheEnd) {
  const size_t size = 12;
  const std::vector<AppendCase> cases = {
      {"a", "abc", "de", "abcde", 3},
      {"a+", "abc", "de", "abcde", 3},
      {"ab", "", "xyz", "xyz", 0},
      {"a", "abcdefghijkl", "", "abcdefghijk", 12},  // no NUL: the last byte becomes one
      {"a+", "abcdefghijkl", "", "abcdefghijkl", 12},
  };
  for (const AppendCase& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " over \"" + c.initial + "\"");
    std::vector<char> buf(size + 1, '\0');  // one guard byte behind the stream's bytes
    std::memcpy(buf.data(), c.initial.data(), c.initial.size());
    FILE* f = cutils_fmemopen(buf.data(), size, c.mode);
    ASSERT_NE(f, nullptr);
    // The start is the index of the first NUL, or the full size of 12 when the stream's bytes hold
    // none.
    EXPECT_EQ(ftell(f), c.start);
    if (!c.written.empty()) {
      ASSERT_EQ(fseek(f, 0, SEEK_SET), 0);  // appending ignores the position
      fputs(c.written.c_str(), f);
    }
    fclose(f);
    // In the full "a+" case the twelve bytes contain no NUL, and the guard byte at index 12 ends
    // the string.
    EXPECT_EQ(std::string(buf.data()), c.expected);
  }
}

TEST(FixedMemStream, ReadPlusStreamOverwritesInPlace) {
  std::vector<char> buf = {'h', 'e', 'l', 'l', 'o'};
  FILE* f = cutils_fmemopen(buf.data(), buf.size(), "r+b");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(fgetc(f), 'h');
  // C requires a positioning call between a read and a write on the same stream. It also undoes
  // any read-ahead, so "ipp" lands on 1 to 3 and the 'o' stays.
  ASSERT_EQ(fseek(f, 1, SEEK_SET), 0);
  fputs("ipp", f);
  fclose(f);
  EXPECT_EQ(std::string(buf.data(), 5), "hippo");
}

// ---- growing streams ----

TEST(DynamicMemStream, RefusesNullPointers) {
  char* p = nullptr;
  size_t n = 0;
  EXPECT_EQ(cutils_open_memstream(nullptr, &n), nullptr);
  EXPECT_EQ(cutils_open_memstream(&p, nullptr), nullptr);
}

TEST(DynamicMemStream, InitialSizeFollowsTheHintWithinLimits) {
  for (auto [hint, expected] : std::vector<std::pair<size_t, size_t>>{
           {0, 64}, {63, 64}, {1000, 1000}, {65536, 65536}, {1000000, 65536}}) {
    SCOPED_TRACE(hint);
    char* p = nullptr;
    // The size is an input here: the open reads it as a hint, clamps it to 64 .. 65536, then sets
    // it to 0, the length of the data.
    size_t n = hint;
    FILE* f = cutils_open_memstream(&p, &n);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(n, 0u);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], '\0');
    // malloc may hand out more than was asked for, so only a lower bound can be tested.
    EXPECT_GE(malloc_usable_size(p), expected);
    // The first growth happens exactly when a write reaches the initial size.
    std::string fill(expected - 1, 'x');
    // One byte less than the initial size leaves room for the NUL: 63 bytes and the NUL fit in 64.
    fwrite(fill.data(), 1, fill.size(), f);
    fflush(f);
    EXPECT_EQ(n, expected - 1);
    fclose(f);
    free(p);
  }
}

TEST(DynamicMemStream, GrowsAndKeepsPointerAndSizeCurrent) {
  char* p = nullptr;
  size_t n = 0;
  FILE* f = cutils_open_memstream(&p, &n);
  ASSERT_NE(f, nullptr);
  std::string data;
  for (int i = 0; i < 100; ++i) data += char('A' + i % 26);
  fwrite(data.data(), 1, data.size(), f);
  ASSERT_EQ(fflush(f), 0);
  EXPECT_EQ(n, 100u);
  // Growth may move the buffer, so p is read afresh after each flush; a copy taken earlier could
  // dangle.
  EXPECT_EQ(std::string(p), data);
  EXPECT_GE(malloc_usable_size(p), 101u);
  for (int i = 0; i < 1000; ++i) fputs("0123456789", f);
  ASSERT_EQ(fflush(f), 0);
  // 100 + 1000 * 10 = 10100; the NUL behind the data is not counted.
  EXPECT_EQ(n, 10100u);
  EXPECT_EQ(std::string(p, 100), data);
  EXPECT_EQ(std::strlen(p), 10100u);
  fclose(f);
  EXPECT_EQ(n, 10100u);
  EXPECT_EQ(p[10100], '\0');
  free(p);
}

TEST(DynamicMemStream, SeekPastTheEndFillsTheGapOnTheNextWrite) {
  char* p = nullptr;
  size_t n = 0;
  FILE* f = cutils_open_memstream(&p, &n);
  fputs("abc", f);
  // Three bytes of data plus 10 gives position 13. The 'x' goes there, making the size 14, with
  // ten zeros at 3 to 12.
  ASSERT_EQ(fseek(f, 10, SEEK_END), 0);
  fflush(f);
  EXPECT_EQ(n, 3u);  // at or beyond the end the size stays the data length
  fputc('x', f);
  fclose(f);
  EXPECT_EQ(n, 14u);
  EXPECT_EQ(std::string(p, 15), std::string("abc\0\0\0\0\0\0\0\0\0\0x\0", 15));
  free(p);
}

TEST(DynamicMemStream, AWriteEndingPastTheLargestIntFailsAndKeepsTheData) {
  char* p = nullptr;
  size_t n = 0;
  FILE* f = cutils_open_memstream(&p, &n);
  ASSERT_NE(f, nullptr);
  fputs("abc", f);
  ASSERT_EQ(fflush(f), 0);
  // Two bytes at 2^31 - 2 would end at 2^31, one past what a signed 32-bit size holds;
  // the stream refuses them before asking for any memory.
  ASSERT_EQ(fseeko(f, off_t(INT32_MAX) - 1, SEEK_SET), 0);
  EXPECT_EQ(fwrite("de", 1, 2, f), 2u);  // buffered
  // Cleared so that the EFBIG seen below can only come from this flush.
  errno = 0;
  EXPECT_EQ(fflush(f), EOF);
  EXPECT_EQ(errno, EFBIG);
  EXPECT_TRUE(ferror(f));
  EXPECT_EQ(n, 3u);
  EXPECT_STREQ(p, "abc");
  fclose(f);
  EXPECT_EQ(n, 3u);
  EXPECT_STREQ(p, "abc");
  free(p);
}

TEST(DynamicMemStream, SeekInsideTheDataShowsAPrefixAndRestoresIt) {
  char* p = nullptr;
  size_t n = 0;
  FILE* f = cutils_open_memstream(&p, &n);
  fputs("abcdef", f);
  ASSERT_EQ(fseek(f, 2, SEEK_SET), 0);
  // The reported size is the smaller of position and data length, here 2 of 6; the remaining
  // letters are kept, not dropped.
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(std::string(p), "ab");
  ASSERT_EQ(fseek(f, 0, SEEK_END), 0);
  EXPECT_EQ(n, 6u);
  EXPECT_EQ(std::string(p), "abcdef");
  ASSERT_EQ(fseek(f, 1, SEEK_SET), 0);
  fputc('Z', f);
  fflush(f);
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(std::string(p), "aZ");
  // From position 2 this would lead to -1; the refused seek leaves the position, and so the final
  // size, at 2.
  EXPECT_EQ(fseek(f, -3, SEEK_CUR), -1);
  fclose(f);  // the buffer is cut to the position
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(std::string(p), "aZ");
  free(p);
}

TEST(DynamicMemStream, IsWriteOnly) {
  char* p = nullptr;
  size_t n = 0;
  FILE* f = cutils_open_memstream(&p, &n);
  EXPECT_EQ(fgetc(f), EOF);
  fclose(f);
  free(p);
}

// ---- cookie streams ----

struct Sink {
  std::string data;
  // Shared by the read, write and seek callbacks, like the offset of an open file.
  long pos = 0;
  int closes = 0;
  bool failSeek = false;
  std::vector<std::string> calls;
};

// Returns a short count near the end and 0 at the end, which stdio takes as end of file. pos must
// not exceed the data size, because the difference is unsigned.
ssize_t SinkRead(void* c, char* out, size_t n) {
  auto* s = static_cast<Sink*>(c);
  s->calls.push_back("read");
  size_t k = std::min(n, s->data.size() - size_t(s->pos));
  std::memcpy(out, s->data.data() + s->pos, k);
  s->pos += long(k);
  return ssize_t(k);
}
// Overwrites from pos and grows the string where the bytes run past its end: "de" at 3 turns "abc"
// into "abcde". The log entry holds the position before the write.
ssize_t SinkWrite(void* c, const char* in, size_t n) {
  auto* s = static_cast<Sink*>(c);
  s->calls.push_back("write@" + std::to_string(s->pos));
  s->data.replace(size_t(s->pos), n, in, n);
  s->pos += long(n);
  return ssize_t(n);
}
// offset works both ways: it brings the distance to move and must take back the resulting absolute
// position. A forced failure is logged but changes neither.
int SinkSeek(void* c, off64_t* offset, int whence) {
  auto* s = static_cast<Sink*>(c);
  s->calls.push_back("seek");
  if (s->failSeek) return -1;
  s->pos = long(*offset) + (whence == SEEK_END ? long(s->data.size()) : whence == SEEK_CUR ? s->pos : 0);
  *offset = s->pos;
  return 0;
}
int SinkClose(void* c) {
  static_cast<Sink*>(c)->closes++;
  // Neither 0 nor EOF, so an fclose that returns 7 must have passed this value on.
  return 7;
}

TEST(CookieStream, ModeMustHaveItsFunctions) {
  Sink sink;
  EXPECT_EQ(cutils_fopencookie(&sink, "r", {nullptr, SinkWrite, nullptr, nullptr}), nullptr);
  EXPECT_EQ(cutils_fopencookie(&sink, "w", {SinkRead, nullptr, nullptr, nullptr}), nullptr);
  EXPECT_EQ(cutils_fopencookie(&sink, "r+", {SinkRead, nullptr, nullptr, nullptr}), nullptr);
  EXPECT_EQ(cutils_fopencookie(&sink, "q", {SinkRead, SinkWrite, nullptr, nullptr}), nullptr);
  FILE* f = cutils_fopencookie(&sink, "w", {nullptr, SinkWrite, nullptr, nullptr});
  ASSERT_NE(f, nullptr);
  fputs("hi", f);
  EXPECT_EQ(fseek(f, 0, SEEK_SET), -1);  // no seek function, no seeking
  // The failed seek did not lose the "hi", which has reached the sink by the time the stream is
  // closed.
  EXPECT_EQ(fclose(f), 0);               // no close function
  EXPECT_EQ(sink.data, "hi");
}

TEST(CookieStream, PassesDataThroughAndReturnsTheCloseResult) {
  Sink sink;
  sink.data = "hello world";
  FILE* f = cutils_fopencookie(&sink, "r+", {SinkRead, SinkWrite, SinkSeek, SinkClose});
  ASSERT_NE(f, nullptr);
  char word[6] = {};
  ASSERT_EQ(fread(word, 1, 5, f), 5u);
  EXPECT_STREQ(word, "hello");
  // stdio may have read ahead of the five bytes, so the sink's position has to be brought back to
  // 6 before the write.
  ASSERT_EQ(fseek(f, 6, SEEK_SET), 0);
  fputs("WORLD", f);
  EXPECT_EQ(fclose(f), 7);
  EXPECT_EQ(sink.closes, 1);
  EXPECT_EQ(sink.data, "hello WORLD");
}

TEST(CookieStream, AppendingWritesSeekToTheEndFirst) {
  Sink sink;
  sink.data = "abc";
  FILE* f = cutils_fopencookie(&sink, "a", {nullptr, SinkWrite, SinkSeek, nullptr});
  ASSERT_NE(f, nullptr);
  // The sink starts at position 0; without the seek to the end, "de" would overwrite "ab" and
  // leave "dec".
  fputs("de", f);
  fflush(f);
  fclose(f);
  EXPECT_EQ(sink.data, "abcde");
  ASSERT_GE(sink.calls.size(), 2u);
  // Only the last two calls are compared, so additional seeks before them, such as one at open, do
  // no harm.
  EXPECT_EQ(sink.calls[sink.calls.size() - 2], "seek");
  EXPECT_EQ(sink.calls.back(), "write@3");
}

TEST(CookieStream, FailingSeekFunctionFailsTheSeek) {
  Sink sink;
  sink.data = "abc";
  FILE* f = cutils_fopencookie(&sink, "r", {SinkRead, nullptr, SinkSeek, nullptr});
  ASSERT_NE(f, nullptr);
  // Set after the open, so that only later seeks fail.
  sink.failSeek = true;
  EXPECT_EQ(fseek(f, 1, SEEK_SET), -1);
  fclose(f);
}

}  // namespace
