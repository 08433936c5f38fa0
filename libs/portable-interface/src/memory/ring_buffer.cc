// The byte ring: storage of C = capacity + 4 bytes, a read and a write
// offset, both below C. Data runs from read up to write, wrapping at C;
// read == write is empty, and 4 bytes always stay free, so a full ring never
// looks empty.
#include <string.h>

#include <algorithm>
#include <new>

#include "pi/required/Diagnostics.h"
#include "pi/required/Memory.h"

namespace nspi {
namespace {

// Also the least free space that tells the two cases apart: the offsets are equal when the ring is
// empty and 4 apart, modulo C, when it is full.
constexpr unsigned kRingReserve = 4;

}  // namespace

// Init must succeed before any other call, since Wrap divides by mluStorage, which starts at 0. No
// method takes a lock, so threads that share a ring must serialise their calls.
class cMemoryRingBuffer : public cIRefObjectImpl<iRingBuffer, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  cMemoryRingBuffer() : mpcData(nullptr), mluRead(0), mluWrite(0), mluStorage(0) {}
  ~cMemoryRingBuffer() override { delete[] mpcData; }

  bool Init(unsigned luSize) {
    piAssert(luSize > 0, false);
    // Keeps the sum below from wrapping to a tiny allocation.
    piAssert(luSize <= ~0u - kRingReserve, false);
    mpcData = new (std::nothrow) unsigned char[luSize + kRingReserve];
    piAssert(mpcData != NULL, false);
    mluStorage = luSize + kRingReserve;
    mluRead = mluWrite = 0;
    return true;
  }

  bool IsFull() const override { return Wrap(mluWrite, kRingReserve) == mluRead; }
  bool IsEmpty() const override { return mluRead == mluWrite; }
  // Adding C - read instead of subtracting read keeps the sum from going negative once the data
  // has wrapped. With C = 12, read = 10 and write = 3, it is (3 + 2) mod 12 = 5 bytes.
  unsigned GetDataSize() const override { return Wrap(mluWrite, mluStorage - mluRead); }
  unsigned GetFreeSize() const override { return mluStorage - kRingReserve - GetDataSize(); }
  unsigned GetSize() const override { return mluStorage - kRingReserve; }
  void Clear() override { mluRead = mluWrite = 0; }

  // Takes as much as fits and returns that count, so a caller must be ready for a short write; 0
  // means full or a refused argument.
  unsigned Write(const void* pData1, unsigned luSize) override {
    piAssert(pData1 != NULL, 0u);
    piAssert(luSize > 0, 0u);
    if (IsFull()) return 0;
    const unsigned m = std::min(luSize, GetFreeSize());
    if (m == 0) return 0;
    const unsigned char* data = static_cast<const unsigned char*>(pData1);
    // The free space lies in one piece here, between write and read, and m leaves the reserve, so
    // a single copy cannot reach read.
    if (mluWrite < mluRead) {
      memcpy(mpcData + mluWrite, data, m);
      mluWrite += m;
      return m;
    }
    // The copy may split at the end of storage. With C = 12, read = 5 and write = 10, a write of 3
    // puts 2 bytes at 10 and 1 at 0, leaving write = 1.
    const unsigned k = std::min(m, mluStorage - mluWrite);
    memcpy(mpcData + mluWrite, data, k);
    if (k < m) {
      memcpy(mpcData, data + k, m - k);
      mluWrite = m - k;
    } else {
      mluWrite += k;
      // An offset equal to C would break the rule that both stay below it.
      if (mluWrite == mluStorage) mluWrite = 0;
    }
    return m;
  }

  // With consume false the bytes are copied but stay queued, so the next Read returns them again.
  unsigned Read(void* pBuffer1, unsigned luSize, bool consume) override {
    piAssert(pBuffer1 != NULL, 0u);
    piAssert(luSize > 0, 0u);
    if (IsEmpty()) return 0;
    const unsigned m = std::min(luSize, GetDataSize());
    unsigned char* buffer = static_cast<unsigned char*>(pBuffer1);
    unsigned read;
    if (mluRead < mluWrite) {
      memcpy(buffer, mpcData + mluRead, m);
      read = mluRead + m;
    } else {
      const unsigned k = std::min(m, mluStorage - mluRead);
      memcpy(buffer, mpcData + mluRead, k);
      if (k < m) {
        memcpy(buffer + k, mpcData, m - k);
        read = m - k;
      } else {
        read = Wrap(mluRead, k);
      }
    }
    if (consume) mluRead = read;
    return m;
  }

  // Drops bytes without copying them, for instance after a Read that did not consume. Asking for
  // more than is held just empties the ring.
  void Advance(unsigned luSize) override {
    if (luSize == 0 || IsEmpty()) return;
    const unsigned m = std::min(luSize, GetDataSize());
    mluRead = Wrap(mluRead, m);
  }

 private:
  // (offset + step) mod C, in 64 bits: a storage near 4 GiB must not wrap
  // the sum.
  unsigned Wrap(unsigned offset, unsigned step) const {
    return static_cast<unsigned>((static_cast<unsigned long long>(offset) + step) % mluStorage);
  }

  unsigned char* mpcData;
  unsigned mluRead;
  unsigned mluWrite;
  unsigned mluStorage;
};

iRingBuffer* piCreateMemoryRingBuffer(unsigned luSize) {
  piAssert(luSize > 0, nullptr);
  cSmartPtr<cMemoryRingBuffer> ring(new (std::nothrow) cMemoryRingBuffer());
  piAssert(!ring.IsNull(), nullptr);
  if (!ring->Init(luSize)) return nullptr;
  return ring.PtrAndSetNull();
}

}  // namespace nspi
