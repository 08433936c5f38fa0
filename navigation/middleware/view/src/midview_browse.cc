// The browse state of the map views: see guidemid/midview_browse.h.
#include "guidemid/midview_browse.h"

#include "guidemid/midview_settings.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"  // MEK_GetMapObjectInfo

namespace {

constexpr int32_t kFirstBrowseSlot = 15;  // + the map object's kind

// Slot 15 + the kind of a map object (null: the main one), or -1. The
// engine only reads the object it describes.
int32_t BrowseSlot(const tagMEKMAPOBJECT* object) {
  tagMEKMAPOBJECTINFO info{};
  tagMEKMAPOBJECT* described = object != nullptr ? const_cast<tagMEKMAPOBJECT*>(object) : MEK_GetMainMapObject();
  if (MEK_GetMapObjectInfo(described, &info) == 0) return -1;
  if (info.kind < 0 || info.kind >= kMidViewSettingSlots - kFirstBrowseSlot) return -1;
  return kFirstBrowseSlot + info.kind;
}

}  // namespace

extern "C" {

int32_t MidView_GetObjectSlot(const tagMEKMAPOBJECT* object) {
  const int32_t slot = BrowseSlot(object);
  return slot >= 0 ? MidView_GetSettingSlot(slot) : kMidViewFollowsCar;
}

void MidView_SetObjectSlot(const tagMEKMAPOBJECT* object, int32_t value) {
  const int32_t slot = BrowseSlot(object);
  if (slot >= 0) MidView_SetSettingSlot(slot, value);
}

}  // extern "C"
