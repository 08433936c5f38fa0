// The map layer's points of interest: at street scales the POI module's
// mesh POI lists (from the user POI data set) of the level-0 meshes a view
// covers become labels, one pass per type of the client's user point type
// list (or one pass over every type). A point whose category has a logo in
// the loaded logo table shows that logo at full size.
#include <algorithm>
#include <cstring>
#include <vector>

#include "map/map_module.h"
#include "map/view_objects.h"
#include "modules/icon.h"
#include "modules/poi.h"
#include "modules/view.h"

namespace mapdata {
namespace {

constexpr int kLayerPoiScale = 6;  // shown above this scale level
constexpr int kMaxViewMeshes = 4;
constexpr int32_t kEveryType = -1;
constexpr int32_t kNoLogo = -1;
constexpr uint32_t kLogoBit = 0x80000000u;

struct LayerLogo {
  int32_t logoCode, typeValue;
};
// The logo codes whose pictures stand for a map layer category.
constexpr LayerLogo kLayerLogos[] = {
    {21200, 122800}, {21202, 122700}, {21203, 122600}, {22301, 122500}, {32401, 122500}};

// The type code of a layer point: the first logo whose code stands for its
// type value (as a logo index with bit 31), else none.
int32_t LayerTypeCode(int32_t typeValue, const tagMEKLOGOTYPE* table, int count) {
  for (int i = 0; i < count; ++i) {
    for (const LayerLogo& l : kLayerLogos) {
      if (table[i].logoCode == l.logoCode && l.typeValue == typeValue) {
        return static_cast<int32_t>(kLogoBit | static_cast<uint32_t>(i));
      }
    }
  }
  return kNoLogo;
}

// The type values asked for, one pass each; none without a list.
std::vector<int32_t> LayerPasses(const ViewObjects& v) {
  if (v.userTypeCount == kEveryType) return {0};
  if (v.userTypeCount <= 0) return {};
  const size_t n = std::min(v.userTypes.size(), static_cast<size_t>(v.userTypeCount));
  return std::vector<int32_t>(v.userTypes.begin(), v.userTypes.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace

int MAP_ListViewMeshes(const tagMEKMAPOBJECT* o, int32_t* meshes) {
  if (o == nullptr || VIEW_GetScaleLevel(o) <= kLayerPoiScale) return 0;
  MeshRequest entries[kMaxViewMeshes];
  const int n = MAP_ListMeshesInBox(entries, o->worldLeft, o->worldTop, o->worldRight, o->worldBottom);
  for (int i = 0; i < n; ++i) meshes[i] = entries[i].mesh;
  return n;
}

int MAP_AddMapLayerPois(const tagMEKMAPOBJECT* o) {
  const ViewObjects* v = ViewObjectState();
  const tagMEKLOGOTYPE* logos = nullptr;
  if (v == nullptr || o == nullptr || VIEW_GetScaleLevel(o) <= kLayerPoiScale) return 0;
  const int logoCount = ICON_GetLogoTable(&logos);
  if (logoCount <= 0 || logos == nullptr) return 0;
  int32_t meshes[kMaxViewMeshes];
  const int meshCount = MAP_ListViewMeshes(o, meshes);
  int added = 0;
  for (int32_t typeValue : LayerPasses(*v)) {
    for (int m = 0; m < meshCount; ++m) {
      const tagMEKMESHPOI* records = nullptr;
      const int n = POI_GetMeshPoiList(static_cast<uint32_t>(meshes[m]), typeValue, &records);
      for (int k = 0; k < n; ++k) {
        const tagMEKMESHPOI& p = records[k];
        LabelRequest r;
        MAP_InitLabelRequest(&r, o);
        if (!VIEW_WorldToScreenF(p.x, p.y, &r.screenX, &r.screenY, o)) continue;
        r.nameLength = static_cast<int32_t>(strnlen(p.name, sizeof p.name));
        std::memcpy(r.name, p.name, static_cast<size_t>(r.nameLength));
        r.type = LayerTypeCode(p.category, logos, logoCount);
        r.fullSize = r.logo = r.type == kNoLogo ? 0 : 1;
        r.requestedStyle = kRequestedStyleLayerPoi;
        r.pictureIndex = 0;
        r.textSize = MAP_GetLabelSize(r.type, 0, o);
        r.worldX = p.x;
        r.worldY = p.y;
        added += MAP_AddLabel(&r, 0, o);
      }
    }
  }
  return added;
}

}  // namespace mapdata
