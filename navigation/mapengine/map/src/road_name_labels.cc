// Road names of a view as labels: at the road's label anchors (chosen by
// detail class and scale level) the name is either written straight or
// placed character by character along the road, each character an entry of
// the label list that must not meet the entries of earlier roads. Two forms:
// the line objects place names as they build the roads, the 3D point
// objects (the point path) with thresholds of their own. In a 3D view the
// characters are laid on the ground: they are tested against each other by
// world boxes (the character size in the view's units per pixel), against
// other labels by their screen boxes.
//
// A road record ends with its label anchors: u16 count K, then K u16 anchors
// (bits 0-2 the detail class, bits 3-15 the shape point index).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "bytes/bytes.h"
#include "comm/common_context.h"
#include "comm/geometry.h"
#include "map/map_module.h"
#include "map/mesh_block_layout.h"
#include "map/view_objects.h"
#include "modules/view.h"

namespace mapdata {
namespace {

constexpr int32_t kFlagStraightOnly = 0x02, kFlagNoRoadNames = 0x08;
constexpr int kMaxCharBend = 60;
constexpr int kStraightGap = -20;
constexpr size_t kLongEnglishName = 24;
constexpr int kRoadKind = 2;
constexpr uint32_t kDemoCameraViewParam = 64;
constexpr int32_t kLowCameraPitch = 20;

bool SharpTurn(int a, int b) {
  const int d = ((a - b) % 360 + 360) % 360;
  return d > kMaxCharBend && d < 360 - kMaxCharBend;
}
bool Upside(int h) { return h >= 60 && h <= 220; }

// Anchor detail class by scale level (none below 7); one more for
// single-byte texts, where a 6 is taken as 5 with straight labels only.
int Threshold(int scale, bool english, bool* straightOnly) {
  static const int kByScale[13] = {0, 0, 0, 0, 0, 0, 0, 5, 4, 3, 2, 1, 1};
  constexpr int kHighest = 5;
  *straightOnly = false;
  if (scale < 7 || scale > 12) return 0;
  const int threshold = kByScale[scale] + (english ? 1 : 0);
  if (threshold <= kHighest) return threshold;
  *straightOnly = true;
  return kHighest;
}

// Text angle of a character on a segment of heading h.
int32_t TextAngle(int h, bool english) {
  if (english) return Upside(h) ? h + 180 : h;
  if (h >= 60 && h < 140) return h > 90 ? h - 90 : h + 270;
  if (h >= 140 && h < 220) return h + 180;
  if (h == 220) return h - 180;
  if (h >= 221 && h <= 270) return h + 90;
  if (h >= 271 && h <= 314) return h - 270;
  return h;
}

struct Walker {
  const std::vector<int32_t>& shape;  // world x, y pairs
  int rotation;
  bool pointPath;  // segment headings of the road module, else the common one

  int points() const { return static_cast<int>(shape.size() / 2); }
  int Heading(int from, int to) const {
    const int32_t* a = &shape[2 * size_t(from)];
    const int32_t* b = &shape[2 * size_t(to)];
    const int heading = pointPath ? MAP_CalcSegmentHeading({a[0], a[1]}, {b[0], b[1]})
                                  : COMM_CalcAngle(a[0], a[1], b[0], b[1]);
    // The map object is the caller's record: its angle is taken within one
    // turn before the sum.
    return ((heading + rotation % 360) % 360 + 720) % 360;
  }
  // The point at a rough distance from the anchor, walking forward (+1) or
  // backward (-1); past the end along the last segment. The segment heading
  // (in the walking direction) in *heading.
  void At(int anchor, int direction, double distance, double* x, double* y, int* heading) const {
    int i = anchor;
    double left = distance;
    for (;;) {
      const int j = i + direction;
      const bool last = j + direction < 0 || j + direction >= points();
      if (j < 0 || j >= points()) {  // anchor at the end: step back onto the last segment
        const int k = i - direction;
        *heading = (Heading(k, i) + 0) % 360;
        const double len = std::max(1, COMM_CalcRoughDistance(shape[2 * k], shape[2 * k + 1], shape[2 * i], shape[2 * i + 1]));
        *x = shape[2 * i] + (double(shape[2 * i]) - shape[2 * k]) * left / len;
        *y = shape[2 * i + 1] + (double(shape[2 * i + 1]) - shape[2 * k + 1]) * left / len;
        return;
      }
      const double len = COMM_CalcRoughDistance(shape[2 * i], shape[2 * i + 1], shape[2 * j], shape[2 * j + 1]);
      if (left <= len || last) {
        const double t = len > 0 ? left / len : 0;
        *x = shape[2 * i] + (double(shape[2 * j]) - shape[2 * i]) * t;
        *y = shape[2 * i + 1] + (double(shape[2 * j + 1]) - shape[2 * i + 1]) * t;
        *heading = Heading(i, j);
        return;
      }
      left -= len;
      i = j;
    }
  }
};

struct NamePlacer {
  ViewObjects& v;
  const tagMEKMAPOBJECT* o;
  const Walker& walker;
  const char* text;        // one-byte or two-byte characters
  int charBytes;
  bool english;
  float size;
  double step;
  int roadClass;
  uint8_t value;
  int firstOfRoad;         // entries before it belong to earlier roads
  bool pointPath;          // the point path's text entries (no spacing test)
  std::vector<int> placedIndexes = {};  // character of each entry of the current anchor

  // The character's box on the ground about the view centre (3D views).
  void GroundBox(double x, double y, Label* l) const {
    const double hx = double(size) / 2 * o->unitsPerPixelX, hy = double(size) / 2 * o->unitsPerPixelY;
    const double cx = x - o->centerX, cy = y - o->centerY;
    l->onGround = true;
    l->groundBox[0] = float(cx - hx);
    l->groundBox[1] = float(cy - hy);
    l->groundBox[2] = float(cx + hx);
    l->groundBox[3] = float(cy + hy);
  }

  // Too close to the character placed before it (corners nearer than the
  // spacing in both directions), in the units the two are measured in.
  bool Crowds(const Label& l) const {
    if (pointPath || v.labelCount <= firstOfRoad) return false;
    const Label& previous = v.labels[v.labelCount - 1];
    const float spacing = english ? size / 4 : size / 2;
    if (l.onGround && previous.onGround) {
      return std::fabs(previous.groundBox[0] - l.groundBox[0]) < spacing * float(o->unitsPerPixelX) &&
             std::fabs(previous.groundBox[1] - l.groundBox[1]) < spacing * float(o->unitsPerPixelY);
    }
    return std::fabs(previous.box[0] - l.box[0]) < spacing && std::fabs(previous.box[1] - l.box[1]) < spacing;
  }

  bool AddChar(int index, double x, double y, int heading) {
    float sx, sy;
    if (!VIEW_WorldToScreenF(static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y)), &sx, &sy, o)) {
        return false;
    }
    Label l;
    l.box[0] = sx - size / 2;
    l.box[1] = sy - size / 2;
    l.box[2] = sx + size / 2;
    l.box[3] = sy + size / 2;
    const bool threeD = o->mode == kMekView3D;
    if (threeD) GroundBox(x, y, &l);
    if (Crowds(l)) return false;
    // Earlier roads' entries, and this name's own characters at a bend:
    // characters on the ground by their ground boxes, the rest on the screen.
    for (int i = 0; i < v.labelCount; ++i) {
      const Label& other = v.labels[i];
      const bool meet = l.onGround && other.onGround ? BoxesMeet(l.groundBox, other.groundBox, 0)
                                                     : BoxesMeet(l.box, other.box, 0);
      if (meet) return false;
    }
    l.object.type = roadClass;
    l.object.layer = static_cast<int8_t>(value);
    // The text angle is a 32-bit word at offset 8 of the entry.
    const int32_t angle = TextAngle(heading, english);
    std::memcpy(reinterpret_cast<uint8_t*>(&l.object) + offsetof(tagMEKLABELOBJECT, value), &angle, sizeof angle);
    l.anchorX = sx;
    l.anchorY = sy - size / 2;
    l.object.textX = static_cast<int32_t>(sx - size / 2 + 1);
    l.object.textY = static_cast<int32_t>(sy - size / 2 + 1);
    if (threeD) {
      const int onGround = VIEW_TransfTo3dWor(const_cast<tagMEKMAPOBJECT*>(o), static_cast<int32_t>(x),
                                              static_cast<int32_t>(y), &l.object.world[0], &l.object.world[1],
                                              &l.object.world[2]);
      if (onGround == 0 && pointPath) return false;
    }
    std::memcpy(l.object.text, text + size_t(index) * size_t(charBytes), size_t(charBytes));
    l.nameLength = charBytes;
    l.style = kStyleTop;
    if (v.labelCount >= kLabelCapacity) return false;
    AppendLabel(l);
    placedIndexes.push_back(index);
    return true;
  }

  // Puts the entries of the last anchor in reading order.
  void InReadingOrder(int start) {
    std::vector<std::pair<int, Label>> entries;
    for (int i = start; i < v.labelCount; ++i) entries.emplace_back(placedIndexes[size_t(i - start)], v.labels[i]);
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t k = 0; k < entries.size(); ++k) v.labels[start + static_cast<int>(k)] = entries[k].second;
    placedIndexes.clear();
  }

  // Characters [from, to) in the order given by delta, at offsets start,
  // start + step, ... from the anchor in the walking direction.
  bool Walk(int anchor, int direction, double start, int from, int to, int delta) {
    int lastHeading = -1;
    double offset = start;
    for (int c = from; c != to; c += delta, offset += step) {
      double x, y;
      int heading;
      walker.At(anchor, direction, offset, &x, &y, &heading);
      const int reading = direction > 0 ? heading : (heading + 180) % 360;
      const bool bendTest = !(pointPath && charBytes == 2);
      if (bendTest && lastHeading >= 0 && SharpTurn(heading, lastHeading)) return false;
      lastHeading = heading;
      if (!AddChar(c, x, y, reading)) return false;
    }
    return true;
  }

  bool PlaceAt(int anchor, int headingHere, int count) {
    // Characters before the middle go against the point order unless the
    // road runs upside down on the screen.
    const int before = Upside(headingHere) ? 1 : -1;
    const int middle = count / 2;
    if (english || count % 2 == 1) {
      double x = walker.shape[2 * size_t(anchor)], y = walker.shape[2 * size_t(anchor) + 1];
      if (!AddChar(middle, x, y, Upside(headingHere) ? (headingHere + 180) % 360 : headingHere)) return false;
      return Walk(anchor, before, step, middle - 1, -1, -1) && Walk(anchor, -before, step, middle + 1, count, 1);
    }
    return Walk(anchor, before, step / 2, middle - 1, -1, -1) && Walk(anchor, -before, step / 2, middle, count, 1);
  }
};

}  // namespace

int MAP_RoadLabelThreshold(const tagMEKMAPOBJECT* o, bool pointPath, bool* straightOnly) {
  const MapModule* m = MapState();
  const bool english = MapTextMode() == kEnglishTextMode;
  const int more = english ? 1 : 0;
  *straightOnly = false;
  if (pointPath && o->mode == kMekView3D) {
    if (VIEW_GetParam(kDemoCameraViewParam) == 1) {
      static const int kByStep[10] = {5, 5, 4, 4, 3, 3, 2, 2, 1, 1};
      return o->step3D >= 0 && o->step3D <= 9 ? kByStep[o->step3D] + more : 0;
    }
    if (m == nullptr || m->params.keepTriangles == 0) return 3 + more;
    if (o->freeCamera != 1) return (o->pitch < kLowCameraPitch ? 1 : 2) + more;
  }
  return Threshold(VIEW_GetScaleLevel(o), english, straightOnly);
}

std::vector<uint16_t> ReadRoadAnchors(const MeshSlot& slot, const RecordIndex& entry, const uint8_t** segmentBytes) {
  std::vector<uint16_t> anchors;
  *segmentBytes = nullptr;
  bytes::Reader in(slot.buffer.data(), slot.buffer.size());
  namespace ml = meshlayout;
  uint8_t head[ml::kLineHeadBytes];
  if (!in.seek(entry.offset) || !in.copy(head, sizeof head)) return anchors;
  const size_t n = size_t(head[ml::kLinePointCountAt] | head[ml::kLinePointCountAt + 1] << 8);
  if (!in.skip(ml::kExpandedPointBytes * n)) return anchors;
  if (n > 2) {
    const uint8_t* segments;
    if (!in.bytes((n - 1) / 2, &segments)) return anchors;
    *segmentBytes = segments;
  }
  const int nameLength = static_cast<int8_t>(head[ml::kLineNameLengthAt]);
  uint16_t k;
  if ((nameLength > 0 && !in.skip(size_t(nameLength))) || !in.u16le(&k)) return anchors;
  anchors.resize(k);
  for (uint16_t& a : anchors) {
    if (!in.u16le(&a)) {  // expanded records hold their anchors whole
      anchors.clear();
      break;
    }
  }
  return anchors;
}

int MAP_PlaceRoadNameLabels(const std::vector<int32_t>& shape, const std::vector<uint16_t>& anchors,
                            const Road& road, int roadClass, const tagMEKMAPOBJECT* o, bool pointPath) {
  ViewObjects* v = ViewObjectState();
  MapModule* m = MapState();
  if (v == nullptr || m == nullptr || o == nullptr || anchors.empty() || shape.size() < 4) return 0;
  const int32_t flags = m->params.displayFlags;
  if (flags & kFlagNoRoadNames) return 0;
  const bool english = MapTextMode() == kEnglishTextMode;
  bool straightOnly = false;
  const int threshold = MAP_RoadLabelThreshold(o, pointPath, &straightOnly);
  if (threshold == 0) return 0;
  char name[kNameBytes + 2] = {};
  if (!DecodeRoadName(road, name, kNameBytes)) return 0;
  int32_t length = static_cast<int32_t>(strnlen(name, kNameBytes));
  float size;
  if (english) {
    if (size_t(length) > kLongEnglishName && threshold > 3) return 0;
    size = MAP_GetLabelSize(roadClass, kRoadKind, o) / 2.0f;
  } else {
    MAP_ToTwoByteText(name, &length);
    size = static_cast<float>(MAP_GetLabelSize(roadClass, kRoadKind, o));
  }
  double step = size * o->unitsPerPixelY / 8.0;
  if (o->freeCamera == 1 && o->pitch >= 80) step = step * 90 / std::max(1, o->pitch);
  // Characters stand at least their diagonal apart on the screen, so that
  // their boxes never meet on a slanting road.
  constexpr int32_t kProbe = 1000;
  const double metresPerPixel =
      COMM_CalcRoughDistance(shape[0], shape[1], shape[0], shape[1] + kProbe * o->unitsPerPixelY) / double(kProbe);
  step = std::max(step, size * std::sqrt(2.0) * metresPerPixel);
  const bool follow = (flags & kFlagStraightOnly) == 0 && !straightOnly &&
                      ((o->freeCamera != 1 && o->mode != kMekView3D) || (o->freeCamera == 1 && o->pitch >= 80 && !english));
  const Walker walker{shape, o->angle, pointPath};
  const int charBytes = english ? 1 : 2;
  const int count = length / charBytes;
  if (count == 0) return 0;
  NamePlacer placer{*v, o, walker, name, charBytes, english, size, step, roadClass, road.byte9, v->labelCount,
                    pointPath};
  int placed = 0;
  for (uint16_t anchor : anchors) {
    if ((anchor & 7) < threshold) continue;
    const int at = anchor >> 3;
    if (at >= walker.points()) continue;
    int32_t screen[2];
    if (!VIEW_WorldToScreen(shape[2 * size_t(at)], shape[2 * size_t(at) + 1], screen, o, 0)) continue;
    if (!follow) {
      LabelRequest r;
      MAP_InitLabelRequest(&r, o);
      r.gap = kStraightGap;
      r.type = roadClass;
      r.textSize = static_cast<int32_t>(size);
      VIEW_WorldToScreenF(shape[2 * size_t(at)], shape[2 * size_t(at) + 1], &r.screenX, &r.screenY, o);
      r.worldX = shape[2 * size_t(at)];
      r.worldY = shape[2 * size_t(at) + 1];
      int n = 0;
      for (int i = 0; i < length && n < kNameBytes - 1; ++i) {
        if (name[i] != 0) r.name[n++] = name[i];
      }
      r.nameLength = n;
      placed += MAP_AddFeatureLabel(&r, o);
      continue;
    }
    const int before = at > 0 ? walker.Heading(at - 1, at) : walker.Heading(at, at + 1);
    const int after = at + 1 < walker.points() ? walker.Heading(at, at + 1) : before;
    if (SharpTurn(before, after)) break;
    int heading = after;
    if (Upside(before) != Upside(after)) heading = ((before + after) / 2) % 360;
    const int16_t start = v->labelCount;
    placer.placedIndexes.clear();
    bool done = placer.PlaceAt(at, heading, count);
    if (done) {
      placer.InReadingOrder(start);
      done = MAP_IsNameStraight(v->labels, start, v->labelCount - start) == 1;
    }
    if (!done) {
      v->labelCount = start;
      break;
    }
    ++placed;
  }
  return placed;
}

int MAP_BuildRoadLabelPoints(const tagMEKMAPOBJECT* o) {
  MapModule* m = MapState();
  if (m == nullptr || (m->params.displayFlags & kFlagNoRoadNames)) return 0;
  int hits = 0, level = 0, scale = 0;
  if (!MAP_SelectObjectsInView(kRoadKind, o, &hits, &level, &scale) || hits == 0) return 0;
  const std::vector<MapHit> selected = m->hits;
  Road road;
  int placed = 0;
  for (const MapHit& hit : selected) {
    const MeshSlot& slot = m->slots[hit.slot];
    const bool listA = hit.listFlag == kListAFlag;
    const auto& index = listA ? slot.roadsA : slot.roadsB;
    if (hit.record >= index.size() || !ReadRoad(slot, index[hit.record], &road) || road.name.empty()) continue;
    const uint8_t* segments = nullptr;
    const std::vector<uint16_t> anchors = ReadRoadAnchors(slot, index[hit.record], &segments);
    std::vector<int32_t> shape;
    for (const RoadPoint& p : road.points) shape.insert(shape.end(), {p.x, p.y});
    placed += MAP_PlaceRoadNameLabels(shape, anchors, road, listA ? std::min(road.roadClass, 20) : 20, o, true);
  }
  return placed > 0 ? 1 : 0;
}

}  // namespace mapdata
