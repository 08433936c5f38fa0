// Mesh loading: four dense level-0 meshes read from their files, inflated and
// expanded into empty slots (cold), and the same view asked again with every
// mesh cached (warm); each against zlib's uncompress of the same four blocks.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "benchratio/benchratio.h"
#include "bytes/bytes.h"
#include "map/map_module.h"
#include "mapwriter/mesh_block.h"
#include "mapwriter/synthetic_city.h"
#include "modules/map.h"

namespace {

// A mesh as dense as a city centre: 1,500 roads of 12 points, 200 areas, 300 points.
mapwriter::MeshContent DenseMesh(int32_t ox, int32_t oy, unsigned seed) {
  // The seed alone fixes the draws, so a mesh gets the same content in every run.
  std::mt19937 rng(seed);
  auto unit = [&](int limit) { return static_cast<int32_t>(rng() % static_cast<unsigned>(limit)); };
  mapwriter::MeshContent content;
  for (int i = 0; i < 1500; ++i) {
    mapwriter::LineRecord line;
    line.stepEncoding = i % 2 == 0;
    // Even start and steps below 128 units: byte deltas can carry them.
    int32_t u = 2 * unit(14000), v = 2 * unit(12000);
    for (int k = 0; k < 12; ++k) {
      // u peaks at 27998 + 11 * 118 = 29296, which keeps a road within 117184 units east of ox; y
      // falls as v grows.
      line.points.push_back({ox + 4 * u, oy - 3 * v});
      u += 2 * unit(60);
      v += 2 * unit(60);
    }
    line.name = {static_cast<uint16_t>(i), static_cast<uint16_t>(i + 1)};
    line.anchors = {3};
    line.listA = i % 3 != 0;
    content.lines.push_back(line);
  }
  for (int i = 0; i < 200; ++i) {
    mapwriter::AreaRecord area;
    int32_t u = unit(30000), v = unit(27000);
    area.points = {{ox + 4 * u, oy - 3 * v}, {ox + 4 * (u + 100), oy - 3 * v}, {ox + 4 * (u + 100), oy - 3 * (v + 80)}};
    area.triangles = {0, 1, 2};
    content.areas.push_back(area);
  }
  for (int i = 0; i < 300; ++i) {
    mapwriter::PointRecord p;
    // Braced initialisers are evaluated left to right, so x takes the earlier draw and the
    // sequence stays fixed.
    p.at = {ox + 4 * unit(31000), oy - 3 * unit(27000)};
    p.name = {'a', 'b'};
    content.points.push_back(p);
  }
  return content;
}

// Holds the data root on disk and, for the zlib reference, deflated copies of the same blocks in
// memory. The city is written first, the dense level-0 blocks next, and MAP_Init comes last, once
// the files are in place.
class Fixture {
 public:
  Fixture() {
    mapwriter::MapDatInfo info;
    info.versionText = "0.1";
    mapwriter::WriteSyntheticCity(root_, city_, info);
    const mapwriter::GridLevel grid = mapwriter::DefaultGridLevel(0);
    for (int32_t mesh : city_.meshes[0]) {
      int32_t ox, oy;
      mapwriter::MeshOrigin(grid, mesh, &ox, &oy);
      auto built = mapwriter::BuildMeshBlock(grid, ox, oy, DenseMesh(ox, oy, static_cast<unsigned>(mesh)));
      mapwriter::WriteMeshBlock(root_, city_, 0, mesh, built.unpacked);
      unpackedSizes_.push_back(built.unpacked.size());
      packed_.push_back(mapwriter::Deflate(built.unpacked));
    }
    MAP_Init(root_.path().c_str());
  }
  // The body runs before the members are destroyed, so the map module is released while root_
  // still exists.
  ~Fixture() { MAP_Release(); }
  int Load() {
    mapdata::MeshRequest requests[mapdata::kMeshSlots];
    // The rectangle is only 2000 units a side, centred on (116375000, 39916667), where the four
    // meshes meet, so it touches them all.
    return mapdata::MAP_LoadMeshesForRect(0, requests, 116374000, 39917667, 116376000, 39915667);
  }
  const std::vector<std::vector<uint8_t>>& packed() const { return packed_; }
  const std::vector<size_t>& unpackedSizes() const { return unpackedSizes_; }

 private:
  mapwriter::DataRoot root_;
  mapwriter::SyntheticCity city_ = mapwriter::MakeSyntheticCity();
  std::vector<std::vector<uint8_t>> packed_;
  std::vector<size_t> unpackedSizes_;
};

// Built on the first call and shared by the benchmarks, which call it ahead of their loops to keep
// the setup untimed.
Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_MeshLoadCold(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    // Empties the cache on each pass, as the next load would otherwise be warm; the freeing is
    // part of the measured time.
    MAP_FreeAllMeshData();
    benchmark::DoNotOptimize(f.Load());
  }
}
BENCHMARK(BM_MeshLoadCold);

void BM_MeshLoadWarm(benchmark::State& state) {
  Fixture& f = Shared();
  // Fills the cache before timing, so the first iteration is warm too.
  f.Load();
  for (auto _ : state) benchmark::DoNotOptimize(f.Load());
}
BENCHMARK(BM_MeshLoadWarm);

void BM_ZlibUncompressBlocks(benchmark::State& state) {
  Fixture& f = Shared();
  // One buffer, sized for the largest block, serves them all without allocating inside the loop.
  std::vector<uint8_t> out(*std::max_element(f.unpackedSizes().begin(), f.unpackedSizes().end()));
  for (auto _ : state) {
    for (size_t i = 0; i < f.packed().size(); ++i) {
      // uncompress reads the room from length and overwrites it with the bytes produced, so it is
      // reset for each block; a small block's size would be too little room for a larger one.
      uLongf length = out.size();
      uncompress(out.data(), &length, f.packed()[i].data(), f.packed()[i].size());
      benchmark::DoNotOptimize(out.data());
    }
  }
}
BENCHMARK(BM_ZlibUncompressBlocks);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv,
                          {{"BM_MeshLoadCold", "BM_ZlibUncompressBlocks"}, {"BM_MeshLoadWarm", "BM_ZlibUncompressBlocks"}});
}
