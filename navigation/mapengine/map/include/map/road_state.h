// What the road searches keep between calls: the nearest-road results, the
// bind store with its type texts, the roads remembered under the car and for
// avoiding, the car-road cache and the map line list.
#pragma once

#include <cstdint>
#include <vector>

#include "map/roads.h"
#include "mapengine/mapengine_map.h"
#include "navi/mek_map_records.h"

namespace mapdata {

constexpr int kNearestResults = 32;
constexpr int kBindSlots = 8;
constexpr int kBindCandidates = 4;
constexpr int kTypeTextBytes = 200;

// What a candidate is weighed by besides its record: its form byte with the
// reverse mark, its heading difference (0-180) and its direction code.
struct BindTraits {
  uint32_t formWord = 0;
  int32_t headingDifference = 0;
  int32_t direction = 0;
};

// A candidate while choosing: its traits and its record.
struct BindCandidate : BindTraits {
  tagMEKBINDROAD road = UnboundRoad();
};

struct RememberedRoad {
  int32_t mesh = 0;
  int32_t index = 0;
  int32_t list = 0;  // 0 road list A, 1 road list B
};

// The map line list: at most 2,000 roads, their points and names in a
// payload of fixed room (pointers into it stay valid until the next rebuild).
constexpr size_t kMapLineEntries = 2000;
constexpr size_t kMapLinePayloadBytes = 204800 - 80000;
struct MapLineList {
  bool built = false;
  int32_t x = 0, y = 0;  // the point it was built for
  std::vector<tagMEKMAPLINE> lines;
  std::vector<uint8_t> payload;
  size_t used = 0;
  tagMEKMAPLINEPACKET packet{};
};

struct RoadState {
  tagMEKBINDROAD nearest[kNearestResults];
  tagMEKBINDROAD bindStore[kBindSlots];
  char typeTexts[kBindCandidates][kTypeTextBytes] = {};
  RememberedRoad underCar;
  int32_t avoidMarker = 0, avoidMesh = 0, avoidRoad = 0;
  // The road MEK_CalDistByCarInfo measured last.
  int32_t carRoadId = 0;
  int32_t carDirection = 0;
  std::vector<RoadPoint> carPoints;
  // The visible parts of the avoid road and their screen points.
  std::vector<tagMEKAVOIDLINE> avoidLines;
  std::vector<int32_t> avoidPoints;
  MapLineList mapLines;

  RoadState() {
    for (tagMEKBINDROAD& r : nearest) r = tagMEKBINDROAD{};
    for (tagMEKBINDROAD& r : bindStore) r = UnboundRoad();
  }
};

}  // namespace mapdata
