// Exports of the engine core that are not module bodies: the main and view
// map objects, and the web mode switch that has no effect.
#include <cstring>

#include "exportguard/export_guard.h"
#include "mapengine/mapengine.h"
#include "modules/view.h"

namespace {
// The client's copy of the main map object for a second view.
tagMEKMAPOBJECT g_view_map_object{};
}  // namespace

int MEK_SetWebMode() try { return 0; } EXPORT_GUARD(0)

tagMEKMAPOBJECT* MEK_GetMainMapObject() try { return VIEW_GetMainMapObject(); } EXPORT_GUARD(nullptr)

tagMEKMAPOBJECT* MEK_GetViewMapObject(int32_t kind, int32_t copy) try {
  if (copy == 1) std::memcpy(&g_view_map_object, VIEW_GetMainMapObject(), sizeof g_view_map_object);
  g_view_map_object.kind = kind;
  return &g_view_map_object;
} EXPORT_GUARD(nullptr)
