// The roads of the positioning drive simulation near 116.3E/39.95N, as a road
// packet: a main road east with its same-name auxiliary road beside it, a
// street north from the main road's east end, a tunnel (shielded road) that
// continues east, streets across that the car passes, a one-way pair that
// continues the street north and a roundabout at the pair's north end.
#pragma once

#include <utility>
#include <vector>

#include "mapwriter/road_packet.h"

namespace mapwriter {

// Where the network starts: the main road's west end.
inline constexpr Point kDriveOrigin{116300000, 39950000};

// Keys of the roads the drive uses.
enum DriveRoad : int32_t {
  kDriveMainWest = 1,    // (0, 0) to (200, 0), two way, class 2, "main street"
  kDriveMainMiddle = 2,  // (200, 0) to (400, 0)
  kDriveMainEast = 3,    // (400, 0) to (600, 0)
  kDriveNorth = 10,      // (600, 0) to (600, 400), two way, class 8
  kDriveAuxiliary = 20,  // (0, 20) to (590, 20), one way east, class 4, "main street"
  kDriveTunnel = 30,     // (600, 0) to (1000, 0), shielded, two way
  kDriveCrossFirst = 40, // streets across at x = 100, 300, 500 (keys 40, 41, 42)
  kDriveNorthbound = 50, // (600, 400) (590, 420) (590, 820) (600, 840), one way, class 8
  kDriveSouthbound = 51, // (600, 840) (610, 820) (610, 420) (600, 400), one way
  kDriveRingFirst = 60,  // four quarter arcs of radius 40 around (600, 880),
                         // one way anticlockwise from the bottom (keys 60 to 63), form 4
};

// The roundabout's centre and radius, metres from kDriveOrigin.
inline constexpr double kDriveRingEast = 600, kDriveRingNorth = 880, kDriveRingRadius = 40;

// The network in metres east and north of kDriveOrigin.
std::vector<PacketRoad> DriveNetwork();

// A road of the drive networks through points given in metres east and north
// of kDriveOrigin (key also its road number, mesh 600000).
PacketRoad DriveLine(int32_t key, uint8_t direction, uint8_t roadClass,
                     const std::vector<std::pair<double, double>>& metres);

}  // namespace mapwriter
