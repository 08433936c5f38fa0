/*
 * Lays out five two-way roads in metres from the drive origin: a straight line east from 0 to
 * 1500, shielded between 300 and 1100, and an open branch leaving it at 700. Roads meet where
 * their end points are equal, so moving one end means moving its neighbours' ends too.
 */
#include "mapwriter/shielded_fork.h"

#include <cmath>

namespace mapwriter {
namespace {

constexpr uint8_t kForkTwoWay = 1;
constexpr uint8_t kForkStreetClass = 8;
constexpr uint8_t kForkShieldedStructure = 2;
constexpr double kBranchLength = 300;
constexpr double kBranchRadians = 0.5235987755982988;  // 30 degrees north of east

PacketRoad ForkRoad(int32_t key, std::vector<std::pair<double, double>> metres, bool shielded) {
  PacketRoad r;
  r.key = key;
  r.direction = kForkTwoWay;
  r.roadClass = kForkStreetClass;
  r.structure = shielded ? kForkShieldedStructure : 0;
  r.meshNo = 600001;
  r.roadId = key;
  for (const auto& [east, north] : metres) r.points.push_back(MetresFrom(kDriveOrigin, east, north));
  return r;
}

}  // namespace

std::vector<PacketRoad> ShieldedForkNetwork() {
  // The branch ends at about (959.8, 150), 300 m from the fork.
  return {ForkRoad(kForkApproach, {{0, 0}, {150, 0}, {300, 0}}, false),
          ForkRoad(kForkShielded, {{300, 0}, {500, 0}, {700, 0}}, true),
          ForkRoad(kForkShieldedOn, {{700, 0}, {900, 0}, {1100, 0}}, true),
          ForkRoad(kForkBranch,
                   {{700, 0}, {700 + kBranchLength * std::cos(kBranchRadians), kBranchLength * std::sin(kBranchRadians)}},
                   false),
          ForkRoad(kForkBeyond, {{1100, 0}, {1300, 0}, {1500, 0}}, false)};
}

}  // namespace mapwriter
