// Messages to the host: the lock and enter/leave protocol, and log lines.
#include <cstdint>

#include "voxprint/common.h"

// Answers 1 when the object has no message function, which AskWhileWanted reads as a refusal, so
// the flag is cleared and nothing more is tried.
int32_t vxHostMessage(VxCommonObject* object, int32_t message, int32_t argument, const char* text) {
  if (!object || !object->init.message) return 1;
  return object->init.message(object->init.hostContext, object, message, argument, text);
}

namespace {

// Sends while the flag is set; a host that answers nonzero is never asked again.
void AskWhileWanted(VxCommonObject* object, int32_t* flag, int32_t message, int32_t argument) {
  if (*flag && vxHostMessage(object, message, argument, nullptr) != 0) *flag = 0;
}

}  // namespace

void vxLockEnter(VxCommonObject* object) {
  if (object) AskWhileWanted(object, &object->lockFlag, kVxMsgLockEnter, 0);
}

void vxLockLeave(VxCommonObject* object) {
  if (object) AskWhileWanted(object, &object->lockFlag, kVxMsgLockLeave, 0);
}

void vxHostEnter(VxCommonObject* object, int32_t argument) {
  if (object) AskWhileWanted(object, &object->enterFlag, kVxMsgEnter, argument);
}

// The two messages hang on separate flags: a host that refused an earlier enter still gets the
// leave, but not the enter with argument 1 that follows it.
void vxHostLeave(VxCommonObject* object) {
  if (!object) return;
  AskWhileWanted(object, &object->leaveFlag, kVxMsgLeave, 0);
  AskWhileWanted(object, &object->enterFlag, kVxMsgEnter, 1);
}

int32_t vxGetComVersion(int32_t* a, int32_t* b, int32_t* c, int32_t* d) {
  if (!a || !b || !c || !d) return kVxBadArgument;
  *a = 1;
  *b = 0;
  *c = 1;
  *d = 0;
  return kVxOk;
}

int32_t vxIsLittleEndian() {
  const uint16_t probe = 1;
  // On a little-endian machine the low byte of 1 comes first in memory, so the first byte reads 1.
  // True is answered as -1, not 1.
  return *reinterpret_cast<const uint8_t*>(&probe) == 1 ? -1 : 0;
}

int32_t vxNotSupported() { return -4; }
