// The merge's C entry points and the segmentation's allocator.
#include <exportguard/export_guard.h>

#include <new>

#include "base/SharedEngine.h"
#include "humanseg/frontend/CHumanSegment.h"
#include "humanseg/frontend/FrontendLog.h"

using humanseg_frontend::EntryLog;

extern "C" CHumanSegment* m_humanSegment;

namespace {
// The function's static is built on the first call, and the language makes that initialization
// thread-safe, so the entry points need no set-up order among themselves.
base::SharedEngine<CHumanSegment>& Engine() {
  // Never destroyed: entries may still run while the process exits.
  static auto* engine = new base::SharedEngine<CHumanSegment>(&m_humanSegment);
  return *engine;
}
}  // namespace

extern "C" {

CHumanSegment* m_humanSegment = nullptr;

// Returns 0 when Create reports success and -1 when it does not or memory runs out. The 0 x 0 size
// is passed because this entry receives no frame size.
int MergeMainFrontImageWrapper_create() try {
  ZLOGE(EntryLog(), "<HumanMerge>MergeMainFrontImageWrapper_create!");
  try {
    return Engine().Create([] { return new CHumanSegment(0, 0); }) ? 0 : -1;
  } catch (const std::bad_alloc&) {
    return -1;
  }
} EXPORT_GUARD(-1)

int MergeMainFrontImageWrapper_start(void* mainJpeg, unsigned mainLength, void* unused1, unsigned unused2,
                                     void* frontJpeg, unsigned frontLength, void* unused3, unsigned unused4,
                                     void* pResultRgba, unsigned rgbaLength, CHumanSegment::front_coordi* coordinates,
                                     unsigned coordinateNum, CHumanSegment::human_merge_input_data_t* data) try {
  ZLOGE(EntryLog(), "<HumanMerge>MergeMainFrontImageWrapper_start!");
  // Held for the whole merge: a destroy meanwhile deletes the engine after it.
  const std::shared_ptr<CHumanSegment> engine = Engine().Share();
  // Without an engine to share the merge is not attempted; the -1 comes from here, not from the
  // merge's own status.
  if (!engine) {
    ZLOGE(EntryLog(), "<HumanMerge>MergeMainFrontImageWrapper_start without _create");
    return -1;
  }
  return engine->MergeMainFrontImage(mainJpeg, mainLength, unused1, unused2, frontJpeg, frontLength, unused3, unused4,
                                     pResultRgba, rgbaLength, coordinates, coordinateNum, data);
} EXPORT_GUARD(-1)

int MergeMainFrontImageWrapper_destroy() try {
  ZLOGE(EntryLog(), "<HumanMerge>MergeMainFrontImageWrapper_destroy");
  // A merge in progress holds its own shared_ptr, so it can finish on the engine it started with.
  // The entry reports 0 whether or not an engine existed.
  Engine().Destroy();
  return 0;
} EXPORT_GUARD(-1)

}  // extern "C"

void* CHumanSegment::M_32bitAlignedMalloc(unsigned size, unsigned short flags, char* label) {
  // The leading :: selects the global allocator; without it the name would find this member and
  // call itself without end.
  return ::M_32bitAlignedMalloc(size, flags, label);
}
