// The route module's last-error codes and search result codes.
#pragma once

#include <cstdint>

#include "comm/last_error.h"

namespace route {

constexpr uint32_t Logic(uint16_t detail) { return MekErrorCode(MekModule::kRoute, MekErrorClass::kLogic, detail); }

constexpr uint32_t kErrStartMesh = Logic(0x17);    // start mesh or start link unusable
constexpr uint32_t kErrStartSeed = Logic(0x19);    // start (or end) cannot be seeded
constexpr uint32_t kErrEndMesh = Logic(0x1A);      // end mesh cannot be loaded
constexpr uint32_t kErrEndPosition = Logic(0x1B);  // end road or node position out of range
constexpr uint32_t kErrEndSeed = Logic(0x1C);      // end cannot be seeded
constexpr uint32_t kErrPlanKind = Logic(0x1D);     // plan kind outside 0-5
constexpr uint32_t kErrNoMeetPath = Logic(0x1E);   // no meeting could be turned into a path
constexpr uint32_t kErrNoPath = Logic(0x20);       // no path at any level
constexpr uint32_t kErrNoLeg = Logic(0x21);        // no leg searched
constexpr uint32_t kErrBlock = Logic(0x22);        // a route block cannot be read
constexpr uint32_t kErrTooFar = Logic(0x23);       // straight-line sum above 4,500,000 m
constexpr uint32_t kErrTooClose = Logic(0x24);     // ends less than 20 m apart
constexpr uint32_t kErrUnusablePoint = Logic(0x25);  // + index of the unusable set point
constexpr uint32_t kErrRouteObject = MekErrorCode(MekModule::kRoute, MekErrorClass::kArgument, 0x04);
constexpr uint32_t kErrMemory = mekerr::kRouteMemory;
constexpr uint32_t kErrRouteDat = mekerr::kRouteDataFile;  // route.dat cannot be opened
constexpr uint32_t kErrIndexClosed = MekErrorCode(MekModule::kRoute, MekErrorClass::kFile, 0x0A);

// Search result codes (0 none).
enum ResultCode : int {
  kCancelled = -1,
  kTooClose = -2,
  kTooFar = -3,
  kNeighbourLoad = -4,  // also: the route object cannot be built
  kZeroLink = -5,
  kCannotStart = -6,
};

}  // namespace route
