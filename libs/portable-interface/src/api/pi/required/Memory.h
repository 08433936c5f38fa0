// Three small byte containers: a resizable memory block, a byte ring buffer
// and a fixed-size bit set. None takes a lock: the owner serialises access
// (the logger guards its ring buffer with its own mutex).
//
// Ring buffer: a requested capacity n is stored in n + 4 bytes, of which 4
// always stay free, so it holds at most n bytes; a write never overwrites
// unread data (only the part that fits is written).
//
// Bit set: bit i is bit 7 - (i mod 8) of byte i / 8 (the first bit is the
// most significant bit of the first byte); the bit count is rounded up to a
// multiple of 8.
//
// The virtual slot orders below are shared by both libraries: never reorder.
#pragma once

#include "pi/required/RefObject.h"

namespace nspi {

class PI_PUBLIC iMemory : public virtual iRefObject {
 public:
  virtual void* Ptr() const = 0;
  virtual unsigned Size() const = 0;
  // False keeps the old block and size. Resize(0) keeps a valid
  // zero-length block.
  virtual bool Resize(unsigned luSize) = 0;
};

class PI_PUBLIC iRingBuffer : public virtual iRefObject {
 public:
  virtual bool IsFull() const = 0;
  virtual bool IsEmpty() const = 0;
  virtual unsigned GetFreeSize() const = 0;
  virtual unsigned GetDataSize() const = 0;
  // Copies up to luSize bytes out; `consume` false leaves them in (a peek).
  virtual unsigned Read(void* pBuffer1, unsigned luSize, bool consume) = 0;
  // Copies in as many of luSize bytes as fit; returns how many.
  virtual unsigned Write(const void* pData1, unsigned luSize) = 0;
  // Drops up to luSize unread bytes.
  virtual void Advance(unsigned luSize) = 0;
  // The usable capacity.
  virtual unsigned GetSize() const = 0;
  virtual void Clear() = 0;
};

class PI_PUBLIC iBitset : public iRefObject {
 public:
  virtual const unsigned char* Data() const = 0;
  // Bytes.
  virtual unsigned Size() const = 0;
  virtual void Set(unsigned i, bool value) = 0;
  virtual bool IsSet(unsigned i) const = 0;
  virtual unsigned GetBitsCount() const = 0;
  virtual unsigned GetBitsSet() const = 0;
  // The length of the run of set bits from bit i towards higher bits.
  virtual unsigned GetBitsSetFrom(unsigned i) const = 0;
  virtual void Clear() = 0;
};

// A block of luSize bytes (not cleared), count 0; null for 0 or when memory runs out.
PI_PUBLIC iMemory* piCreateMemory(unsigned luSize);
// A ring buffer holding up to luSize bytes, count 0; null for 0.
PI_PUBLIC iRingBuffer* piCreateMemoryRingBuffer(unsigned luSize);
// A cleared bit set of at least luBits bits, count 0; null for 0 (and error
// number 12 when memory runs out).
PI_PUBLIC iBitset* piCreateBitset(unsigned luBits);
// A bit set of 8 × luBytes bits copied from pData; null (error number 22)
// for a null pointer or 0 bytes.
PI_PUBLIC iBitset* piCreateBitsetEx(const void* pData, unsigned luBytes);
// Byte-wise combinations, as long as the longer operand (missing bytes count
// as 0); null (error number 22) when an operand is null.
PI_PUBLIC iBitset* piBitsetXor(const iBitset* p1, const iBitset* p2);
PI_PUBLIC iBitset* piBitsetAnd(const iBitset* p1, const iBitset* p2);
PI_PUBLIC iBitset* piBitsetOr(const iBitset* p1, const iBitset* p2);

}  // namespace nspi
