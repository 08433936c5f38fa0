// cArray<T>: a growable array of T that keeps its storage exactly as large as
// asked: 32 elements at construction, then every Push or Insert beyond the
// capacity reallocates to the size needed and copies the whole array.
// Elements between the size and the capacity are default T values: a slot
// left by Remove or Pop is reset, so it keeps no copy (and no reference) of
// what it held.
// Not synchronised: its owner serialises access.
#pragma once

#include <new>

#include "pi/required/Diagnostics.h"
#include "pi/required/RefObject.h"

namespace nspi {

template <class T>
class PI_PUBLIC cArray : public cIRefObjectImpl<iRefObject, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  cArray() : mpArray(nullptr), mluSize(0), mluCapacity(0) { piCheck(AdjustCapacity(32)); }
  cArray(const cArray& other) : cArray() { *this = other; }
  ~cArray() override { delete[] mpArray; }

  cArray& operator=(const cArray& other) {
    if (this == &other) return *this;
    mluSize = 0;
    for (unsigned i = 0; i < other.mluSize; ++i) Push(other.mpArray[i]);
    return *this;
  }

  unsigned Size() const { return mluSize; }
  bool Empty() const { return mluSize == 0; }
  unsigned GetCapacity() const { return mluCapacity; }

  bool AdjustCapacity(unsigned n) {
    if (n <= mluCapacity) return true;
    T* mpNewArray = new (std::nothrow) T[n];
    piAssert(mpNewArray != NULL, false);
    for (unsigned i = 0; i < mluSize; ++i) mpNewArray[i] = mpArray[i];
    delete[] mpArray;
    mpArray = mpNewArray;
    mluCapacity = n;
    return true;
  }

  bool Push(T const& value) {
    piAssert(mluSize < kMaxSize, false);
    piAssert(AdjustCapacity(mluSize + 1), false);
    mpArray[mluSize] = value;
    ++mluSize;
    return true;
  }

  // An index at or past the end appends.
  bool Insert(unsigned i, T const& value) {
    piAssert(mluSize < kMaxSize, false);
    piAssert(AdjustCapacity(mluSize + 1), false);
    if (i >= mluSize) {
      mpArray[mluSize] = value;
    } else {
      for (unsigned j = mluSize; j > i; --j) mpArray[j] = mpArray[j - 1];
      mpArray[i] = value;
    }
    ++mluSize;
    return true;
  }

  // An index not below the size changes nothing.
  void Remove(unsigned i) {
    if (i >= mluSize) return;
    for (unsigned j = i + 1; j < mluSize; ++j) mpArray[j - 1] = mpArray[j];
    --mluSize;
    mpArray[mluSize] = T();
  }

  T Pop() {
    piAssert(!Empty(), T());
    --mluSize;
    T value = mpArray[mluSize];
    mpArray[mluSize] = T();
    return value;
  }

  // Replaces element i; false, without a message, when i is not below the size.
  bool Set(unsigned i, T const& value) {
    if (i >= mluSize) return false;
    mpArray[i] = value;
    return true;
  }

  T Get(unsigned i, T const& dflt) const {
    piAssert(i < mluSize, dflt);
    return mpArray[i];
  }

 private:
  // The size is an unsigned 32-bit count; one more must still fit.
  static constexpr unsigned kMaxSize = 0xFFFFFFFFu;

  T* mpArray;
  unsigned mluSize;
  unsigned mluCapacity;
};

}  // namespace nspi
