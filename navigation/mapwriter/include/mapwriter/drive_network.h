// The roads of the positioning drive simulation near 116.3E/39.95N, as a road
// packet: a main road east with its same-name auxiliary road beside it, a
// street north from the main road's east end, a tunnel (shielded road) that
// continues east, and streets across that the car passes.
#pragma once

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
};

// The network in metres east and north of kDriveOrigin.
std::vector<PacketRoad> DriveNetwork();

}  // namespace mapwriter
