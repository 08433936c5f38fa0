// The four 3D getters over one mesh of 64 blocks (each block 24 buildings of
// 8 points with 6 triangles and 8 lines of 6 points), in a perspective view
// that covers the mesh, with the block cache warm (blocks decoded by an
// earlier frame, as a caller drawing frame after frame has them) and cold
// (every block read, inflated and indexed in the frame). Reference: zlib's
// uncompress of the same 64 block streams from memory, the least a cold frame
// must do.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <vector>

#include "benchratio/benchratio.h"
#include "mapwriter/data_root.h"
#include "mapwriter/formats.h"
#include "mapwriter/m3d_data.h"
#include "modules/m3d.h"
#include "modules/map.h"
#include "modules/view.h"

namespace {

constexpr int kBlocks = 64, kAreas = 24, kLines = 8;

mapwriter::M3dData MakeData() {
  mapwriter::M3dData d;
  for (int b = 1; b <= kBlocks; ++b) {
    mapwriter::M3dBlock block;
    block.number = b;
    const int16_t bx = int16_t(((b - 1) % 8) * 3906 + 200), by = int16_t(((b - 1) / 8) * 3472 + 200);
    for (int i = 0; i < kAreas; ++i) {
      mapwriter::M3dArea a;
      a.mapClass = uint8_t(1 + i * 3 % 84);
      const int16_t x = int16_t(bx + (i % 6) * 550), y = int16_t(by + (i / 6) * 750);
      for (int k = 0; k < 8; ++k) {
        const int16_t r = k % 2 ? 200 : 120;
        a.points.push_back({int16_t(x + (k < 4 ? k : 7 - k) * r / 2), int16_t(y + (k < 4 ? 0 : 1) * r)});
      }
      a.triangles = {{0, 1, 7}, {1, 6, 7}, {1, 2, 6}, {2, 5, 6}, {2, 3, 5}, {3, 4, 5}};
      a.storeys = uint16_t(1 + i % 9);
      block.areas.push_back(a);
    }
    for (int i = 0; i < kLines; ++i) {
      mapwriter::M3dLine l;
      l.mapClass = uint8_t(101 + i);
      for (int k = 0; k < 6; ++k) l.points.push_back({int16_t(bx + k * 600), int16_t(by + i * 400 + k * 30)});
      block.lines.push_back(l);
    }
    d.blocks.push_back(block);
  }
  return d;
}

struct Fixture {
  mapwriter::DataRoot root;
  mapwriter::M3dData data = MakeData();
  std::vector<std::vector<uint8_t>> streams;
  std::vector<uint32_t> sizes;
  tagMEKMAPOBJECT view{};
  Fixture() {
    mapwriter::WriteM3dData(root, data);
    for (const mapwriter::M3dBlock& b : data.blocks) {
      const std::vector<uint8_t> plain = mapwriter::BuildM3dBlock(b);
      streams.push_back(mapwriter::Deflate(plain));
      sizes.push_back(uint32_t(plain.size()));
    }
    VIEW_Init();
    VIEW_BuildMapObject(data.meshX + 62500, data.meshY - 41667, 0, 0, 6400, 4200, 20, 20, -1, -1, kMekView3D, 0, 0,
                        &view);
    if (VIEW_GetScaleLevel(&view) < 9) std::abort();
  }
  void Start() {
    MAP_Init(root.path().c_str());  // the object buffer the getters fill
    M3D_Init(root.path().c_str(), 0);
    M3D_SetParam(7, 1);
    M3D_SetParam(70, 1);
    M3D_SetParam(78, 1);
  }
};

Fixture& TheFixture() {
  static Fixture f;
  return f;
}

int Frame(const tagMEKMAPOBJECT& view) {
  tagMEK3DOBJECT* objects = nullptr;
  tagMEKLINEOBJECT* lines = nullptr;
  tagMEK3DWORLDAREA* areas = nullptr;
  return M3D_GetAreaObject(&objects, &view) + M3D_GetLineObject(&lines, &view) +
         M3D_GetWorldAreaObj(&areas, &view) + M3D_GetWorldLineObj(&lines, &view);
}

void BM_M3dGetters(benchmark::State& state) {
  Fixture& f = TheFixture();
  const bool warm = state.range(0) == 1;
  f.Start();
  if (warm && Frame(f.view) == 0) state.SkipWithError("no objects");
  for (auto _ : state) {
    if (!warm) {
      state.PauseTiming();
      f.Start();
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(Frame(f.view));
  }
  M3D_Release();
  MAP_Release();
}

void BM_ZlibUncompress(benchmark::State& state) {
  Fixture& f = TheFixture();
  std::vector<uint8_t> out(1 << 20);
  for (auto _ : state) {
    for (size_t i = 0; i < f.streams.size(); ++i) {
      uLongf n = f.sizes[i];
      uncompress(out.data(), &n, f.streams[i].data(), uLong(f.streams[i].size()));
      benchmark::DoNotOptimize(out.data());
    }
  }
}

BENCHMARK(BM_M3dGetters)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZlibUncompress)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return benchratio::Main(argc, argv, {{"BM_M3dGetters", "BM_ZlibUncompress"}}); }
