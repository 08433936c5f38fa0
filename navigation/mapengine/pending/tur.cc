// Stands in the shipped library until the module is built: it answers as the
// module does when its state does not exist (never started).
#include "modules/tur.h"

int TUR_Init(const char*, int32_t) { return 0; }
void TUR_Release() {}
