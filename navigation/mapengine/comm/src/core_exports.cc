// Exports of the engine core that are not module bodies: the main and view
// map objects, and the web mode switch that has no effect.
#include <cstring>

#include "mapengine/mapengine.h"
#include "modules/view.h"

namespace {
// The client's copy of the main map object for a second view.
tagMEKMAPOBJECT g_view_map_object{};
}  // namespace

int MEK_SetWebMode() { return 0; }

tagMEKMAPOBJECT* MEK_GetMainMapObject() { return VIEW_GetMainMapObject(); }

tagMEKMAPOBJECT* MEK_GetViewMapObject(int32_t kind, int32_t copy) {
  if (copy == 1) std::memcpy(&g_view_map_object, VIEW_GetMainMapObject(), sizeof g_view_map_object);
  g_view_map_object.kind = kind;
  return &g_view_map_object;
}
