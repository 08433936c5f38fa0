#include <algorithm>
#include <vector>

#include "pi/required/Diagnostics.h"
#include "pi/required/Stream.h"
#include "streams/stream_over.h"

namespace nspi {
namespace {

// Members follow one another; the group's size is the sum of the members'
// sizes taken when each was added. Reads and writes move each member to the
// position they need and put its offset back afterwards. A stream that reads
// through the group (the group itself, a region over it, a group holding it)
// is refused as a member: the loop would recurse on the first read.
class cStreamGroup : public cStreamImpl<iStreamGroup>, public cStreamOver {
 public:
  bool ReadsThrough(const iStream* pStream) const override {
    for (const cSmartPtr<iStream>& member : mMembers)
      if (StreamReaches(member, pStream)) return true;
    return false;
  }

  long long GetSize() const override { return mlldTotal; }
  long long GetContinousSize(long long lldOffset) const override { return Left(mlldTotal, lldOffset); }

  int Read(void* pBuffer, unsigned size) override {
    piAssert(pBuffer != NULL, -1);
    if (size == 0) return 0;
    if (mlldOffset < 0) return -1;
    const long long left = Left(mlldTotal, mlldOffset);
    if (left <= 0) return -1;
    const unsigned wanted = size < left ? size : static_cast<unsigned>(left);
    unsigned char* out = static_cast<unsigned char*>(pBuffer);
    return Transfer(wanted, [&](iStream* member, unsigned done, unsigned count) { return member->Read(out + done, count); });
  }

  // A write reaching past the last member ends there: the group holds no
  // room beyond its members, and the bytes written are returned.
  int Write(const void* pData, unsigned size) override {
    piAssert(pData != NULL, -1);
    if (size == 0) return 0;
    const unsigned char* in = static_cast<const unsigned char*>(pData);
    return Transfer(size, [&](iStream* member, unsigned done, unsigned count) { return member->Write(in + done, count); });
  }

  bool Flush() override {
    for (const cSmartPtr<iStream>& member : mMembers)
      if (!member->Flush()) return false;
    return true;
  }

  void Push(iStream* pStream) override { Add(pStream, false); }
  void Unshift(iStream* pStream) override { Add(pStream, true); }

  void Remove(iStream* pStream) override {
    piAssert(pStream != NULL);
    auto found = std::find(mMembers.begin(), mMembers.end(), pStream);
    if (found == mMembers.end()) return;
    mlldTotal -= pStream->GetSize();
    mMembers.erase(found);
  }

  void Clear() override {
    mMembers.clear();
    mlldOffset = 0;
    mlldTotal = 0;
  }

 private:
  void Add(iStream* pStream, bool first) {
    piAssert(pStream != NULL);
    piAssert(!StreamReaches(pStream, this));
    if (std::find(mMembers.begin(), mMembers.end(), pStream) != mMembers.end()) return;
    mlldTotal += pStream->GetSize();
    mMembers.insert(first ? mMembers.begin() : mMembers.end(), cSmartPtr<iStream>(pStream));
  }

  // Moves up to `wanted` bytes, member after member from the one holding the
  // offset. A member that moves fewer bytes than asked is not asked again.
  template <class Move>
  int Transfer(unsigned wanted, Move move) {
    size_t index = 0;
    long long position = 0;
    if (!FindStream(mlldOffset, &index, &position)) return -1;
    unsigned done = 0;
    for (; index < mMembers.size() && done < wanted; ++index, position = 0) {
      cSmartPtr<iStream> member = mMembers[index];
      const long long remembered = member->GetOffset();
      if (member->Seek(position, eStreamSeek_Begin) < 0) return -1;
      const long long holds = member->GetSize() - position;
      const unsigned ask = holds < wanted - done ? static_cast<unsigned>(holds) : wanted - done;
      const int moved = ask > 0 ? move(member, done, ask) : 0;
      member->Seek(remembered, eStreamSeek_Begin);
      if (moved < 0) return -1;
      done += static_cast<unsigned>(moved);
    }
    mlldOffset += done;
    return static_cast<int>(done);
  }

  bool FindStream(long long offset, size_t* index, long long* position) const {
    if (offset < 0) return false;
    long long before = 0;
    for (size_t i = 0; i < mMembers.size(); ++i) {
      const long long end = before + mMembers[i]->GetSize();
      if (end > offset) {
        *index = i;
        *position = offset - before;
        return true;
      }
      before = end;
    }
    return false;
  }

  std::vector<cSmartPtr<iStream>> mMembers;
  long long mlldTotal = 0;
};

}  // namespace

iStreamGroup* piCreateStreamGroup() { return new cStreamGroup(); }

}  // namespace nspi
