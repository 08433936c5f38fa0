/*
 * Builds a small fixed road network, laid out in metres east and north of kDriveOrigin. Each road
 * goes through DriveLine, which converts the metres to map points, so roads given the same metres
 * at their ends meet in exactly the same point. Names, structure and form are set afterwards on
 * the few roads that need them.
 */
#include "mapwriter/drive_network.h"

#include <cmath>

namespace mapwriter {
namespace {

constexpr uint8_t kTwoWay = 1, kOneWayForward = 2;
constexpr uint8_t kDriveMainClass = 2, kDriveAuxiliaryClass = 4, kDriveStreetClass = 8;
constexpr uint8_t kShielded = 2;
constexpr uint8_t kRingForm = 4;
constexpr int kArcSteps = 4;  // segments per quarter arc
constexpr double kQuarterTurnRadians = 1.5707963267948966;
const char kMainName[] = "\xD6\xF7\xBD\xD6";  // one GBK name for the main road and its auxiliary road

}  // namespace

// The key serves as the road id too. The order of the points matters for one-way roads, as it
// gives their direction.
PacketRoad DriveLine(int32_t key, uint8_t direction, uint8_t roadClass,
                     const std::vector<std::pair<double, double>>& metres) {
  PacketRoad r;
  r.key = key;
  r.direction = direction;
  r.roadClass = roadClass;
  r.meshNo = 600000;
  r.roadId = key;
  for (const auto& [east, north] : metres) r.points.push_back(MetresFrom(kDriveOrigin, east, north));
  return r;
}

std::vector<PacketRoad> DriveNetwork() {
  std::vector<PacketRoad> roads;
  for (int i = 0; i < 3; ++i) {
    // Piece i starts where the one before it ends: piece 1 runs from 200 to 400 with a middle
    // point at 300.
    PacketRoad main = DriveLine(kDriveMainWest + i, kTwoWay, kDriveMainClass,
                           {{200.0 * i, 0}, {200.0 * i + 100, 0}, {200.0 * i + 200, 0}});
    main.name = kMainName;
    roads.push_back(main);
  }
  roads.push_back(DriveLine(kDriveNorth, kTwoWay, kDriveStreetClass, {{600, 0}, {600, 200}, {600, 400}}));
  PacketRoad auxiliary =
      DriveLine(kDriveAuxiliary, kOneWayForward, kDriveAuxiliaryClass, {{0, 20}, {300, 20}, {590, 20}});
  auxiliary.name = kMainName;
  roads.push_back(auxiliary);
  PacketRoad tunnel = DriveLine(kDriveTunnel, kTwoWay, kDriveStreetClass, {{600, 0}, {800, 0}, {1000, 0}});
  tunnel.structure = kShielded;
  roads.push_back(tunnel);
  for (int i = 0; i < 3; ++i) {
    const double east = 100 + 200.0 * i;
    // Each cross street lies below the middle point of a main road piece and stops 60 m south of
    // it.
    roads.push_back(DriveLine(kDriveCrossFirst + i, kTwoWay, kDriveStreetClass, {{east, -150}, {east, -60}}));
  }
  // This road and the next part at the end of the north street, (600, 400), run 20 m apart and
  // meet again at (600, 840).
  roads.push_back(DriveLine(kDriveNorthbound, kOneWayForward, kDriveStreetClass,
                       {{600, 400}, {590, 420}, {590, 820}, {600, 840}}));
  roads.push_back(DriveLine(kDriveSouthbound, kOneWayForward, kDriveStreetClass,
                       {{600, 840}, {610, 820}, {610, 420}, {600, 400}}));
  for (int quarter = 0; quarter < 4; ++quarter) {
    std::vector<std::pair<double, double>> arc;
    // Both ends are included, so an arc has five points and shares its last with the next arc:
    // quarter 0 at k 4 and quarter 1 at k 0 are both step 4, the east point.
    for (int k = 0; k <= kArcSteps; ++k) {
      // From the bottom (south) anticlockwise: east, north, west.
      const double a = (quarter * kArcSteps + k) * (kQuarterTurnRadians / kArcSteps) - kQuarterTurnRadians;
      arc.emplace_back(kDriveRingEast + kDriveRingRadius * std::cos(a), kDriveRingNorth + kDriveRingRadius * std::sin(a));
    }
    PacketRoad ring = DriveLine(kDriveRingFirst + quarter, kOneWayForward, kDriveStreetClass, arc);
    ring.form = kRingForm;
    roads.push_back(ring);
  }
  return roads;
}

}  // namespace mapwriter
