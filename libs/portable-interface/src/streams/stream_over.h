// Streams made over other streams (groups and regions) say which streams they
// read through, so that a group never takes a stream that reads back through
// the group itself: a read, write or flush of such a loop would recurse until
// the stack runs out.
#pragma once

#include "pi/required/Stream.h"

namespace nspi {

class cStreamOver {
 public:
  virtual ~cStreamOver() = default;
  // True when a read of this stream passes through `pStream`, directly or
  // through the streams it is made over.
  virtual bool ReadsThrough(const iStream* pStream) const = 0;
};

// True when `pFrom` is `pTarget` or reads through it.
bool StreamReaches(const iStream* pFrom, const iStream* pTarget);

}  // namespace nspi
