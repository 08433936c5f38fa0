// The map engine forwarders: see guidemid/midengine.h.
#include "guidemid/midengine.h"

#include "mapengine/mapengine.h"

extern "C" {

// Passes parameter and distance calls through to the map engine; both parameter calls return 1
// unconditionally, so that result says nothing about the engine's answer.
int32_t MidEngine_SetParam(uint32_t id, intptr_t value) {
  MEK_SetParam(id, value);
  return 1;
}

int32_t MidEngine_GetParam(uint32_t id, intptr_t* value) {
  const intptr_t answer = MEK_GetParam(id);
  if (value != nullptr) *value = answer;
  return 1;
}

int32_t MidEngine_CalcDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return MEK_CalcDistance(x1, y1, x2, y2);
}

}  // extern "C"
