// Stands in the shipped library until the module is built: it answers as the
// module does when its state does not exist (never started).
#include "modules/sim.h"

int SIM_Init() { return 0; }
void SIM_Release() {}
int SIM_SetParam(uint32_t, intptr_t) { return 1; }
intptr_t SIM_GetParam(uint32_t) { return 0; }

int SIM_StartSimulate(tagMEKGUIDEPOINT*, int32_t) { return 0; }
int SIM_EndSimulate() { return 0; }
