// Stands in the shipped library until the module is built: it answers as the
// module does when its state does not exist (never started).
#include "modules/ugc.h"

int UGC_Init(const char*) { return 0; }
void UGC_Release() {}
