// Stands in the shipped library until the module is built: it answers as the
// module does when its state does not exist (never started).
#include <cmath>

#include "modules/view.h"

namespace {
tagMEKMAPOBJECT g_main_map_object{};
}  // namespace

int VIEW_Init() { return 1; }
void VIEW_Release() {}
int VIEW_SetParam(uint32_t, intptr_t) { return 0; }
intptr_t VIEW_GetParam(uint32_t) { return 255; }
tagMEKMAPOBJECT* VIEW_GetMainMapObject() { return &g_main_map_object; }
double VIEW_GetHorizontalScale() { return 1.0; }
double VIEW_FastSqrt(int n) { return n > 0 ? std::sqrt(double(n)) : 0.0; }
