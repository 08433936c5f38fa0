#include "city_root.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "guidemid/midcfg.h"
#include "mapwriter/city_class_roads.h"
#include "mapwriter/city_parallel_road.h"
#include "mapwriter/guide_highway_facilities.h"
#include "mapwriter/poi_data.h"
#include "mapwriter/qconfig_files.h"
#include "mapwriter/route_network.h"
#include "mapwriter/turn_icon.h"
#include "startup_root.h"

namespace guidejnitest {
namespace {

constexpr int32_t kDataVersionBias = 6;  // the written data version's first number
constexpr size_t kEngineParam8 = 7904;
constexpr int32_t kTrafficOn = 1;
constexpr size_t kTrafficTextSize = 260;
// The first set's car pictures, one per car kind 0-4.
constexpr uint32_t kFirstCarPicture = 0x1010009;
// Turn 5's small picture in English (plain pixels).
constexpr uint32_t kTurnFiveEnglish = 0x3040006;
constexpr uint32_t kCarKinds = 5;
// The traffic service's account, texts 1-4 after the server's address.
const char* const kTrafficAccount[4] = {"e2e", "tester", "sid0001", "secret"};

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Layout set 0 as the start-up tests lay it out, its screen and main map
// area (rectangles 0 and 1, {left, top, right, bottom}) then the whole screen,
// and its car points (the main one and the three insets) in the screen's
// centre, where the map that follows the car puts it.
void SetLayout(mapwriter::QconfigBlock* values, const CityScreen& screen) {
  startuptest::SetLayout(values);
  for (size_t r = 0; r < 2; ++r) {
    values->SetI32(startuptest::kLayoutRects + startuptest::kRectBytes * r + 8, screen.width - 1);
    values->SetI32(startuptest::kLayoutRects + startuptest::kRectBytes * r + 12, screen.height - 1);
  }
  constexpr size_t kCarPoints = 4, kPointBytes = 8;
  for (size_t p = 0; p < kCarPoints; ++p) {
    values->SetI32(midcfg::kLayoutSet0Points + kPointBytes * p, screen.width / 2);
    values->SetI32(midcfg::kLayoutSet0Points + kPointBytes * p + 4, screen.height / 2);
  }
}

void WriteResources(const CityRoot& c) {
  std::vector<uint32_t> pictures = startuptest::RequiredPictures();
  for (uint32_t kind = 0; kind < kCarKinds; ++kind) pictures.push_back(kFirstCarPicture + kind);
  pictures.push_back(kTurnFiveEnglish);
  const std::string folder = c.device.path() + kCityBase + "res/";
  startuptest::WriteResources(folder, pictures);
  mapwriter::IconPack pack = startuptest::Pack(pictures);
  pack.pictures.push_back(mapwriter::RunLengthTurnIcon(kRunLengthTurnFive));
  WriteFile(folder + "QResource.dat", mapwriter::IconPackBytes(pack));
}

}  // namespace

void WriteConfiguration(const CityRoot& c, const CityScreen& screen, int32_t language) {
  mapwriter::QconfigDat dat;
  dat.userFields = {{midcfg::kLanguage, 4, "Language", 0}};
  dat.values.SetText(midcfg::kMapDataPath, c.data.path());
  dat.values.SetText(midcfg::kPoiDataPath, c.data.path());
  dat.values.SetText(midcfg::kUserDataPath, c.data / "user/");
  dat.values.SetI32(midcfg::kTmcFlag, kTrafficOn);
  dat.values.SetI32(midcfg::kLanguage, language);
  dat.values.SetI32(kEngineParam8, 9);
  dat.values.SetText(midcfg::kResPath, std::string(kCityBase) + "res/");
  SetLayout(&dat.values, screen);
  dat.values.SetI32(startuptest::kGlFlag, screen.gl ? 1 : 0);
  dat.values.SetText(midcfg::kTmcStrings, c.trafficServer);
  for (size_t i = 0; i < 4; ++i) dat.values.SetText(midcfg::kTmcStrings + (i + 1) * kTrafficTextSize, kTrafficAccount[i]);
  const std::string base = c.device.path() + kCityBase;
  std::filesystem::create_directories(base + "Config");
  WriteFile(base + "TarvoRes/Qconfig.dat", mapwriter::QconfigDatBytes(dat));
  // The settings saved at the last clean-up (the language among them) would
  // stand over the values just written.
  std::filesystem::remove(base + "Config/QconfigUser.dat");
}

CityRoot::CityRoot()
    : city(mapwriter::MakeSyntheticCity()), maps(mapwriter::MakeCityMaps(city)), traffic(mapwriter::MakeTrafficCity(maps)) {}

std::array<int32_t, 2> PoiCentre() {
  const mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  const mapwriter::PoiBlock& block = set.areas.front().blocks.front();
  return {block.baseX, block.baseY};
}

std::unique_ptr<CityRoot> WriteCityRoot(const std::string& trafficServer, const std::vector<uint8_t>& extraRoadClasses) {
  auto c = std::make_unique<CityRoot>();
  if (!extraRoadClasses.empty()) {
    c->classRoads = mapwriter::MakeCityClassRoads(extraRoadClasses);
    mapwriter::AddCityClassRoads(c->maps, &c->classRoads);
  }
  c->parallelRoad = mapwriter::AddCityParallelRoad(c->maps);
  mapwriter::WriteCityRoot(c->data, c->city, c->maps);
  const mapwriter::RouteNetworkPlan plan = mapwriter::MakeRouteNetwork(c->maps, c->city.areaFolder);
  mapwriter::WriteRouteNetwork(c->data, plan, kDataVersionBias);
  const mapwriter::PoiDictionary names = mapwriter::NumberPoiDictionary(mapwriter::SyntheticPoiSet());
  mapwriter::WriteNetworkGuideDataWithHighwayFacilities(c->data, c->maps, plan, names);
  mapwriter::WriteTrafficLocationMode(c->data, c->traffic, 0);
  c->data.MakeFolder("user");
  c->trafficServer = trafficServer;
  WriteConfiguration(*c, CityScreen{});
  WriteResources(*c);
  return c;
}

}  // namespace guidejnitest
