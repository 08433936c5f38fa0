// Levels 1 and 2 of the route network: runs of chosen links of the level
// below joined into one link each (see route_network.h).
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "mapwriter/route_network.h"

namespace mapwriter {
namespace {

constexpr int kHighestKeptClass[3] = {0, 2, 1};  // by default, per upper level

bool SameAttributes(const RouteLink& a, const RouteLink& b) {
  return a.flags == b.flags && a.oneWay == b.oneWay && a.passable == b.passable && a.width == b.width &&
         a.roadClass == b.roadClass && a.subClass == b.subClass && a.type == b.type && a.subType == b.subType &&
         a.routeNumber == b.routeNumber;
}

struct Kept {
  RouteLink* link;  // in the plan's lower level
  int32_t upperMesh;
  int from, to;  // nodes of the lower level
};

// The lower level's links as a graph: each link's two nodes and where they
// lie. Level 0 joins the two ends of a road at a mesh border (the plain
// graph); above it, links of neighbouring meshes meet at the same point.
struct LowerGraph {
  std::vector<std::pair<int, int>> ends;  // per link, in plan order
  std::vector<Point> nodes;
};

LowerGraph MakeLowerGraph(const RouteNetworkPlan& plan, int lower) {
  LowerGraph g;
  if (lower == 0) {
    const RouteGraph graph = MakeRouteGraph(plan);
    for (const RouteGraphLink& l : graph.links) g.ends.emplace_back(l.from, l.to);
    g.nodes = graph.nodes;
    return g;
  }
  std::map<std::pair<int32_t, int32_t>, int> ids;
  auto id = [&](Point p) {
    auto [it, added] = ids.emplace(std::make_pair(p.x, p.y), static_cast<int>(g.nodes.size()));
    if (added) g.nodes.push_back(p);
    return it->second;
  };
  for (const RouteMeshPlan& m : plan.levels[lower]) {
    for (const RouteLink& l : m.links) g.ends.emplace_back(id(l.from), id(l.to));
  }
  return g;
}

int32_t UpperMesh(int32_t mesh, int lower, int columns) {
  return lower == 0 ? LevelOneMesh(mesh, columns) : LevelTwoMesh(mesh, columns);
}

}  // namespace

int32_t LevelOneMesh(int32_t mesh, int columns) {
  const int32_t r = (mesh - 1) / columns, c = (mesh - 1) % columns;
  return r / 2 * (columns / 2) + c / 2 + 1;
}

int32_t LevelTwoMesh(int32_t levelOneMesh, int columns) {
  const int32_t half = columns / 2;
  const int32_t r = (levelOneMesh - 1) / half, c = (levelOneMesh - 1) % half;
  return r / 9 * (columns / 18) + c / 9 + 1;
}

void AddUpperLevel(RouteNetworkPlan& plan, int level, const RouteLinkFilter& keep) {
  if (level < 1 || level > 2) throw std::invalid_argument("upper levels are 1 and 2");
  const int lower = level - 1;
  auto kept = [&](const RouteLink& l) { return keep ? keep(l) : l.roadClass <= kHighestKeptClass[level]; };
  const LowerGraph graph = MakeLowerGraph(plan, lower);
  std::vector<Kept> links;
  std::map<uint32_t, size_t> byId;
  std::vector<int> degree(graph.nodes.size());
  size_t g = 0;
  for (RouteMeshPlan& m : plan.levels[lower]) {
    for (RouteLink& l : m.links) {
      const auto [from, to] = graph.ends[g++];
      l.up = 0;
      if (!kept(l)) continue;
      byId[l.id] = links.size();
      links.push_back({&l, UpperMesh(m.mesh, lower, plan.columns), from, to});
      ++degree[static_cast<size_t>(from)];
      ++degree[static_cast<size_t>(to)];
    }
  }
  // The link that carries a run on: the next id, from where this one ends,
  // in the same upper mesh, alike, through a node no other kept link meets.
  auto follower = [&](const Kept& k) -> const Kept* {
    auto it = byId.find(k.link->id + k.link->idCount + 1u);
    if (it == byId.end()) return nullptr;
    const Kept& n = links[it->second];
    if (n.from != k.to || n.upperMesh != k.upperMesh || degree[static_cast<size_t>(k.to)] != 2 ||
        !SameAttributes(*k.link, *n.link)) {
      return nullptr;
    }
    return &n;
  };
  std::vector<bool> followed(links.size());
  for (const Kept& k : links) {
    if (const Kept* n = follower(k)) followed[static_cast<size_t>(n - links.data())] = true;
  }

  std::map<int32_t, size_t> meshIndex;
  plan.levels[level].clear();
  for (size_t i = 0; i < links.size(); ++i) {
    if (followed[i]) continue;
    auto [it, added] = meshIndex.emplace(links[i].upperMesh, plan.levels[level].size());
    if (added) plan.levels[level].push_back({links[i].upperMesh, {}, {}, {}});
    std::vector<RouteLink>& upper = plan.levels[level][it->second].links;
    if (upper.size() == 0xFFFF) throw std::logic_error("upper mesh too large for narrow records");
    RouteLink run = *links[i].link;
    run.position = static_cast<uint16_t>(upper.size() + 1);
    run.from = graph.nodes[static_cast<size_t>(links[i].from)];
    run.length = 0;
    run.up = 0;
    run.downLengths.clear();
    for (const Kept* k = &links[i]; k != nullptr; k = follower(*k)) {
      k->link->up = run.position;
      run.to = graph.nodes[static_cast<size_t>(k->to)];
      run.headingTo = k->link->headingTo;
      run.length += k->link->length;
      // One down length per level-0 id the run covers.
      if (lower == 0) {
        run.downLengths.push_back(k->link->length);
      } else {
        run.downLengths.insert(run.downLengths.end(), k->link->downLengths.begin(), k->link->downLengths.end());
      }
    }
    if (run.downLengths.size() > 0x10000) throw std::logic_error("run covers too many ids");
    run.idCount = static_cast<uint16_t>(run.downLengths.size() - 1);
    upper.push_back(std::move(run));
  }
}

}  // namespace mapwriter
