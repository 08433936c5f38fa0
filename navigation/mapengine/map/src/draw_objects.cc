// Area, line, point, world line and arrow objects of a map view: the records
// selected in the view are projected (clipped where they leave it) into one
// object buffer, entries first and their screen points behind them. Area
// records are read as map/area_record.h describes.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "bytes/bytes.h"
#include "comm/geometry.h"
#include "map/area_record.h"
#include "map/map_module.h"
#include "map/view_objects.h"
#include "modules/user.h"
#include "modules/view.h"

namespace mapdata {
namespace {

constexpr int kAreaKind = 0, kLineKind = 1, kPointKind = 16, kSecondPointKind = 3, kArrowKind = 7,
              kWorldLineKind = 15;
// Clipping can cut one road into several lines, so the list has room for more entries than there
// are hits.
constexpr int kSpareLineEntries = 100;
constexpr int32_t kAlwaysClipMetres = 3000;
// Size of the counts array that VIEW_ClipPolyline fills. The call passes no capacity, so this must
// not fall below the number of parts that function can write.
constexpr int kClipParts = 20;
constexpr uint8_t kFerryClass = 24;
constexpr int kStructureFerry = 1, kStructureTunnel = 2;
constexpr int32_t kAvoidDisplayOn = 1;
constexpr int kArrowRoadLimit = 200;
constexpr int kArrowHalfBox = 20;
constexpr int kArrowHeadingSpread = 120;

// A point is two int32 values, 8 bytes. Null means the arena has no room left, and the caller has
// to stop there.
int32_t* CopyPoints(ObjectArena& arena, const int32_t* points, int count) {
  auto* out = reinterpret_cast<int32_t*>(arena.Take(8 * static_cast<size_t>(count)));
  if (out != nullptr) std::memcpy(out, points, 8 * static_cast<size_t>(count));
  return out;
}

// Entries reserved up front, cleared; null when they do not fit.
template <class Entry>
Entry* ReserveEntries(ObjectArena& arena, size_t count) {
  // One entry more than asked for is taken, so a zeroed entry follows a full list. Clearing also
  // matters for fields set only in some cases, such as an area's triangles.
  uint8_t* p = arena.Take(sizeof(Entry) * (count + 1), alignof(Entry));
  if (p != nullptr) std::memset(p, 0, sizeof(Entry) * (count + 1));
  return reinterpret_cast<Entry*>(p);
}

// Turns a slot number out of range into null, so that callers test one pointer before they touch
// the record index.
const MeshSlot* SlotOfHit(const MapModule& m, const MapHit& hit) {
  return hit.slot < kMeshSlots ? &m.slots[hit.slot] : nullptr;
}

// Parts of a projected polyline: (first point, count) into one shared buffer.
struct Parts {
  // The parts lie back to back, so a part is found by adding up the counts before it. With counts
  // 3 and 2, the second part starts at value 6.
  int32_t* points = nullptr;
  int32_t counts[kClipParts] = {};
  int n = 0;
};

// Without clipping the whole line is one part, even if fewer than two points come back; Emit drops
// such a part.
void ProjectLine(const std::vector<int32_t>& points, bool clip, const tagMEKMAPOBJECT* o, Parts* parts) {
  const int count = static_cast<int>(points.size() / 2);
  if (clip) {
    parts->n = VIEW_ClipPolyline(points.data(), count, &parts->points, parts->counts, o);
    return;
  }
  int32_t projected = 0;
  VIEW_ProjectPoints(points.data(), count, &parts->points, &projected, o);
  parts->counts[0] = projected;
  parts->n = 1;
}

// Each step measures from the point before, so the loop starts at the second point and a shape of
// one point gives 0. The sum is held in 64 bits and capped, so a very long shape reads as
// INT32_MAX instead of turning negative.
int32_t ShapeLength(const std::vector<int32_t>& p) {
  int64_t sum = 0;
  for (size_t i = 2; i + 1 < p.size(); i += 2) sum += COMM_CalcRoughDistance(p[i - 2], p[i - 1], p[i], p[i + 1]);
  return static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}

// Scale 3 gives 1, scale 10 gives 6 and scale 20 gives 15.
int DetailLevelOf(int scale) { return std::clamp(scale - 4, 1, 15); }

// Mesh and road number must both match. The whole table may be walked for one road, so the caller
// first checks that the display of avoided roads is on.
bool Avoided(int32_t mesh, uint16_t roadId) {
  tagMEKAVOIDINFO* table = nullptr;
  const int n = USER_GetAllAvoidInfo(&table, 0);
  for (int i = 0; table != nullptr && i < n; ++i) {
    if (table[i].meshNo == mesh && table[i].roadNo == roadId) return true;
  }
  return false;
}

// Reserve has to succeed before Road or CountryLine is called, because the entries must lie ahead
// of the points in the arena. The arena is held as a copy, but its used counter is a pointer,
// which lets BuildLines read the final fill from its own copy.
class LineBuilder {
 public:
  LineBuilder(MapModule& m, ObjectArena arena, const tagMEKMAPOBJECT* o, int level, int scale, bool world)
      : m_(m), arena_(arena), o_(o), level_(level), scale_(scale), world_(world) {}

  // The capacity is fixed here and Add drops what exceeds it: 30 hits give room for 130 lines.
  bool Reserve(int hits) {
    capacity_ = hits + kSpareLineEntries;
    entries_ = ReserveEntries<tagMEKLINEOBJECT>(arena_, size_t(capacity_));
    return entries_ != nullptr;
  }

  void Road(const MapHit& hit, bool overview) {
    const MeshSlot* slot = SlotOfHit(m_, hit);
    if (slot == nullptr) return;
    const bool listA = hit.listFlag == kListAFlag;
    const auto& index = listA ? slot->roadsA : slot->roadsB;
    if (hit.record >= index.size() || !ReadRoad(*slot, index[hit.record], &road_)) return;
    // In the overview, list A keeps classes up to 17 and list B only those up to 14. This tests
    // the class as read, before a ferry's class is replaced further down.
    if (overview && road_.roadClass > (listA ? 17 : 14)) return;
    // The class sits in the low bits and the form byte in the top eight: class 12 with form 3
    // gives 0x0300000C.
    const uint32_t word = static_cast<uint32_t>(road_.roadClass) | uint32_t(road_.formByte) << 24;
    if (!MAP_PassesRampRule(word, scale_)) return;
    const uint8_t* segments = nullptr;
    // Has to run before the thinning, since it also sets the segments pointer that
    // MAP_ThinLinePoints takes.
    const std::vector<uint16_t> anchors = ReadRoadAnchors(*slot, index[hit.record], &segments);
    MAP_ThinLinePoints(road_, segments, DetailLevelOf(scale_), &points_);
    const bool flat = o_->mode != kMekView3D;
    // Unclipped drawing needs both conditions: a road inside a flat view that measures 2900 m is
    // projected whole, one of 3000 m is clipped. With keepTriangles at 1 the length alone decides.
    const bool whole = (hit.inside == 1 && flat) || m_.params.keepTriangles == 1;
    // The 3 km rule measures the points drawn rather than trusting the head's
    // length word: a word that understates the shape would send a long road
    // through unclipped.
    const bool clip = !(whole && ShapeLength(points_) < kAlwaysClipMetres);
    // World views place names only above scale 6. The labels get the full shape from road_.points,
    // not the thinned points_ that the line itself is drawn from.
    if (!road_.name.empty() && (world_ ? scale_ > 6 : true)) {
      std::vector<int32_t> shape;
      for (const RoadPoint& p : road_.points) shape.insert(shape.end(), {p.x, p.y});
      MAP_PlaceRoadNameLabels(shape, anchors, road_, std::min(road_.roadClass, 20), o_);
    }
    // A tunnel keeps its class and gains a flag, while a ferry gives up its class for the ferry
    // class.
    uint8_t cls = static_cast<uint8_t>(road_.roadClass);
    uint8_t flags = 0;
    if (road_.structure == kStructureTunnel) flags |= kMekLineTunnel;
    if (road_.structure == kStructureFerry) cls = kFerryClass;
    const RememberedRoad& car = m_.roads.underCar;
    // The remembered road numbers its lists 0 for A and 1 for B, hence the translation. The record
    // index means the same road only at level 0, in the same mesh and list.
    if (level_ == 0 && car.mesh == slot->mesh && car.index == hit.record && car.list == (listA ? 0 : 1)) {
      flags |= kMekLineUnderCar;
    }
    if (listA && m_.params.mapWord == kAvoidDisplayOn && Avoided(slot->mesh, road_.id)) flags |= kMekLineAvoided;
    Emit(clip, cls, flags, road_.byte9 & 0x7F, static_cast<uint8_t>(road_.value14));
  }

  // The country overview's line: u16 n, i8 name length, class byte, n points.
  void CountryLine(uint32_t offset) {
    bytes::Reader in(m_.country.image.data(), m_.country.image.size());
    uint16_t n;
    uint8_t nameLength, cls;
    if (!in.seek(offset) || !in.u16le(&n) || !in.u8(&nameLength) || !in.u8(&cls)) return;
    // The count is 16 bits wide, which bounds the buffer at 131070 values. A record that ends
    // early returns before Emit, so no part of it is drawn.
    points_.resize(2 * size_t(n));
    for (int32_t& v : points_) {
      if (!in.i32le(&v)) return;
    }
    Emit(true, cls, 0, 0, 0);
  }

  int count() const { return count_; }
  tagMEKLINEOBJECT* entries() const { return entries_; }

 private:
  // Entries of points_: screen lines as the parts of the projected (or
  // clipped) line, world lines as one line of ground points (three floats
  // each, as the 3D view draws them; the drawing clips those).
  void Emit(bool clip, uint8_t cls, uint8_t flags, uint8_t value, uint8_t worldValue) {
    // A world view has no parts: the line goes out as one entry or, with fewer than two points,
    // not at all. The clip argument plays no role here.
    if (world_) {
      turned_ = points_;  // the view turns them in place
      float* ground = nullptr;
      int32_t n = 0;
      VIEW_ProjectPointsF(turned_.data(), static_cast<int>(turned_.size() / 2), &ground, &n, o_);
      if (ground != nullptr && n >= 2) Add(cls, flags, value, worldValue, ground, n, 3 * sizeof(float));
      return;
    }
    Parts parts;
    ProjectLine(points_, clip, o_, &parts);
    int32_t* p = parts.points;
    // The advance must stand before ++k, because it uses the count of the part just handled. It
    // also runs for parts that were too short to add; otherwise the later parts would start at
    // wrong points.
    for (int k = 0; k < parts.n; p += 2 * parts.counts[k], ++k) {
      if (parts.counts[k] >= 2) Add(cls, flags, value, worldValue, p, parts.counts[k], 2 * sizeof(int32_t));
    }
  }

  void Add(uint8_t cls, uint8_t flags, uint8_t value, uint8_t worldValue, const void* points, int n,
           size_t pointBytes) {
    // Once the arena has refused a line, full_ keeps shorter ones behind it from being added, so
    // the list ends at one clear place in its order.
    if (count_ >= capacity_ || full_) return;
    auto* copied = reinterpret_cast<int32_t*>(arena_.Take(pointBytes * size_t(n)));
    if (copied != nullptr) std::memcpy(copied, points, pointBytes * size_t(n));
    if (copied == nullptr) {
      full_ = true;
      return;
    }
    // The entry is claimed only after its points are copied, so a counted entry has a point array.
    tagMEKLINEOBJECT& e = entries_[count_++];
    e.roadClass = cls;
    e.flags = flags;
    e.value = world_ ? 0 : value;
    e.worldValue = world_ ? worldValue : 0;
    e.pointCount = n;
    // In a world list this pointer leads to floats, three per point; the reader has to know which
    // build made the list.
    e.points = copied;
  }

  MapModule& m_;
  ObjectArena arena_;
  const tagMEKMAPOBJECT* o_;
  int level_, scale_;
  bool world_;
  mapdata::Road road_;
  std::vector<int32_t> points_;
  std::vector<int32_t> turned_;
  tagMEKLINEOBJECT* entries_ = nullptr;
  int capacity_ = 0, count_ = 0;
  bool full_ = false;
};

// Serves both line kinds. Only the plain kind draws through the adapted view and clears the label
// list, so a world line build leaves labels already placed as they are.
int BuildLines(ObjectList* list, ObjectArena arena, const tagMEKMAPOBJECT* mapObject, int kind) {
  MapModule* m = MapState();
  if (m == nullptr || list == nullptr || mapObject == nullptr) return 0;
  const tagMEKMAPOBJECT lineView = kind == kLineKind ? MAP_LineObjectView(*mapObject) : *mapObject;
  const tagMEKMAPOBJECT* o = &lineView;
  *list = ObjectList{};
  if (kind == kLineKind) MAP_ClearLabels();
  int hits = 0, level = 0, scale = 0;
  if (!MAP_SelectObjectsInView(kind, o, &hits, &level, &scale) || hits == 0) return 0;
  int overview = 0;
  // The overview limits in Road apply to level 0 only; at other levels the flag stays 0.
  if (level == 0) MAP_IsOverviewScale(o, &overview);
  LineBuilder builder(*m, arena, o, level, scale, kind == kWorldLineKind);
  if (!builder.Reserve(hits)) return 0;
  const std::vector<MapHit> selected = m->hits;  // name placement selects nothing, but keep the list stable
  if (level == kCountryDataLevel) {
    for (const MapHit& hit : selected) {
      if (hit.record < m->country.lines.size()) builder.CountryLine(m->country.lines[hit.record]);
    }
  } else {
    // Roads with list flag 1 are entered ahead of those with flag 0. When the entries or the arena
    // run out, it is the flag 0 roads at the end that are lost.
    for (int pass = 1; pass >= 0; --pass) {
      for (const MapHit& hit : selected) {
        if (hit.listFlag == pass) builder.Road(hit, overview == 1);
      }
    }
  }
  list->count = builder.count();
  list->items = builder.entries();
  list->used = *arena.used;
  return builder.count() > 0 ? 1 : 0;
}

}  // namespace

// Each selected area gives at most one entry, so reserving one per hit is enough. Clipping is left
// out when triangles are kept, because they belong to the unclipped point list.
int MAP_BuildAreaObjects(ObjectList* list, ObjectArena arena, const tagMEKMAPOBJECT* o) {
  MapModule* m = MapState();
  if (m == nullptr || list == nullptr) return 0;
  *list = ObjectList{};
  int hits = 0, level = 0, scale = 0;
  if (!MAP_SelectObjectsInView(kAreaKind, o, &hits, &level, &scale) || hits == 0) return 0;
  auto* entries = ReserveEntries<tagMEKAREAOBJECT>(arena, size_t(hits));
  if (entries == nullptr) return 0;
  const bool keepTriangles = m->params.keepTriangles == 1;
  AreaShape area;
  int count = 0;
  std::vector<int32_t> ring;
  for (const MapHit& hit : m->hits) {
    bool read;
    bool inside = false;
    // A country record leaves inside false, so it is clipped unless triangles are kept.
    if (level == kCountryDataLevel) {
      read = hit.record < m->country.areas.size() && ReadCountryArea(m->country, m->country.areas[hit.record].offset, &area);
    } else {
      const MeshSlot* slot = SlotOfHit(*m, hit);
      read = slot != nullptr && hit.record < slot->areas.size() &&
             ReadArea(*slot, slot->areas[hit.record], keepTriangles, &area);
      inside = hit.inside == 1;
    }
    // Six values are three points, the fewest that enclose an area.
    if (!read || area.points.size() < 6) continue;
    int32_t* projected = nullptr;
    int32_t n = 0;
    if (keepTriangles || inside) {
      VIEW_ProjectPoints(area.points.data(), static_cast<int>(area.points.size() / 2), &projected, &n, o);
    } else {
      ring = area.points;
      // The clipper gets a closed ring: A, B, C is passed as A, B, C, A. The repeated point is
      // taken off the result again below, if it is still there.
      if (ring[0] != ring[ring.size() - 2] || ring[1] != ring.back()) ring.insert(ring.end(), {ring[0], ring[1]});
      VIEW_ClipPolygon(ring.data(), static_cast<int>(ring.size() / 2), &projected, &n, o);
      if (n > 1 && projected[0] == projected[2 * n - 2] && projected[1] == projected[2 * n - 1]) --n;  // open ring
    }
    if (n <= 2) continue;
    int32_t* points = CopyPoints(arena, projected, n);
    // A full arena ends the build, but the areas finished so far are still returned.
    if (points == nullptr) break;
    tagMEKAREAOBJECT& e = entries[count];
    e.areaClass = area.areaClass;
    e.pointCount = n;
    e.points = points;
    if (keepTriangles && !area.triangles.empty()) {
      auto* t = reinterpret_cast<uint16_t*>(arena.Take(2 * area.triangles.size()));
      // Leaves before count is raised, so an area without its triangles is not reported although
      // its entry is partly filled.
      if (t == nullptr) break;
      std::memcpy(t, area.triangles.data(), 2 * area.triangles.size());
      e.triangleCount = static_cast<uint16_t>(area.triangles.size() / 3);
      e.triangles = t;
    }
    ++count;
  }
  list->count = count;
  list->items = entries;
  list->used = *arena.used;
  return count > 0 ? 1 : 0;
}

int MAP_BuildLineObjects(ObjectList* list, ObjectArena arena, const tagMEKMAPOBJECT* o) {
  return BuildLines(list, arena, o, kLineKind);
}

// World lines go into the module's own arena, as arrows do, so the caller passes no buffer.
int MAP_BuildWorldLineObjects(ObjectList* list, const tagMEKMAPOBJECT* o) {
  return BuildLines(list, ModuleArena(), o, kWorldLineKind);
}

// Labels are added to a list that this build does not clear; the plain line build does that. Lines
// therefore have to be built first in a pass. If nothing is selected, labels already in the list
// are still copied out.
int MAP_BuildPointObjects(ObjectList* list, ObjectArena arena, const tagMEKMAPOBJECT* o) {
  MapModule* m = MapState();
  if (m == nullptr || list == nullptr || *arena.used > arena.limit) return 0;
  *list = ObjectList{};
  int hits = 0, level = -1, scale = 0;
  if (MAP_SelectObjectsInView(kPointKind, o, &hits, &level, &scale)) {
    // Layer points go in ahead of the mesh points, and the order counts, because a new label is
    // tested against those already accepted.
    if (level == 0) MAP_AddMapLayerPois(o);
    if (level == 0 || level == 1 || level == 2) {
      MAP_AddMeshPointLabels(hits, o, scale, level != 0);
    } else if (level == kCountryDataLevel) {
      MAP_AddCountryPointLabels(hits, o, 1);
    }
    // The second selection writes its hits over the first, so it must wait until the first ones
    // have become labels. Its level goes into a variable of its own, because the user labels below
    // need the first one.
    if (scale == 2) {
      int more = 0, secondLevel = 0;
      if (MAP_SelectObjectsInView(kSecondPointKind, o, &more, &secondLevel, &scale) && more > 0) {
        MAP_AddMeshPointLabels(more, o, scale, true);
      }
    }
    MAP_DrawUserMapLabels(o, level);
  }
  return MAP_CopyLabels(arena, list);
}

// Arrows are built for flat views only. Roads are gathered first, then sampled, and each arrow is
// tested against those already kept, so earlier roads win a crowded spot.
int MAP_BuildArrowObject(ObjectList* list, const tagMEKMAPOBJECT* o) {
  MapModule* m = MapState();
  if (m == nullptr || list == nullptr || o == nullptr || o->mode == kMekView3D) return 0;
  *list = ObjectList{};
  int hits = 0, level = 0, scale = 0;
  if (!MAP_SelectObjectsInView(kArrowKind, o, &hits, &level, &scale) || hits == 0) return 0;
  std::vector<std::vector<int32_t>> roads;
  std::vector<uint8_t> values;
  mapdata::Road road;
  for (const MapHit& hit : m->hits) {
    const MeshSlot* slot = SlotOfHit(*m, hit);
    if (slot == nullptr || hit.listFlag != kListAFlag || hit.record >= slot->roadsA.size() ||
        !ReadRoad(*slot, slot->roadsA[hit.record], &road)) {
      continue;
    }
    // Only roads with one travel direction and a class from 10 to 14 carry arrows.
    if (road.direction == kBothWays || road.roadClass < 10 || road.roadClass > 14) continue;
    std::vector<int32_t> shape;
    // Marks point the way of travel: against the point order for code 3.
    for (const RoadPoint& p : road.points) shape.insert(shape.end(), {p.x, p.y});
    if (road.direction == kAgainstPointOrder) {
      // Swaps whole points, x with x and y with y: A, B, C, D trades A with D, then B with C, and
      // stops when the indices meet.
      for (size_t i = 0, j = shape.size() - 2; i < j; i += 2, j -= 2) {
        std::swap(shape[i], shape[j]);
        std::swap(shape[i + 1], shape[j + 1]);
      }
    }
    roads.push_back(std::move(shape));
    values.push_back(road.byte9 & 0x7F);
    if (roads.size() >= size_t(kArrowRoadLimit)) break;
  }
  // The limit is for all roads together, not for each: three roads allow 13 arrows.
  const int capacity = static_cast<int>(roads.size()) + 10;
  ObjectArena arena = ModuleArena();
  auto* arrows = ReserveEntries<tagMEKARROWOBJECT>(arena, size_t(capacity));
  if (arrows == nullptr) return 0;
  int count = 0;
  // A mark is a pair of points, four values. Three roads make room for 101 marks, 404 values, and
  // the buffer is used again for each road.
  std::vector<int32_t> marks(2 * size_t(roads.size() + 98) * 2);
  for (size_t r = 0; r < roads.size() && count < capacity; ++r) {
    const std::vector<int32_t>& shape = roads[r];
    // Spaced by the measured shape, as the 3 km clipping rule is, not by the
    // head's length word.
    const int32_t length = ShapeLength(shape);
    const int n = MAP_SampleLineMarks(shape.data(), static_cast<int>(shape.size() / 2), length, marks.data(),
                                      static_cast<int>(marks.size() / 4));
    for (int k = 0; k < n && count < capacity;) {
      const int32_t* pair = &marks[4 * size_t(k)];
      int32_t a[2], b[2];
      if (!VIEW_WorldToScreen(pair[0], pair[1], a, o, 1) || !VIEW_WorldToScreen(pair[2], pair[3], b, o, 1)) {
        ++k;
        continue;
      }
      tagMEKARROWOBJECT arrow{};
      // The angle is taken between the converted points, not the world pair, so it fits the view
      // as it is turned.
      arrow.heading = static_cast<int16_t>(COMM_CalcAngle(a[0], a[1], b[0], b[1]));
      VIEW_WorldToScreenPlain(a[0], a[1], &arrow.x, &arrow.y, o);
      arrow.value[0] = values[r];
      bool dropped = false;
      for (int i = 0; i < count && !dropped; ++i) {
        const tagMEKARROWOBJECT& e = arrows[i];
        const bool boxesMeet = std::abs(e.x - arrow.x) <= 2 * kArrowHalfBox && std::abs(e.y - arrow.y) <= 2 * kArrowHalfBox;
        // The difference is taken the short way round the circle: headings 350 and 10 differ by
        // 340, which counts as 20. Two arrows 30 apart are both kept if they point in opposite
        // ways, but within 20 on both axes the later one is dropped whatever its heading.
        const int spread = std::abs(e.heading - arrow.heading) % 360;
        const bool inside = std::abs(e.x - arrow.x) <= kArrowHalfBox && std::abs(e.y - arrow.y) <= kArrowHalfBox;
        dropped = (boxesMeet && std::min(spread, 360 - spread) < kArrowHeadingSpread) || inside;
      }
      if (dropped) {
        k += 2;  // the next pair starts one sample later than usual
        continue;
      }
      arrows[count++] = arrow;
      ++k;
    }
  }
  list->count = count;
  list->items = arrows;
  list->used = *arena.used;
  return count > 0 ? 1 : 0;
}

}  // namespace mapdata
