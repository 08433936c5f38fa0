// Preloaded into a JVM test (never shipped): the shared failing allocator
// (failalloc/failalloc.h) with two ways in, each off unless asked:
// - operator new refuses every block of GUIDEJNI_REFUSE_FROM bytes or more,
//   the large blocks a device refuses first;
// - the k-th operator new block of one thread from now, armed through the two
//   functions below (the JVM fixture's AllocationSweep natives find them), so
//   that the JVM's own threads never see a refusal.
// Built without the sanitizer: it is loaded before the sanitizer's runtime.
#include <cstddef>
#include <cstdlib>

#include "failalloc/failalloc.h"

namespace {

__attribute__((constructor)) void RefuseLargeBlocksAsAsked() {
  const char* value = std::getenv("GUIDEJNI_REFUSE_FROM");
  if (value != nullptr) failalloc::RefuseFromSize(static_cast<size_t>(std::strtoull(value, nullptr, 10)));
}

}  // namespace

extern "C" {

// The calling thread's k-th allocation from now (0: the next) is refused.
__attribute__((visibility("default"))) void GuideJniTest_RefuseAllocation(long k) { failalloc::Refuse(k); }

// Whether the armed allocation was refused; nothing is refused afterwards.
__attribute__((visibility("default"))) bool GuideJniTest_StopRefusing() { return failalloc::Stop() > 0; }

}  // extern "C"
