// Road packets (tagMEKMAPLINEPACKET) in memory, as the map module hands them
// to the positioning module: roads given one by one, or a generated street
// grid. Shared by the positioning tests, its bench and the drive simulator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mapwriter/mesh_block.h"
#include "navi/mek_map_records.h"

namespace mapwriter {

struct PacketRoad {
  uint8_t direction = 1;  // 1 both ways, 2 in point order, 3 against it
  uint8_t roadClass = 8;
  uint8_t form = 0;       // 4 ring road
  uint8_t structure = 0;  // 2 shielded (tunnel, under an elevated road)
  int32_t key = 0;
  int32_t meshNo = 0;
  int32_t roadId = 0;
  std::vector<Point> points;
  std::string name;       // GBK bytes; "" when unnamed
};

// Owns a packet and every buffer its records point into.
class RoadPacket {
 public:
  explicit RoadPacket(std::vector<PacketRoad> roads);
  RoadPacket(const RoadPacket&) = delete;
  RoadPacket& operator=(const RoadPacket&) = delete;
  RoadPacket(RoadPacket&&) = default;
  RoadPacket& operator=(RoadPacket&&) = default;

  const tagMEKMAPLINEPACKET* packet() const { return &packet_; }
  // The records, for a test to damage (a count that lies, a null pointer).
  tagMEKMAPLINEPACKET* mutable_packet() { return &packet_; }
  const std::vector<PacketRoad>& roads() const { return roads_; }

 private:
  std::vector<PacketRoad> roads_;
  std::vector<tagMEKMAPLINE> lines_;
  std::vector<std::vector<int32_t>> points_;
  tagMEKMAPLINEPACKET packet_{};
};

// The point east and north metres from origin (flat near origin; 1e-6 degree).
Point MetresFrom(Point origin, double east, double north);

// A street grid south-east of origin: blocks of blockMetres, every street cut
// into one road per block side, each of pointsPerRoad points (the inner ones
// pushed aside a little), listed east-west streets first, row by row, until
// roadCount roads. Roads meet exactly at the junctions. Keys count from 1,
// road numbers too; every fourth street is a class-2 two-way main road with
// a name, streets 1 and 3 of each four are one way (with and against point
// order).
std::vector<PacketRoad> StreetGrid(Point origin, int roadCount, int pointsPerRoad, double blockMetres);

}  // namespace mapwriter
