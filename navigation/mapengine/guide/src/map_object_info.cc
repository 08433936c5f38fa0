// The map object summary of a view.
#include "guide/map_object_info.h"

#include "modules/view.h"

// Copies from a view that is already built; the scale label alone is looked up, from the level.
// When either pointer is null, info is left as it was.
int GUIDE_GetMapObjectInfo(const tagMEKMAPOBJECT* mapObject, tagMEKMAPOBJECTINFO* info) {
  if (mapObject == nullptr || info == nullptr) return 0;
  info->kind = mapObject->kind;
  info->scaleLevel = mapObject->level;
  info->scaleValue = VIEW_GetScaleLabel(mapObject->level);
  info->elevation = mapObject->pitch;
  info->angle = static_cast<int16_t>(mapObject->angle);
  info->mapMode = mapObject->mode;
  info->horizonWord = mapObject->horizonY;
  info->centerX = mapObject->centerX;
  info->centerY = mapObject->centerY;
  return 1;
}
