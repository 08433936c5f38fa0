// Traffic states for the engine's tests, given the way the middleware gives
// them: a writer-made mode 0 traffic city with one location per road, the
// city selected, and location-coded state messages sent to the module.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "mapwriter/data_root.h"
#include "mapwriter/traffic_data.h"
#include "modules/rtic.h"
#include "navi/mek_rtic_records.h"
#include "rtic/bodies.h"

namespace mektest {

struct RoadState {
  int32_t mesh;
  uint16_t road;
  int32_t state;  // 1-7
};

// Restarts the traffic module on a fresh root with the roads' city selected
// and each road in its state (level 0); every other road has none. The root
// and the states live as long as this object: it stops the traffic module
// when it goes, so no state reaches the next test.
class TrafficStates {
 public:
  explicit TrafficStates(const std::vector<RoadState>& roads) {
    std::vector<mapwriter::TrafficRoadRef> refs;
    for (const RoadState& r : roads) refs.push_back({r.mesh, r.road});
    const mapwriter::TrafficCity city = mapwriter::MakeTrafficCity(refs);
    mapwriter::WriteTrafficLocationMode(root_, city, 0);
    RTIC_TrafficFinal();
    RTIC_Init(root_.path().c_str());
    RTIC_TmcSelectCityDir(city.codes[0] * 100);
    for (size_t i = 0; i < roads.size(); ++i) Set(i, roads[i].state);
  }
  ~TrafficStates() { RTIC_TrafficFinal(); }
  TrafficStates(const TrafficStates&) = delete;
  TrafficStates& operator=(const TrafficStates&) = delete;
  // Gives road i of the list a new state.
  void Set(size_t i, int32_t state) const {
    tagMEKTRAFFICEVENT message{};
    message.kind = uint32_t(state);
    message.location = int32_t(i + 1);
    message.direction = 1;  // the roads' entries are their locations' negative directions
    message.extent = 1;
    RTIC_SetTrafficEvent(&message, 1);
  }

 private:
  mapwriter::DataRoot root_;
};

}  // namespace mektest
