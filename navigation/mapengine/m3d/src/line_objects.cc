// M3D_GetLineObject and M3D_GetWorldLineObj: the line records of the cached
// blocks in view as screen polylines or ground polylines, handed out as the
// map module's line objects (tagMEKLINEOBJECT): the line kind in the last
// head byte of a screen line and in the second of a ground line.
#include <cstring>

#include "comm/guarded.h"
#include "m3d/draw_objects.h"
#include "modules/m3d.h"
#include "modules/view.h"

namespace m3d {
namespace {

// Clipping can split one hit into several objects, so there are more headers than hits: 30 hits
// get 150.
constexpr size_t kSpareLineHeaders = 120;
constexpr uint8_t kFirstLineKindClass = 5;
constexpr uint8_t kLastLineKindClass = 99;
constexpr uint8_t kFirstWorldLineClass = 100;
constexpr int kWorldLineAllClassesLevel = 11;
// VIEW_ClipPolyline is given no array length, so this must cover the most parts it can write.
constexpr int kMaxParts = 20;

// Takes the raw class, before DrawClass lowers it: on a flagged block 105 gives kind 0, though it
// is drawn as class 5.
uint8_t LineKind(const CacheEntry& e, uint8_t raw) {
  if (e.flag != kFlagOne) return 1;
  return raw >= kFirstLineKindClass && raw <= kLastLineKindClass ? 1 : 0;
}

// Appends objects into the arena from its fill level.
class LineOutput {
 public:
  // The headers are taken in one piece ahead of the point data, so the objects form a plain array.
  // at_ is a private cursor; the arena's own fill level moves only in Finish.
  LineOutput(M3dState& s, size_t hits) : s_(s), at_(s.arena.fill()) {
    headers_ = s.arena.Take<tagMEKLINEOBJECT>(&at_, hits + kSpareLineHeaders);
    capacity_ = hits + kSpareLineHeaders;
  }
  bool ok() const { return headers_ != nullptr; }
  // A new object with room for `values` values of type T; null when full
  // (the getter then stops, keeping every object it finished: see the
  // README's notes).
  template <class T>
  tagMEKLINEOBJECT* Add(size_t values, T** data) {
    if (full_ || count_ == capacity_) return nullptr;
    *data = s_.arena.Take<T>(&at_, values);
    // The header is counted only after its data was found, so a failed take leaves no half-made
    // object. full_ then refuses later, smaller objects too.
    if (*data == nullptr) {
      full_ = true;
      return nullptr;
    }
    return &headers_[count_++];
  }
  bool full() const { return full_; }
  int Finish(tagMEKLINEOBJECT** out) {
    // With no objects the fill level stays put, which gives the headers' space back, and *out is
    // not written.
    if (count_ == 0) return 0;
    s_.arena.set_fill(at_);
    *out = headers_;
    return int(count_);
  }

 private:
  M3dState& s_;
  size_t at_;
  tagMEKLINEOBJECT* headers_ = nullptr;
  size_t capacity_ = 0;
  size_t count_ = 0;
  bool full_ = false;
};

// Projects or clips each hit into parts and copies those with at least two points into the arena.
// Returns the number of objects, which can differ from the number of hits.
int ScreenLines(M3dState& s, tagMEKLINEOBJECT** objects, const tagMEKMAPOBJECT& o) {
  const std::vector<int> entries = QueryBlocks(s, o);
  const std::vector<Hit> hits = CollectHits(s, entries, WorldBoxOf(o), true);
  if (hits.empty()) return 0;
  LineOutput output(s, hits.size());
  if (!output.ok()) return 0;
  LineRecord record;
  for (const Hit& hit : hits) {
    const CacheEntry& e = s.cache[size_t(hit.entry)];
    if (!ReadLine(e.decoded, hit.offset, &record)) continue;
    if (s.displayMode == kFlatDisplayMode && record.mapClass >= kFirstHiddenClass &&
        record.mapClass <= kLastHiddenClass)
      continue;
    if (!AbsolutePoints(s, e, record.points)) continue;
    int32_t* projected = nullptr;
    int32_t partCounts[kMaxParts] = {};
    int parts = 1;
    // A record wholly inside a view that is not 3D needs no clipping and stays one part, with its
    // count in partCounts[0].
    if (hit.inside && o.mode != kMekView3D) {
      VIEW_ProjectPoints(s.points.data(), int(record.points.size()), &projected, &partCounts[0], &o);
    } else {
      parts = VIEW_ClipPolyline(s.points.data(), int(record.points.size()), &projected, partCounts, &o);
    }
    for (int part = 0; part < parts; ++part) {
      const int32_t n = partCounts[part];
      if (n > 1) {
        int32_t* points = nullptr;
        tagMEKLINEOBJECT* object = output.Add(size_t(n) * 2, &points);
        if (object == nullptr) return output.Finish(objects);
        std::memcpy(points, projected, size_t(n) * 2 * sizeof(int32_t));
        object->roadClass = DrawClass(e, record.mapClass);
        object->worldValue = LineKind(e, record.mapClass);
        object->pointCount = n;
        object->points = points;
      }
      // Parts lie back to back as x, y pairs, so even a part too short to draw must be stepped
      // over: after a part of 3 points the next starts 6 values on.
      projected += 2 * n;
    }
  }
  return output.Finish(objects);
}

// Serves 3D views only and projects whole records without clipping, so each hit gives at most one
// object.
int WorldLines(M3dState& s, tagMEKLINEOBJECT** objects, const tagMEKMAPOBJECT& o) {
  if (o.mode != kMekView3D) return 0;
  const std::vector<int> entries = QueryBlocks(s, o);
  const std::vector<Hit> hits = CollectHits(s, entries, WorldBoxOf(o), true);
  if (hits.empty()) return 0;
  LineOutput output(s, hits.size());
  if (!output.ok()) return 0;
  const bool allClasses = VIEW_GetScaleLevel(&o) >= kWorldLineAllClassesLevel;
  LineRecord record;
  for (const Hit& hit : hits) {
    const CacheEntry& e = s.cache[size_t(hit.entry)];
    if (!ReadLine(e.decoded, hit.offset, &record)) continue;
    // Below level 11 only raw classes from 100 up pass, so the test must come before DrawClass
    // changes the value.
    if (record.mapClass < kFirstWorldLineClass && !allClasses) continue;
    if (record.points.size() < 2 || !AbsolutePoints(s, e, record.points)) continue;
    float* ground = nullptr;
    int32_t n = 0;
    VIEW_ProjectPointsF(s.points.data(), int(record.points.size()), &ground, &n, &o);
    if (n < 2) continue;
    float* points = nullptr;
    // Ground points have three floats each, against two integers on the screen.
    tagMEKLINEOBJECT* object = output.Add(size_t(n) * 3, &points);
    if (object == nullptr) break;
    std::memcpy(points, ground, size_t(n) * 3 * sizeof(float));
    object->roadClass = DrawClass(e, record.mapClass);
    object->flags = LineKind(e, record.mapClass);
    object->pointCount = n;
    // The field is typed for integers but carries floats here; a reader must cast it back and step
    // by three.
    object->points = reinterpret_cast<int32_t*>(points);
  }
  return output.Finish(objects);
}

}  // namespace
}  // namespace m3d

// Returns 0 both for no lines and for missing state or arguments, and *objects is then left alone.
// The objects lie in the state's arena, so the caller must not free them.
int M3D_GetLineObject(tagMEKLINEOBJECT** objects, const tagMEKMAPOBJECT* mapObject) {
  m3d::M3dState* s = m3d::State();
  if (s == nullptr || !s->arena.Usable() || objects == nullptr || mapObject == nullptr) return 0;
  return COMM_Guarded(mekerr::kMapMemory, 0, [&] { return m3d::ScreenLines(*s, objects, *mapObject); });
}

int M3D_GetWorldLineObj(tagMEKLINEOBJECT** objects, const tagMEKMAPOBJECT* mapObject) {
  m3d::M3dState* s = m3d::State();
  if (s == nullptr || !s->arena.Usable() || objects == nullptr || mapObject == nullptr) return 0;
  return COMM_Guarded(mekerr::kMapMemory, 0, [&] { return m3d::WorldLines(*s, objects, *mapObject); });
}
