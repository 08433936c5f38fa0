// Nearest road and road binding over a generated 16 x 16-mesh network (about
// 37,000 links): 10,000 fresh points per iteration, with the meshes around the
// points cached (warm: the points lie in the cached 2 x 2 meshes) or not
// (cold: the points spread over the whole network, each search loading its
// meshes). The reference is a Boost.Geometry R-tree nearest-segment query over
// the same segments on the same flat earth, for the same points. Before
// timing, every point's nearest road is checked against the R-tree: the same
// road (or one as near) at a distance the engine's measure allows (whole
// metres, the table root below 181 m, the foot taken in coordinate units);
// binding gives that road among its candidates, a two-way one at its
// spherical distance within 2 m.
//
// ROAD_BENCH_DUMP=<file> writes, in place of the timed runs, every result of
// 40,000 points (20,000 around the cached meshes, 20,000 over the network)
// bound with nine headings and their nearest roads: two builds bind alike
// when their files are equal byte for byte. ROAD_BENCH_NO_CHECK=1 leaves the
// check out (instruction counts under callgrind, where it takes minutes).
#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "benchratio/benchratio.h"
#include "comm/geometry.h"
#include "map/map_module.h"
#include "map/road_queries.h"
#include "mapwriter/generated_network.h"
#include "modules/map.h"

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using FlatPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using FlatSegment = bg::model::segment<FlatPoint>;
using Entry = std::pair<FlatSegment, size_t>;  // the road's index in the plan
using Tree = bgi::rtree<Entry, bgi::quadratic<16>>;

constexpr int kMeshesPerSide = 16;
constexpr int32_t kNorthWestMesh = 301 + 150 * 576;
constexpr int kPoints = 10000;
constexpr int32_t kMaxDistance = 5000;
constexpr double kTolerance = 2.0;  // metres: whole-metre results, foot rounding
// The nearest-road distance is a flat one cut to whole metres (up to 1 m
// short), taken below 181 m through the view's square root table (up to
// 1.36 m short, 0.05 m long) from a foot cut to whole units (0.1 m either way).
// The foot is the perpendicular's in coordinate units, not in metres: at most
// as far as the nearest point of the segment, at least as far as the nearest
// point.
constexpr double kRoughShortBy = 2.5, kRoughLongBy = 0.2;

FlatPoint Flat(int32_t x, int32_t y) { return {x * kMetresPerUnitX, y * kMetresPerUnitY}; }

class Fixture {
 public:
  Fixture() : network_(mapwriter::MakeMeshGridNetwork(kNorthWestMesh, kMeshesPerSide, kMeshesPerSide)) {
    mapwriter::WriteGeneratedNetwork(root_, network_);
    MAP_Init(root_.path().c_str());
    std::vector<Entry> entries;
    const auto& roads = network_.maps.roads;
    for (size_t r = 0; r < roads.size(); ++r) {
      for (size_t i = 0; i + 1 < roads[r].points.size(); ++i) {
        const auto a = roads[r].points[i], b = roads[r].points[i + 1];
        entries.push_back({FlatSegment(Flat(a.x, a.y), Flat(b.x, b.y)), r});
      }
    }
    tree_ = Tree(entries.begin(), entries.end());
    const auto& first = network_.maps.meshes.front();
    west_ = first.originX;
    north_ = first.originY;
    // The middle 2 x 2 meshes for the warm runs.
    const auto& middle = network_.maps.meshes[size_t(kMeshesPerSide / 2 * kMeshesPerSide + kMeshesPerSide / 2)];
    middleWest_ = middle.originX - 125000;
    middleNorth_ = middle.originY + 83333;
  }
  ~Fixture() { MAP_Release(); }

  // Points over the whole network (cold) or inside the middle meshes (warm),
  // far enough inside that a search box never reaches an uncached mesh.
  std::vector<mapwriter::Point> Points(bool warm, unsigned seed) const {
    constexpr int32_t kInsetX = 41000, kInsetY = 31000;
    std::mt19937 rng(seed);
    const int32_t west = warm ? middleWest_ + kInsetX : west_, north = warm ? middleNorth_ - kInsetY : north_;
    const int32_t width = warm ? 2 * 125000 - 2 * kInsetX : kMeshesPerSide * 125000;
    const int32_t height = warm ? 2 * 83333 - 2 * kInsetY : kMeshesPerSide * 83333;
    std::vector<mapwriter::Point> points(kPoints);
    for (auto& p : points) p = {west + int32_t(rng() % unsigned(width)), north - int32_t(rng() % unsigned(height))};
    return points;
  }
  void CacheMiddle() const {
    mapdata::MeshRequest requests[mapdata::kMeshSlots];
    mapdata::MAP_LoadMeshesForRect(0, requests, middleWest_ + 124000, middleNorth_ - 82333, middleWest_ + 126000,
                                   middleNorth_ - 84333);
  }
  // The nearest road of the R-tree and its distance in metres.
  std::pair<size_t, double> Reference(mapwriter::Point p) const {
    std::vector<Entry> hit;
    tree_.query(bgi::nearest(Flat(p.x, p.y), 1), std::back_inserter(hit));
    return {hit[0].second, bg::distance(Flat(p.x, p.y), hit[0].first)};
  }
  // Spherical metres from p to the nearest point of the road's shape (found on
  // the flat earth), as binding measures.
  double SphereDistance(size_t road, mapwriter::Point p) const {
    double best = 1e18, result = 0;
    const auto& points = network_.maps.roads[road].points;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
      const FlatSegment segment(Flat(points[i].x, points[i].y), Flat(points[i + 1].x, points[i + 1].y));
      const double dx = bg::get<1, 0>(segment) - bg::get<0, 0>(segment), dy = bg::get<1, 1>(segment) - bg::get<0, 1>(segment);
      const FlatPoint q = Flat(p.x, p.y);
      const double t = std::clamp(((bg::get<0>(q) - bg::get<0, 0>(segment)) * dx + (bg::get<1>(q) - bg::get<0, 1>(segment)) * dy) /
                                      (dx * dx + dy * dy), 0.0, 1.0);
      const int32_t fx = static_cast<int32_t>(std::lround((bg::get<0, 0>(segment) + t * dx) / kMetresPerUnitX));
      const int32_t fy = static_cast<int32_t>(std::lround((bg::get<0, 1>(segment) + t * dy) / kMetresPerUnitY));
      const double flat = bg::distance(q, segment);
      if (flat < best) {
        best = flat;
        result = COMM_CalcSphereDistance(p.x, p.y, fx, fy);
      }
    }
    return result;
  }
  // Metres from p to the nearest foot of the road's segments taken in
  // coordinate units (x and y as equal units), clamped to the segment.
  double UnitFootDistance(size_t road, mapwriter::Point p) const {
    double best = 1e18;
    const auto& points = network_.maps.roads[road].points;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
      const double ax = points[i].x, ay = points[i].y;
      const double dx = points[i + 1].x - ax, dy = points[i + 1].y - ay, length2 = dx * dx + dy * dy;
      const double t = length2 > 0 ? std::clamp(((p.x - ax) * dx + (p.y - ay) * dy) / length2, 0.0, 1.0) : 0.0;
      const FlatPoint foot((ax + t * dx) * kMetresPerUnitX, (ay + t * dy) * kMetresPerUnitY);
      best = std::min(best, bg::distance(Flat(p.x, p.y), foot));
    }
    return best;
  }
  bool RoughDistanceAgrees(size_t road, mapwriter::Point p, int32_t engine, double nearest) const {
    return engine >= nearest - kRoughShortBy && engine <= UnitFootDistance(road, p) + kRoughLongBy;
  }
  double RoadDistance(size_t road, mapwriter::Point p) const {
    double best = 1e18;
    const auto& points = network_.maps.roads[road].points;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
      best = std::min(best, bg::distance(Flat(p.x, p.y), FlatSegment(Flat(points[i].x, points[i].y),
                                                                       Flat(points[i + 1].x, points[i + 1].y))));
    }
    return best;
  }
  size_t RoadOf(const tagMEKBINDROAD& r) const {
    const auto& roads = network_.maps.roads;
    for (size_t i = 0; i < roads.size(); ++i) {
      if (roads[i].mesh == r.meshNo && roads[i].roadId == r.roadId) return i;
    }
    return roads.size();
  }
  const mapwriter::GeneratedNetwork& network() const { return network_; }

 private:
  mapwriter::DataRoot root_;
  mapwriter::GeneratedNetwork network_;
  Tree tree_;
  int32_t west_, north_, middleWest_, middleNorth_;
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

// Every point's nearest road against the R-tree; the number of disagreements.
int Check(bool warm) {
  Fixture& f = Shared();
  MAP_FreeAllMeshData();
  if (warm) f.CacheMiddle();
  int bad = 0;
  for (mapwriter::Point p : f.Points(warm, 99)) {
    const auto [road, distance] = f.Reference(p);
    tagMEKBINDROAD* out = nullptr;
    if (mapdata::MAP_FindNearestRoad(kMaxDistance, &out, p.x, p.y, 1) != 1 ||
        !f.RoughDistanceAgrees(f.RoadOf(out[0]), p, out[0].distance, distance) || f.RoadDistance(f.RoadOf(out[0]), p) > distance + 1.0) {
      ++bad;
      continue;
    }
    // Binding: the R-tree's road is a candidate; two-way ones keep their distance.
    const int n = mapdata::MAP_BindRoad(&out, p.x, p.y, -1);
    bool found = false;
    for (int i = 0; i < n; ++i) {
      const auto& plan = f.network().maps.roads[std::min(f.RoadOf(out[i]), f.network().maps.roads.size() - 1)];
      if (f.RoadDistance(f.RoadOf(out[i]), p) > distance + 1.0) continue;
      found = true;
      if (plan.direction == 1 && std::abs(out[i].distance - f.SphereDistance(f.RoadOf(out[i]), p)) > kTolerance) {
        found = false;
      }
    }
    bad += found ? 0 : 1;
  }
  return bad;
}

void Verify() {
  for (bool warm : {true, false}) {
    const int bad = Check(warm);
    std::printf("check %s: %d of %d points disagree with the R-tree\n", warm ? "warm" : "cold", bad, kPoints);
    if (bad != 0) std::exit(1);
  }
}

// The records, count and candidate texts of each binding and nearest road.
void Dump(const char* path) {
  Fixture& f = Shared();
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) {
    std::perror(path);
    std::exit(1);
  }
  MAP_FreeAllMeshData();
  f.CacheMiddle();
  constexpr int32_t kHeadings[] = {-1, -2, 0, 45, 90, 135, 180, 225, 315};
  unsigned seed = 1000;
  for (bool warm : {true, true, false, false}) {
    for (mapwriter::Point p : f.Points(warm, seed++)) {
      for (int32_t heading : kHeadings) {
        tagMEKBINDROAD* out = nullptr;
        const int n = mapdata::MAP_BindRoad(&out, p.x, p.y, heading);
        tagMEKBINDROADINFO info[mapdata::kBindCandidates];
        const int texts = mapdata::MAP_GetBindRoadInfoEx(info, mapdata::kBindCandidates);
        std::fwrite(&n, sizeof n, 1, file);
        std::fwrite(out, sizeof *out, mapdata::kBindCandidates, file);
        std::fwrite(&texts, sizeof texts, 1, file);
        std::fwrite(info, sizeof *info, size_t(texts), file);
      }
      tagMEKBINDROAD* out = nullptr;
      const int n = mapdata::MAP_FindNearestRoad(kMaxDistance, &out, p.x, p.y, 4);
      std::fwrite(&n, sizeof n, 1, file);
      std::fwrite(out, sizeof *out, size_t(std::max(n, 0)), file);
    }
  }
  std::fclose(file);
}

// Warm runs search around the cached middle meshes; cold runs start each
// iteration from an empty cache.
template <class Query>
void RunEngine(benchmark::State& state, bool warm, Query query) {
  Fixture& f = Shared();
  MAP_FreeAllMeshData();
  if (warm) f.CacheMiddle();
  unsigned seed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<mapwriter::Point> points = f.Points(warm, seed++);
    if (!warm) MAP_FreeAllMeshData();
    state.ResumeTiming();
    for (mapwriter::Point p : points) benchmark::DoNotOptimize(query(p));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}

int NearestRoad(mapwriter::Point p) {
  tagMEKBINDROAD* out;
  return mapdata::MAP_FindNearestRoad(kMaxDistance, &out, p.x, p.y, 1);
}
int BindRoad(mapwriter::Point p) {
  tagMEKBINDROAD* out;
  return mapdata::MAP_BindRoad(&out, p.x, p.y, -1);
}
void BM_NearestRoadWarm(benchmark::State& state) { RunEngine(state, true, NearestRoad); }
void BM_NearestRoadCold(benchmark::State& state) { RunEngine(state, false, NearestRoad); }
void BM_BindRoadWarm(benchmark::State& state) { RunEngine(state, true, BindRoad); }
void BM_BindRoadCold(benchmark::State& state) { RunEngine(state, false, BindRoad); }

void RunReference(benchmark::State& state, bool warm) {
  Fixture& f = Shared();
  unsigned seed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<mapwriter::Point> points = f.Points(warm, seed++);
    state.ResumeTiming();
    for (mapwriter::Point p : points) benchmark::DoNotOptimize(f.Reference(p));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}
void BM_RtreeNearestWarm(benchmark::State& state) { RunReference(state, true); }
void BM_RtreeNearestCold(benchmark::State& state) { RunReference(state, false); }

BENCHMARK(BM_NearestRoadWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NearestRoadCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BindRoadWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BindRoadCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtreeNearestWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtreeNearestCold)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (const char* dump = std::getenv("ROAD_BENCH_DUMP")) {
    Dump(dump);
    return 0;
  }
  const char* noCheck = std::getenv("ROAD_BENCH_NO_CHECK");
  if (noCheck == nullptr || std::strcmp(noCheck, "1") != 0) Verify();
  return benchratio::Main(argc, argv,
                          {{"BM_NearestRoadWarm", "BM_RtreeNearestWarm"},
                           {"BM_NearestRoadCold", "BM_RtreeNearestCold"},
                           {"BM_BindRoadWarm", "BM_RtreeNearestWarm"},
                           {"BM_BindRoadCold", "BM_RtreeNearestCold"}});
}
