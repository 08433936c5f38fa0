// The writer's synthetic city as a device root for the bridge's Java tests:
// map, POI, route and guidance data, the traffic city, Qconfig.dat, theme
// files and the icon pack (with the car pictures) under a fresh HANDSET_ROOT,
// removed with the object.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "mapwriter/city_maps.h"
#include "mapwriter/data_root.h"
#include "mapwriter/synthetic_city.h"
#include "mapwriter/traffic_data.h"
#include "platform/root_testing.h"

namespace guidejnitest {

// The base path the application starts the middleware on.
inline constexpr char kCityBase[] = "/sdcard/navi/";

// Everything the device root holds lives until the object goes.
struct CityRoot {
  platform::ScopedRoot device;  // HANDSET_ROOT
  mapwriter::DataRoot data;
  mapwriter::SyntheticCity city;
  mapwriter::CityMaps maps;
  mapwriter::TrafficCity traffic;

  CityRoot();
};

// The base point {x, y} of the POI set's first block, where its POIs lie.
std::array<int32_t, 2> PoiCentre();

// Writes the city with the traffic service at `trafficServer` ("host:port");
// throws what the writer throws when a file cannot be written.
std::unique_ptr<CityRoot> WriteCityRoot(const std::string& trafficServer);

}  // namespace guidejnitest
