/*
 * Holds a fixed-size set of bits packed into bytes and combines two sets with XOR, AND or OR. The
 * public functions check their arguments, then go through NewBitset, which allocates a zeroed set
 * that they fill through Bytes. Sizes are whole bytes throughout, so a set can hold more bits than
 * were asked for. Creation returns null on failure, and running out of memory also sets the error
 * number.
 */
#include <string.h>

#include <algorithm>
#include <new>

#include "pi/required/Diagnostics.h"
#include "pi/required/Memory.h"

namespace nspi {
namespace {

constexpr unsigned kOutOfMemory = 12;

// The mask of bit i inside its byte: the first bit is the most significant.
unsigned char BitMask(unsigned i) { return static_cast<unsigned char>(0x80u >> (i % 8)); }

}  // namespace

// Bit 0 is the top bit of byte 0. Bit 10 is in byte 10 / 8 = 1 under mask 0x80 >> 2 = 0x20.
class cBitset : public cIRefObjectImpl<iBitset, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  cBitset() : mpData(nullptr), mluBits(0) {}
  ~cBitset() override { delete[] mpData; }

  // Rounds the bit count up to whole bytes and clears them.
  bool Init(unsigned luBits) {
    // 10 bits give 1 + 1 = 2 bytes, and 16 bits give exactly 2. Dividing first avoids the overflow
    // that adding 7 beforehand could cause.
    const unsigned bytes = luBits / 8 + (luBits % 8 != 0);
    // The trailing parentheses zero the array; without them the bits would start with arbitrary
    // values.
    mpData = new (std::nothrow) unsigned char[bytes]();
    if (!mpData) {
      piSetErrno(kOutOfMemory);
      return false;
    }
    // The rounded count becomes the real size: after a request for 10 bits, indices 10 to 15 are
    // valid as well.
    mluBits = bytes * 8;
    return true;
  }

  const unsigned char* Data() const override { return mpData; }
  unsigned Size() const override { return mluBits / 8; }
  unsigned GetBitsCount() const override { return mluBits; }

  void Set(unsigned i, bool value) override {
    piAssert(i < mluBits);
    if (value) {
      mpData[i / 8] |= BitMask(i);
    } else {
      // The complement is computed as an int, so it is cut back to one byte.
      mpData[i / 8] &= static_cast<unsigned char>(~BitMask(i));
    }
  }

  bool IsSet(unsigned i) const override {
    piAssert(i < mluBits, false);
    return (mpData[i / 8] & BitMask(i)) != 0;
  }

  unsigned GetBitsSet() const override {
    unsigned count = 0;
    for (unsigned k = 0; k < Size(); ++k) count += static_cast<unsigned>(__builtin_popcount(mpData[k]));
    return count;
  }

  // Counts consecutive set bits starting at i, not all set bits after it. For the byte 0x3C,
  // 00111100, the result is 4 from bit 2, 2 from bit 4 and 0 from bit 0. The run crosses byte
  // borders and stops at the end of the set.
  unsigned GetBitsSetFrom(unsigned i) const override {
    piAssert(i < mluBits, 0u);
    unsigned run = 0;
    while (i + run < mluBits && IsSet(i + run)) ++run;
    return run;
  }

  void Clear() override { memset(mpData, 0, Size()); }

  // Writable access for the functions below, which fill a new set before handing it out as
  // iBitset.
  unsigned char* Bytes() { return mpData; }

 private:
  unsigned char* mpData;
  unsigned mluBits;
};

namespace {

cBitset* NewBitset(unsigned luBits) {
  cSmartPtr<cBitset> bits(new (std::nothrow) cBitset());
  if (bits.IsNull()) {
    piSetErrno(kOutOfMemory);
    return nullptr;
  }
  // On failure the smart pointer releases the object; Init has already set the error number.
  if (!bits->Init(luBits)) return nullptr;
  return bits.PtrAndSetNull();
}

template <class Combine>
iBitset* CombineBytes(const iBitset* p1, const iBitset* p2, Combine combine) {
  // The result is as long as the longer input, and the shorter one counts as zeros past its end.
  // For 1 and 3 bytes, AND therefore clears the last two bytes, while OR and XOR copy them from
  // the longer set.
  const unsigned bytes = std::max(p1->Size(), p2->Size());
  cBitset* result = NewBitset(bytes * 8);
  if (!result) return nullptr;
  for (unsigned k = 0; k < bytes; ++k) {
    const unsigned char a = k < p1->Size() ? p1->Data()[k] : 0;
    const unsigned char b = k < p2->Size() ? p2->Data()[k] : 0;
    result->Bytes()[k] = static_cast<unsigned char>(combine(a, b));
  }
  return result;
}

}  // namespace

iBitset* piCreateBitset(unsigned luBits) {
  piAssert(luBits > 0, nullptr);
  piAssert(luBits <= ~0u - 7, nullptr);  // rounding up to whole bytes must not wrap
  return NewBitset(luBits);
}

iBitset* piCreateBitsetEx(const void* pData, unsigned luBytes) {
  piAssertInvalidArgument(pData != NULL, nullptr);
  piAssertInvalidArgument(luBytes > 0, nullptr);
  // Keeps luBytes * 8 from wrapping, which would allocate less than the memcpy below writes.
  piAssertInvalidArgument(luBytes <= ~0u / 8, nullptr);
  cBitset* bits = NewBitset(luBytes * 8);
  if (!bits) return nullptr;
  // The bytes are copied, so the caller keeps its own buffer and may change it afterwards.
  memcpy(bits->Bytes(), pData, luBytes);
  return bits;
}

// A bit is set where the inputs differ, so GetBitsSet on the result counts the differing
// positions.
iBitset* piBitsetXor(const iBitset* p1, const iBitset* p2) {
  piAssertInvalidArgument(p1 != NULL, nullptr);
  piAssertInvalidArgument(p2 != NULL, nullptr);
  return CombineBytes(p1, p2, [](unsigned a, unsigned b) { return a ^ b; });
}

iBitset* piBitsetAnd(const iBitset* p1, const iBitset* p2) {
  piAssertInvalidArgument(p1 != NULL, nullptr);
  piAssertInvalidArgument(p2 != NULL, nullptr);
  return CombineBytes(p1, p2, [](unsigned a, unsigned b) { return a & b; });
}

iBitset* piBitsetOr(const iBitset* p1, const iBitset* p2) {
  piAssertInvalidArgument(p1 != NULL, nullptr);
  piAssertInvalidArgument(p2 != NULL, nullptr);
  return CombineBytes(p1, p2, [](unsigned a, unsigned b) { return a | b; });
}

}  // namespace nspi
