// Sees every engine parameter the middleware sets while the real engine
// keeps it: the tests link with --wrap=MEK_SetParam, so calls reach this
// function, which records them and hands them on.
#include <cstdint>

#include "calls.h"

extern "C" int __real_MEK_SetParam(uint32_t id, intptr_t value);

extern "C" int __wrap_MEK_SetParam(uint32_t id, intptr_t value) {
  midtest::RecordCall("MEK_SetParam", id, value);
  return __real_MEK_SetParam(id, value);
}
