/*
 * Exposes a fixed part of another stream as a stream that starts at 0. The region keeps its own
 * offset, and each transfer is cut to the window, moved to the matching place in the inner stream
 * and followed by a seek back. Both streams share the inner position during a transfer and no lock
 * is taken, so they must not be used from two threads at once.
 */
#include "pi/required/Diagnostics.h"
#include "pi/required/Stream.h"
#include "streams/stream_over.h"

namespace nspi {
namespace {

// A window over another stream; each read or write puts the inner stream's
// offset back where it was.
class cStreamRegion : public cStreamImpl<iStream>, public cStreamOver {
 public:
  bool ReadsThrough(const iStream* pStream) const override { return StreamReaches(mptrInner, pStream); }

  cStreamRegion(iStream* pStream, long long start, long long size)
      : mlldStart(start), mlldEnd(start + size), mptrInner(pStream) {}

  long long GetSize() const override { return mlldEnd - mlldStart; }
  long long GetContinousSize(long long lldOffset) const override { return Left(GetSize(), lldOffset); }
  bool Flush() override { return mptrInner->Flush(); }

  int Read(void* pBuffer, unsigned size) override {
    piAssert(pBuffer != NULL, -1);
    return Transfer(size, [&](unsigned count) { return mptrInner->Read(pBuffer, count); });
  }

  int Write(const void* pData, unsigned size) override {
    piAssert(pData != NULL, -1);
    return Transfer(size, [&](unsigned count) { return mptrInner->Write(pData, count); });
  }

  long long Seek(long long lldOffset, int origin) override {
    piAssert(lldOffset >= 0 && lldOffset < GetSize(), -1);
    const long long inner = mptrInner->Seek(mlldStart + lldOffset, origin);
    if (inner < 0) return inner;
    mlldOffset = lldOffset;
    return inner - mlldStart;
  }

 private:
  // With start 100, size 50 and offset 40, a request for 20 is cut to 10 and made at inner
  // position 140. The offset then becomes 50, and the next call returns 0.
  template <class Move>
  int Transfer(unsigned size, Move move) {
    if (size == 0) return 0;
    const long long left = Left(GetSize(), mlldOffset);
    if (mlldOffset < 0 || left <= 0) return 0;
    const unsigned count = size < left ? size : static_cast<unsigned>(left);
    const long long remembered = mptrInner->GetOffset();
    if (mptrInner->Seek(mlldStart + mlldOffset, eStreamSeek_Begin) < 0) return -1;
    const int moved = move(count);
    // Advances by what was really moved, so a short or failed transfer skips no bytes.
    if (moved > 0) mlldOffset += moved;
    mptrInner->Seek(remembered, eStreamSeek_Begin);
    return moved;
  }

  long long mlldStart;
  long long mlldEnd;
  cSmartPtr<iStream> mptrInner;
};

}  // namespace

iStream* piCreateStreamRegion(iStream* pStream, long long lldStart, long long lldSize) {
  piAssert(pStream != NULL, nullptr);
  piAssert(lldSize > 0, nullptr);
  piAssert(lldStart >= 0, nullptr);
  // Measured only here; the window does not follow later changes in the inner stream's size.
  const long long lldRealSize = pStream->GetSize();
  piAssert(lldStart < lldRealSize, nullptr);
  // Subtracting avoids the overflow that start + size could cause. For 100 bytes and start 90,
  // size 10 passes and 11 is refused.
  piAssert(lldSize <= lldRealSize - lldStart, nullptr);
  return new cStreamRegion(pStream, lldStart, lldSize);
}

}  // namespace nspi
