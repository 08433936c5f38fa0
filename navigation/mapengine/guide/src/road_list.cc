// The lists the middleware shows of a route: the guide road list (start,
// maneuvers or every point, destination, each with distances and minutes
// from the car) and the administrative codes the current route passes.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "comm/geometry.h"
#include "guide/guidance.h"
#include "guide/route_object.h"
#include "guide/route_progress.h"
#include "mapengine/mapengine_map.h"

namespace guide {
namespace {

constexpr int8_t kCodeStart = 21;
constexpr int32_t kStartHeadingMetres = 10;
constexpr int kListNameBytes = 100;
constexpr int kStartTextBytes = 20;
constexpr uint8_t kCarEntryFlag = 0x04, kAheadEntryFlag = 0x20;
constexpr int kCityPairs = 200;

// A list handed out: its entries and the texts they point to. The client
// gives the entries back to GUIDE_FreeGuideRoadList.
struct RoadList {
  std::vector<tagMEKGUIDEROAD> entries;
  std::vector<std::unique_ptr<char[]>> texts;
};
std::map<const tagMEKGUIDEROAD*, std::unique_ptr<RoadList>> g_lists;

// A text of its length + 2 zeroed bytes owned by the list; null for "".
char* KeepText(RoadList* list, const char* text) {
  if (text == nullptr || text[0] == 0) return nullptr;
  const size_t n = std::strlen(text);
  auto kept = std::make_unique<char[]>(n + 2);  // owned before the list grows, which may run out of memory
  std::memcpy(kept.get(), text, n);
  list->texts.push_back(std::move(kept));
  return list->texts.back().get();
}

// Heading the route sets off in: from its first shape point to the first
// one more than 10 m along the route. A start at a junction or at a
// waypoint's join leaves roads of no length at the head of the route, so the
// walk goes on through the following roads (only the shape points that
// belong to the route); a route shorter than that takes its farthest point,
// one with no length at all 0.
int32_t StartHeading(const tagMEKROUTE& r) {
  const tagMEKGUIDEPOINT& first = r.points[0];
  if (first.shape == nullptr || first.shapeCount < 1) return 0;
  const int32_t x0 = first.shape[0], y0 = first.shape[1];
  int32_t x = x0, y = y0;
  int64_t along = 0;  // a leg off the globe reads as int's greatest distance
  for (int32_t k = 0; k < r.pointCount; ++k) {
    const tagMEKGUIDEPOINT& p = r.points[k];
    if (p.shape == nullptr) continue;
    const int last = std::min<int>(p.lastShape, p.shapeCount - 1);
    for (int i = 0; i <= last; ++i) {
      const int32_t nx = p.shape[2 * i], ny = p.shape[2 * i + 1];
      along += COMM_CalcDistance(x, y, nx, ny);
      x = nx;
      y = ny;
      if (along > kStartHeadingMetres) return COMM_CalcAngle(x0, y0, x, y);
    }
  }
  return x == x0 && y == y0 ? 0 : COMM_CalcAngle(x0, y0, x, y);
}

}  // namespace

int Guidance::GetGuideRoadList(tagMEKROUTE* given, tagMEKGUIDEROAD** out, int all) {
  if (out != nullptr) *out = nullptr;
  tagMEKROUTE* route = given != nullptr ? given : current_;
  if (out == nullptr || route == nullptr || route->points == nullptr || route->pointCount < 1 ||
      route->planKind == kStraightKind) {
    return 0;
  }
  const tagMEKROUTE& r = *route;
  const bool fromCar = route == current_ && progress_.currentPoint >= 0;
  const int32_t carPoint = fromCar ? progress_.currentPoint : 0;
  const int32_t driven = fromCar ? progress_.driven : 0;
  const int32_t drivenOnPoint = std::max(driven - r.points[carPoint].startDistance, 0);
  const int32_t last = r.pointCount - 1;
  auto list = std::make_unique<RoadList>();
  char name[kListNameBytes];
  bool carSeen = false;
  // The car flags: bit 2 on the first entry at or after the car's point,
  // bit 5 on the entries after it.
  auto carFlags = [&](int32_t point) -> uint8_t {
    if (point < carPoint) return 0;
    if (carSeen) return kAheadEntryFlag;
    carSeen = true;
    return kCarEntryFlag;
  };
  auto minutesTo = [&](int32_t point) { return point < carPoint ? 0 : TravelMinutes(r, carPoint, point, drivenOnPoint); };

  const tagMEKGUIDEPOINT& first = r.points[0];
  tagMEKGUIDEROAD start{};
  start.meshNo = static_cast<uint32_t>(r.journey[0].meshNo);
  start.roadNo = static_cast<int16_t>(r.journey[0].roadId);
  start.x = r.journey[0].x;
  start.y = r.journey[0].y;
  start.guideRoadNo = first.guideRoadNo;
  start.maneuver = static_cast<uint8_t>(kCodeStart);
  start.toDestination = r.statistic.length;
  start.side = StartHeading(r);
  char startText[kStartTextBytes];
  CopyGbk(startText, kStartTextBytes, texts_.Text(kTextStart));
  start.roadName = KeepText(list.get(), startText);
  RoadName(first, name, kListNameBytes, true);
  start.nextRoadName = KeepText(list.get(), name);
  start.trafficState = first.trafficState;
  start.signValue = first.signValue;
  start.pointNumber = 1;
  start.fromCar = MetresLeft(first.startDistance, driven);
  start.flags = static_cast<uint8_t>(first.flags | carFlags(0));
  list->entries.push_back(start);

  int32_t previousEnd = 0;
  for (int32_t i = 0; i < last; ++i) {
    const tagMEKGUIDEPOINT& p = r.points[i];
    if (all == 0 && !IsManeuverPoint(p)) continue;
    tagMEKGUIDEROAD e{};
    const int32_t end = PointEnd(p);
    e.meshNo = p.meshNo;
    e.guideRoadNo = p.guideRoadNo;
    e.roadNo = static_cast<int16_t>(p.roadNo);
    e.toDestination = MetresLeft(r.statistic.length, end);
    e.fromPrevious = MetresLeft(end, previousEnd);
    previousEnd = end;
    e.ownCode = p.journeySlot;
    e.roadClass = static_cast<uint8_t>(p.roadClass);
    e.trafficState = p.trafficState;
    e.trafficEvent = p.trafficEvent;
    e.signText = KeepText(list.get(), p.signText);
    RoadName(p, name, kListNameBytes, true);
    e.roadName = KeepText(list.get(), name);
    // The road taken after the entry skips connecting and roundabout roads
    // without a waypoint code; the walk goes on after them.
    int32_t named = i + 1;
    while (named < last && IsConnectingOrRoundabout(r.points[named]) && !IsWaypointCode(r.points[named].maneuver)) {
      ++named;
    }
    RoadName(r.points[named], name, kListNameBytes, true);
    e.nextRoadName = KeepText(list.get(), name);
    ExtraAsName(p, name, kListNameBytes);
    e.exitText = KeepText(list.get(), name);
    e.maneuver = static_cast<uint8_t>(p.maneuver);
    e.flags = static_cast<uint8_t>(p.flags | carFlags(i));
    e.pointNumber = i + 1;
    LastUsedShape(p, &e.x, &e.y);
    e.fromCar = end - driven;
    e.minutesFromCar = minutesTo(i);
    if (IsWaypointCode(p.maneuver) && p.lastShape > 0) {
      const tagMEKBINDROAD& w = r.journey[p.maneuver - kCodeWaypointBase];
      const int32_t* s = p.shape + 2 * (p.lastShape - 1);
      e.side = COMM_GetTurnSide(s[0], s[1], s[2], s[3], w.x, w.y);
    }
    e.signValue = p.signValue;
    list->entries.push_back(e);
    if (named > i + 1) i = named - 1;
  }

  const tagMEKGUIDEPOINT& lastPoint = r.points[last];
  const tagMEKBINDROAD& destination = r.journey[DestinationRecord(r)];
  tagMEKGUIDEROAD d{};
  d.meshNo = static_cast<uint32_t>(destination.meshNo);
  d.roadNo = static_cast<int16_t>(destination.roadId);
  d.x = destination.x;
  d.y = destination.y;
  d.guideRoadNo = lastPoint.guideRoadNo;
  d.maneuver = static_cast<uint8_t>(kCodeDestination);
  d.fromPrevious = std::max(PointEnd(lastPoint) - previousEnd, 0);
  d.side = r.destinationSide;
  d.minutesFromCar = std::max(minutesTo(last), 1);
  d.fromCar = std::max(PointEnd(lastPoint) - driven, 0);
  CopyGbk(name, kListNameBytes, texts_.Text(kTextDestination + std::clamp(r.destinationSide, 0, 2)));
  d.nextRoadName = KeepText(list.get(), name);
  RoadName(lastPoint, name, kListNameBytes, true);
  d.roadName = KeepText(list.get(), name);
  d.pointNumber = last + 1;
  d.signValue = lastPoint.signValue;
  d.trafficState = lastPoint.trafficState;
  d.trafficEvent = lastPoint.trafficEvent;
  d.flags = static_cast<uint8_t>(lastPoint.flags | carFlags(last));
  list->entries.push_back(d);

  const int count = static_cast<int>(list->entries.size());
  tagMEKGUIDEROAD* entries = list->entries.data();
  g_lists[entries] = std::move(list);
  *out = entries;  // only once the module holds the list
  return count;
}

int Guidance::GetGuideRouteCityList(int32_t* out, int whole) {
  tagMEKROUTE* route = current_;
  if (out == nullptr || route == nullptr || route->points == nullptr || route->pointCount < 1) return 0;
  if (route->cityCount == 0) {
    for (int32_t i = 0; i < route->pointCount && route->cityCount < kCityPairs; ++i) {
      const tagMEKGUIDEPOINT& p = route->points[i];
      const int32_t code = MEK_GetAdmincodeEx(p.shape[0], p.shape[1], nullptr);
      if (route->cityCount > 0 && route->cities[route->cityCount - 1][1] == code) continue;
      route->cities[route->cityCount][0] = i;
      route->cities[route->cityCount][1] = code;
      ++route->cityCount;
    }
  }
  int from = 0;
  const int32_t carPoint = std::max(progress_.currentPoint, 0);
  for (int k = 0; whole != 1 && k < route->cityCount; ++k) {
    if (route->cities[k][0] <= carPoint) from = k;
  }
  int n = 0;
  for (int k = from; k < route->cityCount; ++k) {
    const int32_t code = route->cities[k][1];
    if (std::find(out, out + n, code) == out + n) out[n++] = code;
  }
  return n;
}

}  // namespace guide

void GUIDE_FreeGuideRoadList(tagMEKGUIDEROAD** list, int32_t) {
  if (list == nullptr) return;
  if (*list != nullptr) guide::g_lists.erase(*list);
  *list = nullptr;
}
