// Stands in the shipped library until the module is built: it answers as the
// module does when its state does not exist (never started).
#include "modules/wrn.h"

int WRN_Init(const char*, const char*) { return 0; }
void WRN_Release() {}
int WRN_SetSystemParam(int32_t, intptr_t) { return 0; }
