// Range and Content-Range values:
//   Range         = unit [ws] "=" [ws] ( "*" | [first] "-" [last] )
//   Content-Range = unit ws+ ( "*" | [first] "-" [last] ) "/" ( "*" | [total] )
// unit = letters (any unit); ws = bytes 9 to 13 and SP; numbers are decimal
// digits, an empty one -1. A byte that does not fit makes the result minus
// its offset and every output -1; a whole value gives its length.
#include <stdlib.h>

#include <string>

#include "pi/network/HttpLexer.h"
#include "pi/required/String.h"

namespace nspi {
namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsRangeSpace(char c) { return (c >= 9 && c <= 13) || c == ' '; }

// Lets a caller pass null for an output it does not want.
void Store(long long* out, long long value) {
  if (out) *out = value;
}

class cRangeReader {
 public:
  cRangeReader(const char* text, unsigned length) : mpText(text), mluLength(length), mluPos(0) {}

  bool AtEnd() const { return mluPos >= mluLength; }
  // Needs AtEnd to be false: the text has a length and need not end in a zero.
  char Peek() const { return mpText[mluPos]; }
  unsigned Pos() const { return mluPos; }
  // False both at the end and at another byte, so callers ask AtEnd where the two cases differ.
  bool Take(char c) {
    if (AtEnd() || Peek() != c) return false;
    ++mluPos;
    return true;
  }
  // Skips bytes of one kind; how many.
  unsigned Skip(bool (*kind)(char)) {
    const unsigned start = mluPos;
    while (!AtEnd() && kind(Peek())) ++mluPos;
    return mluPos - start;
  }
  // Decimal digits as a number (saturating at the 64-bit bound), -1 for none.
  long long Number() {
    const unsigned start = mluPos;
    Skip(IsDigit);
    if (mluPos == start) return -1;
    // Copied first because strtoll needs a terminating zero. The digits carry no sign, so a result
    // of -1 can only mean that there were none.
    return strtoll(std::string(mpText + start, mluPos - start).c_str(), nullptr, 10);
  }

 private:
  const char* mpText;
  unsigned mluLength;
  unsigned mluPos;
};

int Reject(const cRangeReader& reader, long long* first, long long* last, long long* total) {
  Store(first, -1);
  Store(last, -1);
  Store(total, -1);
  // The reader stands on the byte that did not fit. An offset of 0 gives 0, the same result as an
  // empty text.
  return -static_cast<int>(reader.Pos());
}

}  // namespace

// "bytes=0-499" returns 11 with first 0 and last 499; "bytes=-500" gives first -1 and last 500;
// "bytes=500-" gives first 500 and last -1.
int piParseRequestRange(const char* text, unsigned length, long long* first, long long* last) {
  Store(first, -1);
  Store(last, -1);
  if (!text || length == 0) return 0;
  cRangeReader reader(text, length);
  if (reader.Skip(IsLetter) == 0) return Reject(reader, first, last, nullptr);
  reader.Skip(IsRangeSpace);
  // A text that ends after its unit, or below after its first number, returns its length and
  // leaves the outputs at -1.
  if (reader.AtEnd()) return static_cast<int>(length);
  if (!reader.Take('=')) return Reject(reader, first, last, nullptr);
  reader.Skip(IsRangeSpace);
  if (reader.Take('*')) {
    return reader.AtEnd() ? static_cast<int>(length) : Reject(reader, first, last, nullptr);
  }
  const long long from = reader.Number();
  if (reader.AtEnd()) return static_cast<int>(length);
  if (!reader.Take('-')) return Reject(reader, first, last, nullptr);
  const long long to = reader.Number();
  if (!reader.AtEnd()) return Reject(reader, first, last, nullptr);
  // Written only once the whole text has matched, so no early return leaves half a range.
  Store(first, from);
  Store(last, to);
  return static_cast<int>(length);
}

// "bytes 0-499/1234" returns 16 with first 0, last 499 and total 1234. With "*" for the range,
// first and last stay -1; with "*" for the total, total stays -1.
int piParseResponseRange(const char* text, unsigned length, long long* first, long long* last, long long* total) {
  Store(first, -1);
  Store(last, -1);
  Store(total, -1);
  if (!text || length == 0) return 0;
  cRangeReader reader(text, length);
  if (reader.Skip(IsLetter) == 0) return Reject(reader, first, last, total);
  if (reader.AtEnd()) return static_cast<int>(length);
  if (reader.Skip(IsRangeSpace) == 0) return Reject(reader, first, last, total);
  long long from = -1;
  long long to = -1;
  if (!reader.Take('*')) {
    from = reader.Number();
    if (reader.AtEnd()) return static_cast<int>(length);
    if (!reader.Take('-')) return Reject(reader, first, last, total);
    // Written as soon as its '-' is read, while last waits for the '/'. "bytes 5-9" therefore
    // returns 9 with first 5 and last -1. A later mismatch sets first back to -1 through Reject.
    Store(first, from);
    to = reader.Number();
    if (reader.AtEnd()) return static_cast<int>(length);
  }
  if (!reader.Take('/')) return Reject(reader, first, last, total);
  Store(last, to);
  long long size = -1;
  if (!reader.Take('*')) size = reader.Number();
  if (!reader.AtEnd()) return Reject(reader, first, last, total);
  Store(total, size);
  return static_cast<int>(length);
}

cStringUTF8 piCreateRequestRange(long long first, long long last) {
  // A negative last means an open end: first 500 and last -1 give "bytes=500-".
  if (last < 0) return piFormatUTF8("bytes=%lld-", first);
  return piFormatUTF8("bytes=%lld-%lld", first, last);
}

cStringUTF8 piCreateResponseRange(long long first, long long last, long long total) {
  return piFormatUTF8("bytes %lld-%lld/%lld", first, last, total);
}

}  // namespace nspi
