// Hand-made engine road records for the software and GL painters' tests: a
// line record over screen points of its own, and the list the painters take.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "navi/mek_view_objects.h"

namespace frametest {

// A line record and the x, y pairs it is drawn over; `record.points` is set
// by Records (or by hand) once the road sits where it stays.
struct Road {
  tagMEKLINEOBJECT record{};
  std::vector<int32_t> points;
};

inline Road MakeRoad(int32_t roadClass, std::vector<int32_t> points, uint8_t flags = 0) {
  Road road;
  road.points = std::move(points);
  road.record.roadClass = uint8_t(roadClass);
  road.record.flags = flags;
  road.record.pointCount = int32_t(road.points.size() / 2);
  return road;
}

// The roads' records, each pointing at its road's points.
inline std::vector<tagMEKLINEOBJECT> Records(std::vector<Road>& roads) {
  std::vector<tagMEKLINEOBJECT> records;
  for (Road& road : roads) {
    road.record.points = road.points.data();
    records.push_back(road.record);
  }
  return records;
}

}  // namespace frametest
