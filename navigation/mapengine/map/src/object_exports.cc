// The view object exports and their map module bodies: the 3D module answers
// for views it has data for, the map module's builders for the others.
#include <algorithm>
#include <cstdlib>

#include "comm/guarded.h"
#include "exportguard/export_guard.h"
#include "map/map_module.h"
#include "map/view_objects.h"
#include "mapengine/mapengine_map.h"
#include "modules/m3d.h"
#include "modules/map.h"

namespace {

constexpr uint32_t kM3DLineSetting = 67;
constexpr uint32_t kM3DMainViewDataSetting = 65;
constexpr intptr_t kFlatLinesSetting = 2;

template <class Build>
int HandOver(mapdata::ObjectList* head, const void** list, Build&& build) {
  if (head == nullptr) return 0;
  if (!build()) {
    *head = mapdata::ObjectList{};
    return 0;
  }
  if (list) *list = head->items;
  return head->count;
}

mapdata::ObjectList* Head(mapdata::ObjectList mapdata::ViewObjects::*member) {
  mapdata::ViewObjects* v = mapdata::ViewObjectState();
  return v ? &(v->*member) : nullptr;
}

// The world getters hand out the 3D module's records or the map module's,
// whose area records differ in layout. A caller can tell which only by
// parameter 65 (the main map object's 3D data), so that is what chooses,
// for any map object: a side view's lists are laid out as the main view's.
bool WorldObjectsFrom3D() { return M3D_GetParam(kM3DMainViewDataSetting) == 1; }

}  // namespace

int MAP_GetAreaObject(const void** list, const tagMEKMAPOBJECT* o) {
  mapdata::ObjectList* head = Head(&mapdata::ViewObjects::areas);
  return HandOver(head, list, [&] {
    mapdata::ViewObjectState()->used = 0;  // the area query restarts the module buffer
    return mapdata::MAP_BuildAreaObjects(head, mapdata::ModuleArena(), o);
  });
}
int MAP_GetLineObject(const void** list, const tagMEKMAPOBJECT* o) {
  mapdata::ObjectList* head = Head(&mapdata::ViewObjects::lines);
  return HandOver(head, list, [&] { return mapdata::MAP_BuildLineObjects(head, mapdata::ModuleArena(), o); });
}
int MAP_GetWorldAreaObj(const void** list, const tagMEKMAPOBJECT* o) {
  mapdata::ObjectList* head = Head(&mapdata::ViewObjects::worldAreas);
  return HandOver(head, list, [&] { return mapdata::MAP_BuildWorldAreaObjects(head, o); });
}
int MAP_GetWorldLineObj(const void** list, const tagMEKMAPOBJECT* o) {
  mapdata::ObjectList* head = Head(&mapdata::ViewObjects::worldLines);
  return HandOver(head, list, [&] { return mapdata::MAP_BuildWorldLineObjects(head, o); });
}
int MAP_GetArrowObject(const void** list, const tagMEKMAPOBJECT* o) {
  mapdata::ObjectList* head = Head(&mapdata::ViewObjects::arrows);
  return HandOver(head, list, [&] { return mapdata::MAP_BuildArrowObject(head, o); });
}
int MAP_GetPointObjectList(const void** list, const tagMEKMAPOBJECT* o) {
  mapdata::ObjectList* head = Head(&mapdata::ViewObjects::points);
  return HandOver(head, list, [&] { return mapdata::MAP_BuildPointObjects(head, mapdata::ModuleArena(), o); });
}
// The 3D module's views: the label list starts afresh, the road names of the
// view are placed first, then the map points.
int MAP_GetPointObjectList3D(const void** list, const tagMEKMAPOBJECT* o) {
  mapdata::ObjectList* head = Head(&mapdata::ViewObjects::points);
  return HandOver(head, list, [&] {
    mapdata::MAP_ClearLabels();
    mapdata::MAP_BuildRoadLabelPoints(o);
    return mapdata::MAP_BuildPointObjects(head, mapdata::ModuleArena(), o);
  });
}

int MEK_GetAreaObject(const void** list, tagMEKMAPOBJECT* o) try {
  if (list == nullptr) return 0;  // no list can be handed over: not a count
  if (M3D_HasViewData(o) == 1) {
    return M3D_GetAreaObject(reinterpret_cast<tagMEK3DOBJECT**>(const_cast<void**>(list)), o);
  }
  return MAP_GetAreaObject(list, o);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kMapMemory, 0))
int MEK_GetLineObject(const void** list, tagMEKMAPOBJECT* o) try {
  if (list == nullptr) return 0;  // no list can be handed over: not a count
  if (M3D_GetParam(kM3DLineSetting) == kFlatLinesSetting || M3D_HasViewData(o) != 1) {
    return MAP_GetLineObject(list, o);
  }
  return M3D_GetLineObject(reinterpret_cast<tagMEKLINEOBJECT**>(const_cast<void**>(list)), o);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kMapMemory, 0))
int MEK_GetWorldAreaObj(const void** list, tagMEKMAPOBJECT* o) try {
  if (list == nullptr) return 0;  // no list can be handed over: not a count
  if (WorldObjectsFrom3D()) {
    return M3D_GetWorldAreaObj(reinterpret_cast<tagMEK3DWORLDAREA**>(const_cast<void**>(list)), o);
  }
  return MAP_GetWorldAreaObj(list, o);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kMapMemory, 0))
int MEK_GetWorldLineObj(const void** list, tagMEKMAPOBJECT* o) try {
  if (list == nullptr) return 0;  // no list can be handed over: not a count
  if (WorldObjectsFrom3D()) {
    return M3D_GetWorldLineObj(reinterpret_cast<tagMEKLINEOBJECT**>(const_cast<void**>(list)), o);
  }
  return MAP_GetWorldLineObj(list, o);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kMapMemory, 0))
int MEK_GetPointObject(tagMEKLABELOBJECT** list, tagMEKMAPOBJECT* o) try {
  if (list == nullptr) return 0;  // no list can be handed over: not a count
  const void** out = const_cast<const void**>(reinterpret_cast<void**>(list));
  return M3D_HasViewData(o) == 1 ? MAP_GetPointObjectList3D(out, o) : MAP_GetPointObjectList(out, o);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kMapMemory, 0))
int MEK_GetWorldPointObj(tagMEKLABELOBJECT** list, tagMEKMAPOBJECT* o) try {
  if (list == nullptr || o == nullptr || o->mode != kMekView3D) return 0;
  return MEK_GetPointObject(list, o);
} EXPORT_GUARD(0)
int MEK_GetArrowObject(tagMEKARROWOBJECT** list, tagMEKMAPOBJECT* o) try {
  if (list == nullptr) return 0;  // no list can be handed over: not a count
  return MAP_GetArrowObject(const_cast<const void**>(reinterpret_cast<void**>(list)), o);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kMapMemory, 0))
int MEK_SetFontSize(const int32_t* sizes, int32_t count) try {
  return MAP_SetLabelSizeTable(count, sizes);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kMapMemory, 0))
int MEK_SetSpecialPoi(int32_t count, const int32_t* values) try {
  return MAP_SetSpecialPoiList(count, values);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kMapMemory, 0))
int MEK_SetUserPOITypes(int32_t count, const int32_t* values) try {
  return MAP_SetUserPoiTypeList(count, values);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kMapMemory, 0))

int MAP_SetLabelSizeTable(int32_t count, const int32_t* sizes) {
  mapdata::ViewObjects* v = mapdata::ViewObjectState();
  if (v == nullptr) return 0;
  v->labelSizes.clear();
  if (count > 0 && sizes != nullptr) {
    // A size is a text height in pixels that label boxes and steps are
    // reckoned from: one taller than any screen is held there, so that
    // reckoning stays within an int.
    constexpr int32_t kLargestLabelSize = 4096;
    v->labelSizes.resize(size_t(count));
    for (int32_t i = 0; i < count; ++i) v->labelSizes[size_t(i)] = std::min(sizes[i], kLargestLabelSize);
  }
  return 1;
}

int MAP_GetZoomMapData(int32_t centerX, int32_t centerY, int32_t unitsPerPixel, int32_t mode, int32_t angle,
                       int32_t junctionX, int32_t junctionY, int32_t nextX, int32_t nextY, tagMEKZOOMMAP* zoom) {
  return mapdata::MAP_BuildZoomMapData(centerX, centerY, unitsPerPixel, mode, angle, junctionX, junctionY, nextX,
                                       nextY, zoom);
}
void MAP_FreeZoomObjectData(tagMEKZOOMMAP* zoom) { mapdata::MAP_FreeZoomMapData(zoom); }

void MAP_FreeAllMapObjects(tagMEKALLMAPOBJECTS* objects) {
  if (objects == nullptr) return;
  std::free(objects->buffer);
  *objects = tagMEKALLMAPOBJECTS{};
}

int MAP_GetAllMapObjects(tagMEKALLMAPOBJECTS* objects, const tagMEKMAPOBJECT* o) {
  if (objects == nullptr) return 0;
  MAP_FreeAllMapObjects(objects);
  objects->buffer = static_cast<uint8_t*>(std::malloc(mapdata::kObjectBufferBytes));
  if (objects->buffer == nullptr) return 1;
  size_t used = 0;
  const mapdata::ObjectArena arena{objects->buffer, &used, mapdata::kObjectBufferBytes};
  mapdata::ObjectList list;
  if (mapdata::MAP_BuildAreaObjects(&list, arena, o)) {
    objects->areaCount = list.count;
    objects->areas = static_cast<tagMEKAREAOBJECT*>(list.items);
  }
  mapdata::MAP_ClearLabels();
  if (mapdata::MAP_BuildLineObjects(&list, arena, o)) {
    objects->lineCount = list.count;
    objects->lines = static_cast<tagMEKLINEOBJECT*>(list.items);
  }
  if (mapdata::MAP_BuildPointObjects(&list, arena, o)) {
    objects->pointCount = list.count;
    objects->points = static_cast<tagMEKLABELOBJECT*>(list.items);
  }
  return 1;
}
