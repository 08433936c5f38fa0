// Roads for the positioning tests, laid out in metres around one point.
#pragma once

#include <string>
#include <vector>

#include "loc/geometry.h"
#include "mapwriter/road_packet.h"

namespace loctest {

inline constexpr mapwriter::Point kOrigin{116400000, 39900000};

// The point east and north metres from the origin.
inline mapwriter::Point At(double east, double north) { return mapwriter::MetresFrom(kOrigin, east, north); }
inline loc::Point LocAt(double east, double north) {
  const mapwriter::Point p = At(east, north);
  return {p.x, p.y};
}

inline mapwriter::PacketRoad Road(int32_t key, uint8_t direction, std::vector<mapwriter::Point> points,
                                  uint8_t form = 0, uint8_t roadClass = 8, std::string name = "") {
  mapwriter::PacketRoad r;
  r.key = key;
  r.direction = direction;
  r.points = std::move(points);
  r.form = form;
  r.roadClass = roadClass;
  r.name = std::move(name);
  r.meshNo = 500000 + key;
  r.roadId = key;
  return r;
}

}  // namespace loctest
