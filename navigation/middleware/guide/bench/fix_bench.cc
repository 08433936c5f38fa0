// A guided drive over the synthetic city, 200 fixes 10 m apart: each fix
// through the middleware (QZMID_SetGpsInfo, QZMID_DispatchGps, positioning's
// car handed to guidance, QZMID_GetManeuverInfo speaking its prompts)
// against the engine calls that fix makes, made directly with the samples
// the middleware sent (taken once, before timing). Each iteration starts
// guidance again and drives all fixes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "benchratio/benchratio.h"
#include "guidemid/midcfg.h"
#include "guidemid/midguide.h"
#include "guidemid/midjourney.h"
#include "guidemid/midloc.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_loc.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/data_root.h"
#include "mapwriter/guide_data.h"
#include "mapwriter/poi_data.h"
#include "mapwriter/route_network.h"
#include "mapwriter/synthetic_city.h"
#include "navi/bridge_records.h"
#include "navi/mek_loc_records.h"

namespace {

constexpr int kFixes = 200;
constexpr double kStepMetres = 10;
// One 10 m step is about 89.97 of these units.
constexpr double kMetresPerUnitY = 0.1111536;  // per 1e-6 degree of latitude
constexpr int32_t kHundredthsPerDegree = 100;  // positioning heading unit

// Holds its own copy of the record, so it can be replayed after the middleware's call has
// returned.
struct Sample {
  int32_t type;
  tagMEKSIGNDATA data;
};
// True only while the constructor records, so in the timed loops the wrapper does no more than
// test this flag and pass the call on.
bool g_capturing = false;
// Points at the list of the fix being recorded, inside GuidedCity::samples; it owns nothing.
std::vector<Sample>* g_captured = nullptr;

}  // namespace

extern "C" {
// The __real_ and __wrap_ names are those of the linker's --wrap option: calls to
// MEK_LOC_SetSignInfo arrive at the wrapper, which reaches the engine through the __real_ name. C
// linkage keeps the names in the form the linker looks for.
int __real_MEK_LOC_SetSignInfo(int32_t type, int32_t ignored, const void* sample);
int __wrap_MEK_LOC_SetSignInfo(int32_t type, int32_t ignored, const void* sample) {
  if (g_capturing && g_captured != nullptr) {
    Sample s{type, {}};
    // Copies a whole tagMEKSIGNDATA whatever the type, so each caller must pass a record of at
    // least that size.
    std::memcpy(&s.data, sample, sizeof s.data);
    g_captured->push_back(s);
  }
  return __real_MEK_LOC_SetSignInfo(type, ignored, sample);
}
}

namespace {

// Rounds to the nearest millionth of a degree, because a plain cast could drop a unit when the
// product falls just below a whole number.
int32_t Deg(double degrees) { return static_cast<int32_t>(std::lround(degrees * 1e6)); }

// The city started with a route north along 116.29 E guided, and the fixes
// of its first 2 km.
struct GuidedCity {
  mapwriter::DataRoot root;
  // Stays null when any step of the setup fails; both benchmarks test it and skip.
  tagMEKROUTE* route = nullptr;
  std::vector<tagQGPSDATA> fixes;
  std::vector<std::vector<Sample>> samples;  // per fix, as the middleware sent them

  // The data files are written before MEK_Initialize opens their folder, and the route must be
  // guided before the recording pass at the end.
  GuidedCity() {
    const mapwriter::SyntheticCity city = mapwriter::MakeSyntheticCity();
    const mapwriter::CityMaps maps = mapwriter::MakeCityMaps(city);
    mapwriter::WriteCityRoot(root, city, maps);
    const mapwriter::RouteNetworkPlan plan = mapwriter::MakeRouteNetwork(maps, city.areaFolder);
    mapwriter::WriteRouteNetwork(root, plan, 6);
    const mapwriter::PoiDictionary names = mapwriter::NumberPoiDictionary(mapwriter::SyntheticPoiSet());
    mapwriter::WriteNetworkGuideData(root, maps, plan, &names);
    if (MEK_Initialize(root.path().c_str(), root.path().c_str(), (root / "user/").c_str()) != 1) return;
    std::snprintf(MidCfg_GetDataPath(), kMidPathSize, "%s", root.path().c_str());
    QZMID_EnableO2(0);
    tagQPOI start{}, end{};
    start.x = Deg(116.29);
    start.y = Deg(39.942);
    end.x = Deg(116.33);
    end.y = Deg(39.962);
    int handle = 0, count = 0;
    if (QZMID_AddJourneyPoint(0, &start) != 0 || QZMID_AddJourneyPoint(6, &end) != 0 ||
        QZMID_StartRouteCalculation(0, &handle, &count, 0) != 0 || QZMID_AddGuideRoute(handle) != 0) {
      return;
    }
    tagMEKROUTE* routes[6] = {};
    if (MEK_GetGuideRouteList(routes, 6) < 1) return;
    route = routes[0];
    for (int i = 0; i < kFixes; ++i) {
      tagQGPSDATA gps{};
      gps.x = Deg(116.29);
      // The offset is computed from the start for each fix, not added up, so truncation never
      // costs more than one unit: fix 1 lies 89 units north, fix 2 179.
      gps.y = start.y + static_cast<int32_t>(i * kStepMetres / kMetresPerUnitY);
      gps.status = 'A';
      gps.eastWest = 'E';
      gps.northSouth = 'N';
      gps.year = 25;
      gps.month = 6;
      gps.day = 15;
      gps.hour = 4;
      // The fixes are one second apart, the last at 3 min 19 s; 10 m each second is 36 km/h, the
      // figure given as speed.
      gps.minute = static_cast<int8_t>(i / 60);
      gps.second = static_cast<int8_t>(i % 60);
      gps.satellitesInUse = 8;
      gps.mode = 'A';
      gps.speed = 36;
      gps.dilution = 0.9;
      fixes.push_back(gps);
    }
    const tagMEKLOCCONFIG config{0, 4};
    const tagMEKLOCSTORAGE storage{0, 0, 0, 0, start.x, start.y, 9000};
    MEK_LOC_Init(&config, &storage);
    // Sized before the loop so that the pointers taken to its elements stay valid.
    samples.resize(fixes.size());
    for (size_t i = 0; i < fixes.size(); ++i) {
      g_captured = &samples[i];
      g_capturing = true;
      QZMID_SetGpsInfo(&fixes[i]);
      QZMID_DispatchGps(Tick(i));
      g_capturing = false;
    }
  }
  // Recording and both benchmarks take their ticks from here, 1000 apart, so fix 3 is at 103000 in
  // each of them.
  static int32_t Tick(size_t fix) { return 100000 + static_cast<int32_t>(fix) * 1000; }
};

// Built at the first call and shared by both benchmarks; each calls it before its timed loop, so
// the setup is not measured.
GuidedCity& City() {
  static GuidedCity city;
  return city;
}

// Asks positioning for the car at the tick of the next fix and passes it to guidance. A location
// whose x is not above 0 is not handed over.
void HandToGuidance(int32_t tick) {
  MEK_LOC_GeneratePos(tick + 1000);
  tagMEKLOCINFO location{};
  MEK_LOC_GetLocInfo(&location);
  location.heading /= kHundredthsPerDegree;  // guidance reads whole degrees
  const tagMEKGPSPOINT gps{};
  if (location.x > 0) MEK_GUIDE_SetLocInfo(&location, &gps);
}

void BM_FixThroughMiddleware(benchmark::State& state) {
  GuidedCity& city = City();
  if (city.route == nullptr) return state.SkipWithError("no route");
  for (auto _ : state) {
    MEK_StartGuide(city.route);
    for (size_t i = 0; i < city.fixes.size(); ++i) {
      QZMID_SetGpsInfo(&city.fixes[i]);
      QZMID_DispatchGps(GuidedCity::Tick(i));
      HandToGuidance(GuidedCity::Tick(i));
      tagQMANEUVERINFO* info = nullptr;
      benchmark::DoNotOptimize(QZMID_GetManeuverInfo(&info));
    }
  }
  // Counts fixes, not drives, so the reported rate is per fix.
  state.SetItemsProcessed(state.iterations() * kFixes);
}

void BM_EngineCallsAlone(benchmark::State& state) {
  GuidedCity& city = City();
  if (city.route == nullptr) return state.SkipWithError("no route");
  for (auto _ : state) {
    MEK_StartGuide(city.route);
    for (size_t i = 0; i < city.samples.size(); ++i) {
      // Replays the recorded samples in their order, standing in for the two middleware calls of
      // the other benchmark; the hand-over to guidance is the same in both.
      for (const Sample& s : city.samples[i]) MEK_LOC_SetSignInfo(s.type, 0, &s.data);
      HandToGuidance(GuidedCity::Tick(i));
      tagMEKGUIDEINFO info{};
      tagMEKVOICEPROMPT prompt{};
      char text[260] = {};
      benchmark::DoNotOptimize(MEK_GetNavigateInfo(&info, &prompt, text, sizeof text, 0));
    }
  }
  state.SetItemsProcessed(state.iterations() * kFixes);
}

BENCHMARK(BM_FixThroughMiddleware)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineCallsAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv, {{"BM_FixThroughMiddleware", "BM_EngineCallsAlone"}});
}
