/*
 * Builds the host's event record from a congested guide road or from one of the engine's traffic
 * events, and finds the road a maneuver key belongs to. Both builders start from a zeroed record,
 * so a field they do not set reaches the host as zero. The caller supplies what the source does
 * not give directly: a congestion's length, an engine event's distance. Nothing is kept between
 * calls.
 */
#include "congestion_records.h"

#include "guidemid/midguide.h"
#include "guidemid/midtext_bounded.h"
#include "guidemid/midview_car.h"

namespace {

// A road name (null: empty) cut to the field.
template <size_t N>
void CopyName(char (&to)[N], const char* name) {
  if (name == nullptr) {
    to[0] = '\0';
    return;
  }
  CopyBoundedGbkText(to, N, name, N);
}

}  // namespace

namespace midguide {

// A null list ends the loop before the first read and gives -1, just like an unknown key.
int32_t FindRoadByKey(const tagMEKGUIDEROAD* roads, int32_t count, int32_t key) {
  for (int32_t r = 0; roads != nullptr && r < count; ++r) {
    if (roads[r].pointNumber == key) return r;
  }
  return -1;
}

tagQEVENTINFO CongestionRecord(const tagMEKGUIDEROAD& road, int32_t length, const char* lastName) {
  tagQEVENTINFO record{};
  record.type = road.trafficState;
  record.x = road.x;
  record.y = road.y;
  record.roadId = static_cast<int32_t>(road.meshNo);
  record.roadValue = road.roadNo;
  MidCarPosition car{};
  MidView_GetCarPosition(nullptr, &car);
  record.direction = MidGuide_CalcDirection(car.x, car.y, road.x, road.y);
  record.length = length;
  CopyName(record.text1, road.roadName);
  CopyName(record.text2, road.roadName);
  CopyName(record.text3, lastName);
  record.distance = road.fromCar;
  return record;
}

tagQEVENTINFO EngineEventRecord(const tagMEKTMCEVENT& event, int32_t distance) {
  tagQEVENTINFO record{};
  record.type = static_cast<int32_t>(event.kind);
  record.secondWord = event.eventId;
  record.x = event.x;
  record.y = event.y;
  record.roadId = event.mesh;
  // Only the low 16 bits are kept, read as signed: 0xFFFF becomes -1.
  record.roadValue = static_cast<int16_t>(event.road);
  record.direction = event.heading;
  record.value1 = static_cast<int32_t>(event.firstValue);
  record.value2 = static_cast<int32_t>(event.secondValue);
  record.length = static_cast<int32_t>(event.distanceB);
  CopyBoundedGbkText(record.text1, event.roadName);
  CopyBoundedGbkText(record.text2, event.firstName);
  CopyBoundedGbkText(record.text3, event.lastName);
  record.distance = distance;
  return record;
}

}  // namespace midguide
