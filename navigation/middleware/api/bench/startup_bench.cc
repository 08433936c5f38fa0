// The middleware's start-up plus clean-up (configuration files read, engine
// initialised, configuration pushed, the map part's view, pictures and theme
// made, user configuration saved, everything released) against the map engine's own MEK_Initialize plus MEK_Release on
// the same writer-made root, as the host calls them once per run.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "benchratio/benchratio.h"
#include "guidemid/midcfg.h"
#include "guidemid/midstartup.h"
#include "mapengine/mapengine.h"
#include "mapwriter/data_root.h"
#include "mapwriter/poi_data.h"
#include "mapwriter/qconfig_files.h"
#include "platform/root_testing.h"
#include "startup_root.h"

namespace {

constexpr const char* kBase = "/sdcard/navi/";

// Map data with a POI set and a user POI set, a configuration that names
// their folders and the resource folder with the map part's theme and
// pictures, under a root the middleware resolves its base path in.
struct Root {
  mapwriter::DataRoot data;
  platform::ScopedRoot device;
  Root() {
    mapwriter::WritePoiData(data, mapwriter::SyntheticPoiSet(), "poi/");
    mapwriter::WritePoiData(data, mapwriter::SyntheticUserPoiSet(), "user/");
    mapwriter::QconfigDat dat;
    dat.userFields = {{8000, 4, "Language", 0}, {7904, 4, "Scale", 0}};
    dat.values.SetText(midcfg::kMapDataPath, data.path());
    dat.values.SetText(midcfg::kPoiDataPath, data / "poi/");
    dat.values.SetText(midcfg::kUserDataPath, data / "user/");
    dat.values.SetI32(midcfg::kTmcFlag, 1);
    dat.values.SetText(midcfg::kResPath, std::string(kBase) + "res/");
    startuptest::SetLayout(&dat.values);
    const std::string base = device.path() + kBase;
    startuptest::WriteResources(base + "res/", startuptest::RequiredPictures());
    std::filesystem::create_directories(base + "TarvoRes");
    std::filesystem::create_directories(base + "Config");
    const std::vector<uint8_t> bytes = mapwriter::QconfigDatBytes(dat);
    std::ofstream(base + "TarvoRes/Qconfig.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
};

Root& TheRoot() {
  static Root root;
  return root;
}

void BM_QzmidStartupCleanup(benchmark::State& state) {
  TheRoot();
  for (auto _ : state) {
    if (QZMID_Startup(kBase) != 0) state.SkipWithError("start-up failed");
    QZMID_Cleanup();
  }
}

void BM_MekInitializeRelease(benchmark::State& state) {
  const Root& root = TheRoot();
  const std::string poi = root.data / "poi/";
  const std::string user = root.data / "user/";
  for (auto _ : state) {
    if (MEK_Initialize(root.data.path().c_str(), poi.c_str(), user.c_str()) != 1) state.SkipWithError("no engine");
    MEK_Release();
  }
}

BENCHMARK(BM_QzmidStartupCleanup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MekInitializeRelease)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv, {{"BM_QzmidStartupCleanup", "BM_MekInitializeRelease"}});
}
