// Roads for the positioning drive simulation where the GPS runs beside a
// shielded road (the road under an elevated road), as a road packet laid out
// east of kDriveOrigin: a street east, two shielded roads after it, a street
// forking off north-east between the two, and a street that continues east.
#pragma once

#include <vector>

#include "mapwriter/drive_network.h"
#include "mapwriter/road_packet.h"

namespace mapwriter {

enum ShieldedForkRoad : int32_t {
  kForkApproach = 101,    // (0, 0) to (300, 0), two way
  kForkShielded = 102,    // (300, 0) to (700, 0), shielded, two way
  kForkShieldedOn = 103,  // (700, 0) to (1100, 0), shielded, two way
  kForkBranch = 104,      // (700, 0) 300 m north-east at 30 degrees, two way
  kForkBeyond = 105,      // (1100, 0) to (1500, 0), two way
};

// The network in metres east and north of kDriveOrigin.
std::vector<PacketRoad> ShieldedForkNetwork();

}  // namespace mapwriter
