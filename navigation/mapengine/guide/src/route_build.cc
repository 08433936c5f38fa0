// Building a route object: the roads of the plan result in driving order,
// each read from the guidance data for the road that follows it, the
// journey points joined, then the object's tables made.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "comm/gbk.h"

#include "guide/guide_queries.h"
#include "route_points.h"

namespace guide {
namespace {

constexpr size_t kMaxShapePoints = 65535;  // shape counts are 16-bit
constexpr size_t kMaxExtraBytes = 127;     // the size field is a signed byte

struct RouteDelete {
  void operator()(tagMEKROUTE* r) const { GUIDE_FreeRoute(r); }
};
using RouteHolder = std::unique_ptr<tagMEKROUTE, RouteDelete>;

// The roads of the plan in driving order, with a waypoint slot after the
// first road of each node for every journey point the node carries. False
// when the plan holds more than a route object takes, or more journey points
// than the journey has waypoints.
bool FillRoadIds(const tagMEKROUTE& route, const tagMEKPATHNODE* plan, std::vector<BuildPoint>* out) {
  std::vector<uint8_t> waypoints;
  for (int i = 1; i < route.journeyCount; ++i) {
    if (IsJourneySet(route.journey[i])) waypoints.push_back(static_cast<uint8_t>(i));
  }
  size_t nextWaypoint = 0;
  for (const tagMEKPATHNODE* node = plan; node != nullptr; node = node->next) {
    const uint32_t first = node->link >> kLinkIdShift, travel = node->link & kTravelBit, count = node->attribute;
    for (uint32_t k = 0; k <= count; ++k) {
      BuildPoint p;
      p.head.guideRoadNo = static_cast<int32_t>(travel == 0 ? first + k : first + count - k);
      p.head.reverse = static_cast<int8_t>(travel);
      out->push_back(std::move(p));
      for (uint16_t m = 0; k == 0 && m < node->journeyPoints; ++m) {
        if (nextWaypoint >= waypoints.size()) return false;
        BuildPoint slot;
        slot.head.guideRoadNo = kWaypointSlot;
        slot.head.journeySlot = waypoints[nextWaypoint++];
        out->push_back(std::move(slot));
      }
      if (out->size() > kMaxRoutePoints) return false;
    }
  }
  return true;
}

void ApplyDecoded(DecodedGuideRoad&& d, BuildPoint* p) {
  tagMEKGUIDEPOINT& h = p->head;
  h.roadClass = static_cast<int8_t>(d.roadClass);
  h.roadKind = d.kind;
  h.widthClass = d.widthClass;
  h.flags = static_cast<uint8_t>(h.flags | d.flags);
  h.length = d.length;
  h.meshNo = d.mesh;
  h.roadNo = d.roadNo;
  h.lastShape = d.usedIndex;
  h.maneuver = d.maneuver;
  h.leavingLinks = d.leavingLinks;
  for (int i = 0; i < 3; ++i) h.junctionPictures[i] = static_cast<int32_t>(d.junctionPictures[i]);
  for (int i = 0; i < 2; ++i) h.signpostPictures[i] = static_cast<int32_t>(d.signpostPictures[i]);
  h.signpostRoadNo = static_cast<int32_t>(d.signpostRoad);
  h.signValue = static_cast<int32_t>(d.signValue);
  h.signShape = d.signShape;
  h.extraKind = d.extraKind;
  h.roundabout = p->entry.roundabout ? 1 : 0;
  p->name = std::move(d.name);
  p->shape = std::move(d.shape);
  p->signText = std::move(d.signText);
  p->extra = std::move(d.extra);
  if (p->extra.size() > kMaxExtraBytes) p->extra.resize(kMaxExtraBytes);
}

// A point's second signpost picture goes to the nearest point at or before
// it that drives the picture's road and shows a first signpost picture.
void MoveSecondSignposts(std::vector<BuildPoint>& points) {
  for (size_t i = points.size(); i-- > 0;) {
    tagMEKGUIDEPOINT& p = points[i].head;
    if (p.signpostPictures[1] == 0) continue;
    const int32_t picture = p.signpostPictures[1], target = p.signpostRoadNo;
    p.signpostPictures[1] = 0;
    for (size_t k = i + 1; k-- > 0;) {
      tagMEKGUIDEPOINT& q = points[k].head;
      if (q.guideRoadNo == target && q.signpostPictures[0] != 0) {
        q.signpostPictures[1] = picture;
        break;
      }
    }
  }
}

bool LoadRouteGuideData(const std::string& root, tagMEKROUTE* route, std::vector<BuildPoint>& points) {
  GuideDataReader reader;
  if (!reader.Open(root)) {
    COMM_SetLastError(kErrGuideMemory);
    return false;
  }
  for (size_t i = 0; i < points.size(); ++i) {
    BuildPoint& p = points[i];
    if (p.IsWaypointSlot()) {
      p.entry.roundabout = i > 0 && points[i - 1].entry.roundabout;
    } else {
      reader.Entry(static_cast<uint32_t>(p.head.guideRoadNo), &p.entry);
    }
  }
  for (size_t j = points.size(); j-- > 0;) {
    BuildPoint& p = points[j];
    if (p.IsWaypointSlot()) continue;
    uint32_t next = 0;
    for (size_t k = j + 1; k < points.size(); ++k) {
      if (!points[k].IsWaypointSlot() && !points[k].entry.roundabout) {
        next = static_cast<uint32_t>(points[k].head.guideRoadNo);
        break;
      }
    }
    const auto road = static_cast<uint32_t>(p.head.guideRoadNo);
    const size_t length = reader.ReadRecord(road, p.entry);
    DecodedGuideRoad decoded;
    if (length == 0 ||
        !DecodeGuideRecord(reader.record(), length, road, next, p.head.reverse, p.entry.roundabout, &decoded) ||
        decoded.shape.size() / 2 > kMaxShapePoints) {
      COMM_SetLastError(kErrGuideRecord);
      return false;
    }
    ApplyDecoded(std::move(decoded), &p);
    for (size_t k = j; k + 1 < points.size() && points[k + 1].IsWaypointSlot(); ++k) {
      SplitAtWaypoint(route, points, k, points[k + 1].head.journeySlot);
    }
  }
  MoveSecondSignposts(points);
  return true;
}

template <typename T>
T* CopyOut(const T* data, size_t n) {
  if (n == 0) return nullptr;
  T* out = new T[n];
  std::copy(data, data + n, out);
  return out;
}

// The point table and each point's arrays; the route frees whatever was
// made when an allocation fails half way.
void MakePointTable(tagMEKROUTE* route, const std::vector<BuildPoint>& points) {
  route->points = new tagMEKGUIDEPOINT[points.size()]();
  route->pointCount = static_cast<int32_t>(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    const BuildPoint& b = points[i];
    tagMEKGUIDEPOINT& t = route->points[i];
    t = b.head;
    t.shapeCount = static_cast<uint16_t>(b.Count());
    t.shape = CopyOut(b.shape.data(), b.shape.size());
    t.shapeDistances = new uint16_t[std::max<size_t>(b.Count(), 1)]();
    t.shapeDistances[0] = 1;  // not computed yet
    t.name = CopyOut(b.name.data(), b.name.size());
    t.nameBytes = static_cast<int8_t>(b.name.size() * 2);
    if (!b.signText.empty()) {
      t.signText = CopyOut(b.signText.c_str(), b.signText.size() + 1);
      t.signTextLength = static_cast<int8_t>(b.signText.size());
    }
    t.extra = CopyOut(b.extra.data(), b.extra.size());
    t.extraSize = static_cast<int8_t>(b.extra.size());
  }
}

// A caller's journey name may fill all 200 bytes with no terminator: the
// route keeps the whole characters of its first 199 bytes, so that every
// reader of the route's names (prompts, road list, the prompt's name pointer
// a client reads) meets a terminated text.
void TerminateJourneyNames(tagMEKROUTE* route) {
  for (tagMEKBINDROAD& r : route->journey) {
    const size_t n = GbkFit(r.name, strnlen(r.name, sizeof r.name), sizeof r.name - 1);
    std::memset(r.name + n, 0, sizeof r.name - n);
  }
}

}  // namespace

void FinishRoute(tagMEKROUTE* route, std::vector<BuildPoint>& points, bool mainRoadNotices) {
  int32_t distance = 0;
  for (BuildPoint& p : points) {
    p.head.startDistance = distance;
    distance = AddMetres(distance, p.head.length);
  }
  MakePointTable(route, points);
  CalcRouteBounds(route);
  LinkManeuvers(route, mainRoadNotices);
}

tagMEKROUTE* NewRouteFromPath(const RouteSource& source, const tagMEKBINDROAD* journey, int32_t count,
                              int32_t option, const tagMEKPATHNODE* plan, int32_t kind, const int32_t* words) {
  try {
    RouteHolder route(new tagMEKROUTE{});
    route->planKind = kind;
    route->option = option;
    route->journeyCount = std::clamp(count, 0, kJourneyRecords);
    if (journey != nullptr) std::copy(journey, journey + route->journeyCount, route->journey);
    TerminateJourneyNames(route.get());
    for (int i = 0; words != nullptr && i < kJourneyRecords; ++i) {
      route->journey[i].chinaRoadId = words[i] >> kLinkIdShift;
      route->journey[i].sideFlag = words[i] & static_cast<int32_t>(kTravelBit);
    }
    std::vector<BuildPoint> points;
    bool built = false;
    if (kind == kStraightKind) {
      points = BuildStraightRoute(route.get());
      built = !points.empty();
    } else if (FillRoadIds(*route, plan, &points) && !points.empty() &&
               LoadRouteGuideData(source.root, route.get(), points)) {
      TrimRouteEnds(route.get(), points);
      points.back().head.maneuver = kCodeDestination;
      points.back().head.roadKind = 0;
      MoveWaypointCodes(*route, points);
      built = true;
    }
    if (!built) {
      COMM_SetLastError(kErrRouteBuild);
      return nullptr;
    }
    FinishRoute(route.get(), points, source.mainRoadNotices);
    route->usesAvoidedRoads = source.usesAvoidedRoads ? 1 : 0;
    RefreshRouteTraffic(route.get());
    return route.release();
  } catch (const std::bad_alloc&) {
    COMM_SetLastError(kErrGuideMemory);
    return nullptr;
  }
}

int CreatePlanRoutes(const std::string& root, const tagMEKBINDROAD* journey, int32_t count,
                     const tagMEKPATHNODE* const plans[4], const int32_t words[28], const bool usesAvoidedRoads[4],
                     tagMEKROUTE* out[4]) {
  constexpr int kSearchedKinds = 4;
  std::fill(out, out + kSearchedKinds, nullptr);
  int made = 0;
  // All or none: the routes made so far are freed when a later one fails,
  // also when it fails by throwing.
  auto freeMade = [&] {
    for (int i = 0; i < made; ++i) GUIDE_FreeRoute(out[i]);
    std::fill(out, out + kSearchedKinds, nullptr);
  };
  try {
    for (int kind = 0; kind < kSearchedKinds; ++kind) {
      if (plans[kind] == nullptr) continue;
      RouteSource source;
      source.root = root;
      source.usesAvoidedRoads = usesAvoidedRoads[kind];
      tagMEKROUTE* route = NewRouteFromPath(source, journey, count, 0, plans[kind], kind, words + kJourneyRecords * kind);
      if (route == nullptr) {
        freeMade();
        COMM_SetLastError(kErrGuideMemory);
        return 0;
      }
      out[made++] = route;
    }
  } catch (const std::bad_alloc&) {
    freeMade();
    throw;
  }
  return made;
}

}  // namespace guide

void GUIDE_FreeRoute(tagMEKROUTE* route) {
  if (route == nullptr) return;
  for (int32_t i = 0; route->points != nullptr && i < route->pointCount; ++i) {
    tagMEKGUIDEPOINT& p = route->points[i];
    delete[] p.shapeDistances;
    delete[] p.shape;
    delete[] p.signText;
    delete[] p.name;
    delete[] p.extra;
  }
  delete[] route->points;
  delete route;
}
