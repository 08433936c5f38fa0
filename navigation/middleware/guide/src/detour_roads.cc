// Detour roads: the host's record turned into the user-data module's avoid
// record and back; the avoid list the route calculation reads, kept by the
// engine, with the host's copy of it for the list and the deletes.
#include "exportguard/export_guard.h"
#include "guidemid/middetour.h"

#include <new>
#include <vector>

#include "mapengine/mapengine_guide.h"
#include "guidemid/midjourney.h"
#include "guidemid/midtext_bounded.h"
#include "mapengine/mapengine_user.h"

namespace {

constexpr int kAvoidListFull = 12;
constexpr int kEngineAdded = 1;
constexpr int kEngineFull = 2;
constexpr int kYearBase = 2000;
constexpr uint32_t kLowHalf = 0xFFFF;

// record.roads points into the storage of roads, so the two have to change together: a vector that
// grows or is freed on its own would leave the host with a dangling pointer.
struct DetourList {
  std::vector<tagQDETOURROAD> roads;
  MidDetourRoadList record{};
};

DetourList& List() {
  static DetourList list;
  return list;
}

void FreeList() {
  // Swapping with an empty vector gives the memory back, which clear() would not do; the record is
  // then emptied so that it no longer points at the freed roads.
  std::vector<tagQDETOURROAD>().swap(List().roads);
  List().record = MidDetourRoadList{};
}

// The engine's delete answers carry their result in the low 16 bits.
bool EngineAccepted(int answer) { return (static_cast<uint32_t>(answer) & kLowHalf) != 0; }

// The engine keeps the year in one byte: the low 8 bits of year + 48.
void PutTime(int16_t year, int8_t month, int8_t day, int8_t hour, int8_t minute, int8_t second, uint8_t out[6]) {
  // For 2024 the sum is 2072, whose low byte is 24, and GetTime adds 2000 to get 2024 again. Only
  // 2000 to 2255 survive the round trip: 1999 gives 255 and comes back as 2255.
  out[0] = static_cast<uint8_t>((year + 48) & 0xFF);
  out[1] = static_cast<uint8_t>(month);
  out[2] = static_cast<uint8_t>(day);
  out[3] = static_cast<uint8_t>(hour);
  out[4] = static_cast<uint8_t>(minute);
  out[5] = static_cast<uint8_t>(second);
}

void GetTime(const uint8_t in[6], int16_t* year, int8_t* month, int8_t* day, int8_t* hour, int8_t* minute,
             int8_t* second) {
  *year = static_cast<int16_t>(kYearBase + in[0]);
  *month = static_cast<int8_t>(in[1]);
  *day = static_cast<int8_t>(in[2]);
  *hour = static_cast<int8_t>(in[3]);
  *minute = static_cast<int8_t>(in[4]);
  *second = static_cast<int8_t>(in[5]);
}

}  // namespace

extern "C" {

// The index of the road is not carried over, as the engine's record has no field filled from it;
// the way back has to be given one.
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
  CopyBoundedGbkText(info.name, sizeof info.name, road.name, sizeof road.name);
  return info;
}

// The index is the road's place in the list being built, the same number QZMID_DelDetourRoad later
// takes from the host.
tagQDETOURROAD MidDetour_FromAvoidInfo(const tagMEKAVOIDINFO& info, int32_t index) {
  tagQDETOURROAD road{};
  road.index = index;
  road.roadId = info.meshNo;
  road.roadValue = info.roadNo;
  road.x = info.x;
  road.y = info.y;
  road.type = info.exclusion;
  GetTime(info.validFrom, &road.firstYear, &road.firstMonth, &road.firstDay, &road.firstHour, &road.firstMinute,
          &road.firstSecond);
  GetTime(info.validTo, &road.secondYear, &road.secondMonth, &road.secondDay, &road.secondHour, &road.secondMinute,
          &road.secondSecond);
  CopyBoundedGbkText(road.name, sizeof road.name, info.name, sizeof info.name);
  return road;
}

int QZMID_AddDetourRoad(const tagQDETOURROAD* road) try {
  if (road == nullptr) return kMidBadArgument;
  // The engine's answer 1 becomes 0, 2 becomes kAvoidListFull, and everything else kMidNoResult.
  const int answer = MEK_AddAvoidInfo(MidDetour_ToAvoidInfo(*road));
  if (answer == kEngineAdded) return 0;
  return answer == kEngineFull ? kAvoidListFull : kMidNoResult;
} EXPORT_GUARD(kMidNoResult)

int QZMID_EditDetourRoad(const tagQDETOURROAD* road) try {
  // An edit goes through the same engine call as an add, so it has the same answers, a full list
  // included.
  return QZMID_AddDetourRoad(road);
} EXPORT_GUARD(kMidNoResult)

int QZMID_DelDetourRoad(const int* indexes, int count) try {
  if (indexes == nullptr && count > 0) return kMidBadArgument;
  // Indexes refer to the copy made by the last QZMID_GetDetourRoadList. Deleting does not change
  // that copy, so the later indexes of one call still mean the same roads.
  const std::vector<tagQDETOURROAD>& roads = List().roads;
  for (int i = 0; i < count; ++i) {
    // An index outside the copy is passed over without an error; before a list has been fetched
    // that holds for every index.
    if (indexes[i] < 0 || static_cast<size_t>(indexes[i]) >= roads.size()) continue;
    // The first refusal ends the loop, and roads deleted before it stay deleted.
    if (!EngineAccepted(MEK_DelAvoidInfo(MidDetour_ToAvoidInfo(roads[static_cast<size_t>(indexes[i])])))) {
      return kMidEngineFailed;
    }
  }
  return 0;
} EXPORT_GUARD(kMidEngineFailed)

int QZMID_ClearDetourRoad(int, int, int, int) try {
  return EngineAccepted(MEK_DelAllAvoidInfo()) ? 0 : kMidEngineFailed;
} EXPORT_GUARD(kMidEngineFailed)

int QZMID_GetDetourRoadList(MidDetourRoadList** list) try {
  if (list == nullptr) return kMidBadArgument;
  // This ends the life of the roads handed out by the previous call. The host gets the emptied
  // record even when the engine then has nothing to give.
  FreeList();
  *list = &List().record;
  tagMEKAVOIDINFO* held = nullptr;
  const int count = MEK_GetAllAvoidInfo(&held, 0);
  if (count <= 0 || held == nullptr) return kMidNoResult;
  List().roads.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) List().roads.push_back(MidDetour_FromAvoidInfo(held[i], i));
  // The record is filled only once the vector is complete, so the count never promises roads that
  // a failed allocation kept out.
  List().record.count = count;
  List().record.roads = List().roads.data();
  return 0;
} EXPORT_GUARD(kMidNoMemory)

int QZMID_IsDetoured(int roadId, int roadValue, int* detoured) try {
  if (detoured == nullptr) return kMidBadArgument;
  *detoured = MEK_CheckAvoidRoad(roadId, roadValue) == 1 ? 1 : 0;
  return 0;
} EXPORT_GUARD(kMidEngineFailed)

int QZMID_SetDetourDistance(int metres, int, int, int) try {
  return MEK_SetDetour(metres) == 1 ? 0 : kMidEngineFailed;
} EXPORT_GUARD(kMidEngineFailed)

void MidDetour_Reset(void) { FreeList(); }

}  // extern "C"
