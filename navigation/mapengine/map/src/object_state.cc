// The view objects' state: created with the map module, freed with it; and
// the selection of an object kind in a map object's world rectangle.
#include "map/map_module.h"
#include "map/view_objects.h"
#include "modules/map.h"
#include "modules/view.h"

namespace mapdata {
namespace {

std::unique_ptr<ViewObjects> g_objects;

}  // namespace

ViewObjects* ViewObjectState() { return g_objects.get(); }

void ResetViewObjects() {
  g_objects = std::make_unique<ViewObjects>();
  g_objects->buffer.reset(new uint8_t[kObjectBufferBytes]);
}

void ReleaseViewObjects() { g_objects.reset(); }

}  // namespace mapdata

MapObjectBuffer MAP_GetObjectBuffer() {
  mapdata::ViewObjects* v = mapdata::ViewObjectState();
  if (v == nullptr) return {nullptr, nullptr, 0};
  return {v->buffer.get(), &v->used, mapdata::kObjectBufferBytes};
}

namespace mapdata {

ObjectArena ModuleArena() {
  static size_t none = 0;
  if (!g_objects) return {nullptr, &none, 0};
  return {g_objects->buffer.get(), &g_objects->used, kObjectBufferBytes};
}

int MAP_SelectObjectsInView(int kind, const tagMEKMAPOBJECT* o, int* hitCount, int* level, int* scale) {
  *hitCount = 0;
  MapModule* m = MapState();
  if (m == nullptr || o == nullptr) return 0;
  int32_t word = 0;
  int chosen = -1;
  if (!MAP_ChooseDataLevel(o, kind, &word, &chosen, scale) || chosen < 0) return 0;
  const int32_t rect[4] = {o->worldLeft, o->worldTop, o->worldRight, o->worldBottom};
  MeshRequest requests[kMeshSlots];
  const int count = MAP_LoadMeshesForLevel(chosen, requests, rect);
  if (count == 0) return 0;
  *level = chosen;
  return MAP_SelectObjectsInMeshes(kind, rect, hitCount, requests, count, chosen, *scale);
}

}  // namespace mapdata
