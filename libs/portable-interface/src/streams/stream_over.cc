#include "streams/stream_over.h"

namespace nspi {

bool StreamReaches(const iStream* pFrom, const iStream* pTarget) {
  if (pFrom == pTarget) return true;
  // A stream of any other kind reads through nothing the runtime made.
  const cStreamOver* over = dynamic_cast<const cStreamOver*>(pFrom);
  return over != nullptr && over->ReadsThrough(pTarget);
}

}  // namespace nspi
