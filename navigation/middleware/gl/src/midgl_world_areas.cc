// The world areas in the drawing engine's records: see midgl_world_areas.h.
#include "midgl_world_areas.h"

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
  return Convert(&records, areas, count,
                 [](const tagMEKWORLDAREAOBJ& area, MapArea3D* record) { record->Class = int8_t(area.areaClass); });
}

}  // namespace midgl
