// Records the registry's marking of the cached guide road list on its way
// into guidance (--wrap=MidGuide_MarkRoadListDirty).
#include "calls.h"
#include "guidemid/midguide_services.h"

extern "C" {

void __real_MidGuide_MarkRoadListDirty(void);

void __wrap_MidGuide_MarkRoadListDirty(void) {
  midtest::RecordCall("MidGuide_MarkRoadListDirty");
  __real_MidGuide_MarkRoadListDirty();
}

}  // extern "C"
