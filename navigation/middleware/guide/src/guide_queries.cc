// The small queries of the guidance screen: turn icons, guide flags,
// deviation, the missed waypoint, the engine's guide route slots, path
// statistics and the direction towards a point.
#include <cmath>
#include <cstring>

#include "exportguard/export_guard.h"
#include "guidemid/midguide.h"
#include "guidemid/midicon.h"
#include "guidemid/midjourney.h"
#include "guidemid/midparam.h"
#include "guidemid/midtext_bounded.h"
#include "guidemid/midview_browse.h"
#include "guidance_state.h"
#include "journey_state.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_loc.h"
#include "mapengine/mapengine_map.h"
#include "planned_routes.h"
#include "route_handles.h"

namespace {

// Each export here checks its arguments, asks the engine and turns the engine's answer into a
// status code. Route handles from the host are resolved to engine routes first, and routes going
// back are turned into handles. The turn icon and the path statistics are kept in the shared
// GuidanceState and handed out as pointers into it, so a later call that rebuilds them changes
// what the host sees. Calls that can free routes note the slots before the engine acts, so stale
// handles can be dropped afterwards.
constexpr int32_t kMaxRouteSlots = 6;
constexpr int32_t kSlotStatistics = 6;  // the engine reports one record per route slot
// The engine's buffer needs room for all six slots, but the host is handed just the first four.
constexpr int32_t kListedStatistics = 4;

// Engine parameters guidance reads.
constexpr uint32_t kEngineMapRotation = 4;
constexpr uint32_t kEngineZoomView = 17;
constexpr uint32_t kEngineZoomViewOn = 36;

// Compared with a strict less-than, so a distance of 500 still raises the flag and 501 does not.
constexpr int32_t kSignPostNear = 501;
constexpr int32_t kFlagZoomView = 1 << 0;
constexpr int32_t kFlagGuidePost = 1 << 1;
constexpr int32_t kFlagSignPost = 1 << 2;

// Turn icon id bases by size and language (simplified, English, traditional).
constexpr uint32_t kSmallTurnIcons[3] = {0x3020001, 0x3040001, 0x3060001};
constexpr uint32_t kLargeTurnIcons[3] = {0x3010001, 0x3030001, 0x3050001};

constexpr int32_t kRgb565Format = 0;
constexpr int32_t kRgb565Bits = 16;

// Adds the turn to the base of its size and language: small, language 1, turn 5 gives 0x3040001 +
// 5 = 0x3040006. Every language other than 0 and 1 takes the third column, so an unexpected value
// cannot index past the table.
uint32_t TurnIconId(int32_t turn, int32_t large, int32_t language) {
  const uint32_t* bases = large != 0 ? kLargeTurnIcons : kSmallTurnIcons;
  const int32_t column = language == 0 || language == 1 ? language : 2;
  return bases[column] + static_cast<uint32_t>(turn);
}

// The per-level units the differences are scaled by before the angle, by
// map scale level.
constexpr int32_t kLevels = 17;
// X and Y units differ at levels 0 to 9 and are equal from level 10 on. No entry is zero, so the
// divisions need no check.
constexpr int32_t kUnitX[kLevels] = {257107, 51422, 10000, 2571, 1286, 360, 257, 129, 52, 26, 12, 6, 4, 6, 10, 18, 32};
constexpr int32_t kUnitY[kLevels] = {214124, 42825, 9000, 2141, 1071, 340, 214, 107, 43, 22, 12, 6, 4, 6, 10, 18, 32};

// A failed read counts as 0, whatever the call left in the variable.
int32_t RegistryValue(uint16_t id) {
  int32_t value = 0;
  if (MidParam_Get(id, &value) != kMidParamDone) value = 0;
  return value;
}

// Resolves the handle and translates the result: the engine's 1 becomes 0 for the host, any other
// answer kMidEngineFailed.
int RouteSlotCall(int handle, int (*call)(tagMEKROUTE*)) {
  tagMEKROUTE* route = midguide::RouteOfHandle(handle);
  if (route == nullptr) return kMidBadArgument;
  return call(route) == 1 ? 0 : kMidEngineFailed;
}

}  // namespace

namespace midguide {

// The icon record borrows its pixels from the image, so both are reset together. Size and language
// may keep old values: the null pixel pointer alone makes the next lookup miss.
void EmptyTurnIconCache() {
  GuidanceState& g = Guidance();
  MidImg_Destroy(&g.iconImage);
  g.icon = tagQBITMAP{};
  g.icon.nID = -1;
}

}  // namespace midguide

extern "C" {

int QZMID_GetTurnIcon(int turn, int large, tagQBITMAP** image) try {
  if (image == nullptr) return kMidBadArgument;
  midguide::GuidanceState& g = midguide::Guidance();
  const int32_t language = midguide::CurrentLanguage();
  // The language is part of the key, so switching it reloads the picture. The pixel check keeps an
  // emptied cache, whose id is -1, from matching a request for turn -1.
  if (g.icon.nID == turn && g.iconLarge == large && g.iconLanguage == language && g.icon.pData != nullptr) {
    *image = &g.icon;
    return 0;
  }
  midguide::EmptyTurnIconCache();
  if (MidImg_LoadIconImage(&g.iconImage, TurnIconId(turn, large, language)) != 1) {
    g.iconLanguage = -1;
    g.iconLarge = -1;
    return kMidNoResult;
  }
  // A picture that could not be converted is dropped at once, so it is never found in the cache
  // later.
  if (MidImg_MakePlain(&g.iconImage) != 1) {
    midguide::EmptyTurnIconCache();
    g.iconLanguage = -1;
    g.iconLarge = -1;
    return kMidNoMemory;
  }
  const MidImage& picture = g.iconImage;
  // The pixels and alpha are not copied; they stay owned by iconImage and last until the cache is
  // emptied.
  g.icon = {turn, picture.width, picture.height, picture.bytesPerPixel, picture.stride, kRgb565Bits, kRgb565Format,
            reinterpret_cast<uint8_t*>(picture.pixels), picture.alpha};
  g.iconLanguage = language;
  g.iconLarge = large;
  *image = &g.icon;
  return 0;
} EXPORT_GUARD(kMidNoMemory)

int QZMID_CloseZoomView() try {
  return MEK_SetParam(kEngineZoomView, 0) != 0 ? 0 : kMidEngineFailed;
} EXPORT_GUARD(kMidNoMemory)

int QZMID_GetGuideFlags(int* flags) try {
  if (flags == nullptr) return kMidBadArgument;
  *flags = 0;
  // The flags are already 0 here, so a host that ignores the error sees nothing to show.
  if (MEK_GetParam(midguide::kEngineIsGuiding) == 0) return kMidEngineNoData;
  if (MidView_GetObjectSlot(nullptr) == kMidViewBrowsed) return 0;  // nothing shows on a browsed map
  if (MEK_GetParam(kEngineZoomView) != 0 && MEK_GetParam(kEngineZoomViewOn) != 0) *flags |= kFlagZoomView;
  tagMEKGUIDEPOST posts[3] = {};
  if (MEK_GetGuidePost(posts, 3) > 0) *flags |= kFlagGuidePost;
  tagMEKSIGNPOST sign{};
  // The flags add up: a zoom view and a near sign post without a guide post give 1 + 4 = 5.
  if (MEK_GetSignPost(&sign, 1, 0) > 0 && sign.distance < kSignPostNear) *flags |= kFlagSignPost;
  return 0;
} EXPORT_GUARD(kMidNoMemory)

int QZMID_CheckDeviate() try {
  // Asked first, so the location and road matching below are skipped when no check is due. Every 0
  // from this function means no recalculation was prepared, failures included.
  if (MEK_IsNeedToCheckDeviate() == 0) return 0;
  tagMEKLOCINFO location{};
  MEK_LOC_GetLocInfo(&location);
  tagMEKBINDROAD car{};
  if (MEK_GetBindRoadbyChinaId(&car, location.x, location.y, location.heading / 100, location.roadKey) <= 0) return 0;
  if (MEK_CheckDeviate(&car) <= 0) return 0;
  midguide::JourneyState& journey = midguide::Journey();
  tagMEKBINDROAD* destinations = nullptr;
  const int32_t count = MEK_GetDestinations(&destinations);
  // Refreshes the journey from the engine's destinations, leaving out entry 0 and stopping at the
  // end of the store.
  for (int32_t i = 1; destinations != nullptr && count > 1 && i < count && i < kMidJourneySlots; ++i) {
    journey.store.roads[i] = destinations[i];
    // A destination at 0, 0 empties its slot, so no earlier waypoint stays there.
    if (destinations[i].x == 0 && destinations[i].y == 0) journey.store.roads[i] = tagMEKBINDROAD{};
  }
  // The road the car was matched to becomes the new start, with its name as the text, before the
  // engine prepares the recalculation.
  journey.store.roads[kMidJourneyStart] = car;
  CopyBoundedGbkText(journey.store.points[kMidJourneyStart].firstText, car.name);
  return MEK_PrepareRecalculate() == 1 ? 1 : 0;
} EXPORT_GUARD(0)

int QZMID_GetLastMissedWaypoint(int* waypoint) try {
  if (waypoint == nullptr) return kMidBadArgument;
  const int32_t missed = MEK_GetLastMissedWaypoint();
  if (missed == 0) return kMidEngineFailed;
  *waypoint = missed;
  return 0;
} EXPORT_GUARD(kMidNoMemory)

int QZMID_AddGuideRoute(int route) try {
  const int result = RouteSlotCall(route, MEK_AddGuideRoute);
  if (result == 0) midguide::RouteKept(midguide::RouteOfHandle(route));
  return result;
} EXPORT_GUARD(kMidNoMemory)
int QZMID_DelGuideRoute(int route) try {
  // Must come before the engine call: the comparison afterwards needs the slots as they were while
  // the routes still existed.
  const midguide::SlotRoutes before = midguide::TakeSlotRoutes();
  const int result = RouteSlotCall(route, MEK_DelGuideRoute);
  midguide::ForgetFreedRoutes(before);
  return result;
} EXPORT_GUARD(kMidNoMemory)
int QZMID_RemoveGuideRoute(int route) try {
  return RouteSlotCall(route, MEK_RemoveGuideRoute);
} EXPORT_GUARD(kMidNoMemory)
int QZMID_ClearGuideRoute() try {
  const midguide::SlotRoutes before = midguide::TakeSlotRoutes();
  const int cleared = MEK_ClearGuideRoute();
  midguide::ForgetFreedRoutes(before);
  return cleared == 1 ? 0 : kMidEngineFailed;
} EXPORT_GUARD(kMidNoMemory)

int QZMID_GetGuideRouteList(int* routes, int capacity, int* count) try {
  if (routes == nullptr || count == nullptr || capacity < 1) return kMidBadArgument;
  tagMEKROUTE* slots[kMaxRouteSlots] = {};
  const int found = MEK_GetGuideRouteList(slots, capacity < kMaxRouteSlots ? capacity : kMaxRouteSlots);
  *count = 0;
  // A negative or zero answer from the engine skips the loop and still succeeds with a count of 0.
  for (int i = 0; i < found && i < capacity && i < kMaxRouteSlots; ++i) routes[(*count)++] = midguide::RouteHandle(slots[i]);
  return 0;
} EXPORT_GUARD(kMidNoMemory)

int QZMID_GetPathStatisticInfo(int route, int update, int multiple, tagQPATHSTATISTICLIST** list) try {
  if (list == nullptr) return kMidBadArgument;
  *list = nullptr;
  midguide::GuidanceState& g = midguide::Guidance();
  tagMEKPATHSTATISTIC records[kSlotStatistics] = {};
  int32_t listed = 1;
  // With multiple set to 1 the route and update arguments are not used.
  if (multiple == 1) {
    if (MEK_GetMultPathStatisticInfo(records) == 0) return kMidEngineNoData;
    listed = kListedStatistics;
  } else if (MEK_GetPathStatisticInfo(midguide::RouteOfHandle(route), records, update) == 0) {
    return kMidEngineNoData;
  }
  static_assert(sizeof(tagQPATHSTATISTICINFO) == sizeof(tagMEKPATHSTATISTIC), "21 words each");
  // Four records exist even when one is listed; the rest stay zeroed.
  g.statistics.assign(kListedStatistics, tagQPATHSTATISTICINFO{});
  for (int32_t i = 0; i < listed; ++i) std::memcpy(&g.statistics[static_cast<size_t>(i)], &records[i], sizeof records[i]);
  g.statisticList = {listed, g.statistics.data()};
  *list = &g.statisticList;
  return 0;
} EXPORT_GUARD(kMidNoMemory)

int32_t MidGuide_CalcDirection(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
  int32_t level = RegistryValue(kMidParamScaleLevel);
  if (level < 0) level = 0;
  if (level >= kLevels) level = kLevels - 1;
  // Widened to 64 bits before subtracting, so far apart coordinates cannot overflow. Differences
  // below one unit become 0.
  const int64_t dx = (static_cast<int64_t>(toX) - fromX) / kUnitX[level];
  const int64_t dy = (static_cast<int64_t>(toY) - fromY) / kUnitY[level];
  if (dx == 0 && dy == 0) return 0;
  // At level 2, differences of 20000 and -18000 become 2 and -2, which give -45 and then 315.
  int32_t direction = static_cast<int32_t>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 57.29578);
  if (direction < 0) direction += 360;
  if (RegistryValue(kMidParamNorthUp) != 0 && level > 1) {
    const int64_t turned = (direction + static_cast<int64_t>(MEK_GetParam(kEngineMapRotation))) % 360;
    // The remainder keeps the sign of its operand, so -30 has to become 330.
    direction = static_cast<int32_t>(turned < 0 ? turned + 360 : turned);
  }
  return direction;
}

}  // extern "C"
