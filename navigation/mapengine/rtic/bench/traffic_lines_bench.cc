// Traffic lines of a full-screen view over about 20,000 links: a generated
// street grid of 2 x 2 level-0 meshes (50 streets each way per mesh) as a
// mode 1 traffic city, every link in state 6, asked through
// MEK_GetTrafficInfo at level 7 from a fresh centre each frame; the flat
// builder (offset, clip, project) and the float builder (3D main view, map
// parameter 78 at 1). The reference copies the world points of the same
// links into one buffer: the least any caller drawing them must do.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "benchratio/benchratio.h"
#include "mapengine/mapengine_rtic.h"
#include "mapwriter/generated_network.h"
#include "mapwriter/traffic_data.h"
#include "modules/map.h"
#include "modules/rtic.h"
#include "modules/view.h"

namespace {

constexpr int32_t kWidth = 1920, kHeight = 1200;
constexpr int kLevel = 7;
constexpr int kStreets = 50;
constexpr int kFrames = 16;

struct Fixture {
  mapwriter::DataRoot root;
  mapwriter::GeneratedNetwork network;
  int32_t cornerX = 0, cornerY = 0;  // where the four meshes meet
  int32_t westX = 0, northY = 0;      // the network's north-west corner
  std::vector<int32_t> points;       // world points of every link, one after another
  size_t links = 0;

  Fixture() {
    const mapwriter::GridLevel grid = mapwriter::DefaultGridLevel(0);
    const int32_t northWest = mapwriter::MeshNumber(grid, 116300000, 39900000);
    network = mapwriter::MakeMeshGridNetwork(northWest, 2, 2, kStreets);
    mapwriter::WriteGeneratedNetwork(root, network);
    mapwriter::TrafficCity city;
    city.roads = network.maps.roads;
    for (const mapwriter::CityRoad& road : city.roads) {
      if (std::find(city.meshes.begin(), city.meshes.end(), road.mesh) == city.meshes.end()) city.meshes.push_back(road.mesh);
      for (const mapwriter::Point& p : road.points) points.insert(points.end(), {p.x, p.y});
      ++links;
    }
    std::sort(city.meshes.begin(), city.meshes.end());
    mapwriter::WriteTrafficLinkMode(root, city);
    int32_t x0, y0;
    mapwriter::MeshOrigin(grid, city.meshes.back(), &x0, &y0);  // the south-east mesh's north-west corner
    cornerX = x0;
    cornerY = y0;
    mapwriter::MeshOrigin(grid, city.meshes.front(), &westX, &northY);
    VIEW_Init();
    MAP_Init(root.path().c_str());
    RTIC_Init(root.path().c_str());
    RTIC_SetParam(42, 1);
    RTIC_SetParam(19, 1);
    MEK_TmcSelectCityDir(city.codes[0] * 100);
  }
  // A view of frame i, its centre moved a little each frame: a flat view
  // centred where the four meshes meet, or a 3D view whose ground reaches
  // far beyond them, placed so that its north-west meshes (the ones a level-0
  // request reads) are the network's.
  void View(int i, bool ground, tagMEKMAPOBJECT* o) const {
    int32_t ux = 0, uy = 0;
    VIEW_GetLevelUnits(kLevel, &ux, &uy);
    int32_t x = cornerX + 300 * i, y = cornerY - 200 * i;
    for (int pass = 0; pass < (ground ? 2 : 1); ++pass) {
      VIEW_BuildMapObject(x, y, 0, 0, kWidth, kHeight, ux, uy, -1, -1, kMekViewNorthUp, 0, 0.0, o);
      if (!ground) return;
      VIEW_SetMapMode(o, kMekView3D);
      VIEW_ZoomMap(o, kLevel);
      x = westX + (o->centerX - o->worldLeft) + 2000 + 300 * i;
      y = northY - (o->worldTop - o->centerY) - 2000 - 200 * i;
    }
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void RunLines(benchmark::State& state, bool ground) {
  Fixture& f = Shared();
  tagMEKMAPOBJECT* main = VIEW_GetMainMapObject();
  MAP_SetParam(78, ground ? 1 : 0);
  int frame = 0;
  int64_t lines = 0;
  for (auto _ : state) {
    f.View(frame, ground, main);
    tagMEKTRAFFICLINE* out = nullptr;
    lines += MEK_GetTrafficInfo(&out, main);
    benchmark::DoNotOptimize(out);
    frame = (frame + 1) % kFrames;
  }
  state.counters["lines"] = benchmark::Counter(double(lines) / double(state.iterations()));
  state.counters["links"] = double(f.links);
}

void BM_TrafficLinesFlat(benchmark::State& state) { RunLines(state, false); }
void BM_TrafficLinesFloat(benchmark::State& state) { RunLines(state, true); }

void BM_CopyLinkPoints(benchmark::State& state) {
  Fixture& f = Shared();
  std::vector<int32_t> copy(f.points.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), f.points.data(), f.points.size() * sizeof(int32_t));
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_TrafficLinesFlat);
BENCHMARK(BM_TrafficLinesFloat);
BENCHMARK(BM_CopyLinkPoints);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv,
                          {{"BM_TrafficLinesFlat", "BM_CopyLinkPoints"}, {"BM_TrafficLinesFloat", "BM_CopyLinkPoints"}});
}
