// Route search over a generated 16 x 16-mesh and a 24 x 24-mesh network (8
// streets a mesh each way, about 37,000 and 83,000 links; level 1 over their
// main roads): 100 origin-destination pairs whose straight-line
// distance is near 5, 20 or 100 km, planned by each plan kind, against Boost
// Graph's dijkstra_shortest_paths and astar_search on the same links (kind
// 3's weights, stopping at the target), and the search queue against
// std::priority_queue on the same insert and pop sequence.
//
// Boost runs twice: over the road nodes (a vertex a node, an edge a link), and
// over the links as the search labels them (a vertex a link and travel, an
// edge a move from a link onto the next at the node it leads to, weighing the
// next link), which is the work a search that costs turns does: it settles
// each link and travel, three to four for every road node.
//
// ROUTE_BENCH_PATHS=<file>: instead of timing, plans every pair by every kind
// and writes each path's nodes (link word and attribute value) to the file,
// or, when the file is there, compares them with it: a change to the search
// that must keep its routes shows here whether it does.
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <deque>
#include <queue>
#include <random>
#include <vector>

#include "benchratio/benchratio.h"
#include "mapwriter/generated_network.h"
#include "mapwriter/route_network.h"
#include "route/search.h"

namespace {

constexpr int32_t kNorthWestMesh = 110947;
constexpr int kMeshesEachWay[2] = {16, 24};
constexpr int kStreetsPerMesh = 8;
constexpr uint16_t kBias = 6;
constexpr int kPairs = 100;
constexpr double kBandKm[3] = {5, 20, 100};
constexpr double kKind3Factor[2] = {1.02 - 0.2, 1.1 - 0.02};  // class 2 width 9, class 8 width 6

using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                    boost::property<boost::edge_weight_t, uint64_t>>;
using Vertex = boost::graph_traits<Graph>::vertex_descriptor;

struct Pair {
  route::SearchEnd from, to;
  uint32_t legTenths;
  Vertex source, target;
  Vertex sourceTravel, targetTravel;  // in the link graph: each end link, from node to to node
};

double Km(mapwriter::Point a, mapwriter::Point b) {
  const double dx = (b.x - a.x) * std::cos(a.y / 1e6 * M_PI / 180) * 0.11131949;
  const double dy = (b.y - a.y) * 0.11131949;
  return std::sqrt(dx * dx + dy * dy) / 1000;
}

struct Network {
  mapwriter::DataRoot root;
  mapwriter::GeneratedNetwork grid;
  mapwriter::RouteNetworkPlan plan = mapwriter::MakeRouteNetwork(grid.maps, grid.area.areaFolder);
  mapwriter::RouteGraph links = mapwriter::MakeRouteGraph(plan);
  route::RouteFiles files;
  Graph graph{static_cast<size_t>(links.nodeCount)};
  Graph linkGraph{2 * links.links.size()};
  std::vector<Pair> pairs[3];

  explicit Network(int meshesEachWay)
      : grid(mapwriter::MakeMeshGridNetwork(kNorthWestMesh, meshesEachWay, meshesEachWay, kStreetsPerMesh)) {
    mapwriter::AddUpperLevel(plan, 1);
    mapwriter::WriteRouteNetwork(root, plan, kBias);
    files.Open(root.path(), kBias);
    for (const mapwriter::RouteGraphLink& l : links.links) {
      const uint64_t w = Kind3Weight(*l.link);
      boost::add_edge(static_cast<Vertex>(l.from), static_cast<Vertex>(l.to), w, graph);
      if (!l.link->oneWay) boost::add_edge(static_cast<Vertex>(l.to), static_cast<Vertex>(l.from), w, graph);
    }
    AddLinkGraph();
    std::mt19937 rng(17);
    for (int band = 0; band < 3; ++band) {
      while (pairs[band].size() < kPairs) {
        const size_t ai = rng() % links.links.size(), bi = rng() % links.links.size();
        const mapwriter::RouteGraphLink& a = links.links[ai];
        const mapwriter::RouteGraphLink& b = links.links[bi];
        if (std::abs(Km(a.link->to, b.link->from) - kBandKm[band]) > kBandKm[band] / 10) continue;
        Pair p;
        p.from = End(a);
        p.to = End(b);
        p.legTenths = static_cast<uint32_t>(Km(a.link->from, b.link->from) * 10000);
        p.source = static_cast<Vertex>(a.to);
        p.target = static_cast<Vertex>(b.from);
        p.sourceTravel = LinkTravel(ai, 0);
        p.targetTravel = LinkTravel(bi, 0);
        pairs[band].push_back(p);
      }
    }
  }
  // Link i's travel 0 (from node to to node) or 1 (the other way).
  static Vertex LinkTravel(size_t i, int travel) { return static_cast<Vertex>(2 * i + travel); }
  // The graph node a link and travel leads to.
  size_t Head(Vertex linkTravel) const {
    const mapwriter::RouteGraphLink& l = links.links[linkTravel / 2];
    return static_cast<size_t>(linkTravel % 2 == 0 ? l.to : l.from);
  }
  static uint64_t Kind3Weight(const mapwriter::RouteLink& l) {
    return static_cast<uint64_t>(l.length * kKind3Factor[l.roadClass == 8]);
  }
  // From each link and travel, an edge onto every link and travel that
  // leaves the node it leads to (turning back included, as on a two-way
  // road the search may), weighing the link entered.
  void AddLinkGraph() {
    std::vector<std::vector<Vertex>> leaving(static_cast<size_t>(links.nodeCount));
    for (size_t i = 0; i < links.links.size(); ++i) {
      const mapwriter::RouteGraphLink& l = links.links[i];
      leaving[static_cast<size_t>(l.from)].push_back(LinkTravel(i, 0));
      if (!l.link->oneWay) leaving[static_cast<size_t>(l.to)].push_back(LinkTravel(i, 1));
    }
    for (size_t i = 0; i < links.links.size(); ++i) {
      for (int travel = 0; travel < (links.links[i].link->oneWay ? 1 : 2); ++travel) {
        for (const Vertex next : leaving[Head(LinkTravel(i, travel))]) {
          boost::add_edge(LinkTravel(i, travel), next, Kind3Weight(*links.links[next / 2].link), linkGraph);
        }
      }
    }
  }
  static route::SearchEnd End(const mapwriter::RouteGraphLink& l) {
    route::SearchEnd e;
    e.link = l.link->position;
    e.mesh = l.mesh;
    e.alongMetres = 0;
    e.x = l.link->from.x;
    e.y = l.link->from.y;
    return e;
  }
};

// The 16 x 16 or the 24 x 24 grid (size 0 or 1), made on first use.
Network& Net(int64_t size) {
  static Network small(kMeshesEachWay[0]);
  if (size == 0) return small;
  static Network large(kMeshesEachWay[1]);
  return large;
}

void BM_RouteSearch(benchmark::State& state) {
  Network& net = Net(state.range(2));
  const int kind = static_cast<int>(state.range(0));
  const auto& pairs = net.pairs[state.range(1)];
  double pops[2] = {}, found = 0, raised = 0;
  // One search for the run's plans, as the route module keeps one from plan
  // to plan; the open files (and the blocks they keep decoded) are the
  // module's. Each plan starts it from empty, as a caller's plan does.
  route::RouteSearch search(&net.files);
  for (auto _ : state) {
    for (const Pair& p : pairs) {
      route::SearchRequest request;
      request.costs.kind = kind;
      request.legTenths = p.legTenths;
      route::SearchResult r;
      found += search.Search(request, p.from, p.to, &r);
      raised += r.level;
      pops[0] += r.pops[0];
      pops[1] += r.pops[1];
      benchmark::DoNotOptimize(r.path.data());
    }
  }
  const double plans = static_cast<double>(state.iterations()) * pairs.size();
  state.counters["forward_pops"] = pops[0] / plans;
  state.counters["backward_pops"] = pops[1] / plans;
  state.counters["found"] = found / plans;
  state.counters["level_1"] = raised / plans;
}

struct TargetReached {};

struct StopAt : boost::default_dijkstra_visitor {
  explicit StopAt(Vertex t) : target(t) {}
  void examine_vertex(Vertex v, const Graph&) const {
    if (v == target) throw TargetReached{};
  }
  Vertex target;
};

struct StopAtAstar : boost::default_astar_visitor {
  explicit StopAtAstar(Vertex t) : target(t) {}
  void examine_vertex(Vertex v, const Graph&) const {
    if (v == target) throw TargetReached{};
  }
  Vertex target;
};

// Straight-line 0.1 m times the least factor: never above the true cost.
// Over the link graph a vertex lies where its link and travel leads to.
class StraightLine : public boost::astar_heuristic<Graph, uint64_t> {
 public:
  StraightLine(const Network& net, bool overLinks, Vertex target)
      : net_(net), overLinks_(overLinks), target_(Where(target)) {}
  uint64_t operator()(Vertex v) const {
    return static_cast<uint64_t>(Km(Where(v), target_) * 10000 * kKind3Factor[0] * 0.99);
  }

 private:
  mapwriter::Point Where(Vertex v) const { return net_.links.nodes[overLinks_ ? net_.Head(v) : v]; }
  const Network& net_;
  bool overLinks_;
  mapwriter::Point target_;
};

void BoostPlans(benchmark::State& state, bool astar, bool overLinks) {
  Network& net = Net(state.range(2));
  const auto& pairs = net.pairs[state.range(1)];
  const Graph& graph = overLinks ? net.linkGraph : net.graph;
  const size_t n = boost::num_vertices(graph);
  std::vector<uint64_t> dist(n);
  std::vector<Vertex> pred(n);
  for (auto _ : state) {
    for (const Pair& p : pairs) {
      const Vertex source = overLinks ? p.sourceTravel : p.source;
      const Vertex target = overLinks ? p.targetTravel : p.target;
      try {
        if (astar) {
          boost::astar_search(graph, source, StraightLine(net, overLinks, target),
                              boost::visitor(StopAtAstar(target)).distance_map(dist.data()).predecessor_map(pred.data()));
        } else {
          boost::dijkstra_shortest_paths(graph, source,
                                         boost::visitor(StopAt(target)).distance_map(dist.data()).predecessor_map(pred.data()));
        }
      } catch (const TargetReached&) {
      }
      benchmark::DoNotOptimize(dist[target]);
    }
  }
}

void BM_BoostDijkstra(benchmark::State& state) { BoostPlans(state, false, false); }
void BM_BoostAstar(benchmark::State& state) { BoostPlans(state, true, false); }
void BM_BoostLinkDijkstra(benchmark::State& state) { BoostPlans(state, false, true); }
void BM_BoostLinkAstar(benchmark::State& state) { BoostPlans(state, true, true); }

// Kind (0-4) x band (5, 20, 100 km) x grid (16 x 16, 24 x 24 meshes).
void Bands(benchmark::internal::Benchmark* b) {
  for (int size = 0; size < 2; ++size) {
    for (int kind = 0; kind < 5; ++kind) {
      for (int band = 0; band < 3; ++band) b->Args({kind, band, size});
    }
  }
}

BENCHMARK(BM_RouteSearch)->Apply(Bands)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoostDijkstra)->Apply(Bands)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoostAstar)->Apply(Bands)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoostLinkDijkstra)->Apply(Bands)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoostLinkAstar)->Apply(Bands)->Unit(benchmark::kMillisecond);

// A search's queue traffic: pop one, push three dearer ones, 200,000 rounds.
template <typename Queue>
void QueueTraffic(benchmark::State& state, Queue& q) {
  std::mt19937 rng(9);
  std::vector<uint32_t> steps(600000);
  for (uint32_t& s : steps) s = rng() % 40000;
  for (auto _ : state) q.Run(steps);
}

struct OurQueue {
  route::BucketArrays arrays;
  route::SearchQueue queue{&arrays};
  std::vector<route::SearchElement> elements = std::vector<route::SearchElement>(700000);
  OurQueue() { arrays.Init(); }
  void Run(const std::vector<uint32_t>& steps) {
    queue.Reset();
    size_t next = 0;
    elements[next].cost = 0;
    queue.Insert(&elements[next++]);
    for (size_t i = 0; i + 2 < steps.size(); i += 3) {
      const route::SearchElement* e = queue.Pop();
      if (e == nullptr) break;
      for (size_t k = 0; k < 3; ++k) {
        elements[next].cost = e->cost + steps[i + k];
        queue.Insert(&elements[next++]);
      }
    }
    benchmark::DoNotOptimize(queue.Pop());
  }
};

struct StdQueue {
  using Entry = route::SearchElement*;
  struct Dearer {
    bool operator()(const Entry a, const Entry b) const { return a->cost > b->cost; }
  };
  std::vector<route::SearchElement> elements = std::vector<route::SearchElement>(700000);
  void Run(const std::vector<uint32_t>& steps) {
    std::priority_queue<Entry, std::vector<Entry>, Dearer> queue;
    size_t next = 0;
    elements[next].cost = 0;
    queue.push(&elements[next++]);
    for (size_t i = 0; i + 2 < steps.size(); i += 3) {
      if (queue.empty()) break;
      const route::SearchElement* e = queue.top();
      queue.pop();
      for (size_t k = 0; k < 3; ++k) {
        elements[next].cost = e->cost + steps[i + k];
        queue.push(&elements[next++]);
      }
    }
    benchmark::DoNotOptimize(queue.top());
  }
};

void BM_SearchQueue(benchmark::State& state) {
  OurQueue q;
  QueueTraffic(state, q);
}
void BM_StdPriorityQueue(benchmark::State& state) {
  StdQueue q;
  QueueTraffic(state, q);
}
BENCHMARK(BM_SearchQueue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdPriorityQueue)->Unit(benchmark::kMillisecond);

// Every pair's path by every kind on both grids, one line a plan.
std::vector<std::string> PathLines() {
  std::vector<std::string> lines;
  for (int size = 0; size < 2; ++size) {
    Network& net = Net(size);
    route::RouteSearch search(&net.files);
    for (int kind = 0; kind < 5; ++kind) {
      for (int band = 0; band < 3; ++band) {
        for (const Pair& p : net.pairs[band]) {
          route::SearchRequest request;
          request.costs.kind = kind;
          request.legTenths = p.legTenths;
          route::SearchResult r;
          std::ostringstream line;
          line << size << ' ' << kind << ' ' << band << ' ' << search.Search(request, p.from, p.to, &r) << ' '
               << r.cost;
          for (const tagMEKPATHNODE& n : r.path) line << ' ' << n.link << ':' << n.attribute;
          lines.push_back(line.str());
        }
      }
    }
  }
  return lines;
}

int WriteOrComparePaths(const char* file) {
  const std::vector<std::string> lines = PathLines();
  std::ifstream in(file);
  if (!in) {
    std::ofstream out(file);
    for (const std::string& l : lines) out << l << '\n';
    std::printf("%zu paths written to %s\n", lines.size(), file);
    return out ? 0 : 1;
  }
  size_t differing = 0, i = 0;
  for (std::string l; std::getline(in, l); ++i) {
    if (i >= lines.size() || l != lines[i]) ++differing;
  }
  if (i != lines.size()) ++differing;
  std::printf("%zu of %zu paths differ from %s\n", differing, lines.size(), file);
  return differing == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* file = std::getenv("ROUTE_BENCH_PATHS")) return WriteOrComparePaths(file);
  return benchratio::Main(argc, argv,
                          {{"BM_RouteSearch", "BM_BoostDijkstra"},
                           {"BM_RouteSearch", "BM_BoostAstar"},
                           {"BM_RouteSearch", "BM_BoostLinkDijkstra"},
                           {"BM_RouteSearch", "BM_BoostLinkAstar"},
                           {"BM_SearchQueue", "BM_StdPriorityQueue"}});
}
