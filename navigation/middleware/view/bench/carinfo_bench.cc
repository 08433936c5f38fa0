// QZMID_GetCarInfo once per fix, as the host asks after each position, for a
// car moving along the writer's drive network with no GPS fix (the nearest
// road names it), against the map engine calls it makes for that fix made
// directly: the car picture and screen point, the language and guidance
// parameters, the nearest road. The ratio is the middleware's own share.
#include <vector>

#include <benchmark/benchmark.h>

#include "benchratio/benchratio.h"
#include "guidemid/midloc_fix.h"
#include "guidemid/midsys.h"
#include "guidemid/midview.h"
#include "guidemid/midview_carinfo.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_map.h"
#include "mapwriter/data_root.h"
#include "mapwriter/drive_network_root.h"
#include "mapwriter/road_packet.h"

namespace {

constexpr int32_t kFixes = 600;  // one a metre along the main street and back

struct Drive {
  mapwriter::DataRoot root;
  MidBitmap frame{};
  std::vector<tagMEKLOCINFO> fixes;
  size_t next = 0;

  Drive() {
    mapwriter::WriteDriveNetworkRoot(root);
    MEK_Initialize(root.path().c_str(), root.path().c_str(), (root / "user/").c_str());
    MidViewState* view = MidView_Open();
    frame.width = 480;
    frame.height = 272;
    view->frameBitmap = &frame;
    view->mainMapObject = MEK_GetMainMapObject();
    for (int32_t i = 0; i < kFixes; ++i) {
      const mapwriter::Point p = mapwriter::MetresFrom(mapwriter::kDriveOrigin, i, (i % 7) - 3);
      tagMEKLOCINFO fix{};
      fix.x = p.x;
      fix.y = p.y;
      fix.heading = 0;
      fixes.push_back(fix);
    }
  }
  const tagMEKLOCINFO& Next() { return fixes[next++ % fixes.size()]; }
};

Drive& TheDrive() {
  static Drive drive;
  return drive;
}

void BM_GetCarInfo(benchmark::State& state) {
  Drive& drive = TheDrive();
  tagQCARINFO info{};
  for (auto _ : state) {
    MidView_StoreCarPosition(&drive.Next());
    if (QZMID_GetCarInfo(&info) != 0 || info.roadName[0] == 0) state.SkipWithError("no name");
    benchmark::DoNotOptimize(info);
  }
}

void BM_EngineCallsOfGetCarInfo(benchmark::State& state) {
  Drive& drive = TheDrive();
  tagMEKMAPOBJECT* main = MEK_GetMainMapObject();
  for (auto _ : state) {
    const tagMEKLOCINFO& fix = drive.Next();
    MidView_StoreCarPosition(&fix);
    int32_t x = fix.x, y = fix.y, screenX = 0, screenY = 0;
    benchmark::DoNotOptimize(MEK_GetCarId(int16_t(fix.heading), main));
    benchmark::DoNotOptimize(MEK_ConvertCoord(1, &screenX, &screenY, &x, &y, main));
    tagQGPSINFO gps{};
    QZMID_GetGpsInfo(&gps);
    benchmark::DoNotOptimize(MEK_GetParam(34));
    benchmark::DoNotOptimize(MEK_GetParam(18));
    tagMEKBINDROAD* roads = nullptr;
    if (MEK_GetNearestRoadEx(500, &roads, fix.x, fix.y, 4) <= 0) state.SkipWithError("no road");
    benchmark::DoNotOptimize(roads);
  }
}

BENCHMARK(BM_GetCarInfo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineCallsOfGetCarInfo)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv, {{"BM_GetCarInfo", "BM_EngineCallsOfGetCarInfo"}});
}
