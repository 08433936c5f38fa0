// Cursors over the code points of a UTF-8 or UTF-16 text given as a byte
// range. A cursor stands on a character, on the left bound (before the first
// character) or on the end (after the last one). Units that do not begin a
// valid sequence are skipped; units after the last valid character lie past
// the end and are never visited.
//
// UTF-8 validity looks at the lead byte and the count of continuation bytes
// only: over-long forms, encoded surrogates and leads 0xF5-0xF7 pass, and
// Current() reports a decoded value above 0x10FFFF (and returns it). A UTF-16
// high surrogate is valid only with a low surrogate after it; a lone
// surrogate is skipped.
#pragma once

#include "pi/required/RefObject.h"

namespace nspi {

enum { eCharset_UTF8 = 1, eCharset_UTF16 = 2 };

constexpr unsigned kMaxUnicodeChar = 0x10FFFF;

inline bool piIsValidUnicodeChar(unsigned c) { return c <= kMaxUnicodeChar; }

class PI_PUBLIC iStringIterator : public virtual iRefObject {
 public:
  virtual int Charset() const = 0;
  virtual void MoveFirst() = 0;
  virtual void MoveLast() = 0;
  // The code point at the cursor, -1 at either bound.
  virtual int Current() const = 0;
  // MoveNext(), then Current() when it moved onto a character, else -1.
  virtual int Next() = 0;
  virtual bool LeftBound() const = 0;
  virtual bool RightBound() const = 0;
  // False at the end, and when the step lands on the end.
  virtual bool MoveNext() = 0;
  // False at the left bound, and when the step lands on it.
  virtual bool MovePrevious() = 0;
  // Steps |n| times forward (n > 0) or back; 0 when every step succeeded (or
  // n is 0), else the number of steps that succeeded before the first failure.
  virtual int Move(long n) = 0;
  virtual bool HasNext() const = 0;
  virtual bool HasPrevious() const = 0;
  virtual void Mark() = 0;
  virtual void MoveToMark() = 0;
};

// A new cursor (count 0) over `size` bytes of `data` in charset 1 (UTF-8) or 2
// (UTF-16, size / 2 units); with `copy` it walks its own copy, else the
// caller's data, which must outlive it. Null for another charset or null data.
PI_PUBLIC iStringIterator* piCreateStringIterator(int charset, const void* data, unsigned size, bool copy);

}  // namespace nspi
