// The world areas in the drawing engine's records: see midgl_world_areas.h.
#include "midgl_world_areas.h"

#include <algorithm>
#include <new>
#include <vector>

namespace midgl {
namespace {

// The engine's records of count areas in the buffer, each an ordinary area
// with the class, counts, points and triangles of its source and what
// extra adds; null without areas or memory for them.
template <typename Area, typename Extra>
const MapArea3D* Convert(std::vector<MapArea3D>* records, const Area* areas, int32_t count, Extra extra) {
  if (areas == nullptr || count <= 0) return nullptr;
  try {
    records->resize(size_t(count));
  } catch (const std::bad_alloc&) {
    return nullptr;  // no memory for the records: the areas are not drawn, the frame goes on
  }
  for (size_t i = 0; i < records->size(); ++i) {
    const Area& area = areas[i];
    MapArea3D& record = (*records)[i];
    record = MapArea3D{};
    record.Kind = 1;
    record.PointCount = area.pointCount;
    record.TriangleCount = area.triangleCount;
    record.Points = reinterpret_cast<const MapPoint3D*>(area.points);
    record.Triangles = area.triangles;
    extra(area, &record);
  }
  return records->data();
}

}  // namespace

WorldAreas WorldAreasOf(const MidGlFrameObjects& objects) {
  static std::vector<MapArea3D> records;
  const auto* source = static_cast<const tagMEK3DWORLDAREA*>(objects.worldAreas);
  const MapArea3D* converted =
      Convert(&records, source, objects.worldAreaCount, [](const tagMEK3DWORLDAREA& area, MapArea3D* record) {
        record->Class = int8_t(area.mapClass);
        record->TextureVariant = area.style;
        record->Storeys = area.height;
      });
  if (converted == nullptr) return {};
  return {source, records.data(), int32_t(records.size())};
}

const MapArea3D* GroundAreasOf(const tagMEKWORLDAREAOBJ* areas, int32_t count) {
  static std::vector<MapArea3D> records;
  static std::vector<MapPoint3D> ground;
  if (areas == nullptr || count <= 0) return nullptr;
  // The map module gives each point as (x, y, 0): x across the ground and y
  // along it, in pixels about the view centre. The drawing engine's ground
  // is the plane y = 0 with the distance along it in z, as the world lines
  // come.
  size_t points = 0;
  for (int32_t i = 0; i < count; ++i) points += areas[i].points != nullptr ? size_t(std::max(areas[i].pointCount, 0)) : 0;
  try {
    ground.resize(points);
  } catch (const std::bad_alloc&) {
    return nullptr;  // as for the records
  }
  size_t next = 0;
  return Convert(&records, areas, count, [&](const tagMEKWORLDAREAOBJ& area, MapArea3D* record) {
    record->Class = int8_t(area.areaClass);
    if (area.points == nullptr) return;
    MapPoint3D* onGround = ground.data() + next;
    for (int32_t k = 0; k < area.pointCount; ++k) onGround[k] = {area.points[3 * k], 0, area.points[3 * k + 1]};
    next += size_t(std::max(area.pointCount, 0));
    record->Points = onGround;
  });
}

}  // namespace midgl
