// Stands in the shipped library for middleware parts not built yet: each
// answers as its part does before it starts. What a caller
// asks to be filled is left as the caller set it.
#include "guidemid/mid_pending_parts.h"

extern "C" {

int32_t MidGl_PreDraw(int32_t, tagMEKMAPOBJECT*) { return 3; }
int32_t MidGl_Draw(int32_t, tagMEKMAPOBJECT*) { return 3; }

}  // extern "C"
