// Detour roads: the host's record turned into the user-data module's avoid
// record and added to the avoid list the route calculation reads.
#include "guidemid/middetour.h"
#include "guidemid/midjourney.h"
#include "guidemid/midtext_bounded.h"
#include "mapengine/mapengine_user.h"

namespace {

constexpr int kAvoidListFull = 12;
constexpr int kEngineAdded = 1;
constexpr int kEngineFull = 2;

// The engine keeps the year in one byte: the low 8 bits of year + 48.
void PutTime(int16_t year, int8_t month, int8_t day, int8_t hour, int8_t minute, int8_t second, uint8_t out[6]) {
  out[0] = static_cast<uint8_t>((year + 48) & 0xFF);
  out[1] = static_cast<uint8_t>(month);
  out[2] = static_cast<uint8_t>(day);
  out[3] = static_cast<uint8_t>(hour);
  out[4] = static_cast<uint8_t>(minute);
  out[5] = static_cast<uint8_t>(second);
}

}  // namespace

extern "C" {

tagMEKAVOIDINFO MidDetour_ToAvoidInfo(const tagQDETOURROAD& road) {
  tagMEKAVOIDINFO info{};
  info.meshNo = road.roadId;
  info.roadNo = road.roadValue;
  info.x = road.x;
  info.y = road.y;
  info.exclusion = road.type;
  PutTime(road.firstYear, road.firstMonth, road.firstDay, road.firstHour, road.firstMinute, road.firstSecond,
          info.validFrom);
  PutTime(road.secondYear, road.secondMonth, road.secondDay, road.secondHour, road.secondMinute, road.secondSecond,
          info.validTo);
  CopyBoundedText(info.name, sizeof info.name, road.name, sizeof road.name);
  return info;
}

int QZMID_AddDetourRoad(const tagQDETOURROAD* road) {
  if (road == nullptr) return kMidBadArgument;
  const int answer = MEK_AddAvoidInfo(MidDetour_ToAvoidInfo(*road));
  if (answer == kEngineAdded) return 0;
  return answer == kEngineFull ? kAvoidListFull : kMidNoResult;
}

}  // extern "C"
