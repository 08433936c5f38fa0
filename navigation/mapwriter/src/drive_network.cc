#include "mapwriter/drive_network.h"

namespace mapwriter {
namespace {

constexpr uint8_t kTwoWay = 1, kOneWayForward = 2;
constexpr uint8_t kDriveMainClass = 2, kDriveAuxiliaryClass = 4, kDriveStreetClass = 8;
constexpr uint8_t kShielded = 2;
const char kMainName[] = "\xD6\xF7\xBD\xD6";  // one GBK name for the main road and its auxiliary road

PacketRoad Line(int32_t key, uint8_t direction, uint8_t roadClass, std::vector<std::pair<double, double>> metres) {
  PacketRoad r;
  r.key = key;
  r.direction = direction;
  r.roadClass = roadClass;
  r.meshNo = 600000;
  r.roadId = key;
  for (const auto& [east, north] : metres) r.points.push_back(MetresFrom(kDriveOrigin, east, north));
  return r;
}

}  // namespace

std::vector<PacketRoad> DriveNetwork() {
  std::vector<PacketRoad> roads;
  for (int i = 0; i < 3; ++i) {
    PacketRoad main = Line(kDriveMainWest + i, kTwoWay, kDriveMainClass,
                           {{200.0 * i, 0}, {200.0 * i + 100, 0}, {200.0 * i + 200, 0}});
    main.name = kMainName;
    roads.push_back(main);
  }
  roads.push_back(Line(kDriveNorth, kTwoWay, kDriveStreetClass, {{600, 0}, {600, 200}, {600, 400}}));
  PacketRoad auxiliary = Line(kDriveAuxiliary, kOneWayForward, kDriveAuxiliaryClass, {{0, 20}, {300, 20}, {590, 20}});
  auxiliary.name = kMainName;
  roads.push_back(auxiliary);
  PacketRoad tunnel = Line(kDriveTunnel, kTwoWay, kDriveStreetClass, {{600, 0}, {800, 0}, {1000, 0}});
  tunnel.structure = kShielded;
  roads.push_back(tunnel);
  for (int i = 0; i < 3; ++i) {
    const double east = 100 + 200.0 * i;
    roads.push_back(Line(kDriveCrossFirst + i, kTwoWay, kDriveStreetClass, {{east, -150}, {east, -60}}));
  }
  return roads;
}

}  // namespace mapwriter
