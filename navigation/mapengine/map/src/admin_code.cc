// Admin code of a point from the admin polygons of the level-0 meshes, and the
// country area test.
//
// Admin area record (area list, expanded): byte kind (1 admin area, 2 area
// resolved to the nearest admin area), byte, u16 point count n, u32 admin
// code x 2 (bit 0 is the point encoding of the stored record), n points of
// i32 x, i32 y.
#include <cmath>
#include <vector>

#include "bytes/bytes.h"
#include "comm/geometry.h"
#include "map/map_module.h"
#include "map/road_meshes.h"

namespace mapdata {
namespace {

constexpr uint8_t kAdminArea = 1, kResolvedArea = 2;
constexpr int32_t kPointBox = 200;
constexpr double kResolveDistanceMetres = 10000;

struct Polygon {
  uint8_t kind = 0;
  int32_t code = 0;
  std::vector<int32_t> points;  // x, y pairs
};

bool ReadPolygon(const MeshSlot& slot, const RecordIndex& index, Polygon* out) {
  bytes::Reader in(slot.buffer.data(), slot.buffer.size());
  uint8_t unused;
  uint16_t n;
  uint32_t flags;
  // The slot's records were checked whole when the block was expanded.
  if (!in.seek(index.offset) || !in.u8(&out->kind) || !in.u8(&unused) || !in.u16le(&n) || !in.u32le(&flags)) {
    return false;
  }
  out->code = static_cast<int32_t>(flags >> 1);
  out->points.resize(2u * n);
  for (int32_t& v : out->points) {
    if (!in.i32le(&v)) return false;
  }
  return true;
}

std::vector<Polygon> SelectPolygons(int32_t left, int32_t top, int32_t right, int32_t bottom, bool* ran) {
  std::vector<Polygon> polygons;
  int hits = 0, level = 0, scale = 0;
  *ran = MAP_SelectObjectsInRect(static_cast<int>(ObjectKind::kAdminAreas), left, top, right, bottom, &hits, &level,
                                 &scale) == 1;
  if (!*ran) return polygons;
  for (const MapHit& hit : MapState()->hits) {  // always level 0
    const MeshSlot& slot = MapState()->slots[hit.slot];
    Polygon p;
    if (ReadPolygon(slot, slot.areas[hit.record], &p)) polygons.push_back(std::move(p));
  }
  return polygons;
}

// -1 foot at A (also for a degenerate segment), 1 beyond B, 0 on the segment.
int ProjectOnSegment(int32_t px, int32_t py, int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t* fx,
                     int32_t* fy) {
  const double dx = double(bx) - ax, dy = double(by) - ay;
  const double length2 = dx * dx + dy * dy;
  *fx = ax;
  *fy = ay;
  if (length2 < 1e-6) return -1;
  const double t = (dx * (double(px) - ax) + dy * (double(py) - ay)) / length2;
  if (t <= 0) return -1;
  if (t > 1) return 1;
  *fx = static_cast<int32_t>(ax + t * dx);
  *fy = static_cast<int32_t>(ay + t * dy);
  return 0;
}

int32_t NearestAdminCode(int32_t x, int32_t y, int32_t fallback) {
  const MapModule& m = *MapState();
  const int32_t dx = static_cast<int32_t>(m.params.width[0] * 1000000 / 120);
  const int32_t dy = static_cast<int32_t>(m.params.height[0] * 1000000 / 100);
  bool ran;
  const SearchBox box = BoxAround(x, y, dx, dy);
  std::vector<Polygon> around = SelectPolygons(box.left, box.top, box.right, box.bottom, &ran);
  // Never taken: the area being resolved lies in the widened box, and its
  // mesh (cached by the first selection) is always among the 2 x 2 meshes
  // loaded for the box, so the selection runs and finds at least that area.
  if (!ran || around.empty()) return fallback;
  double best = kResolveDistanceMetres;
  int32_t answer = 0;
  for (const Polygon& p : around) {
    if (p.kind != kAdminArea) continue;
    const size_t n = p.points.size() / 2;
    for (size_t i = 0; i < n && n > 1; ++i) {  // the closing edge included
      const size_t j = (i + 1) % n;
      const int32_t ax = p.points[2 * i], ay = p.points[2 * i + 1];
      const int32_t bx = p.points[2 * j], by = p.points[2 * j + 1];
      int32_t fx, fy;
      double d;
      if (ProjectOnSegment(x, y, ax, ay, bx, by, &fx, &fy) == 0) {
        d = COMM_CalcRoughDistance(x, y, fx, fy);
      } else {
        const double toA = COMM_CalcRoughDistance(x, y, ax, ay), toB = COMM_CalcRoughDistance(x, y, bx, by);
        d = toA <= toB ? toA : toB;
      }
      if (d < best) {
        best = d;
        answer = p.code;
      }
    }
  }
  return answer;
}

// The eleven boxes of the special area: left, top, right, bottom.
constexpr int32_t kCountryBoxes[11][4] = {
    {120173308, 26479122, 125013717, 26288381}, {119859394, 26288381, 125013717, 25858056},
    {120373439, 25858056, 125013717, 25059072}, {119339260, 25059072, 125013717, 24489803},
    {118499578, 24489803, 125013717, 24457533}, {118373844, 24542172, 118499578, 24501606},
    {118270989, 24501606, 118499578, 24457533}, {118186333, 24457533, 125013717, 24405792},
    {118119897, 24405792, 125013717, 24365439}, {118288561, 24365439, 125013717, 24129425},
    {118119897, 24129425, 125013717, 21605011}};

}  // namespace

int32_t MAP_FindAdmincode(int32_t x, int32_t y) {
  if (MapState() == nullptr) return 0;
  bool ran;
  const SearchBox box = BoxAround(x, y, kPointBox, kPointBox);
  std::vector<Polygon> polygons = SelectPolygons(box.left, box.top, box.right, box.bottom, &ran);
  const Polygon* resolved = nullptr;
  for (const Polygon& p : polygons) {
    if (p.kind != kAdminArea && p.kind != kResolvedArea) continue;
    // Inside, on an edge and on a vertex all count.
    if (COMM_PointInPolygon(x, y, p.points.data(), static_cast<int>(p.points.size() / 2)) == 0) continue;
    if (p.kind == kAdminArea) return p.code;
    if (resolved == nullptr) resolved = &p;
  }
  return resolved == nullptr ? 0 : NearestAdminCode(x, y, resolved->code);
}

int MAP_IsInCountryArea(int32_t x, int32_t y) {
  for (const auto& box : kCountryBoxes) {
    if (box[0] <= x && x <= box[2] && box[3] <= y && y <= box[1]) return 1;
  }
  return 0;
}

}  // namespace mapdata
