// Stands in the shipped library until the module is built: it answers as the
// module does when its state does not exist (never started).
#include "modules/loc.h"

tagMEKLOCINFO* LOC_GetLocInfo(tagMEKLOCINFO* loc) {
  if (loc != nullptr) *loc = tagMEKLOCINFO{};
  return loc;
}
void LOC_UnInit() {}
