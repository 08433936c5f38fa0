// Road names along the shapes of a route (guidance's path objects): each
// shape clipped and projected into the view, its name placed character by
// character along each part as the junction zoom map places names. The
// route's labels avoid the labels already in the view's list but are not
// added to it; they go to an array of their own.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "map/map_module.h"
#include "map/view_objects.h"
#include "modules/map.h"
#include "modules/view.h"

namespace mapdata {
namespace {

constexpr int32_t kFlagNoRoadNames = 0x08;
constexpr int kMaxClipParts = 20;

}  // namespace
}  // namespace mapdata

int MAP_GetRouteShapeLabels(tagMEKLABELOBJECT** labels, const tagMEKROUTESHAPE* shapes, int32_t count,
                            const tagMEKMAPOBJECT* mapObject) {
  using namespace mapdata;
  if (labels == nullptr) return 0;
  *labels = nullptr;
  ViewObjects* v = ViewObjectState();
  const MapModule* m = MapState();
  if (v == nullptr || m == nullptr || shapes == nullptr || mapObject == nullptr || count <= 0 ||
      (m->params.displayFlags & kFlagNoRoadNames) != 0) {
    return 0;
  }
  const int first = v->labelCount;
  const size_t names = v->names3D.size();
  for (int32_t i = 0; i < std::min<int32_t>(count, kMekRouteShapeCapacity); ++i) {
    const tagMEKROUTESHAPE& s = shapes[i];
    if (s.points == nullptr || s.pointCount < 2 || s.name == nullptr || s.name[0] == 0) continue;
    const std::string name(s.name, strnlen(s.name, kMekRouteShapeNameBytes));
    int32_t* screen = nullptr;
    int32_t partCounts[kMaxClipParts] = {};
    const int parts = VIEW_ClipPolyline(s.points, s.pointCount, &screen, partCounts, mapObject);
    if (parts <= 0 || screen == nullptr) continue;
    // The clip's buffer is the view's: the parts are copied before placing.
    const std::vector<int32_t> copied(screen, screen + 2 * size_t(std::accumulate(partCounts, partCounts + parts, 0)));
    size_t from = 0;
    for (int k = 0; k < parts; from += size_t(partCounts[k]), ++k) {
      if (partCounts[k] < 2) continue;
      MAP_PlaceRoadNameAlongLine(copied.data() + 2 * from, partCounts[k], name, s.roadClass, mapObject);
    }
  }
  const int placed = v->labelCount - first;
  tagMEKLABELOBJECT* out = nullptr;
  if (placed > 0) out = static_cast<tagMEKLABELOBJECT*>(std::calloc(size_t(placed), sizeof(tagMEKLABELOBJECT)));
  for (int i = 0; out != nullptr && i < placed; ++i) {
    const Label& l = v->labels[first + i];
    out[i] = l.object;
    out[i].anchorX = static_cast<int32_t>(l.anchorX);
    out[i].anchorY = static_cast<int32_t>(l.anchorY);
  }
  v->labelCount = first;
  v->names3D.resize(names);
  *labels = out;
  return out != nullptr ? placed : 0;
}
