// The string cursors behind iStringIterator. One template keeps the state and
// the moves; the two encodings add validity, sequence size and decoding.
//
// Positions are kept as unit offsets from the start of the data (the left
// bound may be -1, one before the first unit), so no pointer ever points
// outside the data.
#pragma once

#include <string.h>

#include <new>

#include "pi/required/Diagnostics.h"
#include "pi/required/StringIterator.h"

namespace nspi {

template <class Unit, int kCharset>
class cStringIteratorImpl : public cIRefObjectImpl<iStringIterator, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  cStringIteratorImpl() = default;
  cStringIteratorImpl(const cStringIteratorImpl&) = delete;
  cStringIteratorImpl& operator=(const cStringIteratorImpl&) = delete;
  ~cStringIteratorImpl() override { delete[] mpBase; }

  // Walks `units` units of `data`, or a copy of them with `copy`.
  bool Init(const Unit* pData, unsigned units, bool copy) {
    piAssert(pData != NULL, false);
    mpStart = pData;
    if (copy) {
      mpBase = new (std::nothrow) Unit[units ? units : 1];
      piAssert(mpBase != NULL, false);
      if (units) memcpy(mpBase, pData, units * sizeof(Unit));
      mpStart = mpBase;
    }
    mlEnd = units;
    mlFirst = SearchValidChar(0);
    if (mlFirst == mlEnd) {
      mlLeftBound = mlLast = mlFirst;
    } else {
      mlLeftBound = mlFirst - 1;
      mlLast = ReverseSearchValidChar(mlEnd - 1);
      mlEnd = mlLast + CodeSize(mpStart + mlLast);
    }
    mlCurrent = mlMark = mlFirst;
    return true;
  }

  int Charset() const override { return kCharset; }
  void MoveFirst() override { mlCurrent = mlFirst; }
  void MoveLast() override { mlCurrent = mlLast; }

  int Next() override { return MoveNext() ? Current() : -1; }
  bool LeftBound() const override { return mlCurrent == mlLeftBound; }
  bool RightBound() const override { return mlCurrent == mlEnd; }

  bool MoveNext() override {
    if (mlCurrent == mlEnd) return false;
    if (mlCurrent == mlLeftBound) {
      mlCurrent = mlFirst;
      return mlFirst != mlEnd;
    }
    mlCurrent = SearchValidChar(mlCurrent + CodeSize(mpStart + mlCurrent));
    return mlCurrent != mlEnd;
  }

  bool MovePrevious() override {
    if (!HasPrevious()) return false;
    mlCurrent = ReverseSearchValidChar(mlCurrent - 1);
    return mlCurrent != mlLeftBound;
  }

  int Move(long n) override {
    if (n == 0) return 0;
    const bool forward = n > 0;
    const unsigned long steps = forward ? static_cast<unsigned long>(n) : 0ul - static_cast<unsigned long>(n);
    for (unsigned long done = 0; done < steps; ++done) {
      if (!(forward ? MoveNext() : MovePrevious())) return static_cast<int>(done);
    }
    return 0;
  }

  bool HasNext() const override {
    if (mlCurrent == mlEnd) return false;
    if (mlCurrent == mlLeftBound) return mlFirst != mlEnd;
    return SearchValidChar(mlCurrent + CodeSize(mpStart + mlCurrent)) != mlEnd;
  }

  bool HasPrevious() const override {
    if (mlCurrent == mlLeftBound) return false;
    return ReverseSearchValidChar(mlCurrent) != mlLeftBound;
  }

  void Mark() override { mlMark = mlCurrent; }
  void MoveToMark() override { mlCurrent = mlMark; }

  virtual bool IsValidChar(const Unit* p) const = 0;
  virtual unsigned CodeSize(const Unit* p) const = 0;

  // Unit offset of the cursor from the start of the data (the end offset on
  // the right bound): where the strings insert.
  long CurrentOffset() const { return mlCurrent; }

 protected:
  // Units the sequence at p may use before the end.
  long UnitsLeft(const Unit* p) const { return mlEnd - (p - mpStart); }
  const Unit* At(long offset) const { return mpStart + offset; }
  bool AtBound() const { return mlCurrent == mlLeftBound || mlCurrent == mlEnd; }

 private:
  long SearchValidChar(long p) const {
    while (p < mlEnd && !IsValidChar(mpStart + p)) ++p;
    return p < mlEnd ? p : mlEnd;
  }

  long ReverseSearchValidChar(long p) const {
    while (p > mlLeftBound && !IsValidChar(mpStart + p)) --p;
    return p > mlLeftBound ? p : mlLeftBound;
  }

  Unit* mpBase = nullptr;
  const Unit* mpStart = nullptr;
  long mlFirst = 0;
  long mlLast = 0;
  long mlEnd = 0;
  long mlLeftBound = 0;
  long mlCurrent = 0;
  long mlMark = 0;
};

class cStringIteratorUTF8 final : public cStringIteratorImpl<char, eCharset_UTF8> {
 public:
  int Current() const override;
  bool IsValidChar(const char* p) const override;
  unsigned CodeSize(const char* p) const override;
};

class cStringIteratorUTF16 final : public cStringIteratorImpl<unsigned short, eCharset_UTF16> {
 public:
  int Current() const override;
  bool IsValidChar(const unsigned short* p) const override;
  unsigned CodeSize(const unsigned short* p) const override;
};

}  // namespace nspi
