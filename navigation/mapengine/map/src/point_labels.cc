// Point labels of a view: the selected point records of the loaded meshes and
// of the country overview become label requests; named features keep one
// label per name in 3D views. Also the small geometry the object builders
// share: thinning road points by detail level, sampling direction marks, and
// the world area objects of the 3D view.
//
// Expanded point record: i32 type code at 0, byte 4 forced flag, byte 5 name
// length L, u16 attribute word at 6, i32 picture index at 8 (above 0xFEFFFFFF
// none), i32 x, y at 12 and 16, L name bytes (dictionary numbers) at 20.
#include <algorithm>
#include <cstring>

#include "bytes/bytes.h"
#include "comm/common_context.h"
#include "comm/geometry.h"
#include "map/area_record.h"
#include "map/map_module.h"
#include "map/view_objects.h"
#include "modules/poi.h"
#include "modules/view.h"

namespace mapdata {
namespace {

// Point hits left in the module state by an earlier selection are decoded from their packed
// records, filtered, projected to the screen and filled into label requests. Mesh points of type
// 90 and up pass through the feature label step, which drops repeated names in 3D; the others, and
// the country points, go straight to MAP_AddLabel. The world area builder instead runs its own
// selection, then lays projected outlines and triangles into the module's arena. The thinning and
// mark sampling functions share none of this state: their results depend on their arguments alone.
constexpr int32_t kFeatureTypes = 90;
constexpr int32_t kNoPictureTypeLimit = 29;
constexpr int32_t kSecondPathSource = 190202, kSecondPathType = 29;
constexpr size_t kPlainEnglishNameLimit = 25;
constexpr int32_t kCappedPicture = 16;
constexpr int kWorldAreaKind = 14;

struct PointRecord {
  int32_t type = 0;
  uint8_t forced = 0;
  int nameLength = 0;
  uint16_t attributes = 0;
  int32_t picture = 0;
  int32_t x = 0, y = 0;
  std::vector<uint16_t> name;
};

// The slot's records were checked whole when the block was expanded: a read
// fails only for an entry of another buffer.
bool ReadPoint(const MeshSlot& slot, const PointIndex& entry, PointRecord* p) {
  bytes::Reader in(slot.buffer.data(), slot.buffer.size());
  uint8_t nameLength;
  if (!in.seek(entry.offset) || !in.i32le(&p->type) || !in.u8(&p->forced) || !in.u8(&nameLength) ||
      !in.u16le(&p->attributes) || !in.i32le(&p->picture) || !in.i32le(&p->x) || !in.i32le(&p->y)) {
    return false;
  }
  // The length byte is taken as signed, so 128 and above count as no name. Two bytes make one
  // dictionary number and an odd last byte is ignored: a length of 7 gives three numbers.
  p->nameLength = std::max<int>(static_cast<int8_t>(nameLength), 0);
  p->name.resize(size_t(p->nameLength) / 2);
  for (uint16_t& n : p->name) {
    if (!in.u16le(&n)) return false;
  }
  return true;
}

// The attribute bit of this kind is required in all cases but one: with pointDrawing set, types
// below 90 are decided by the type mask alone. The user's POI types are consulted only when the
// call is not plain and pointDrawing is 0.
bool Passes(const PointRecord& p, int kind, bool plain) {
  const MapModule* m = MapState();
  const bool attribute = MAP_GetAttributeBit(p.attributes, kind) == 1;
  if (plain) return MAP_PassesFeatureList(p.type) && attribute;
  if (m->params.pointDrawing != 0) {
    return p.type < kFeatureTypes ? MAP_PassesTypeMask(p.type, m->params.pointDrawing) == 1
                                  : attribute && MAP_PassesFeatureList(p.type);
  }
  return MAP_PassesFeatureList(p.type) && attribute && MAP_PassesUserPoiTypes(p.type);
}

// Width is the low half of the packed size, height the high half. 0x00200018 gives 24 by 32, and
// 16 by 16 when capped.
void SetPictureSize(LabelRequest& r, int32_t pictureSize, bool capped) {
  r.pictureWidth = static_cast<int16_t>(pictureSize & 0xFFFF);
  r.pictureHeight = static_cast<int16_t>(pictureSize >> 16 & 0xFFFF);
  if (capped) {
    r.pictureWidth = std::min(r.pictureWidth, kCappedPicture);
    r.pictureHeight = std::min(r.pictureHeight, kCappedPicture);
  }
}

}  // namespace

// Returns 1 for a plain call and 0 otherwise, whether or not labels were added; without module
// state it returns 0. The result is therefore no count of labels.
int MAP_AddMeshPointLabels(int hitCount, const tagMEKMAPOBJECT* o, int kind, bool plain) {
  MapModule* m = MapState();
  if (m == nullptr) return 0;
  // The hit count is held between 0 and the size of the list, and the loop runs on a copy, so it
  // does not depend on m->hits staying unchanged while labels are added.
  const std::vector<MapHit> hits(m->hits.begin(), m->hits.begin() + std::min<size_t>(size_t(std::max(hitCount, 0)), m->hits.size()));
  const bool english = MapTextMode() == kEnglishTextMode;
  PointRecord p;
  for (const MapHit& hit : hits) {
    if (hit.slot >= kMeshSlots) continue;
    const MeshSlot& slot = m->slots[hit.slot];
    if (!slot.HasLists() || hit.record >= slot.points.size() || !ReadPoint(slot, slot.points[hit.record], &p)) continue;
    if (!Passes(p, kind, plain)) continue;
    LabelRequest r;
    MAP_InitLabelRequest(&r, o);
    if (!VIEW_WorldToScreenF(p.x, p.y, &r.screenX, &r.screenY, o)) continue;
    if (!p.name.empty()) {
      r.nameLength = static_cast<int32_t>(
          POI_GetTextByIndex(p.name.data(), static_cast<int>(p.name.size()), r.name, kNameBytes));
    }
    // The limit applies to the length of the decoded text, so 25 passes and 26 is dropped. It
    // tests the record's own type, before the change below, so a 190202 record relabelled as 29 is
    // not held to it.
    if (plain && english && p.type >= 1 && p.type <= kNoPictureTypeLimit && size_t(r.nameLength) > kPlainEnglishNameLimit) continue;
    // From here r.type and p.type can differ. In a plain call 190202 becomes 29, which takes away
    // its picture size and sends it to MAP_AddLabel; in other calls it stays above 90 and goes the
    // feature way. The full size and special POI tests still use the record's type.
    r.type = plain && p.type == kSecondPathSource ? kSecondPathType : p.type;
    SetPictureSize(r, m->params.pictureSize, !plain);
    if (r.type >= 1 && r.type <= kNoPictureTypeLimit) r.pictureWidth = r.pictureHeight = 0;
    r.fullSize = p.type < 0 ? 1 : 0;
    r.textSize = MAP_GetLabelSize(r.type, 0, o);
    r.requestedStyle = MAP_IsSpecialPoi(p.type) ? kRequestedStyleLayerPoi : 0;
    r.worldX = p.x;
    r.worldY = p.y;
    // The unsigned comparison turns the signed values -16777216 to -1 into -1; other negative
    // values are kept as they are.
    r.pictureIndex = static_cast<uint32_t>(p.picture) > 0xFEFFFFFFu ? -1 : p.picture;
    r.display = p.attributes;
    // The forced flag is not handed on for feature types: MAP_AddFeatureLabel adds its labels with
    // 0.
    if (r.type >= kFeatureTypes) {
      MAP_AddFeatureLabel(&r, o);
    } else {
      MAP_AddLabel(&r, p.forced, o);
    }
  }
  return plain ? 1 : 0;
}

// A country record holds an i32 type, the name length L, a display byte, L name bytes, then i32 x
// and y. The coordinates' place depends on L: with L = 4 they start at byte 10. The result is 0 in
// every case.
int MAP_AddCountryPointLabels(int hitCount, const tagMEKMAPOBJECT* o, int textFlag) {
  MapModule* m = MapState();
  if (m == nullptr) return 0;
  const CountrySlot& c = m->country;
  const bool english = MapTextMode() == kEnglishTextMode;
  const std::vector<MapHit> hits(m->hits.begin(), m->hits.begin() + std::min<size_t>(size_t(std::max(hitCount, 0)), m->hits.size()));
  for (const MapHit& hit : hits) {
    if (hit.record >= c.points.size()) continue;
    bytes::Reader in(c.image.data(), c.image.size());
    int32_t type, x, y;
    uint8_t nameLength, display;
    const uint8_t* name = nullptr;
    if (!in.seek(c.points[hit.record]) || !in.i32le(&type) || !in.u8(&nameLength) || !in.u8(&display)) continue;
    // Must clamp just as the writer of the name length expects, since x and y are read right after
    // these bytes; a length byte of 128 or more means they follow the display byte directly.
    const int l = std::max<int>(static_cast<int8_t>(nameLength), 0);
    if (!in.bytes(size_t(l), &name) || !in.i32le(&x) || !in.i32le(&y)) continue;
    LabelRequest r;
    MAP_InitLabelRequest(&r, o);
    if (!VIEW_WorldToScreenF(x, y, &r.screenX, &r.screenY, o)) continue;
    // With the flag set in English mode the name bytes are the text itself, cut to leave one byte
    // of the name room free. Otherwise they are little-endian dictionary numbers, 0x34 0x12 being
    // 0x1234, and a name under two bytes gives no text.
    if (textFlag == 1 && english) {
      r.nameLength = std::min(l, kNameBytes - 1);
      std::memcpy(r.name, name, size_t(r.nameLength));
    } else if (l >= 2) {
      std::vector<uint16_t> numbers(size_t(l) / 2);
      for (size_t k = 0; k < numbers.size(); ++k) numbers[k] = static_cast<uint16_t>(name[2 * k] | name[2 * k + 1] << 8);
      r.nameLength = static_cast<int32_t>(POI_GetTextByIndex(numbers.data(), static_cast<int>(numbers.size()), r.name, kNameBytes));
    }
    r.type = type;
    SetPictureSize(r, m->params.pictureSize, type >= 0);
    r.textSize = MAP_GetLabelSize(type, 0, o);
    // The range reaches 30 here, one more than for mesh points. Outside English mode the label
    // moves left by half its text size, so a size of 24 shifts it by 12.
    if (type >= 1 && type <= 30) {
      r.pictureWidth = r.pictureHeight = 0;
      if (!english) r.screenX -= r.textSize / 2.0f;
    }
    r.worldX = x;
    r.worldY = y;
    r.display = display;
    MAP_AddLabel(&r, 0, o);
  }
  return 0;
}

// Returns 0 when the label is refused here, else what MAP_AddLabel gives, or 1 for a 3D label
// taken. The caller's request is changed: its picture is cleared in 2D and 3D alike, once the
// scale test is passed.
int MAP_AddFeatureLabel(LabelRequest* r, const tagMEKMAPOBJECT* o) {
  ViewObjects* v = ViewObjectState();
  if (v == nullptr) return 0;
  if ((r->type == 96 || r->type == 97) && VIEW_GetScaleLevel(o) <= 7) return 0;
  r->pictureWidth = r->pictureHeight = 0;
  r->pictureIndex = 0;
  if (o->mode != kMekView3D) return MAP_AddLabel(r, 0, o);
  const std::string name(r->name, strnlen(r->name, sizeof r->name));
  // An empty name is compared like any other, so in 3D a second nameless feature is dropped as a
  // repeat.
  if (std::find(v->names3D.begin(), v->names3D.end(), name) != v->names3D.end()) return 0;
  if (static_cast<int>(v->names3D.size()) >= kNames3DCapacity) return 0;
  // The name is remembered only after the label is accepted; a refused label leaves it free for a
  // later record with the same name.
  if (!MAP_AddLabel(r, 0, o)) return 0;
  v->names3D.push_back(name.substr(0, kNameBytes));
  return 1;
}

// The first and last points are always kept. Each point between has a nibble, the high half first:
// points 1 and 2 use byte 0, point 3 the high half of byte 1. So segments needs (n - 1) / 2 bytes.
// A nibble of 0 drops the point, and others are kept up to the detail level: byte 0x25 at detail 3
// keeps point 1 and drops point 2. Without segments only the ends remain.
void MAP_ThinLinePoints(const Road& road, const uint8_t* segments, int detail, std::vector<int32_t>* out) {
  out->clear();
  const size_t n = road.points.size();
  for (size_t i = 0; i < n; ++i) {
    bool keep = i == 0 || i + 1 == n || n < 3;
    if (!keep && segments != nullptr) {
      const size_t j = (i - 1) / 2;
      const int nibble = (i % 2 == 1) ? segments[j] >> 4 : segments[j] & 0x0F;
      keep = nibble != 0 && nibble <= detail;
    }
    if (keep) out->insert(out->end(), {road.points[i].x, road.points[i].y});
  }
}

int MAP_SampleLineMarks(const int32_t* points, int count, int32_t length, int32_t* marks, int capacity) {
  constexpr int32_t kShortStep = 100, kLongStep = 500;
  int32_t step = kShortStep;
  if (length > kShortStep) {
    const int32_t hundreds = length / kShortStep;
    // A length of 150 gives a step of 75, 200 to 1099 a step of 100, and 1100 or more a step of
    // 500. Up to 100 the step stays 100.
    step = hundreds > 10 ? kLongStep : hundreds >= 2 ? kShortStep : length / 2;
  }
  return WalkLineMarks(points, count, 2, length, step, capacity,
                       [&](const int32_t* a, const int32_t* b, int32_t along, int made) {
                         // A mark is two points, four values in all, the second lying kMarkPairGap
                         // further along the same segment.
                         int32_t* mark = marks + 4 * made;
                         COMM_GetPointOnSegment(a[0], a[1], b[0], b[1], &mark[0], &mark[1], along);
                         COMM_GetPointOnSegment(a[0], a[1], b[0], b[1], &mark[2], &mark[3], along + kMarkPairGap);
                         return true;
                       });
}

// Needs room for three floats per point in out. The first and third ground values become the flat
// position, the second is dropped and the third output is 0. On failure out is left untouched.
bool MAP_ProjectPointsF(std::vector<int32_t>& points, float* out, const tagMEKMAPOBJECT* o) {
  float* ground = nullptr;
  int32_t n = 0;
  const int count = static_cast<int>(points.size() / 2);
  VIEW_ProjectPointsF(points.data(), count, &ground, &n, o);
  if (ground == nullptr || n != count) return false;
  for (int k = 0; k < n; ++k) {
    out[3 * k] = ground[3 * k];
    out[3 * k + 1] = ground[3 * k + 2];
    out[3 * k + 2] = 0;
  }
  return true;
}

int MAP_BuildWorldAreaObjects(ObjectList* list, const tagMEKMAPOBJECT* o) {
  MapModule* m = MapState();
  ViewObjects* v = ViewObjectState();
  if (m == nullptr || v == nullptr || list == nullptr) return 0;
  *list = ObjectList{};
  int hits = 0, level = 0, scale = 0;
  if (!MAP_SelectObjectsInView(kWorldAreaKind, o, &hits, &level, &scale) || hits == 0) return 0;
  // Reset only after the selection found something, so a call without hits returns before touching
  // the arena's use.
  v->used = 0;
  ObjectArena arena = ModuleArena();
  // Sized by hits while the loop goes over m->hits, so the selection's count must cover that list.
  // Zeroing leaves an entry without triangles with a count of 0 and a null pointer.
  auto* entries = reinterpret_cast<tagMEKWORLDAREAOBJ*>(arena.Take(sizeof(tagMEKWORLDAREAOBJ) * size_t(hits + 1)));
  if (entries == nullptr) return 0;
  std::memset(entries, 0, sizeof(tagMEKWORLDAREAOBJ) * size_t(hits + 1));
  const bool withTriangles = m->params.keepTriangles == 1;
  int count = 0;
  AreaShape area;
  for (const MapHit& hit : m->hits) {
    if (level == kCountryDataLevel) {
      // A country area's class is the first byte of its record.
      if (hit.record >= m->country.areas.size()) continue;
      const uint32_t offset = m->country.areas[hit.record].offset;
      if (!ReadCountryArea(m->country, offset, &area)) continue;
      area.areaClass = m->country.image[offset];
    } else {
      const MeshSlot* slot = hit.slot < kMeshSlots ? &m->slots[hit.slot] : nullptr;
      if (slot == nullptr || hit.record >= slot->areas.size()) continue;
      if (!ReadArea(*slot, slot->areas[hit.record], withTriangles, &area)) continue;
    }
    const int n = static_cast<int>(area.points.size() / 2);
    if (n <= 2) continue;
    // Twelve bytes are the three floats MAP_ProjectPointsF writes for each point.
    auto* points = reinterpret_cast<float*>(arena.Take(12 * size_t(n)));
    // When the arena is full the loop ends, and the areas finished so far are still returned.
    if (points == nullptr) break;
    if (!MAP_ProjectPointsF(area.points, points, o)) continue;
    // The entry is taken only after the projection succeeds, so a failed area leaves no gap in the
    // array.
    tagMEKWORLDAREAOBJ& e = entries[count++];
    e.areaClass = area.areaClass;
    e.pointCount = n;
    e.points = points;
    if (area.triangles.empty()) continue;
    auto* triangles = reinterpret_cast<uint16_t*>(arena.Take(sizeof(uint16_t) * area.triangles.size()));
    // This entry is already counted and stays in the list as an outline without triangles.
    if (triangles == nullptr) break;
    std::memcpy(triangles, area.triangles.data(), sizeof(uint16_t) * area.triangles.size());
    e.triangleCount = static_cast<int32_t>(area.triangles.size() / 3);
    e.triangles = triangles;
  }
  list->count = count;
  list->items = entries;
  list->used = *arena.used;
  return count > 0 ? 1 : 0;
}

}  // namespace mapdata
