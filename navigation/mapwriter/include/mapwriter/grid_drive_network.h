// Roads for positioning drives under ordinary receiver noise, as a road
// packet laid out from kDriveOrigin: a street grid of 220 roads (10 by 10
// blocks of 200 m south-east of the origin, StreetGrid's one-way and main
// streets), a one-way auxiliary road 25 m north of the grid's top main
// street with the same name, a 600 m tunnel (shielded road) that continues
// that street east, a curve of 10 m segments after the tunnel and a street
// north from the curve's end.
#pragma once

#include <cstdint>
#include <vector>

#include "mapwriter/drive_network.h"
#include "mapwriter/road_packet.h"

namespace mapwriter {

inline constexpr int kGridBlocks = 10;             // blocks each way
inline constexpr double kGridBlockMetres = 200;
inline constexpr int kGridRoads = 220;

// The grid road along a block side: the east-west street `row` (0 at the
// origin, counting south) between columns `column` and `column + 1`, or the
// north-south street `column` between rows `row` and `row + 1`. Streets 1
// and 3 of every four are one way (east and west; south and north); streets
// 0, 4 and 8 are two-way main roads.
int32_t GridEastWestKey(int row, int column);
int32_t GridNorthSouthKey(int column, int row);

// Where the grid's top main street ends in the east (metres).
inline constexpr double kGridEast = kGridBlocks * kGridBlockMetres;

enum GridDriveRoad : int32_t {
  kGridAuxiliary = 301,  // (0, 25) to (kGridEast - 10, 25), one way east, class 4, the top main street's name
  kGridTunnel = 302,     // (kGridEast, 0) 600 m east, shielded, two way, class 2
  kGridCurve = 303,      // from the tunnel's end a quarter turn left of radius 190 m, 30 segments
  kGridCurveExit = 304,  // from the curve's end 400 m north, two way
};

// The curve's centre and radius, metres from kDriveOrigin, and its segments.
inline constexpr double kGridCurveEast = kGridEast + 600, kGridCurveNorth = 190, kGridCurveRadius = 190;
inline constexpr int kGridCurveSegments = 30;

// The network in metres east and north of kDriveOrigin.
std::vector<PacketRoad> GridDriveNetwork();

}  // namespace mapwriter
