// Level 1 of the route network: runs of chosen level-0 links joined into one
// link each (see route_network.h).
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "mapwriter/route_network.h"

namespace mapwriter {
namespace {

constexpr int kHighestKeptClass = 2;

bool SameAttributes(const RouteLink& a, const RouteLink& b) {
  return a.flags == b.flags && a.oneWay == b.oneWay && a.passable == b.passable && a.width == b.width &&
         a.roadClass == b.roadClass && a.subClass == b.subClass && a.type == b.type && a.subType == b.subType &&
         a.routeNumber == b.routeNumber;
}

struct Kept {
  RouteLink* link;  // in the plan's level 0
  int32_t upperMesh;
  int from, to;  // graph nodes
};

}  // namespace

int32_t LevelOneMesh(int32_t mesh, int columns) {
  const int32_t r = (mesh - 1) / columns, c = (mesh - 1) % columns;
  return r / 2 * (columns / 2) + c / 2 + 1;
}

void AddLevelOne(RouteNetworkPlan& plan, const RouteLinkFilter& keep) {
  auto kept = [&](const RouteLink& l) { return keep ? keep(l) : l.roadClass <= kHighestKeptClass; };
  // The plain graph joins the two ends of a road at a mesh border into one
  // node: its points are the level-1 links' end points.
  const RouteGraph graph = MakeRouteGraph(plan);
  std::vector<Kept> links;
  std::map<uint32_t, size_t> byId;
  std::vector<int> degree(static_cast<size_t>(graph.nodeCount));
  size_t g = 0;
  for (RouteMeshPlan& m : plan.levels[0]) {
    for (RouteLink& l : m.links) {
      const RouteGraphLink& at = graph.links[g++];
      l.up = 0;
      if (!kept(l)) continue;
      if (l.idCount != 0) throw std::logic_error("level-0 links cover one id each");
      byId[l.id] = links.size();
      links.push_back({&l, LevelOneMesh(m.mesh, plan.columns), at.from, at.to});
      ++degree[static_cast<size_t>(at.from)];
      ++degree[static_cast<size_t>(at.to)];
    }
  }
  // The link that carries a run on: the next id, from where this one ends,
  // in the same level-1 mesh, alike, through a node no other kept link meets.
  auto follower = [&](const Kept& k) -> const Kept* {
    auto it = byId.find(k.link->id + 1);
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
  plan.levels[1].clear();
  for (size_t i = 0; i < links.size(); ++i) {
    if (followed[i]) continue;
    auto [it, added] = meshIndex.emplace(links[i].upperMesh, plan.levels[1].size());
    if (added) plan.levels[1].push_back({links[i].upperMesh, {}, {}, {}});
    std::vector<RouteLink>& upper = plan.levels[1][it->second].links;
    if (upper.size() == 0xFFFF) throw std::logic_error("level-1 mesh too large for narrow records");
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
      run.downLengths.push_back(k->link->length);
    }
    run.idCount = static_cast<uint16_t>(run.downLengths.size() - 1);
    upper.push_back(std::move(run));
  }
}

}  // namespace mapwriter
