/*
 * Makes a test-like grid of streets and presents roads as C-style line records. StreetGrid lays
 * roads along the sides of square blocks, using MetresFrom to turn metres into map units.
 * RoadPacket takes over a list of roads and builds records whose pointers lead into its own
 * storage, so that storage must stay unchanged while the packet is in use.
 */
#include "mapwriter/road_packet.h"

#include <algorithm>
#include <cmath>

namespace mapwriter {
namespace {

// A map unit is 1e-6 degree, about 0.111 metres northwards.
constexpr double kMetresPerUnit = 6371000.0 * 1.745329e-8;  // along a meridian
constexpr double kRadiansPerUnit = 1.745329e-8;
constexpr int kMainStreetEvery = 4;
constexpr uint8_t kMainClass = 2, kStreetClass = 8;
constexpr double kWiggleMetres = 3.0;
constexpr int32_t kGridMesh = 1;

// Streets 1, 5, 9 get direction 2, streets 3, 7, 11 get 3, and even ones get 1.
uint8_t StreetDirection(int street) {
  switch (street % kMainStreetEvery) {
    case 1: return 2;
    case 3: return 3;
    default: return 1;
  }
}

}  // namespace

RoadPacket::RoadPacket(std::vector<PacketRoad> roads) : roads_(std::move(roads)) {
  lines_.reserve(roads_.size());
  points_.reserve(roads_.size());
  for (const PacketRoad& r : roads_) {
    std::vector<int32_t> xy;
    for (const Point& p : r.points) {
      xy.push_back(p.x);
      xy.push_back(p.y);
    }
    // Coordinates lie flat as x, y, x, y, while pointCount below counts pairs, half the number of
    // integers.
    points_.push_back(std::move(xy));
    tagMEKMAPLINE line{};
    line.mark = 1;
    line.direction = r.direction;
    line.roadClass = r.roadClass;
    line.form = r.form;
    line.structure = r.structure;
    line.nameLength = static_cast<int16_t>(r.name.size());
    line.chinaRoadId = r.key;
    line.pointCount = static_cast<int32_t>(r.points.size());
    line.meshNo = r.meshNo;
    line.roadId = r.roadId;
    line.points = points_.back().data();
    // The record's pointer is not const, hence the cast; the characters still belong to roads_,
    // and an unnamed road gets null.
    line.name = r.name.empty() ? nullptr : const_cast<char*>(r.name.data());
    lines_.push_back(line);
  }
  packet_ = {static_cast<int32_t>(lines_.size()), nullptr, lines_.data()};
}

Point MetresFrom(Point origin, double east, double north) {
  // East-west units shrink with the cosine of latitude: at 30 degrees north 100 metres are 1038
  // units east but 899 units north.
  const double perUnitEast = kMetresPerUnit * std::cos(origin.y * kRadiansPerUnit);
  return {static_cast<int32_t>(std::lround(origin.x + east / perUnitEast)),
          static_cast<int32_t>(std::lround(origin.y + north / kMetresPerUnit))};
}

std::vector<PacketRoad> StreetGrid(Point origin, int roadCount, int pointsPerRoad, double blockMetres) {
  // A grid of n by n blocks has 2 * n * (n + 1) sides: 4 for one, 12 for two, so 10 roads need two
  // blocks a side.
  int blocks = 1;
  while (2 * blocks * (blocks + 1) < roadCount) ++blocks;
  // Rows count southwards, hence the minus sign.
  auto junction = [&](int column, int row) { return MetresFrom(origin, column * blockMetres, -row * blockMetres); };
  std::vector<PacketRoad> roads;
  roads.reserve(roadCount);
  // One road along a block side; inner points alternate a little to either
  // side of the street so every segment has its own bearing.
  auto add = [&](int street, int column, int row, bool eastWest) {
    // The maximum keeps a road of one point from dividing by zero.
    const double along = blockMetres / std::max(1, pointsPerRoad - 1);
    PacketRoad r;
    r.direction = StreetDirection(street);
    r.roadClass = street % kMainStreetEvery == 0 ? kMainClass : kStreetClass;
    if (r.roadClass == kMainClass) {
      r.direction = 1;
      r.name = (eastWest ? "EW" : "NS") + std::to_string(street);
    }
    // Keys run from 1 in the order the roads are made.
    r.key = static_cast<int32_t>(roads.size()) + 1;
    r.meshNo = kGridMesh;
    r.roadId = r.key;
    const Point start = junction(column, row);
    for (int p = 0; p < pointsPerRoad; ++p) {
      const bool end = p == 0 || p == pointsPerRoad - 1;
      const double side = end ? 0.0 : (p % 2 ? kWiggleMetres : -kWiggleMetres);
      const double step = p == pointsPerRoad - 1 ? blockMetres : p * along;
      r.points.push_back(eastWest ? MetresFrom(start, step, side) : MetresFrom(start, side, -step));
    }
    // End points exactly on the junctions, so roads meet whatever the rounding.
    r.points.back() = eastWest ? junction(column + 1, row) : junction(column, row + 1);
    roads.push_back(std::move(r));
  };
  // East-west sides come first and may use up the count: 10 roads on a 2 by 2 grid are 6 of these
  // and 4 of the 6 north-south ones.
  for (int row = 0; row <= blocks && static_cast<int>(roads.size()) < roadCount; ++row) {
    for (int column = 0; column < blocks && static_cast<int>(roads.size()) < roadCount; ++column) {
      add(row, column, row, true);
    }
  }
  for (int column = 0; column <= blocks && static_cast<int>(roads.size()) < roadCount; ++column) {
    for (int row = 0; row < blocks && static_cast<int>(roads.size()) < roadCount; ++row) {
      add(column, column, row, false);
    }
  }
  return roads;
}

}  // namespace mapwriter
