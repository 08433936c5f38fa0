// Stands in the shipped library until the module is built: it answers as the
// module does when its state does not exist (never started).
#include "modules/rtic.h"

int RTIC_Init(const char*) { return 0; }
int RTIC_TrafficFinal() { return 1; }
int RTIC_SetParam(uint32_t, intptr_t) { return 0; }
intptr_t RTIC_GetParam(uint32_t) { return 255; }

int RTIC_GetLinkTrafficState(int, int32_t, int32_t, int32_t* state) {
  if (state != nullptr) *state = kMekTrafficStateNone;
  return 0;
}

int RTIC_SetTrafficEvent(const TrafficContent*, int32_t) { return 0; }
