// Route networks written for the tests: the synthetic city's roads, or a
// generated grid of meshes, with a plain Dijkstra over the writer's plan to
// check the engine's search against.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <queue>
#include <stdexcept>
#include <utility>
#include <vector>

#include "mapwriter/city_maps.h"
#include "mapwriter/data_root.h"
#include "mapwriter/route_network.h"
#include "mapwriter/synthetic_city.h"
#include "navi/mek_map_records.h"
#include "navi/mek_route_records.h"
#include "route/route_files.h"
#include "route/search.h"

namespace routetest {

constexpr uint16_t kBias = 6;  // the data version's first number

inline int32_t Deg(double degrees) { return static_cast<int32_t>(std::lround(degrees * 1000000)); }

// The city's road (list A) whose end points are a and b (either order).
inline const mapwriter::CityRoad& RoadBetween(const mapwriter::CityMaps& maps, mapwriter::Point a,
                                              mapwriter::Point b) {
  auto near = [](mapwriter::Point p, mapwriter::Point q) { return std::abs(p.x - q.x) <= 8 && std::abs(p.y - q.y) <= 8; };
  for (const mapwriter::CityRoad& r : maps.roads) {
    if (!r.listA) continue;
    if ((near(r.points.front(), a) && near(r.points.back(), b)) ||
        (near(r.points.front(), b) && near(r.points.back(), a))) {
      return r;
    }
  }
  throw std::logic_error("no road between the points");
}

// A search end on a road, alongMetres from its first point.
inline route::SearchEnd OnRoad(const mapwriter::CityRoad& road, int travel, int alongMetres) {
  route::SearchEnd e;
  e.kind = route::SearchEnd::kOnLink;
  e.travel = travel;
  e.link = road.roadId;
  e.mesh = road.mesh;
  e.alongMetres = alongMetres;
  e.x = road.points.front().x;
  e.y = road.points.front().y;
  return e;
}

// A journey record bound to a road, alongMetres from its first point.
inline tagMEKBINDROAD Bound(const mapwriter::CityRoad& road, int travel, int alongMetres) {
  tagMEKBINDROAD b{};
  b.meshNo = road.mesh;
  b.roadId = road.roadId;
  b.sideFlag = travel;
  b.chinaRoadId = road.countryId;
  b.x = road.points.front().x;
  b.y = road.points.front().y;
  b.alongDistance = alongMetres;
  return b;
}

// Straight-line length between two points, 0.1 m (the leg length the plan
// core hands the search).
inline uint32_t LegTenths(mapwriter::Point a, mapwriter::Point b) {
  const double dx = (b.x - a.x) * std::cos(a.y / 1e6 * M_PI / 180) * 0.11131949;
  const double dy = (b.y - a.y) * 0.11131949;
  return static_cast<uint32_t>(std::sqrt(dx * dx + dy * dy) * 10);
}

// A path as the level-0 links it drives, in order: each node's ids id ..
// id + attribute, rising for travel 0 and falling for travel 1.
struct DrivenLink {
  uint32_t id;
  uint32_t travel;
};
inline std::vector<DrivenLink> Driven(const std::vector<tagMEKPATHNODE>& path) {
  std::vector<DrivenLink> out;
  for (const tagMEKPATHNODE& n : path) {
    const uint32_t first = n.link >> 4, travel = n.link & 1;
    for (uint32_t i = 0; i <= n.attribute; ++i) out.push_back({travel == 0 ? first + i : first + n.attribute - i, travel});
  }
  return out;
}

// The links a route object drives, in order, from its guidance points (a
// road split at a waypoint counted once).
inline std::vector<DrivenLink> RouteDriven(const tagMEKROUTE& route) {
  std::vector<DrivenLink> out;
  for (int32_t i = 0; i < route.pointCount; ++i) {
    const tagMEKGUIDEPOINT& p = route.points[i];
    const DrivenLink d{static_cast<uint32_t>(p.guideRoadNo), static_cast<uint32_t>(p.reverse)};
    if (out.empty() || out.back().id != d.id || out.back().travel != d.travel) out.push_back(d);
  }
  return out;
}

// Every driven link leaves from the node where the one before ended, in a
// direction it may be driven.
class DrivableCheck {
 public:
  explicit DrivableCheck(const mapwriter::RouteNetworkPlan& plan) : graph_(mapwriter::MakeRouteGraph(plan)) {
    for (const mapwriter::RouteGraphLink& l : graph_.links) byId_[l.link->id] = &l;
  }
  // The length driven (whole links, 0.1 m).
  uint64_t Expect(const std::vector<DrivenLink>& driven) const {
    uint64_t length = 0;
    int last = -1;
    for (const DrivenLink& d : driven) {
      auto it = byId_.find(d.id);
      if (it == byId_.end()) {
        ADD_FAILURE() << "no level-0 link " << d.id;
        return length;
      }
      const mapwriter::RouteGraphLink& l = *it->second;
      EXPECT_FALSE(d.travel == 1 && l.link->oneWay) << "one-way link " << d.id << " driven backwards";
      const int entry = d.travel == 0 ? l.from : l.to;
      EXPECT_TRUE(last < 0 || entry == last) << "link " << d.id << " does not follow on";
      last = d.travel == 0 ? l.to : l.from;
      length += l.link->length;
    }
    return length;
  }

 private:
  mapwriter::RouteGraph graph_;
  std::map<uint32_t, const mapwriter::RouteGraphLink*> byId_;
};

// Moves a link of a level-0 mesh behind the mesh's other links, into
// extension 1, as its far-link or its shortcut range; answers its position.
inline uint16_t MoveIntoExtension(mapwriter::RouteNetworkPlan& plan, int32_t mesh, uint16_t position, bool farRange) {
  for (mapwriter::RouteMeshPlan& m : plan.levels[0]) {
    if (m.mesh != mesh) continue;
    const mapwriter::RouteLink moved = m.links.at(position - 1u);
    m.links.erase(m.links.begin() + (position - 1));
    m.links.push_back(moved);
    for (size_t i = 0; i < m.links.size(); ++i) m.links[i].position = static_cast<uint16_t>(i + 1);
    m.links.back().extension = 1;
    const uint16_t moved_to = m.links.back().position;
    (farRange ? m.farFirst : m.shortcutFirst) = moved_to;
    (farRange ? m.farCount : m.shortcutCount) = 1;
    return moved_to;
  }
  throw std::logic_error("no such mesh");
}

// A written route network and the engine's reader over it.
struct WrittenNetwork {
  mapwriter::DataRoot root;
  mapwriter::RouteNetworkPlan plan;
  route::RouteFiles files;

  void Write() {
    mapwriter::WriteRouteNetwork(root, plan, kBias);
    if (!files.Open(root.path(), kBias)) throw std::runtime_error("rouidx.dat not written");
  }
};

// Plain Dijkstra over the writer's plan, on (link, travel) states: weights
// floor(length x factor); at a node every passable link may follow (turning
// back included), except at a mesh border, where the road only goes on into
// the next mesh. Answers the cheapest cost from a start part to an end part.
// A link's factor and a turn's amount (from the link left to the link
// entered) may depend on the links.
class PlainDijkstra {
 public:
  using LinkFactor = std::function<double(const mapwriter::RouteLink&)>;
  using TurnAmount = std::function<uint64_t(const mapwriter::RouteLink& left, const mapwriter::RouteLink& entered)>;

  PlainDijkstra(const mapwriter::RouteNetworkPlan& plan, double factor)
      : PlainDijkstra(plan, [factor](const mapwriter::RouteLink&) { return factor; }) {}
  PlainDijkstra(const mapwriter::RouteNetworkPlan& plan, LinkFactor factor, TurnAmount turn = {})
      : factor_(std::move(factor)), turn_(std::move(turn)) {
    const mapwriter::RouteGraph graph = mapwriter::MakeRouteGraph(plan);
    for (const mapwriter::RouteGraphLink& l : graph.links) {
      index_[{l.mesh, l.link->position}] = links_.size();
      links_.push_back({*l.link, l.mesh, l.from, l.to});
    }
    touching_.resize(static_cast<size_t>(graph.nodeCount));
    for (size_t i = 0; i < links_.size(); ++i) {
      touching_[static_cast<size_t>(links_[i].from)].push_back(i);
      touching_[static_cast<size_t>(links_[i].to)].push_back(i);
    }
  }

  // The weight of a length on a link of the network's one factor.
  uint64_t Weight(uint32_t length) const { return Weight(links_.front().link, length); }
  uint64_t Weight(const mapwriter::RouteLink& on, uint32_t length) const {
    return static_cast<uint64_t>(length * factor_(on));
  }

  // A point on a link: its travel (the start's) and its distance from the
  // link's from node, 0.1 m.
  struct LinkPoint {
    int32_t mesh;
    uint32_t position;
    int travel;
    uint64_t fromTenths;
  };

  // Start: moving with its travel from alongMetres; end: reached with any
  // travel its link allows, up to alongMetres. Both counted from the from node.
  uint64_t Cheapest(const route::SearchEnd& start, const route::SearchEnd& end) const {
    return Cheapest(LinkPoint{start.mesh, start.link, start.travel, uint64_t(start.alongMetres) * 10},
                    LinkPoint{end.mesh, end.link, 0, uint64_t(end.alongMetres) * 10});
  }

  // cheaperStates: how many (link, travel) states the start reaches for
  // less than the answer. endTravel 0 or 1: the end only reached moving so.
  uint64_t Cheapest(const LinkPoint& start, const LinkPoint& end, size_t* cheaperStates = nullptr,
                    int endTravel = -1) const {
    const size_t a = index_.at({start.mesh, start.position}), b = index_.at({end.mesh, end.position});
    const uint32_t aLength = links_[a].link.length, bLength = links_[b].link.length;
    const uint32_t along = static_cast<uint32_t>(std::min<uint64_t>(start.fromTenths, aLength));
    const uint32_t endAlong = static_cast<uint32_t>(std::min<uint64_t>(end.fromTenths, bLength));
    std::vector<uint64_t> dist(links_.size() * 2, UINT64_MAX);
    using Entry = std::pair<uint64_t, size_t>;  // cost, state = link * 2 + travel
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    const mapwriter::RouteLink& startLink = links_[a].link;
    const mapwriter::RouteLink& endLink = links_[b].link;
    const size_t first = a * 2 + static_cast<size_t>(start.travel == 1);
    dist[first] = Weight(startLink, start.travel == 1 ? along : aLength - along);
    open.push({dist[first], first});
    uint64_t best = UINT64_MAX;
    std::vector<uint64_t> settled;
    // Both on one link, the end ahead in the start's travel: straight there.
    if (a == b && (start.travel == 1 ? endAlong < along : endAlong > along) &&
        (endTravel < 0 || endTravel == start.travel)) {
      best = Weight(startLink, start.travel == 1 ? along - endAlong : endAlong - along);
    }
    while (!open.empty()) {
      auto [d, state] = open.top();
      open.pop();
      if (d != dist[state] || d >= best) continue;
      settled.push_back(d);
      const Entry_ here = links_[state / 2];
      const int at = state % 2 == 0 ? here.to : here.from;
      const std::vector<size_t>& next = touching_[static_cast<size_t>(at)];
      const bool border = next.size() == 2 && links_[next[0]].mesh != links_[next[1]].mesh;
      for (size_t n : next) {
        if (border && n == state / 2) continue;
        const Entry_& l = links_[n];
        if (!l.link.passable) continue;
        for (int travel = 0; travel < 2; ++travel) {
          if ((travel == 0 ? l.from : l.to) != at || (travel == 1 && l.link.oneWay)) continue;
          const uint64_t turn = turn_ ? turn_(here.link, l.link) : 0;
          if (n == b && (endTravel < 0 || endTravel == travel)) {
            const uint64_t part = Weight(endLink, travel == 0 ? endAlong : bLength - endAlong);
            best = std::min(best, d + turn + part);
          }
          const size_t s = n * 2 + static_cast<size_t>(travel);
          const uint64_t reached = d + turn + Weight(l.link, l.link.length);
          if (reached < dist[s]) {
            dist[s] = reached;
            open.push({dist[s], s});
          }
        }
      }
    }
    if (cheaperStates != nullptr) *cheaperStates = static_cast<size_t>(std::count_if(settled.begin(), settled.end(), [&](uint64_t d) { return d < best; }));
    return best;
  }

 private:
  struct Entry_ {
    mapwriter::RouteLink link;
    int32_t mesh;
    int from, to;
  };
  LinkFactor factor_;
  TurnAmount turn_;
  std::vector<Entry_> links_;
  std::vector<std::vector<size_t>> touching_;
  std::map<std::pair<int32_t, uint32_t>, size_t> index_;
};

}  // namespace routetest
