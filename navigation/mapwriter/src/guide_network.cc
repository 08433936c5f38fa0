#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include "mapwriter/guide_data.h"

namespace mapwriter {
namespace {

constexpr uint8_t kGuideClassBase = 10;
constexpr uint8_t kRoundaboutForm = 4, kExitForm = 9, kHighwayClass = 0;
constexpr int32_t kMaxWideStep = 30000;  // below the 16-bit delta range
constexpr int32_t kNodeUnitX = 4, kNodeUnitY = 3;  // ends this close are one node
constexpr int32_t kCellX = 64, kCellY = 48;        // node lookup cells, far wider than a node
constexpr int kStraightBelow = 30, kUTurnFrom = 150;
constexpr uint8_t kCodeNone = 0, kCodeStraight = 72, kCodeLeft = 78, kCodeRight = 74, kCodeUTurn = 76;
constexpr uint8_t kCodeExitHighway = 68, kCodeExitRight = 69, kCodeExitLeft = 70;
constexpr uint8_t kCodeEnterHighway = 65, kCodeEnterRight = 66, kCodeEnterLeft = 67;
// At a roundabout: by the angle (right, straight, left, U-turn) or by the exit's number from the first.
constexpr uint8_t kCodeRoundaboutRight = 47, kCodeRoundaboutStraight = 48, kCodeRoundaboutLeft = 49;
constexpr uint8_t kCodeRoundaboutUTurn = 50, kCodeFirstExit = 51;
constexpr size_t kNumberedExits = 8;
constexpr uint16_t kExitMarkMask = 0x000F;

// Heading of the step a -> b in degrees, counter-clockwise from east.
double HeadingDegrees(Point a, Point b) {
  const double lat = (a.y + b.y) / 2e6 * M_PI / 180;
  return std::atan2(double(b.y - a.y), (b.x - a.x) * std::cos(lat)) * 180 / M_PI;
}

int TurnDegrees(double in, double out) {
  double a = std::fmod(out - in, 360.0);
  if (a <= -180) a += 360;
  if (a > 180) a -= 360;
  return static_cast<int>(std::lround(a));
}

enum class TurnClass { kRight, kStraight, kLeft, kUTurn };

TurnClass ClassOfTurn(int turnDegrees) {
  if (std::abs(turnDegrees) >= kUTurnFrom) return TurnClass::kUTurn;
  if (turnDegrees >= kStraightBelow) return TurnClass::kLeft;
  if (turnDegrees <= -kStraightBelow) return TurnClass::kRight;
  return TurnClass::kStraight;
}

// Steps no longer than wide deltas hold.
std::vector<Point> WideSteps(const std::vector<Point>& points) {
  std::vector<Point> out{points.front()};
  for (size_t i = 1; i < points.size(); ++i) {
    const Point a = points[i - 1], b = points[i];
    const int32_t span = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    const int32_t steps = std::max(1, (span + kMaxWideStep - 1) / kMaxWideStep);
    for (int32_t k = 1; k <= steps; ++k) {
      out.push_back({a.x + static_cast<int32_t>(int64_t(b.x - a.x) * k / steps),
                     a.y + static_cast<int32_t>(int64_t(b.y - a.y) * k / steps)});
    }
  }
  return out;
}

struct NetworkLink {
  const RouteLink* link;
  const CityRoad* road;
  std::vector<Point> shape;  // from -> to
};

// The link ends touching a point, found through cells of the plane.
class NodeFinder {
 public:
  void Add(Point p, size_t link, int end) { cells_[Cell(p)].push_back({p, link, end}); }
  struct End {
    Point at;
    size_t link;
    int end;  // 0 the from end, 1 the to end
  };
  std::vector<End> At(Point p) const {
    std::vector<End> out;
    const auto [cx, cy] = Cell(p);
    for (int32_t dx = -1; dx <= 1; ++dx) {
      for (int32_t dy = -1; dy <= 1; ++dy) {
        auto it = cells_.find({cx + dx, cy + dy});
        if (it == cells_.end()) continue;
        for (const End& e : it->second) {
          if (std::abs(e.at.x - p.x) <= kNodeUnitX && std::abs(e.at.y - p.y) <= kNodeUnitY) out.push_back(e);
        }
      }
    }
    return out;
  }

 private:
  static std::pair<int32_t, int32_t> Cell(Point p) {
    return {static_cast<int32_t>(std::floor(p.x / double(kCellX))), static_cast<int32_t>(std::floor(p.y / double(kCellY)))};
  }
  std::map<std::pair<int32_t, int32_t>, std::vector<End>> cells_;
};

void AddExitSignpost(GuideRoadRecord& record, GuideLinkRecord& toExit, uint8_t travel) {
  toExit.markMask = kExitMarkMask;
  toExit.signpost = std::make_pair(kExitSignpostPicture, record.guideRoad);
  GuideSignRecord sign;
  sign.travel = travel;
  sign.text = kExitSignText;
  sign.junctionPicture = kExitJunctionPicture;
  sign.signpost = std::make_pair(kExitSignpostPicture, static_cast<uint16_t>(record.shape.size() - 1));
  record.signs.push_back(sign);
}

// A road that can be entered at a node, and the turn from the heading in.
struct Way {
  size_t link;
  int turn;
  int end;  // the end entered: 0 the from end, 1 the to end
};

std::vector<Way> WaysAt(const std::vector<NetworkLink>& links, const NodeFinder& nodes, Point at, double in) {
  std::vector<Way> ways;
  for (const NodeFinder::End& e : nodes.At(at)) {
    const NetworkLink& next = links[e.link];
    if (e.end == 1 && next.link->oneWay) continue;  // entered against its one way
    const size_t m = next.shape.size();
    const Point a = e.end == 0 ? next.shape[0] : next.shape[m - 1];
    const Point b = e.end == 0 ? next.shape[1] : next.shape[m - 2];
    ways.push_back({e.link, TurnDegrees(in, HeadingDegrees(a, b)), e.end});
  }
  return ways;
}

// Ring links are driven from their from end.
bool IsRingEntry(const NetworkLink& link, const Way& way) { return link.road->form == kRoundaboutForm && way.end == 0; }

// The roads leaving a roundabout entered by ring link `ring`, in driving
// order (at one node the rightmost first), each with its turn from the
// heading `in` at which the car entered; the road it came by is among them
// when it can be driven back. The walk stops where the ring closes or ends.
std::vector<Way> RoundaboutExits(const std::vector<NetworkLink>& links, const NodeFinder& nodes, size_t ring, double in) {
  std::vector<Way> exits;
  std::set<size_t> driven;
  while (driven.insert(ring).second) {
    const NetworkLink& arc = links[ring];
    std::vector<Way> leaving;
    size_t nextRing = ring;
    for (const Way& w : WaysAt(links, nodes, arc.shape.back(), in)) {
      if (IsRingEntry(links[w.link], w)) {
        nextRing = w.link;
      } else if (links[w.link].road->form != kRoundaboutForm) {
        leaving.push_back(w);
      }
    }
    std::stable_sort(leaving.begin(), leaving.end(), [](const Way& a, const Way& b) { return a.turn < b.turn; });
    for (const Way& w : leaving) {
      const bool seen = std::any_of(exits.begin(), exits.end(), [&](const Way& e) { return e.link == w.link; });
      if (!seen) exits.push_back(w);
    }
    ring = nextRing;
  }
  return exits;
}

// The exits of the roundabout entered from a node with these ways, none
// when no ring link can be entered there.
std::vector<Way> RoundaboutExitsFrom(const std::vector<NetworkLink>& links, const NodeFinder& nodes,
                                     const std::vector<Way>& ways, double in) {
  for (const Way& w : ways) {
    if (IsRingEntry(links[w.link], w)) return RoundaboutExits(links, nodes, w.link, in);
  }
  return {};
}

}  // namespace

uint8_t GuideRoundaboutCode(const std::vector<int>& exitTurns, size_t exit) {
  std::set<TurnClass> classes;
  for (int turn : exitTurns) classes.insert(ClassOfTurn(turn));
  const bool angleTellsApart = classes.size() == exitTurns.size();
  if (!angleTellsApart && exit < kNumberedExits) return static_cast<uint8_t>(kCodeFirstExit + exit);
  switch (ClassOfTurn(exitTurns.at(exit))) {
    case TurnClass::kRight: return kCodeRoundaboutRight;
    case TurnClass::kStraight: return kCodeRoundaboutStraight;
    case TurnClass::kLeft: return kCodeRoundaboutLeft;
    case TurnClass::kUTurn: break;
  }
  return kCodeRoundaboutUTurn;
}

uint8_t GuideManeuverCode(int turnDegrees, uint8_t fromClass, uint8_t toClass, bool onlyWayOn) {
  if (onlyWayOn) return kCodeNone;
  const bool right = turnDegrees <= -kStraightBelow, left = turnDegrees >= kStraightBelow;
  if (fromClass == kHighwayClass && toClass != kHighwayClass) {
    return right ? kCodeExitRight : left ? kCodeExitLeft : kCodeExitHighway;
  }
  if (fromClass != kHighwayClass && toClass == kHighwayClass) {
    return right ? kCodeEnterRight : left ? kCodeEnterLeft : kCodeEnterHighway;
  }
  if (std::abs(turnDegrees) >= kUTurnFrom) return kCodeUTurn;
  return left ? kCodeLeft : right ? kCodeRight : kCodeStraight;
}

std::vector<GuideRoadRecord> NetworkGuideRoads(const CityMaps& maps, const RouteNetworkPlan& plan,
                                               const PoiDictionary* names) {
  std::map<uint32_t, const CityRoad*> roads;
  for (const CityRoad& r : maps.roads) {
    if (r.listA) roads[static_cast<uint32_t>(r.countryId)] = &r;
  }
  std::vector<NetworkLink> links;
  NodeFinder nodes;
  for (const RouteMeshPlan& mesh : plan.levels[0]) {
    for (const RouteLink& l : mesh.links) {
      auto it = roads.find(l.id);
      // The impassable links at list-B line ids are driven by no route.
      if (it == roads.end() && !l.passable) continue;
      if (it == roads.end()) throw std::logic_error("a route link without its road");
      std::vector<Point> shape = it->second->points;
      if (it->second->direction == 3) std::reverse(shape.begin(), shape.end());
      nodes.Add(shape.front(), links.size(), 0);
      nodes.Add(shape.back(), links.size(), 1);
      links.push_back({&l, it->second, WideSteps(shape)});
    }
  }
  std::vector<GuideRoadRecord> out;
  for (size_t i = 0; i < links.size(); ++i) {
    const NetworkLink& here = links[i];
    GuideRoadRecord record;
    record.guideRoad = here.link->id;
    record.roundabout = here.road->form == kRoundaboutForm;
    record.roadClass = static_cast<uint8_t>(kGuideClassBase + here.road->roadClass);
    record.kind = here.road->form;
    record.widthClass = here.link->width;
    record.length = static_cast<uint16_t>(std::min<uint32_t>(here.link->length / 10, UINT16_MAX));
    record.roadNo = here.road->roadId;
    record.mesh = static_cast<uint32_t>(here.road->mesh);
    if (names != nullptr && !here.road->name.empty()) record.name = names->Encode(here.road->name);
    record.shape = here.shape;
    const size_t n = here.shape.size();
    for (uint8_t travel = 0; travel < 2; ++travel) {
      if (travel == 1 && here.link->oneWay) continue;
      const Point end = travel == 0 ? here.shape[n - 1] : here.shape[0];
      const Point before = travel == 0 ? here.shape[n - 2] : here.shape[1];
      const double in = HeadingDegrees(before, end);
      const std::vector<Way> ways = WaysAt(links, nodes, end, in);
      const size_t waysOn = static_cast<size_t>(std::count_if(ways.begin(), ways.end(), [&](const Way& w) { return w.link != i; }));
      // A road entering a roundabout leads, through the ring, to every road
      // leaving it: those links carry the roundabout codes.
      const std::vector<Way> exits = record.roundabout ? std::vector<Way>{} : RoundaboutExitsFrom(links, nodes, ways, in);
      std::vector<int> exitTurns;
      for (const Way& e : exits) exitTurns.push_back(e.turn);
      auto exitCode = [&](size_t link) -> std::optional<uint8_t> {
        for (size_t k = 0; k < exits.size(); ++k) {
          if (exits[k].link == link) return GuideRoundaboutCode(exitTurns, k);
        }
        return std::nullopt;
      };
      std::set<size_t> linked;
      for (const Way& w : ways) {
        const NetworkLink& next = links[w.link];
        GuideLinkRecord link;
        link.nextRoad = next.link->id;
        link.travel = travel;
        link.code = exitCode(w.link).value_or(
            GuideManeuverCode(w.turn, here.road->roadClass, next.road->roadClass, w.link != i && waysOn == 1));
        if (here.road->roadClass == kHighwayClass && next.road->form == kExitForm) AddExitSignpost(record, link, travel);
        record.links.push_back(link);
        linked.insert(w.link);
      }
      for (size_t k = 0; k < exits.size(); ++k) {
        if (!linked.insert(exits[k].link).second) continue;
        GuideLinkRecord link;
        link.nextRoad = links[exits[k].link].link->id;
        link.travel = travel;
        link.code = GuideRoundaboutCode(exitTurns, k);
        record.links.push_back(link);
      }
    }
    out.push_back(std::move(record));
  }
  return out;
}

void WriteNetworkGuideData(const DataRoot& root, const CityMaps& maps, const RouteNetworkPlan& plan,
                           const PoiDictionary* names) {
  const std::string area = plan.areaFolder.empty() ? "china" : plan.areaFolder;
  WriteGuideData(root, {area}, NetworkGuideRoads(maps, plan, names));
}

}  // namespace mapwriter
