// Facilities of the highway in a network's guidance records:
// - service areas: where a highway link only goes on into the next highway
//   link (no other road can be entered there), that link record is coded 6
//   (a service area passed) and carries the area's name in its extra data
//   (kind 1, the name's dictionary numbers), the text guidance reads as the
//   service area's name;
// - toll stations: where an exit ramp (form 9) leads into a road that is no
//   ramp, those link records are coded 85 (a toll station passed).
#pragma once

#include <string>
#include <vector>

#include "mapwriter/guide_data.h"
#include "mapwriter/poi_data.h"

namespace mapwriter {

inline constexpr uint8_t kServiceAreaCode = 6;
inline constexpr uint8_t kServiceAreaExtraKind = 1;
inline constexpr uint8_t kTollStationCode = 85;
// The names given, in order, to the highway's service areas met in record
// order; the last one names any further area.
inline const std::vector<std::string> kHighwayServiceAreaNames = {"新区", "黄浦区"};

// Codes the records' highway-to-highway links as service areas, named
// through `names`; the number of links coded. Throws std::invalid_argument
// when a name has a character outside the dictionary.
int AddHighwayServiceAreas(std::vector<GuideRoadRecord>* roads, const PoiDictionary& names);

// Codes the links from exit ramps into other roads as toll stations; the
// number of links coded.
int AddExitTollStations(std::vector<GuideRoadRecord>* roads);

// NetworkGuideRoads with the highway's service areas and toll stations,
// written under the plan's area folder ("china" when none).
void WriteNetworkGuideDataWithHighwayFacilities(const DataRoot& root, const CityMaps& maps,
                                                const RouteNetworkPlan& plan, const PoiDictionary& names);

}  // namespace mapwriter
