// M3D_GetAreaObject and M3D_GetWorldAreaObj: the area records of the cached
// blocks in view as screen polygons, or as extruded areas of the 3D view with
// their landmark model placements.
#include <cmath>
#include <cstring>

#include "clamp/clamp.h"
#include "comm/guarded.h"
#include "m3d/draw_objects.h"
#include "m3d/ground_region.h"
#include "modules/m3d.h"
#include "modules/view.h"
#include "view/projection.h"

namespace m3d {
namespace {

constexpr size_t kSpareAreaHeaders = 20;
constexpr size_t kSpareWorldAreas = 40;  // the 2,400 spare bytes of 60-byte records
constexpr size_t kMaxNarrowTriangles = 256;
constexpr uint8_t kFlatHeight = 2;
constexpr uint8_t kFirstLandmarkClass = 25;
constexpr uint8_t kLastLandmarkClass = 33;
constexpr uint8_t kLastCentreClass = 37;
constexpr int32_t kCentreHalfWidthPixels = 10;
constexpr uint32_t kSlotIdFlag = 0x80000000u;
// Below these pitches (degrees) the camera looks far: areas away from the
// ground it sees are left out.
constexpr int32_t kLowScreenPitch = 35;
constexpr int32_t kLowWorldPitch = 31;
constexpr int32_t kDemoCameraParam = 64;
constexpr int kSlotShift = 24;

struct ClassRange {
  uint8_t first, last;
};
// Drawing order of the areas of blocks whose flag is not 1.
constexpr ClassRange kClassOrder[] = {{1, 16}, {41, 54}, {17, 24}, {25, 40}, {55, 84}};

// kOverCentre: a building over the view centre, drawn one storey high;
// kCentreKept: the same with the centre-building flag, drawn whole. Neither
// carries the view-relative box.
enum class BoxCode { kDropped, kInView, kOverCentre, kCentreKept };

// The four corners of a box turned by the view's rotation; the box of them.
WorldBox TurnedBox(const tagMEKMAPOBJECT& o, const WorldBox& b) {
  const view::ProjectionBlock block = view::ProjectionOf(o);
  const int32_t xs[2] = {b.left, b.right}, ys[2] = {b.bottom, b.top};
  WorldBox t{INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX};
  for (int32_t x : xs) {
    for (int32_t y : ys) {
      int32_t tx = x, ty = y;
      view::RotateForward(block, x, y, true, &tx, &ty);
      t.left = std::min(t.left, tx);
      t.right = std::max(t.right, tx);
      t.bottom = std::min(t.bottom, ty);
      t.top = std::max(t.top, ty);
    }
  }
  return t;
}

bool Misses(const WorldBox& b, const tagMEKMAPOBJECT& o) {
  return b.right < o.worldLeft || b.left > o.worldRight || b.top < o.worldBottom || b.bottom > o.worldTop;
}

// Three 16-bit indices per triangle, from either stored form.
void CopyTriangles(const AreaRecord& r, uint16_t* out) {
  std::memcpy(out, r.triangles.data(), r.triangles.size() * sizeof(uint16_t));
}

size_t TriangleCount(const AreaRecord& r) { return r.triangles.size() / 3; }

bool TooManyNarrowTriangles(const AreaRecord& r) { return !r.wideTriangles && TriangleCount(r) > kMaxNarrowTriangles; }

int ScreenAreas(M3dState& s, tagMEK3DOBJECT** objects, const tagMEKMAPOBJECT& o) {
  s.arena.set_fill(0);
  const std::vector<int> entries = QueryBlocks(s, o);
  const std::vector<Hit> hits = CollectHits(s, entries, WorldBoxOf(o), false);
  if (hits.empty()) return 0;
  size_t at = 0;
  const size_t capacity = hits.size() + kSpareAreaHeaders;
  tagMEK3DOBJECT* headers = s.arena.Take<tagMEK3DOBJECT>(&at, capacity);
  if (headers == nullptr) return 0;
  size_t count = 0;
  AreaRecord record;
  const bool cull = o.mode == kMekView3D && o.pitch < kLowScreenPitch;
  const GroundRegion ground = GroundRegionOf(o);
  // A low perspective view leaves out areas away from the ground it sees.
  auto away = [&](const CacheEntry& e) {
    if (!cull) return false;
    const WorldBox box = AbsoluteBox(e, record.points);
    return Misses(box, o) || AwayFromScreenGround(ground, TurnedBox(o, box), o.step3D);
  };
  // Returns false when the output is full (the getter then stops, keeping
  // every object it finished: see the README's notes).
  auto take = [&](const Hit& hit) -> bool {
    int32_t* projected = nullptr;
    int32_t n = 0;
    const bool clip = s.triangleOutput == 0 && (!hit.inside || o.mode == kMekView3D);
    if (clip) {
      VIEW_ClipPolygon(s.points.data(), int(record.points.size()), &projected, &n, &o);
    } else {
      VIEW_ProjectPoints(s.points.data(), int(record.points.size()), &projected, &n, &o);
    }
    if (n <= 2) return true;
    if (count == capacity) return false;
    int32_t* points = s.arena.Take<int32_t>(&at, size_t(n) * 2);
    if (points == nullptr) return false;
    std::memcpy(points, projected, size_t(n) * 2 * sizeof(int32_t));
    uint16_t* triangles = nullptr;
    if (s.triangleOutput == 1) {
      triangles = s.arena.Take<uint16_t>(&at, record.triangles.size());
      if (triangles == nullptr) return false;
      CopyTriangles(record, triangles);
    }
    tagMEK3DOBJECT& object = headers[count++];
    object.mapClass = record.mapClass;
    object.lineKindWorld = 1;
    object.triangleCount = s.triangleOutput == 1 ? uint16_t(TriangleCount(record)) : 0;
    object.pointCount = n;
    object.points = points;
    object.triangles = triangles;
    return true;
  };
  // One pass over the hits; a record with too many narrow triangles ends it
  // when triangles are wanted and the view keeps the record. False when the
  // output is full.
  auto pass = [&](auto wanted) -> bool {
    for (const Hit& hit : hits) {
      const CacheEntry& e = s.cache[size_t(hit.entry)];
      if (!ReadArea(e.decoded, hit.offset, &record) || !wanted(e, record)) continue;
      if (s.displayMode == kFlatDisplayMode && record.mapClass >= kFirstHiddenClass &&
          record.mapClass <= kLastHiddenClass)
        continue;
      if (record.points.empty() || away(e) || !AbsolutePoints(s, e, record.points)) continue;
      // Only a record that becomes an object reaches its triangles: with
      // triangles on, its points are projected whole, so more than two.
      if (s.triangleOutput == 1 && record.points.size() > 2 && TooManyNarrowTriangles(record)) return true;
      if (!take(hit)) return false;
    }
    return true;
  };
  bool room = pass([](const CacheEntry& e, const AreaRecord&) { return e.flag == kFlagOne; });
  for (const ClassRange& range : kClassOrder) {
    if (!room) break;
    room = pass([&](const CacheEntry& e, const AreaRecord& r) {
      return e.flag != kFlagOne && r.mapClass >= range.first && r.mapClass <= range.last;
    });
  }
  if (count == 0) return 0;
  s.arena.set_fill(at);
  *objects = headers;
  return int(count);
}

// The landmark of the object slots whose anchor lies in the box.
bool FindLandmark(M3dState& s, const WorldBox& box, int* slotIndex, size_t* recordIndex) {
  for (int slot = 0; slot < kObjectSlots; ++slot) {
    const ObjectSlot& sl = s.slots[size_t(slot)];
    if (!sl.inUse) continue;
    for (size_t r = 0; r < sl.records.size(); ++r) {
      for (const auto& a : sl.records[r].anchors) {
        if (a.first >= box.left && a.first <= box.right && a.second >= box.bottom && a.second <= box.top) {
          *slotIndex = slot;
          *recordIndex = r;
          return true;
        }
      }
    }
  }
  return false;
}

void PlaceOnScreen(const tagMEKMAPOBJECT& o, tagMEK3DMODELPOS* p) {
  int32_t x = p->anchorX, y = p->anchorY;
  view::RotateForward(view::ProjectionOf(o), p->anchorX, p->anchorY, true, &x, &y);
  p->screenDx = -float(double(x) - o.centerX) / float(o.unitsPerPixelX);
  p->screenDy = float(double(y) - o.centerY) / float(o.unitsPerPixelY);
}

class WorldAreaBuilder {
 public:
  WorldAreaBuilder(M3dState& s, const tagMEKMAPOBJECT& o)
      : s_(s), o_(o), ground_(GroundRegionOf(o)),
        farFifthCulls_(ground_.rotated && (VIEW_GetParam(kDemoCameraParam) == 1 || o.pitch < kLowWorldPitch)) {}

  int Run(tagMEK3DWORLDAREA** out) {
    s_.arena.set_fill(0);
    if (o_.mode != kMekView3D) return 0;
    const std::vector<int> entries = QueryBlocks(s_, o_);
    const std::vector<Hit> hits = CollectHits(s_, entries, WorldBoxOf(o_), false);
    if (hits.empty()) return 0;
    capacity_ = hits.size() + kSpareWorldAreas;
    headers_ = s_.arena.Take<tagMEK3DWORLDAREA>(&at_, capacity_);
    if (headers_ == nullptr) return 0;
    const tagMEKMAPOBJECT* main = VIEW_GetMainMapObject();
    storeyHeight_ = main != nullptr ? clamp::Truncate<int32_t>(main->heightFactor) : 0;
    for (const Hit& hit : hits) {
      if (!Take(s_.cache[size_t(hit.entry)], hit)) break;
    }
    if (count_ == 0) return 0;
    s_.arena.set_fill(at_);
    *out = headers_;
    return int(count_);
  }

 private:
  BoxCode Code(const AreaRecord& r, const WorldBox& box, const WorldBox& turned) const {
    if (Misses(box, o_)) return BoxCode::kDropped;
    if (r.mapClass >= kFirstLandmarkClass && r.mapClass <= kLastCentreClass) {
      if (MissesOuterGround(ground_, turned)) return BoxCode::kDropped;
      const int64_t halfWidth = int64_t(kCentreHalfWidthPixels) * o_.unitsPerPixelX;
      const bool overCentre = turned.right >= o_.centerX - halfWidth && turned.left <= o_.centerX + halfWidth &&
                              turned.bottom <= o_.centerY && turned.top >= o_.worldBottom;
      if (overCentre) return s_.centreBuilding == 0 ? BoxCode::kOverCentre : BoxCode::kCentreKept;
      if (farFifthCulls_ && InFarFifth(ground_, turned)) return BoxCode::kDropped;
    }
    return BoxCode::kInView;
  }

  // False when the output is full (the getter then stops, keeping every
  // object it finished: see the README's notes).
  bool Take(const CacheEntry& e, const Hit& hit) {
    if (!ReadArea(e.decoded, hit.offset, &record_)) return true;
    AreaRecord& r = record_;
    // The narrow form holds at most 256 triangles; a record beyond that is
    // left out alone (the other records still come).
    if (TooManyNarrowTriangles(r) || r.points.empty()) return true;
    const WorldBox box = AbsoluteBox(e, r.points);
    const WorldBox turned = TurnedBox(o_, box);
    const BoxCode code = Code(r, box, turned);
    if (code == BoxCode::kDropped && s_.centreBuilding == 0) return true;
    if (!AbsolutePoints(s_, e, r.points)) return true;
    float* ground = nullptr;
    int32_t n = 0;
    VIEW_ProjectPointsFInView(s_.points.data(), int(r.points.size()), turned.left, turned.top, turned.right,
                              turned.bottom, &ground, &n, &o_);
    if (n < 3) return true;
    if (count_ == capacity_) return false;
    float* points = s_.arena.Take<float>(&at_, size_t(n) * 3);
    uint16_t* triangles = points != nullptr ? s_.arena.Take<uint16_t>(&at_, r.triangles.size()) : nullptr;
    if (triangles == nullptr) return false;
    std::memcpy(points, ground, size_t(n) * 3 * sizeof(float));
    CopyTriangles(r, triangles);
    tagMEK3DWORLDAREA& a = headers_[count_];
    a.mapClass = DrawClass(e, r.mapClass);
    a.ground = e.flag == kFlagOne ? 0 : 1;
    a.style = r.style;
    a.pointCount = n;
    a.triangleCount = int32_t(TriangleCount(r));
    a.points = points;
    a.triangles = triangles;
    a.height = Height(r, code);
    if (code == BoxCode::kInView) FillViewBox(turned, a.box);
    if (!Place(e, r, box, &a)) return false;
    ++count_;
    return true;
  }

  int32_t Height(const AreaRecord& r, BoxCode code) const {
    if (code == BoxCode::kOverCentre) return storeyHeight_;
    if (r.heightFlag == kFlatHeight) return 0;
    // Many storeys of a large height factor stay within 32 bits.
    return r.storeys == 0 ? storeyHeight_ : clamp::Saturate<int32_t>(int64_t(r.storeys) * storeyHeight_);
  }

  void FillViewBox(const WorldBox& t, float* box) const {
    const int32_t ux = o_.unitsPerPixelX, uy = o_.unitsPerPixelY;
    box[0] = float((int64_t(o_.centerX) - t.right) / ux);
    box[1] = 0;
    box[2] = float((int64_t(t.top) - o_.centerY) / uy);
    box[3] = float((int64_t(o_.centerX) - t.left) / ux);
    box[4] = 0;
    box[5] = float((int64_t(t.bottom) - o_.centerY) / uy);
  }

  // The model placement of a record; false when the output is full (the
  // getter then stops, keeping every object it finished: see the README's
  // notes).
  bool Place(const CacheEntry& e, const AreaRecord& r, const WorldBox& box, tagMEK3DWORLDAREA* a) {
    tagMEK3DMODELPOS placement{};
    if (r.hasModel) {
      a->height = 0;
      if (r.model.model == 0) return true;
      placement.modelId = r.model.model;
      placement.heading = r.model.parameter;
      placement.anchorX = e.meshData.OriginX() + r.model.anchor.dx * 4;
      placement.anchorY = e.meshData.OriginY() - r.model.anchor.dy * 3;
      PlaceOnScreen(o_, &placement);
    } else if (s_.modelSwitch == 1 && r.mapClass >= kFirstLandmarkClass && r.mapClass <= kLastLandmarkClass) {
      a->height = 0;
      int slot = 0;
      size_t index = 0;
      if (FindLandmark(s_, box, &slot, &index)) {
        ObjectRecord& landmark = s_.slots[size_t(slot)].records[index];
        if (landmark.placed) return true;
        landmark.placed = true;
        placement.modelId = int32_t(kSlotIdFlag | uint32_t(slot) << kSlotShift | uint32_t(index));
        // The file's heading in degrees, taken within one turn; one that is
        // not a number turns the landmark no way.
        placement.heading = clamp::Truncate<int32_t>(std::fmod(landmark.heading, 360.0f));
        placement.anchorX = landmark.anchors.front().first;
        placement.anchorY = landmark.anchors.front().second;
        PlaceOnScreen(o_, &placement);
      }
    } else {
      return true;
    }
    tagMEK3DMODELPOS* p = s_.arena.Take<tagMEK3DMODELPOS>(&at_, 1);
    if (p == nullptr) return false;
    *p = placement;
    a->placement = p;
    a->hasModel = 1;
    return true;
  }

  M3dState& s_;
  const tagMEKMAPOBJECT& o_;
  const GroundRegion ground_;
  const bool farFifthCulls_;
  AreaRecord record_;
  size_t at_ = 0;
  size_t capacity_ = 0;
  size_t count_ = 0;
  tagMEK3DWORLDAREA* headers_ = nullptr;
  int32_t storeyHeight_ = 0;
};

}  // namespace
}  // namespace m3d

int M3D_GetAreaObject(tagMEK3DOBJECT** objects, const tagMEKMAPOBJECT* mapObject) {
  m3d::M3dState* s = m3d::State();
  if (s == nullptr || !s->arena.Usable() || objects == nullptr || mapObject == nullptr) return 0;
  return COMM_Guarded(mekerr::kMapMemory, 0, [&] { return m3d::ScreenAreas(*s, objects, *mapObject); });
}

int M3D_GetWorldAreaObj(tagMEK3DWORLDAREA** areas, const tagMEKMAPOBJECT* mapObject) {
  m3d::M3dState* s = m3d::State();
  if (s == nullptr || !s->arena.Usable() || areas == nullptr || mapObject == nullptr) return 0;
  return COMM_Guarded(mekerr::kMapMemory, 0, [&] { return m3d::WorldAreaBuilder(*s, *mapObject).Run(areas); });
}
