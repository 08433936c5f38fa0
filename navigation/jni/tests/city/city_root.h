// The writer's synthetic city as a device root for the bridge's Java tests:
// map, POI, route and guidance data (with the highway's facilities and a
// road beside a street), the traffic city, Qconfig.dat, theme files and the
// icon pack (with the car pictures and a run-length turn icon) under a fresh HANDSET_ROOT, removed with
// the object.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mapwriter/city_maps.h"
#include "mapwriter/data_root.h"
#include "mapwriter/synthetic_city.h"
#include "mapwriter/traffic_data.h"
#include "platform/root_testing.h"

namespace guidejnitest {

// The base path the application starts the middleware on.
inline constexpr char kCityBase[] = "/sdcard/navi/";

// The screen the configuration lays out and the frame path it chooses: the
// city is written for the software frame on 480 x 272.
struct CityScreen {
  int32_t width = 480;
  int32_t height = 272;
  bool gl = false;  // registry id 0x1109
};

// Everything the device root holds lives until the object goes.
struct CityRoot {
  platform::ScopedRoot device;  // HANDSET_ROOT
  mapwriter::DataRoot data;
  mapwriter::SyntheticCity city;
  mapwriter::CityMaps maps;
  mapwriter::TrafficCity traffic;
  std::string trafficServer;  // "host:port" of the configuration's traffic service
  std::vector<mapwriter::CityRoad> classRoads;  // added to the maps, as written
  mapwriter::CityRoad parallelRoad;             // beside a street, as written

  CityRoot();
};

// Turn 5's small picture in Chinese: the writer's run-length arrow
// (mapwriter/turn_icon.h).
inline constexpr uint32_t kRunLengthTurnFive = 0x3020006;

// The base point {x, y} of the POI set's first block, where its POIs lie.
std::array<int32_t, 2> PoiCentre();

// Writes the city with the traffic service at `trafficServer` ("host:port"),
// and one short road of each of `extraRoadClasses` west of the streets (the
// city's own roads are of classes 0-9); throws what the writer throws when a
// file cannot be written.
std::unique_ptr<CityRoot> WriteCityRoot(const std::string& trafficServer,
                                        const std::vector<uint8_t>& extraRoadClasses = {});

// The languages a configuration starts the middleware in.
inline constexpr int32_t kSimplifiedChinese = 0;
inline constexpr int32_t kEnglish = 1;  // the POI names in the single-byte coding

// Writes the root's configuration (Qconfig.dat) again for the screen and
// the language, every other value as first written, and drops the settings
// saved at clean-up; the next start-up reads it.
void WriteConfiguration(const CityRoot& root, const CityScreen& screen, int32_t language = kSimplifiedChinese);

}  // namespace guidejnitest
