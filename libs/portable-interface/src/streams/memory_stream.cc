#include <string.h>

#include "pi/required/Diagnostics.h"
#include "pi/required/Stream.h"

namespace nspi {
namespace {

class cMemoryStream : public cStreamImpl<iStream> {
 public:
  cMemoryStream(iMemory* pMemory, unsigned long long start, unsigned long long end)
      : mStart(start), mEnd(end), mptrMemory(pMemory) {}

  long long GetSize() const override { return static_cast<long long>(mEnd - mStart); }

  long long GetContinousSize(long long lldOffset) const override {
    piAssert(lldOffset >= 0 && lldOffset < GetSize(), -1);
    return GetSize() - lldOffset;
  }

  int Read(void* pBuffer, unsigned size) override {
    piAssert(pBuffer != NULL, -1);
    const unsigned count = CutToWindow(size);
    if (count == 0) return 0;
    memcpy(pBuffer, At(), count);
    mlldOffset += count;
    return static_cast<int>(count);
  }

  int Write(const void* pData, unsigned size) override {
    if (!pData) return -1;
    const unsigned count = CutToWindow(size);
    if (count == 0) return -1;
    memcpy(At(), pData, count);
    mlldOffset += count;
    return static_cast<int>(count);
  }

  bool Flush() override { return true; }

 private:
  // The bytes of `size` left in the window from the offset (0 outside it),
  // at most what an int result can carry. The block may have been resized
  // since the stream was made: only the part of the window still inside it
  // is reached.
  unsigned CutToWindow(unsigned size) const {
    const unsigned long long blockSize = mptrMemory->Size();
    if (mStart > blockSize) return 0;
    const long long reachable = static_cast<long long>((mEnd < blockSize ? mEnd : blockSize) - mStart);
    if (mlldOffset < 0 || mlldOffset >= reachable) return 0;
    const long long left = reachable - mlldOffset;
    long long count = size < left ? size : left;
    if (count > 0x7fffffff) count = 0x7fffffff;
    return static_cast<unsigned>(count);
  }
  unsigned char* At() const { return static_cast<unsigned char*>(mptrMemory->Ptr()) + mStart + mlldOffset; }

  unsigned long long mStart;
  unsigned long long mEnd;
  cSmartPtr<iMemory> mptrMemory;
};

}  // namespace

// The window is checked against the block (the factory is handed a caller's
// block and bounds): a null block or a window not inside it is refused.
iStream* piCreateMemoryStreamEx(iMemory* pMemory, unsigned luStart, unsigned luEnd) {
  piAssert(pMemory != NULL, nullptr);
  piAssert(luStart <= luEnd, nullptr);
  piAssert(luEnd <= pMemory->Size(), nullptr);
  return new cMemoryStream(pMemory, luStart, luEnd);
}

iStream* piCreateMemoryStream(unsigned luSize) {
  piAssert(luSize > 0, nullptr);
  cSmartPtr<iMemory> ptrMem = piCreateMemory(luSize);
  piAssert(!ptrMem.IsNull(), nullptr);
  return piCreateMemoryStreamEx(ptrMem, 0, luSize);
}

iStream* piCreateMemoryStreamCopy(const char* pszData, unsigned luSize) {
  piAssert(pszData != NULL, nullptr);
  piAssert(luSize > 0, nullptr);
  cSmartPtr<iMemory> ptrMem = piCreateMemory(luSize);
  piAssert(!ptrMem.IsNull(), nullptr);
  memcpy(ptrMem->Ptr(), pszData, luSize);
  return piCreateMemoryStreamEx(ptrMem, 0, luSize);
}

}  // namespace nspi
