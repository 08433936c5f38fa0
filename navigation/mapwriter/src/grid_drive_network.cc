/*
 * Assembles the roads of a test drive over a street grid and beyond its east edge. To the roads
 * from StreetGrid it appends a one-way auxiliary road along the first street, a shielded road
 * leading east, a quarter-circle curve and a straight way north. The key functions compute a grid
 * road's number from its row and column.
 */
#include "mapwriter/grid_drive_network.h"

#include <cmath>
#include <string>
#include <utility>

namespace mapwriter {
namespace {

constexpr uint8_t kTwoWay = 1, kOneWayForward = 2;
constexpr uint8_t kMainClass = 2, kAuxiliaryClass = 4, kStreetClass = 8;
constexpr uint8_t kShielded = 2;
constexpr int kGridPointsPerRoad = 3;
constexpr int32_t kGridRoadsPerStreet = kGridBlocks;
constexpr double kAuxiliaryNorth = 25, kAuxiliaryEnd = kGridEast - 10;
constexpr double kQuarterTurnRadians = 1.5707963267948966;

}  // namespace

// Keys count from 1, street by street. With 4 blocks, row 2 column 3 gives 2 * 4 + 3 + 1 = 12.
int32_t GridEastWestKey(int row, int column) { return row * kGridRoadsPerStreet + column + 1; }

// Starts after the keys of the kGridBlocks + 1 east-west streets: with 4 blocks those end at 20,
// and the first key here is 21.
int32_t GridNorthSouthKey(int column, int row) {
  return (kGridBlocks + 1) * kGridRoadsPerStreet + column * kGridRoadsPerStreet + row + 1;
}

std::vector<PacketRoad> GridDriveNetwork() {
  std::vector<PacketRoad> roads = StreetGrid(kDriveOrigin, kGridRoads, kGridPointsPerRoad, kGridBlockMetres);
  // A copy, because push_back below may move the roads.
  const std::string topStreetName = roads.front().name;
  PacketRoad auxiliary = DriveLine(kGridAuxiliary, kOneWayForward, kAuxiliaryClass,
                              {{0, kAuxiliaryNorth}, {kAuxiliaryEnd / 3, kAuxiliaryNorth},
                               {kAuxiliaryEnd * 2 / 3, kAuxiliaryNorth}, {kAuxiliaryEnd, kAuxiliaryNorth}});
  auxiliary.name = topStreetName;
  roads.push_back(std::move(auxiliary));
  PacketRoad tunnel = DriveLine(kGridTunnel, kTwoWay, kMainClass,
                           {{kGridEast, 0}, {kGridEast + 200, 0}, {kGridEast + 400, 0}, {kGridCurveEast, 0}});
  tunnel.structure = kShielded;
  roads.push_back(std::move(tunnel));
  std::vector<std::pair<double, double>> curve;
  for (int k = 0; k <= kGridCurveSegments; ++k) {
    // Runs from -90 to 0 degrees, so the curve starts south of its centre heading east and ends
    // heading north.
    const double a = k * (kQuarterTurnRadians / kGridCurveSegments) - kQuarterTurnRadians;
    curve.emplace_back(kGridCurveEast + kGridCurveRadius * std::cos(a),
                       kGridCurveNorth + kGridCurveRadius * std::sin(a));
  }
  const std::pair<double, double> curveEnd = curve.back();
  roads.push_back(DriveLine(kGridCurve, kTwoWay, kStreetClass, curve));
  // Starts from the curve's computed last point, so the two roads share it exactly.
  roads.push_back(DriveLine(kGridCurveExit, kTwoWay, kStreetClass,
                       {curveEnd, {curveEnd.first, curveEnd.second + 200}, {curveEnd.first, curveEnd.second + 400}}));
  return roads;
}

}  // namespace mapwriter
