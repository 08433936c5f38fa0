// Sees the engine calls the middleware makes while the real engine answers
// them: the tests link with --wrap for these names, so calls reach the
// functions here, which record them and hand them on. The positioning
// storage record can be scripted (midtest::LocStorage()).
#include <cstdint>

#include "calls.h"
#include "mapengine/mapengine_loc.h"
#include "midtest/doubles.h"

extern "C" {

int __real_MEK_SetParam(uint32_t id, intptr_t value);
int __real_MEK_LOC_SetMode(int32_t mode);
int32_t __real_MEK_LOC_GetStorage(tagMEKLOCSTORAGE* storage);

int __wrap_MEK_SetParam(uint32_t id, intptr_t value) {
  midtest::RecordCall("MEK_SetParam", id, value);
  return __real_MEK_SetParam(id, value);
}

int __wrap_MEK_LOC_SetMode(int32_t mode) {
  midtest::RecordCall("MEK_LOC_SetMode", mode);
  return __real_MEK_LOC_SetMode(mode);
}

int32_t __wrap_MEK_LOC_GetStorage(tagMEKLOCSTORAGE* storage) {
  midtest::RecordCall("MEK_LOC_GetStorage");
  const int32_t result = __real_MEK_LOC_GetStorage(storage);
  if (storage != nullptr && midtest::LocStorage()) *storage = *midtest::LocStorage();
  return result;
}

}  // extern "C"
