// The world areas in the drawing engine's records: see midgl_world_areas.h.
#include "midgl_world_areas.h"

#include <new>
#include <vector>

namespace midgl {

WorldAreas WorldAreasOf(const MidGlFrameObjects& objects) {
  static std::vector<MapArea3D> records;
  const auto* source = static_cast<const tagMEK3DWORLDAREA*>(objects.worldAreas);
  if (source == nullptr || objects.worldAreaCount <= 0) return {};
  try {
    records.resize(size_t(objects.worldAreaCount));
  } catch (const std::bad_alloc&) {
    return {};
  }
  for (size_t i = 0; i < records.size(); ++i) {
    const tagMEK3DWORLDAREA& area = source[i];
    MapArea3D& record = records[i];
    record = MapArea3D{};
    record.Class = int8_t(area.mapClass);
    record.Kind = 1;
    record.TextureVariant = area.style;
    record.Storeys = area.height;
    record.PointCount = area.pointCount;
    record.TriangleCount = area.triangleCount;
    record.Points = reinterpret_cast<const MapPoint3D*>(area.points);
    record.Triangles = area.triangles;
  }
  return {source, records.data(), int32_t(records.size())};
}

const MapArea3D* GroundAreasOf(const tagMEKWORLDAREAOBJ* areas, int32_t count) {
  static std::vector<MapArea3D> records;
  if (areas == nullptr || count <= 0) return nullptr;
  try {
    records.resize(size_t(count));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  for (size_t i = 0; i < records.size(); ++i) {
    const tagMEKWORLDAREAOBJ& area = areas[i];
    MapArea3D& record = records[i];
    record = MapArea3D{};
    record.Class = int8_t(area.areaClass);
    record.Kind = 1;
    record.PointCount = area.pointCount;
    record.TriangleCount = area.triangleCount;
    record.Points = reinterpret_cast<const MapPoint3D*>(area.points);
    record.Triangles = area.triangles;
  }
  return records.data();
}

}  // namespace midgl
