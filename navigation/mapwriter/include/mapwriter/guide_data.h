// The guidance data files dbdata/idx/guideidx0.dat and dbdata/<area>/guide0.dat
// (the guidance module's guide_record_layout.h) from road records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mapwriter/city_maps.h"
#include "mapwriter/data_root.h"
#include "mapwriter/poi_data.h"
#include "mapwriter/route_network.h"

namespace mapwriter {

struct GuideLinkRecord {
  uint32_t nextRoad = 0;
  uint8_t code = 0;
  uint8_t travel = 0;  // E bit 3
  std::optional<uint32_t> secondJunctionPicture;
  std::optional<uint16_t> markMask;
  std::optional<std::pair<uint8_t, std::vector<uint8_t>>> extra;  // kind, data
  std::optional<std::pair<uint32_t, uint32_t>> signpost;           // picture, target road
};

struct GuideSignRecord {
  uint8_t travel = 0;
  uint8_t pointFlags = 0;  // 0-3
  std::optional<uint32_t> junctionPicture;
  std::optional<std::string> text;
  std::optional<std::pair<uint32_t, uint16_t>> signpost;  // picture, sign shape index
  std::optional<std::vector<uint32_t>> pictures;          // three ids
  std::optional<uint32_t> value;
};

struct GuideExtraRecord {
  uint32_t nextRoad = 0;
  int16_t length = 0;
  std::vector<Point> deltas;  // from the road's last point, each step even and within +-254
};

struct GuideRoadRecord {
  uint32_t guideRoad = 0;  // its number in the index (from 1)
  uint16_t area = 0;       // index into the area names
  bool roundabout = false;
  uint8_t roadClass = 8;
  uint8_t kind = 0;
  uint8_t widthClass = 0;
  bool wide = true;        // wide (16-bit) shape deltas; narrow ones must be even, -256..254
  uint16_t length = 0;
  uint16_t roadNo = 0;
  uint32_t mesh = 0;
  std::vector<uint16_t> name;
  std::vector<uint8_t> skipped;
  std::vector<Point> shape;  // absolute, in stored order
  std::vector<GuideLinkRecord> links;
  std::vector<GuideSignRecord> signs;
  std::vector<GuideExtraRecord> extras;
};

// The L bytes of one record.
std::vector<uint8_t> GuideRecordBytes(const GuideRoadRecord& road);

// Writes guideidx0.dat and each area's guide0.dat. Guide road numbers
// without a record get offset 0.
void WriteGuideData(const DataRoot& root, const std::vector<std::string>& areas,
                    const std::vector<GuideRoadRecord>& roads);

// Guide road 7 in area 1: three shape points heading east, leaving into road
// 8 (code 30, a second junction picture, mark mask 3, a signpost to road 8,
// 12 m of extra points), into road 9 (code 14) and back into itself (code
// 12, for travel 1), with a sign "EXIT" for travel 0 (point flag 1, a
// junction picture, a signpost at shape point 1).
GuideRoadRecord GuideRoadWithEverySection();

// The roads of a junction picture set, all in area 1: guide road 7 as
// above, road 8 starting where road 7 ends (two points heading north-east),
// road 9 starting 1,000 units south of that end (two points heading south).
std::vector<GuideRoadRecord> GuideJunctionRoads();

// Guidance records for the level-0 links of a route network (the synthetic
// city's or a generated one): one record per link, its guide road number the
// link id, its shape the road's points in the link's from -> to order (split
// into steps that wide deltas hold), its class the map class + 10, its kind
// the map form, roundabout links (form 4) marked in the index, named through
// `names` when given. At the end of a link reached with travel t, one link
// record (for travel t) per link that can be entered there, the link itself
// included, coded by GuideManeuverCode, and for a road entering a roundabout
// one per road leaving it (GuideRoundaboutCode). The highway link that reaches the
// exit ramp also carries the exit's signpost: its link to the ramp marks the
// sign text's first four characters (mask 0x000F) and names signpost picture
// kExitSignpostPicture for itself; for that travel a sign record holds the
// text kExitSignText, the signpost picture at its last shape point and the
// junction picture kExitJunctionPicture.
constexpr uint32_t kExitSignpostPicture = 7001, kExitJunctionPicture = 6001;
constexpr const char* kExitSignText = "EXIT";
std::vector<GuideRoadRecord> NetworkGuideRoads(const CityMaps& maps, const RouteNetworkPlan& plan,
                                               const PoiDictionary* names = nullptr);
// NetworkGuideRoads written under the plan's area folder ("china" when none).
void WriteNetworkGuideData(const DataRoot& root, const CityMaps& maps, const RouteNetworkPlan& plan,
                           const PoiDictionary* names = nullptr);

// The maneuver code the writer stores for turning from one road into the
// next. turnDegrees is the change of heading at the junction, counter-
// clockwise (left) positive, in (-180, 180]; classes are map classes
// (0 highway). In this order:
// - the road only goes on (no other road can be entered there but turning
//   back): 0;
// - off the highway (class 0 into another class): 68, bear right 69 when
//   turnDegrees <= -30, bear left 70 when >= 30;
// - onto the highway: 65, bear right 66 (<= -30), bear left 67 (>= 30);
// - otherwise by the angle: |a| < 30 straight 72; 30 <= a < 150 left 78;
//   -150 < a <= -30 right 74; |a| >= 150 U-turn 76.
// A roundabout link's own links carry what this rule gives (the engine gives
// roundabout links code 0); a road entering a roundabout is coded by
// GuideRoundaboutCode below.
uint8_t GuideManeuverCode(int turnDegrees, uint8_t fromClass, uint8_t toClass, bool onlyWayOn);

// Roundabouts. Guidance reads a road for the next road that is not part of a
// roundabout, so a road entering one (a link into a ring link, form 4, at its
// from end) gets one link record per road leaving the ring: the exits met
// driving the ring from there, node after node (at one node the rightmost
// first), up to where the ring closes; the road it came by is the last exit
// when it can be driven back (that link's code replaces the plain U-turn).
// exitTurns are the exits' turns, in that order, from the heading at which
// the car entered (as for GuideManeuverCode). Exit k (from 0) is coded:
// - by the angle when no two exits fall in one class (right 47 for
//   -150 < a <= -30, straight 48 for |a| < 30, left 49 for 30 <= a < 150,
//   U-turn 50 for |a| >= 150);
// - else by its number, 51 + k for the first eight exits (the angle code for
//   any later one).
uint8_t GuideRoundaboutCode(const std::vector<int>& exitTurns, size_t exit);

}  // namespace mapwriter
