// The junction zoom map: the roads around a guided junction projected into a
// small view, their names along the lines, and numbered labels on the roads
// that leave the junction (around a roundabout, in travel order), the
// route's exit marked.
//
// Buffer of 200,000 bytes: line entries (tagMEKZOOMLINE) from offset 0 in a
// reserve of 1,920 bytes plus one entry per selected road, then each line's
// screen points (i32 x, y), then the road name labels as label objects.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bytes/bytes.h"
#include "clamp/clamp.h"
#include "comm/common_context.h"
#include "map/map_module.h"
#include "map/view_objects.h"
#include "modules/view.h"

namespace mapdata {
namespace {

// Builds a small map of line parts, name characters and numbered exits for one junction.
// MAP_BuildZoomMapData selects and clips the roads, copies each part into the zoom map's buffer
// and has its name placed at once, then copies the finished labels behind the lines and numbers
// the exits last. Names pass through the view's shared label list, which is cleared at the start
// of a build. Lines and labels live in the one buffer, exits in an array of their own, and
// MAP_FreeZoomMapData releases both.
constexpr int kZoomRoadKind = 8;
constexpr size_t kSpareEntryBytes = 1920;
constexpr int32_t kNearX = 17, kNearY = 11;  // an end meets the junction within these (1e-6 degree)
constexpr int kMaxMeeting = 40, kMaxNumbered = 5;
constexpr int kMaxNameBytes = 19;
constexpr int kMaxNameChars = 50;
constexpr int kMaxCharTurn = 35;
constexpr int32_t kRouteExitMark = 15;
constexpr int kListBClassLimit = 20;
constexpr int32_t kFlagRotatedChars = 0x01;
constexpr double kExitLabelPixels = 24;

// Differences are taken in 64 bits so distant points cannot overflow. The limits are inclusive: 17
// apart in x still meets, 18 does not.
bool Near(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
  return std::abs(int64_t(ax) - bx) <= kNearX && std::abs(int64_t(ay) - by) <= kNearY;
}

// The shape holds the road's world points flattened to x, y pairs, so it has twice as many values
// as points. byte1 is held against the scale to decide whether the name is shown.
struct ZoomRoad {
  Road road;
  std::vector<int32_t> shape;
  uint8_t byte1 = 0;
};

double LineLength(const int32_t* p, int count) {
  double sum = 0;
  for (int i = 1; i < count; ++i) sum += std::hypot(double(p[2 * i]) - p[2 * i - 2], double(p[2 * i + 1]) - p[2 * i - 1]);
  return sum;
}

// names3D lists the names already placed, which keeps a road of several parts from being named on
// each of them.
bool NameListed(const ViewObjects& v, const std::string& name) {
  return std::find(v.names3D.begin(), v.names3D.end(), name) != v.names3D.end();
}

}  // namespace

// All or nothing: characters are collected in placed and reach the label list only when each has
// passed its tests. A name that fails on one line is not recorded, so a later line of the same
// road may still carry it.
void MAP_PlaceRoadNameAlongLine(const int32_t* points, int count, const std::string& name, int type,
                                const tagMEKMAPOBJECT* o) {
  ViewObjects* v = ViewObjectState();
  const MapModule* m = MapState();
  if (v == nullptr || m == nullptr || count < 2 || v->labelCount >= kLabelCapacity || NameListed(*v, name)) return;
  const float size = static_cast<float>(MAP_GetLabelSize(type, 2, o));
  const int heading = ScreenHeading(float(points[0]), float(points[1]), float(points[2 * count - 2]), float(points[2 * count - 1]));
  const bool rotated = (m->params.displayFlags & kFlagRotatedChars) != 0;
  // Lines that would make the name read backwards are turned round, with a different range for
  // each style. Heading 180 is reversed in both, 60 only with upright characters, 250 only with
  // rotated ones.
  const bool reversed = rotated ? heading >= 90 && heading <= 270 : heading >= 40 && heading <= 220;
  // Reversing works on a copy, since the caller's points are also the ones that get drawn.
  std::vector<int32_t> line(points, points + 2 * count);
  if (reversed) {
    for (int i = 0, j = count - 1; i < j; ++i, --j) {
      std::swap(line[2 * size_t(i)], line[2 * size_t(j)]);
      std::swap(line[2 * size_t(i) + 1], line[2 * size_t(j) + 1]);
    }
  }
  const bool english = MapTextMode() == kEnglishTextMode;
  const int charBytes = english ? 1 : 2;
  // Outside English a character takes two bytes, so 7 bytes give 3 characters and the odd one is
  // left out.
  const int chars = std::min(static_cast<int>(name.size()) / charBytes, kMaxNameChars);
  if (chars == 0) return;
  const double length = LineLength(line.data(), count);
  // One gap more than there are characters leaves room at both ends. A length of 100 with 4
  // characters gives 20, which holds size 16 but not 24.
  double spacing = length / (chars + 1);
  if (spacing < size) return;
  // English names are spread over the whole line; others keep a fixed step and are centred by the
  // next line.
  if (!english) spacing = size + 3;
  // With length 100, 4 characters and size 12 the step is 15 and the start 12.5, so the characters
  // stand at 27.5 to 72.5. The limit of 0 matters when the fixed step needs more than the line's
  // length.
  double at = std::max(0.0, (length - spacing * (chars + 1)) / 2);
  std::vector<Label> placed;
  int lastHeading = -1;
  for (int c = 0; c < chars; ++c) {
    at += spacing;
    int32_t p[2];
    if (!MAP_PointAlongLine(line.data(), count, 0, at, p)) return;
    // The segment under the character.
    double walked = 0;
    int segmentHeading = 0;
    for (int i = 1; i < count; ++i) {
      walked += std::hypot(double(line[2 * i]) - line[2 * i - 2], double(line[2 * i + 1]) - line[2 * i - 1]);
      segmentHeading = ScreenHeading(float(line[2 * i - 2]), float(line[2 * i - 1]), float(line[2 * i]), float(line[2 * i + 1]));
      if (walked >= at) break;
    }
    if (rotated) {
      const int h = (360 - segmentHeading) % 360;
      if (lastHeading >= 0) {
        // Measures the turn the shorter way round: headings 350 and 10 differ by 340, which counts
        // as 20 and passes.
        const int d = std::abs(h - lastHeading) % 360;
        if (std::min(d, 360 - d) > kMaxCharTurn) return;
      }
      lastHeading = h;
    }
    Label l;
    l.box[0] = p[0] - size / 2;
    l.box[1] = p[1] - size / 2;
    l.box[2] = p[0] + size / 2;
    l.box[3] = p[1] + size / 2;
    // Compares only with labels already in the list; characters of this name are not tested
    // against each other.
    for (int i = 0; i < v->labelCount; ++i) {
      if (BoxesMeet(l.box, v->labels[i].box, 0)) return;
    }
    l.object.type = type;
    const int32_t angle = rotated ? lastHeading : 0;
    // The angle is written as a 32-bit integer into the bytes of value; upright characters get 0.
    std::memcpy(reinterpret_cast<uint8_t*>(&l.object) + offsetof(tagMEKLABELOBJECT, value), &angle, sizeof angle);
    l.anchorX = static_cast<float>(p[0]);
    l.anchorY = static_cast<float>(p[1]);
    l.object.textX = static_cast<int32_t>(l.box[0]);
    l.object.textY = static_cast<int32_t>(l.box[1]);
    std::memcpy(l.object.text, name.data() + size_t(c) * size_t(charBytes), size_t(charBytes));
    l.nameLength = charBytes;
    l.style = kStyleTop;
    placed.push_back(l);
  }
  // A name that would fill the list exactly is refused as well.
  if (v->labelCount + static_cast<int>(placed.size()) >= kLabelCapacity) return;
  for (const Label& l : placed) AppendLabel(l);
  if (static_cast<int>(v->names3D.size()) < kNames3DCapacity) v->names3D.push_back(name);
}

namespace {

// The end of the road at the junction (its shape point index), -1 when none.
// A road of one point (line records may hold one) has no heading to leave
// by: it is no exit and no ring arc.
int EndAt(const ZoomRoad& r, int32_t x, int32_t y) {
  const size_t n = r.shape.size() / 2;
  if (n < 2) return -1;
  // The start is tested first, so a road with both ends at the junction counts as leaving from
  // point 0.
  if (Near(r.shape[0], r.shape[1], x, y)) return 0;
  if (Near(r.shape[2 * n - 2], r.shape[2 * n - 1], x, y)) return static_cast<int>(n - 1);
  return -1;
}

// Heading (degrees, screen-independent) of the road leaving its end.
double LeavingHeading(const ZoomRoad& r, int end) {
  // The direction is taken from the end point to its neighbour. atan2 gives radians from -pi to
  // pi, anticlockwise from east, and the result is only used for sorting.
  const size_t n = r.shape.size() / 2;
  const size_t a = size_t(end), b = end == 0 ? 1 : n - 2;
  return std::atan2(double(r.shape[2 * b + 1]) - r.shape[2 * a + 1], double(r.shape[2 * b]) - r.shape[2 * a]);
}

// Both members are indices, into the road list and into that road's shape points, so the list must
// not change while exits are in use.
struct Exit {
  int road;
  int end;
};

// Exits met at one node: the roads other than the ring's own arcs, clockwise
// from the nearest.
std::vector<Exit> ExitsAt(const std::vector<ZoomRoad>& roads, int32_t x, int32_t y, bool skipRing) {
  std::vector<Exit> found;
  for (size_t i = 0; i < roads.size(); ++i) {
    if (skipRing && roads[i].road.form == kFormRoundabout) continue;
    const int end = EndAt(roads[i], x, y);
    if (end >= 0) found.push_back({static_cast<int>(i), end});
  }
  // Falling angles run clockwise: north (1.57) comes before east (0), and east before south
  // (-1.57).
  std::sort(found.begin(), found.end(), [&](const Exit& a, const Exit& b) {
    return LeavingHeading(roads[size_t(a.road)], a.end) > LeavingHeading(roads[size_t(b.road)], b.end);
  });
  return found;
}

// The road whose shape passes nearest the route's next point.
int RouteExit(const std::vector<ZoomRoad>& roads, const std::vector<Exit>& exits, int32_t nextX, int32_t nextY) {
  // The result is a position in exits, not in roads. Only shape points are measured, not the
  // stretches between them, and the earlier exit wins a tie.
  int best = -1;
  double bestDistance = 1e300;
  for (size_t k = 0; k < exits.size(); ++k) {
    const std::vector<int32_t>& s = roads[size_t(exits[k].road)].shape;
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
      const double d = std::hypot(double(s[i]) - nextX, double(s[i + 1]) - nextY);
      if (d < bestDistance) {
        bestDistance = d;
        best = static_cast<int>(k);
      }
    }
  }
  return best;
}

tagMEKLABELOBJECT ExitLabel(const ZoomRoad& r, int end, int number, bool routeExit, const tagMEKMAPOBJECT* o) {
  tagMEKLABELOBJECT label{};
  label.type = kExitLabelType;
  label.display = routeExit ? kRouteExitMark : 0;
  std::snprintf(label.text, sizeof label.text, "%d", number);
  std::vector<int32_t> line = r.shape;
  const int n = static_cast<int>(line.size() / 2);
  int32_t world[2] = {line[2 * size_t(end)], line[2 * size_t(end) + 1]};
  // Turns pixels into world units: at 10 units per pixel the label stands 240 units along the
  // road. A shorter road gets it at its far end.
  const double distance = kExitLabelPixels * o->unitsPerPixelX;
  // Never taken: a numbered road has two points or more, and such a line
  // always gives a point. Kept for the projected road end the label falls
  // back on.
  if (!MAP_PointAlongLine(line.data(), n, end == 0 ? 0 : 1, distance, world)) {
    world[0] = line[2 * size_t(end)];
    world[1] = line[2 * size_t(end) + 1];
  }
  int32_t screen[2];
  VIEW_WorldToScreen(world[0], world[1], screen, o, 0);
  label.anchorX = label.textX = screen[0];
  label.anchorY = label.textY = screen[1];
  return label;
}

// Returns 0 only when no road meets the junction; 1 does not promise that exits were written.
int NumberJunctionExits(const std::vector<ZoomRoad>& roads, int32_t jx, int32_t jy, int32_t nextX, int32_t nextY,
                        tagMEKZOOMMAP* zoom, const tagMEKMAPOBJECT* o) {
  const std::vector<Exit> meeting = ExitsAt(roads, jx, jy, false);
  if (meeting.empty()) return 0;
  // With more than 5 roads at the junction nothing is numbered.
  if (static_cast<int>(meeting.size()) > kMaxMeeting || static_cast<int>(meeting.size()) > kMaxNumbered) return 1;
  std::vector<Exit> exits;
  // Around a roundabout: follow the ring arcs in travel order and number the
  // roads met at each arc's end, back to the junction.
  const auto ring = std::find_if(meeting.begin(), meeting.end(), [&](const Exit& e) {
    return roads[size_t(e.road)].road.form == kFormRoundabout && e.end == 0;
  });
  if (ring != meeting.end()) {
    int arc = ring->road;
    // The number of roads bounds the walk, so arcs that never lead back to the junction cannot
    // loop for ever.
    for (size_t guard = 0; guard < roads.size(); ++guard) {
      const std::vector<int32_t>& s = roads[size_t(arc)].shape;
      const int32_t ex = s[s.size() - 2], ey = s.back();
      // Back at the start: roads at the junction itself are not numbered as exits of the ring.
      if (Near(ex, ey, jx, jy)) break;
      for (const Exit& e : ExitsAt(roads, ex, ey, true)) exits.push_back(e);
      int following = -1;
      for (size_t i = 0; i < roads.size() && following < 0; ++i) {
        // The next arc must begin where this one ends, which keeps the walk in point order.
        if (roads[i].road.form == kFormRoundabout && static_cast<int>(i) != arc && EndAt(roads[i], ex, ey) == 0) {
          following = static_cast<int>(i);
        }
      }
      if (following < 0) break;
      arc = following;
    }
  } else {
    // A plain junction: every road leaving it, clockwise from the one ending nearest.
    size_t first = 0;
    int64_t nearest = INT64_MAX;
    for (size_t k = 0; k < meeting.size(); ++k) {
      const ZoomRoad& r = roads[size_t(meeting[k].road)];
      const int64_t d = std::abs(int64_t(r.shape[2 * size_t(meeting[k].end)]) - jx) +
                        std::abs(int64_t(r.shape[2 * size_t(meeting[k].end) + 1]) - jy);
      if (d < nearest) {
        nearest = d;
        first = k;
      }
    }
    // Rotates the clockwise list to begin at first: with 4 roads and first = 2 the order is 2, 3,
    // 0, 1.
    for (size_t k = 0; k < meeting.size(); ++k) exits.push_back(meeting[(first + k) % meeting.size()]);
  }
  if (exits.empty()) return 1;
  const int routeExit = RouteExit(roads, exits, nextX, nextY);
  // The old array goes before the pointer is replaced, since the zoom map owns it.
  delete[] zoom->exits;
  zoom->exits = new tagMEKLABELOBJECT[exits.size()];
  zoom->exitCount = 0;
  for (size_t k = 0; k < exits.size(); ++k) {
    const ZoomRoad& r = roads[size_t(exits[k].road)];
    // Numbers shown start at 1, while routeExit counts from 0.
    zoom->exits[zoom->exitCount++] = ExitLabel(r, exits[k].end, static_cast<int>(k) + 1, static_cast<int>(k) == routeExit, o);
  }
  return 1;
}

}  // namespace

// Walks the line from either end without copying it. For (0,0), (10,0), (10,10) and distance 15
// the second stretch is half used, giving (10,5); reversed, the same distance gives (5,0). Past
// the end the last point is returned, still with 1; only a null or empty line gives 0.
int MAP_PointAlongLine(const int32_t* points, int count, int reversed, double distance, int32_t* out) {
  if (points == nullptr || count < 1) return 0;
  auto at = [&](int i) { return reversed ? points + 2 * (count - 1 - i) : points + 2 * i; };
  double walked = 0;
  for (int i = 1; i < count; ++i) {
    const int32_t* a = at(i - 1);
    const int32_t* b = at(i);
    const double len = std::hypot(double(b[0]) - a[0], double(b[1]) - a[1]);
    // Repeated points make a stretch of length 0, which must be passed over to avoid dividing by
    // it.
    if (walked + len >= distance && len > 0) {
      const double t = (distance - walked) / len;
      out[0] = clamp::Truncate<int32_t>(std::round(a[0] + (double(b[0]) - a[0]) * t));
      out[1] = clamp::Truncate<int32_t>(std::round(a[1] + (double(b[1]) - a[1]) * t));
      return 1;
    }
    walked += len;
  }
  out[0] = at(count - 1)[0];
  out[1] = at(count - 1)[1];
  return 1;
}

// The buffer comes from calloc and the exits from new[], so each needs its own release. Labels lie
// inside the buffer and are only reset. The pointers must be null or come from an earlier build; a
// second call finds nulls and frees nothing.
void MAP_FreeZoomMapData(tagMEKZOOMMAP* zoom) {
  if (zoom == nullptr) return;
  std::free(zoom->buffer);
  delete[] zoom->exits;
  zoom->buffer = nullptr;
  zoom->exits = nullptr;
  zoom->labels = nullptr;
  zoom->labelCount = zoom->lineCount = zoom->exitCount = 0;
}

// The zoom map is emptied first, so it must be zeroed before its first use. A return of 0 may
// still leave the buffer allocated; it stays with the zoom map until the next build or
// MAP_FreeZoomMapData.
int MAP_BuildZoomMapData(int32_t centerX, int32_t centerY, int32_t unitsPerPixel, int32_t mode, int32_t angle,
                         int32_t junctionX, int32_t junctionY, int32_t nextX, int32_t nextY, tagMEKZOOMMAP* zoom) {
  MapModule* m = MapState();
  ViewObjects* v = ViewObjectState();
  if (zoom == nullptr) return 0;
  MAP_FreeZoomMapData(zoom);
  zoom->junctionX = junctionX;
  zoom->junctionY = junctionY;
  if (m == nullptr || v == nullptr) return 0;
  zoom->buffer = static_cast<uint8_t*>(std::calloc(kZoomBufferBytes, 1));
  if (zoom->buffer == nullptr) return 0;
  tagMEKMAPOBJECT o{};
  // The width is in the low 16 bits and the height in the high ones: 0x00F00140 means 320 by 240.
  const int32_t width = m->params.zoomView & 0xFFFF, height = m->params.zoomView >> 16 & 0xFFFF;
  VIEW_BuildMapObject(centerX, centerY, 0, 0, width, height, unitsPerPixel, unitsPerPixel, -1, -1, mode, 0, angle, &o);
  int32_t screen[2];
  const bool visible = VIEW_WorldToScreen(junctionX, junctionY, screen, &o, 0) == 1;
  // A junction that cannot be shown is put at -20, -20, outside the view.
  zoom->junctionScreenX = static_cast<int16_t>(visible ? screen[0] : -20);
  zoom->junctionScreenY = static_cast<int16_t>(visible ? screen[1] : -20);
  // Labels left from earlier work would block names here and be copied into this zoom map.
  MAP_ClearLabels();

  int hits = 0, level = 0, scale = 0;
  if (!MAP_SelectObjectsInView(kZoomRoadKind, &o, &hits, &level, &scale) || hits == 0) return 0;
  // The entry reserve is bounded to half the buffer, whatever the hit count.
  const size_t reserve = std::min(kSpareEntryBytes + sizeof(tagMEKZOOMLINE) * size_t(hits), kZoomBufferBytes / 2);
  const size_t capacity = reserve / sizeof(tagMEKZOOMLINE);
  // Points and labels are taken from behind the reserve, so they cannot overwrite the line entries
  // in front.
  size_t used = reserve;
  ObjectArena arena{zoom->buffer, &used, kZoomBufferBytes};
  auto* entries = reinterpret_cast<tagMEKZOOMLINE*>(zoom->buffer);
  std::vector<ZoomRoad> listA;
  // A further selection would clear the module's hit table, so the loop runs on its own copy.
  const std::vector<MapHit> selected = m->hits;
  ZoomRoad r;
  bool full = false;
  for (const MapHit& hit : selected) {
    if (full) break;
    const MeshSlot& slot = m->slots[hit.slot];
    const bool isA = hit.listFlag == kListAFlag;
    const auto& index = isA ? slot.roadsA : slot.roadsB;
    if (hit.record >= index.size() || !ReadRoad(slot, index[hit.record], &r.road)) continue;
    if (!isA && r.road.roadClass > kListBClassLimit) continue;
    r.byte1 = slot.buffer[index[hit.record].offset + 1];
    r.shape.clear();
    for (const RoadPoint& p : r.road.points) r.shape.insert(r.shape.end(), {p.x, p.y});
    // Exits are numbered from list A roads only, kept here in world coordinates before clipping,
    // so a road cut away by the view can still count as one.
    if (isA) listA.push_back(r);
    int32_t* parts = nullptr;
    int32_t counts[20] = {};
    const int n = VIEW_ClipPolyline(r.shape.data(), static_cast<int>(r.shape.size() / 2), &parts, counts, &o);
    char name[kNameBytes + 2] = {};
    // Cheap tests come first, so a name is decoded only for a road whose form and class allow one.
    // Class 20 is named in list A but not in list B.
    const bool named = r.road.form != kFormJunctionInner && r.road.roadClass < (isA ? 21 : 20) &&
                       DecodeRoadName(r.road, name, kNameBytes) && std::strlen(name) >= 1 &&
                       std::strlen(name) <= size_t(kMaxNameBytes) && r.byte1 < scale;
    int32_t* p = parts;
    // The step to the next part is in the loop header, so it also happens for parts skipped for
    // having too few points; its count is read before k moves on.
    for (int k = 0; k < n; p += 2 * counts[k], ++k) {
      if (counts[k] < 2) continue;
      if (static_cast<size_t>(zoom->lineCount) >= capacity) {
        full = true;
        break;
      }
      // Eight bytes for each point, two 32-bit values. When the buffer is used up the lines stored
      // so far are kept and no more roads are read.
      auto* points = reinterpret_cast<int32_t*>(arena.Take(8 * size_t(counts[k])));
      if (points == nullptr) {
        full = true;
        break;
      }
      std::memcpy(points, p, 8 * size_t(counts[k]));
      tagMEKZOOMLINE& e = entries[zoom->lineCount++];
      e.roadClass = static_cast<uint8_t>(r.road.roadClass);
      e.oneWay = r.road.direction == kInPointOrder ? 1 : 0;
      e.value = r.road.byte9 & 0x7F;
      e.pointCount = counts[k];
      e.points = points;
      if (named) MAP_PlaceRoadNameAlongLine(points, counts[k], name, r.road.roadClass, &o);
    }
  }
  if (zoom->lineCount == 0) return 0;
  ObjectList labels;
  // Done after the last line, when the list of names is complete. If the copy fails the zoom map
  // simply has no labels.
  if (MAP_CopyLabels(arena, &labels)) {
    zoom->labelCount = labels.count;
    zoom->labels = static_cast<tagMEKLABELOBJECT*>(labels.items);
  }
  // The result is not looked at: a zoom map without numbered exits is still a success.
  NumberJunctionExits(listA, junctionX, junctionY, nextX, nextY, zoom, &o);
  return 1;
}

}  // namespace mapdata
