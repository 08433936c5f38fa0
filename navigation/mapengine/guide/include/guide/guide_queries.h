// The two direct queries on the guidance data: a road's junction picture set
// and the shapes of a chain of roads. The lists and the shapes they hold are
// the caller's until it hands them to the matching free function.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "navi/mek_route_records.h"

namespace guide {

// A plan result node's word 0: travel direction in bit 0, link id from bit 4.
constexpr uint32_t kLinkIdShift = 4, kTravelBit = 1;
// The most roads a chain query lists (as many as a route object takes).
constexpr size_t kMaxChainRoads = 65535;

// The roads of a chain of plan nodes in driving order: node by node, its
// first road and the `attribute` roads after it (against the travel: from
// the last down to the first), each with its node's travel. At most count
// nodes are followed; false when the chain names more roads than `limit`.
struct ChainRoad {
  uint32_t road = 0;
  int travel = 0;
};
bool ChainRoads(const tagMEKPATHNODE *chain, int32_t count, size_t limit, std::vector<ChainRoad> *out);

// The junction picture set of guide road `road` under data root `root`
// (ending in a separator): with L links, L + 2 entries into *out (entry 0 the
// road, entry 1 empty, then one per link) and the result L + 2; 0 with *out
// null when the road or its data cannot be read or memory runs out.
int32_t ReadRoadPicInfo(const std::string &root, uint32_t road, tagMEKROADPICINFO **out);
// Frees each entry's shape and the list, and clears *list.
void FreeRoadPicInfo(tagMEKROADPICINFO **list, int32_t count);

// One entry per road of the chain's first count nodes that could be read,
// each decoded for the road after it (the last for none) in its travel; the
// number of entries (0 with *out null when none could be read).
int32_t GetShapNodeInfo(const std::string &root, tagMEKSHAPENODE **out, int32_t count, const tagMEKPATHNODE *chain);
// Frees each entry's shape and the list, and clears *list.
void FreeShapNodeInfo(tagMEKSHAPENODE **list, int32_t count);

}  // namespace guide
