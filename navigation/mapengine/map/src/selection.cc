// Choosing the data level of an object kind at the view's scale, and selecting
// the records of that kind that meet a rectangle from the cached meshes into
// the module's hit table. Mesh boxes are compared in 16-bit mesh units, so
// records outside the rectangle are rejected without touching their points;
// line and point selection walk only the cells that meet the rectangle.
#include <algorithm>

#include "bytes/bytes.h"
#include "comm/common_context.h"
#include "map/map_module.h"
#include "modules/m3d.h"
#include "modules/view.h"

namespace mapdata {
namespace {

// Turns an object kind and a world rectangle into a list of hits that name slot and record. The
// path is MAP_ChooseDataLevel for the level, MAP_LoadMeshesForLevel for the requests, then
// MAP_SelectObjectsInMeshes, which lets a Selection fill the module's hits;
// MAP_SelectObjectsInRect runs all three in that order. The kind picks a worker, and the worker
// decides which record lists are walked. Each accepted run replaces the earlier hits, so a caller
// that still needs them must copy them first.
constexpr int kCountryLevel = 3;
constexpr int32_t kSingleByteTexts = 1;
// Splits named country points between scales: types up to 30 are taken at scale 1, types above 30
// at scale 2.
constexpr int32_t kFirstGroupTypeLimit = 30;
constexpr int8_t kPerspectiveMode = 2;

enum class Worker { kNone, kAreas, kMainLines, kLines, kRoads, kPoints };

// Kinds 11 to 13 and unknown kinds give kNone, which MAP_SelectObjectsInMeshes refuses before it
// clears the hits.
Worker WorkerOf(int kind) {
  switch (kind) {
    case 0: case 10: case 14: return Worker::kAreas;
    case 1: case 2: case 8: case 15: return Worker::kRoads;
    case 3: case 16: case 17: case 18: return Worker::kPoints;
    case 4: case 6: case 7: return Worker::kMainLines;
    case 5: case 9: return Worker::kLines;
    default: return Worker::kNone;  // no caller asks for another kind
  }
}

// Level of the view kinds by scale: the first scale level of levels 2, 1, 0.
int LevelByScale(int scale, int firstOfLevel2) {
  // With firstOfLevel2 = 2, scales 0 and 1 give the country level, 2 to 4 give level 2, 5 and 6
  // level 1, and 7 up level 0. With 3, scale 2 stays at the country level too.
  if (scale < firstOfLevel2) return kCountryLevel;
  if (scale <= 4) return 2;
  if (scale <= 6) return 1;
  return 0;
}

// In 64 bits: a rectangle far off the grid still selects from its edge meshes.
struct UnitRect {
  // v grows as world y falls, so the rectangle's top becomes v1, the smaller value.
  int64_t u1, v1, u2, v2;
};

// The rectangle must be in the order left, top, right, bottom. Division rounds toward zero: with a
// step of 4, an edge 3 west of the origin gives -3 / 4 = 0 and still touches unit 0.
UnitRect ToUnits(const MeshSlot& slot, int level, const int32_t rect[4]) {
  const int64_t ox = slot.index.originX, oy = slot.index.originY;
  return {(rect[0] - ox) / kStepX[level], (oy - rect[1]) / kStepY[level], (rect[2] - ox) / kStepX[level],
          (oy - rect[3]) / kStepY[level]};
}

// Limits are inclusive, so boxes that only share an edge meet.
bool Meets(const RecordIndex& r, const UnitRect& q) {
  return r.uMin <= q.u2 && r.uMax >= q.u1 && r.vMin <= q.v2 && r.vMax >= q.v1;
}
int32_t Inside(const RecordIndex& r, const UnitRect& q) {
  return r.uMin >= q.u1 && r.uMax <= q.u2 && r.vMin >= q.v1 && r.vMax <= q.v2 ? 1 : 0;
}

// Serves one run. It borrows the requests and the rectangle by pointer, so both must outlive it.
class Selection {
 public:
  Selection(MapModule& m, const MeshRequest* requests, int count, int level, int scale, const int32_t rect[4])
      : m_(m), requests_(requests), count_(count), level_(level), scale_(scale), rect_(rect) {}

  void Run(Worker worker) {
    if (level_ == kCountryLevel) return RunCountry(worker);
    for (int i = 0; i < count_ && !full(); ++i) {
      const int s = requests_[i].slot;
      // A negative slot number has no entry in the slot array and must not be used as an index.
      if (s < 0) continue;
      const MeshSlot& slot = m_.slots[s];
      const UnitRect q = ToUnits(slot, level_, rect_);
      switch (worker) {
        case Worker::kAreas:
          // Areas are tested one by one against the whole mesh, without the cell marks, so each
          // gives at most one hit here.
          for (size_t r = 0; r < slot.areas.size(); ++r) {
            if (Meets(slot.areas[r], q)) Add(s, r, 1, 0);
          }
          break;
        case Worker::kMainLines: Lines(s, slot, q, false); break;
        // Road list B joins the lines at level 0 only.
        case Worker::kLines: Lines(s, slot, q, level_ == 0); break;
        case Worker::kRoads: level_ == 0 ? RoadsOnce(s, slot, q) : RoadsPerCell(s, slot, q); break;
        case Worker::kPoints: Points(s, slot, q); break;
        case Worker::kNone: break;  // refused before the run
      }
    }
  }

 private:
  bool full() const { return m_.hits.size() >= static_cast<size_t>(kMaxHits); }
  // Hits beyond kMaxHits are dropped silently. The list flag is 1 for areas and roadsA, and 0 for
  // roadsB, points and country lines.
  void Add(int slot, size_t record, int16_t listFlag, int32_t inside) {
    if (!full()) m_.hits.push_back({static_cast<uint16_t>(slot), static_cast<uint16_t>(record), listFlag, inside});
  }

  // Records named in the marked cells; once per cell.
  void Lines(int s, const MeshSlot& slot, const UnitRect& q, bool withListB) {
    for (int cell = 0; cell < kCellsPerMesh; ++cell) {
      // The marks are only read here, so they must already be set for this rectangle when the run
      // starts.
      if (!slot.marks[cell]) continue;
      for (int32_t r : slot.cells[cell].roadsA) {
        if (Meets(slot.roadsA[size_t(r)], q)) Add(s, size_t(r), 1, Inside(slot.roadsA[size_t(r)], q));
      }
      if (!withListB) continue;
      for (int32_t r : slot.cells[cell].roadsB) {
        if (Meets(slot.roadsB[size_t(r)], q)) Add(s, size_t(r), 0, Inside(slot.roadsB[size_t(r)], q));
      }
    }
  }

  // A road named in two marked cells gives two hits. List B comes before list A within each cell,
  // not over the whole mesh.
  void RoadsPerCell(int s, const MeshSlot& slot, const UnitRect& q) {
    for (int cell = 0; cell < kCellsPerMesh; ++cell) {
      if (!slot.marks[cell]) continue;
      for (int32_t r : slot.cells[cell].roadsB) {
        if (Meets(slot.roadsB[size_t(r)], q)) Add(s, size_t(r), 0, Inside(slot.roadsB[size_t(r)], q));
      }
      for (int32_t r : slot.cells[cell].roadsA) {
        if (Meets(slot.roadsA[size_t(r)], q)) Add(s, size_t(r), 1, Inside(slot.roadsA[size_t(r)], q));
      }
    }
  }

  // Level 0: each road once, in record order, road list B first.
  void RoadsOnce(int s, const MeshSlot& slot, const UnitRect& q) {
    // The first pass only sets flags and the second adds the hits: a road named in cells 2 and 9
    // sets its flag twice but is added once. When the table fills up, list A is cut first.
    std::vector<bool> seenA(slot.roadsA.size()), seenB(slot.roadsB.size());
    for (int cell = 0; cell < kCellsPerMesh; ++cell) {
      if (!slot.marks[cell]) continue;
      for (int32_t r : slot.cells[cell].roadsB) seenB[size_t(r)] = seenB[size_t(r)] || Meets(slot.roadsB[size_t(r)], q);
      for (int32_t r : slot.cells[cell].roadsA) seenA[size_t(r)] = seenA[size_t(r)] || Meets(slot.roadsA[size_t(r)], q);
    }
    for (size_t r = 0; r < seenB.size(); ++r) {
      if (seenB[r]) Add(s, r, 0, Inside(slot.roadsB[r], q));
    }
    for (size_t r = 0; r < seenA.size(); ++r) {
      if (seenA[r]) Add(s, r, 1, Inside(slot.roadsA[r], q));
    }
  }

  void Points(int s, const MeshSlot& slot, const UnitRect& q) {
    for (int cell = 0; cell < kCellsPerMesh; ++cell) {
      if (!slot.marks[cell]) continue;
      // The cell's points are a half-open range of the slot's point list, and the index in that
      // list becomes the hit's record.
      for (int32_t p = slot.cells[cell].firstPoint; p < slot.cells[cell].endPoint; ++p) {
        const PointIndex& point = slot.points[size_t(p)];
        if (point.u >= q.u1 && point.u <= q.u2 && point.v >= q.v1 && point.v <= q.v2) Add(s, size_t(p), 0, 0);
      }
    }
  }

  // Country records are compared in world coordinates, so nothing is converted to mesh units and
  // the requests are not read. Hits carry slot 0.
  void RunCountry(Worker worker) {
    const CountrySlot& c = m_.country;
    const int32_t left = rect_[0], top = rect_[1], right = rect_[2], bottom = rect_[3];
    switch (worker) {
      case Worker::kAreas:
        for (size_t r = 0; r < c.areas.size(); ++r) {
          const CountryAreaIndex& a = c.areas[r];
          if (a.minX <= right && a.maxX >= left && a.minY <= top && a.maxY >= bottom) Add(0, r, 1, 0);
        }
        break;
      case Worker::kLines:
      case Worker::kRoads:
        // Country lines are all added, whatever the rectangle; only the table's capacity limits
        // them.
        for (size_t r = 0; r < c.lines.size(); ++r) Add(0, r, 0, 0);
        break;
      case Worker::kPoints: CountryPoints(c, left, top, right, bottom); break;
      default: break;  // the country level serves areas, lines, roads and points only
    }
  }

  void CountryPoints(const CountrySlot& c, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const bool secondGroup = scale_ <= 1 && MapTextMode() == kSingleByteTexts;
    // The second group follows the first in the same point list. It is read only at scales 0 and 1
    // with single-byte texts; otherwise the first group is read, its count held to the list's
    // size.
    const size_t first = secondGroup ? c.firstPointCount : 0;
    const size_t end = secondGroup ? c.points.size() : std::min<size_t>(c.firstPointCount, c.points.size());
    for (size_t p = first; p < end; ++p) {
      // Each point is found by its own offset, so an unreadable record is skipped without losing
      // those after it.
      bytes::Reader in(c.image.data(), c.image.size());
      int32_t type, x, y;
      uint8_t nameLength, unused;
      if (!in.seek(c.points[p]) || !in.i32le(&type) || !in.u8(&nameLength) || !in.u8(&unused)) continue;
      const int8_t l = static_cast<int8_t>(nameLength);
      // The name stands between the record head and the coordinates, so its bytes must be passed
      // before x and y can be read.
      if ((l > 0 && !in.skip(size_t(l))) || !in.i32le(&x) || !in.i32le(&y)) continue;
      if (x < left || x > right || y < bottom || y > top) continue;
      // Scale 0 takes nameless points only; scale 1 adds named ones of type 30 or less; scale 2
      // takes types above 30, named or not.
      const bool taken = scale_ <= 1 ? (l == 0 || (scale_ == 1 && type <= kFirstGroupTypeLimit))
                                     : scale_ == 2 && type > kFirstGroupTypeLimit;
      if (taken) Add(0, p, 0, 0);
    }
  }

  MapModule& m_;
  const MeshRequest* requests_;
  int count_, level_, scale_;
  const int32_t* rect_;
};

}  // namespace

// Returning 0 means the kind is not shown at this scale; the scale is still written, word and
// level are not. Kinds without a level rule return 1 with level untouched, so callers must preset
// it.
int MAP_ChooseDataLevel(const tagMEKMAPOBJECT* mapObject, int kind, int32_t* word, int* level, int* scale) {
  const int s = VIEW_GetScaleLevel(mapObject);
  *scale = s;
  const bool freeCamera = mapObject != nullptr && mapObject->freeCamera == 1;
  int chosen = -1;
  switch (kind) {
    case 0: case 1: case 3: chosen = LevelByScale(s, 2); break;
    // Level 2 starts one scale later than for kind 3, which is how CountryPoints comes to be asked
    // for scale 2.
    case 16: chosen = LevelByScale(s, 3); break;
    case 2: chosen = s > (freeCamera ? 9 : 8) ? 0 : -1; break;
    case 4: case 5: case 6: case 8: case 9: case 10: case 18: chosen = 0; break;
    case 7: chosen = s > 10 ? 0 : -1; break;
    case 14: case 15: {
      const bool keepTriangles = MapState() != nullptr && MapState()->params.keepTriangles == 1;
      // At scale 5 this gives level 1 with both the free camera and kept triangles, and nothing
      // otherwise.
      chosen = freeCamera && keepTriangles ? LevelByScale(s, 2) : s >= 8 ? 0 : -1;
      break;
    }
    case 17:
      chosen = mapObject != nullptr && mapObject->mode == kPerspectiveMode && s > 6 && M3D_HasViewData(mapObject) == 1
                   ? 0 : -1;
      break;
    default: return 1;  // kinds 11-13 and unknown kinds: the scale level only
  }
  if (chosen < 0) return 0;
  *word = 0;
  *level = chosen;
  return 1;
}

int MAP_LoadMeshesForLevel(int level, MeshRequest* requests, const int32_t rect[4]) {
  if (level == kCountryLevel) {
    MapModule* m = MapState();
    if (m == nullptr) return 0;
    if (!m->country.loaded) {
      MAP_FreeChinaSlot();
      MAP_LoadCountryData();
    }
    // One placeholder request keeps the count above zero, which callers take as success; the
    // country run does not look at it.
    requests[0] = MeshRequest{};
    requests[0].slot = 0;
    requests[0].mesh = kRequestWord;
    return 1;
  }
  return MAP_LoadMeshesForRect(level, requests, rect[0], rect[1], rect[2], rect[3]);
}

// Returns 1 even when nothing was hit, so callers must look at the hit count. Hits must be read
// through the same slots, before those are loaded with other meshes.
int MAP_SelectObjectsInMeshes(int kind, const int32_t rect[4], int* hitCount, const MeshRequest* requests, int count,
                              int level, int scale) {
  MapModule* m = MapState();
  *hitCount = 0;
  const Worker worker = WorkerOf(kind);
  if (m == nullptr || worker == Worker::kNone) return 0;
  m->hits.clear();
  Selection(*m, requests, count, level, scale, rect).Run(worker);
  *hitCount = static_cast<int>(m->hits.size());
  return 1;
}

int MAP_SelectObjectsInRect(int kind, int32_t left, int32_t top, int32_t right, int32_t bottom, int* hitCount,
                            int* level, int* scale) {
  *hitCount = 0;
  MapModule* m = MapState();
  if (m == nullptr) return 0;
  int32_t word = 0;
  int chosen = -1;
  // The test of chosen catches the kinds for which the chooser returns 1 without setting a level.
  if (!MAP_ChooseDataLevel(VIEW_GetMainMapObject(), kind, &word, &chosen, scale) || chosen < 0) return 0;
  const int32_t rect[4] = {left, top, right, bottom};
  MeshRequest requests[kMeshSlots];
  const int count = MAP_LoadMeshesForLevel(chosen, requests, rect);
  if (count == 0) return 0;
  *level = chosen;
  return MAP_SelectObjectsInMeshes(kind, rect, hitCount, requests, count, chosen, *scale);
}

}  // namespace mapdata
