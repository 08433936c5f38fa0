// Once per fix: the positioning module computes the matched car position,
// which then moves into the map, guidance, the view and the safety searches;
// and the pump that hands the module the roads it asks for.
#include "midloc_fix_update.h"

#include <algorithm>
#include <cstring>

#include "bytes/bytes.h"
#include "exportguard/export_guard.h"
#include "guidemid/midguide_services.h"
#include "guidemid/midcfg.h"
#include "guidemid/midguide_services.h"
#include "guidemid/midloc.h"
#include "guidemid/midparam.h"
#include "guidemid/midsafe_draw_services.h"
#include "guidemid/midsafe_services.h"
#include "guidemid/midutil.h"
#include "guidemid/midview_fix_services.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_loc.h"
#include "mapengine/mapengine_map.h"
#include "mapengine/mapengine_user.h"
#include "midloc_state.h"

namespace midloc {
namespace {

// Each tick runs one pass: the current GPS record sets the engine's clock, the engine matches a
// position, and a changed position goes on to the track, the safety search, the map, guidance and
// the view. A pass stops early while updates are off, the position is hidden, the match lies
// outside the nation's bounds or nothing has changed. A separate entry point serves roads around a
// point and remembers that point, so the same one is not fetched twice running. Both keep their
// state in two file-wide records that ResetFixUpdate returns to their defaults.
constexpr MidParamId kMapDataParam = 0x1;
constexpr MidParamId kTrackRecording = 0x901;
constexpr MidParamId kGuiding = 0xa00;
constexpr MidParamId kHostItemSave = 0x1000;
constexpr MidParamId kHidePosition = 0x1102;
constexpr int32_t kHeadingScale = 100;
constexpr int32_t kDayNightPeriod = 10000;  // ticks without a move before day/night is checked
constexpr int32_t kConnectedRoads = 50;
constexpr int32_t kConnectedRadius = 400;
constexpr int32_t kCentreRadius = 500;
constexpr int32_t kRouteAheadRange = 500;  // metres of the route searched
constexpr int32_t kGuideRoadIds = 50;
constexpr uint32_t kEngineGuideActive = 20;
constexpr int32_t kAreaTextSize = 256;

struct FixUpdate {
  int32_t active = 1;
  int32_t lastTick = 0;
  int32_t refreshTick = 0;
  int32_t firstFix = 1;
  // Set while the summary has no valid fix and cleared by the next full pass, so the first valid
  // fix after a loss goes through even if the car has not moved.
  int32_t fixLost = 0;
  // No clock second is -1, so the first fix after a reset is recorded.
  int32_t lastSecond = -1;
  tagMEKLOCINFO last{};
};

struct MapPump {
  // An unreadable parameter reads as 0, which still differs from -1, so the first check after a
  // reset asks for the map centre.
  int32_t lastMapValue = -1;
  int32_t requestedX = 0, requestedY = 0;
  // The ids outlive a single call: while the engine's guide parameter is below 1, the last list
  // fetched is handed over again.
  int32_t idCount = 0;
  int32_t ids[kGuideRoadIds] = {};
};

FixUpdate g_fix;
MapPump g_pump;

bool InsideNation(const tagMEKLOCINFO& location) {
  return location.x >= kMidNationMinX && location.x <= kMidNationMaxX && location.y > kMidNationMinY &&
         location.y <= kMidNationMaxY;
}

void SetEngineTime(const tagQGPSDATA& gps) {
  // Going through uint8_t keeps a negative field from spreading its sign bits over the fields
  // packed above it.
  const auto byte = [](int8_t v) { return static_cast<uint32_t>(static_cast<uint8_t>(v)); };
  // The year is the lowest byte and the hour the highest: year 24, month 5, day 17, hour 8 pack to
  // 0x08110518.
  const uint32_t date = byte(gps.year) | byte(gps.month) << 8 | byte(gps.day) << 16 | byte(gps.hour) << 24;
  const uint32_t time = byte(gps.minute) | byte(gps.second) << 8;
  MEK_SetGpsTime(date, time);
}

// The track takes the fix at the matched position and heading.
void RecordTrack(const tagQGPSDATA& gps, const tagMEKLOCINFO& location) {
  // The GPS second gates everything below, so several ticks within one second give one track point
  // and at most one save of the host items.
  if (gps.second == g_fix.lastSecond) return;
  if (ReadParam(kTrackRecording) == 1) {
    // The matched values go into a copy, because the caller's record still has to supply the
    // received x and y.
    tagQGPSDATA matched = gps;
    matched.x = location.x;
    matched.y = location.y;
    matched.course = location.heading;
    const tagMEKGPSPOINT point = EngineGpsPoint(matched);
    MEK_RecodeGpsData(&point, gps.x, gps.y);
  }
  g_fix.lastSecond = gps.second;
  if (ReadParam(kHostItemSave) == 1) MidCfg_SaveHostItems();
}

// The safety data on the roads connected to the car's; while guiding, on
// the route's roads ahead when guidance holds them, else on every road.
void SearchSafetyAhead() {
  if (ReadParam(kGuiding) != 0) {
    if (MidGuide_HasRouteRoads() != 0) {
      MidSafe_CheckRouteAhead(kRouteAheadRange);
    } else {
      MidSafe_SearchAhead(0, nullptr);
    }
    return;
  }
  tagMEKCONNECTROAD roads[kConnectedRoads] = {};
  // The result bounds the loop over a fixed array, so a negative count becomes 0 and one above 50
  // becomes 50.
  const int found = std::clamp(MEK_LOC_GetConnectRoad(roads, kConnectedRoads, kConnectedRadius), 0, kConnectedRoads);
  int32_t links[2 * kConnectedRoads] = {};
  for (int i = 0; i < found; ++i) {
    // Each road takes two neighbouring slots, mesh then road: road 2 lands in links[4] and
    // links[5].
    links[2 * i] = roads[i].meshNo;
    links[2 * i + 1] = roads[i].roadId;
  }
  MidSafe_SearchAhead(found, found > 0 ? links : nullptr);
}

// Where the module wants roads, or the main map's centre when the map data
// changed; false when nothing is to be handed over.
bool PumpRequest(int32_t* x, int32_t* y, int32_t* radius) {
  if (MEK_LOC_IsNeedPacketData(x, y, radius) != 0) return true;
  const int32_t mapValue = ReadParam(kMapDataParam);
  if (mapValue == g_pump.lastMapValue) return false;
  tagMEKMAPDETAIL detail{};
  // Leaving before lastMapValue is updated keeps the change pending, so the next call tries the
  // map centre again.
  if (MEK_GetMapDetailInfo(&detail, MEK_GetMainMapObject()) != 1) return false;
  *x = detail.x;
  *y = detail.y;
  *radius = kCentreRadius;
  g_pump.lastMapValue = mapValue;
  return true;
}

}  // namespace

void ResetFixUpdate() {
  g_fix = FixUpdate{};
  g_pump = MapPump{};
}

// The head is written byte by byte in little-endian order: x and y, then six one-byte fields. The
// satellite count and mode travel in the two pad bytes, so those must not be cleared as filler.
tagMEKGPSPOINT EngineGpsPoint(const tagQGPSDATA& gps) {
  bytes::Writer head;
  head.i32le(gps.x);
  head.i32le(gps.y);
  for (const int8_t field : {int8_t(gps.status), int8_t(gps.eastWest), int8_t(gps.northSouth), gps.year, gps.month,
                             gps.day}) {
    head.u8(static_cast<uint8_t>(field));
  }
  tagMEKGPSPOINT point{};
  std::memcpy(point.head, head.data().data(), sizeof point.head);
  point.hour = static_cast<uint8_t>(gps.hour);
  point.minute = static_cast<uint8_t>(gps.minute);
  point.second = static_cast<uint8_t>(gps.second);
  point.pad[0] = static_cast<uint8_t>(gps.satellitesInUse);
  point.pad[1] = static_cast<uint8_t>(gps.mode);
  point.speedKmh = gps.speed;
  const double tail[] = {gps.course, gps.dilution, gps.altitude};
  static_assert(sizeof tail == sizeof point.tail, "course, dilution and altitude fill the tail");
  std::memcpy(point.tail, tail, sizeof tail);
  return point;
}

}  // namespace midloc

using midloc::g_fix;
using midloc::g_pump;

void MidLoc_SetActive(int32_t active) { g_fix.active = active; }

int32_t MidLoc_GetLastTick(void) { return g_fix.lastTick; }
void MidLoc_SetLastTick(int32_t tick) { g_fix.lastTick = tick; }

int QZMID_SetLocInfo(int tick) try {
  const tagQGPSDATA gps = midloc::CurrentGps();
  // The clock and the last tick are updated before the active and hidden checks, so they keep
  // running while position updates are off.
  midloc::SetEngineTime(gps);
  g_fix.lastTick = tick;
  tagQGPSINFO summary{};
  QZMID_GetGpsInfo(&summary);
  if (g_fix.active == 0 || midloc::ReadParam(midloc::kHidePosition) == 1) return 0;

  MEK_LOC_GeneratePos(tick);
  tagMEKLOCINFO location{};
  MEK_LOC_GetLocInfo(&location);
  if (!midloc::InsideNation(location)) return 0;
  if (g_fix.firstFix == 1) {
    g_fix.firstFix = 0;
    g_fix.refreshTick = tick;
  }
  // The division comes before the comparison below because g_fix.last holds the divided heading;
  // 9000 becomes 90.
  location.heading /= midloc::kHeadingScale;

  char areaText[midloc::kAreaTextSize] = {};
  if (MidLoc_UpdateAdminArea(areaText, sizeof areaText) == 1) MidGuide_SpeakText(areaText, kQSpeechAdminArea);
  if (summary.valid == 0 && g_fix.fixLost == 0) g_fix.fixLost = 1;
  if (location.x == g_fix.last.x && location.y == g_fix.last.y && location.heading == g_fix.last.heading &&
      !(g_fix.fixLost == 1 && summary.valid != 0)) {
    // The difference is taken in 64 bits so it cannot overflow. With refreshTick at 14000, tick
    // 25000 gives 11000, above 10000, so the check runs and the wait restarts from 25000.
    if (int64_t{tick} - g_fix.refreshTick > midloc::kDayNightPeriod) {
      g_fix.refreshTick = tick;
      MidView_UpdateDayNightMode(0);
    }
    return 0;
  }
  g_fix.refreshTick = tick;
  g_fix.fixLost = 0;

  midloc::RecordTrack(gps, location);
  midloc::SearchSafetyAhead();
  g_fix.last = location;
  MEK_MAP_SetLocInfo(&location, MEK_GetMainMapObject());
  // Guidance gets both views of the fix: the matched location and the receiver's own record.
  const tagMEKGPSPOINT point = midloc::EngineGpsPoint(gps);
  MEK_GUIDE_SetLocInfo(&location, &point);
  MidView_StoreCarPosition(&location);
  MidSafe_CheckUserPoints();
  MidSafe_PlayAlertSound();
  MidTmcPrompt_Announce();
  return 1;
} EXPORT_GUARD(0)

int QZMID_LOC_IsNeedUpdateMap(void) try {
  int32_t x = 0, y = 0, radius = 0;
  if (!midloc::PumpRequest(&x, &y, &radius)) return 0;
  if (x == g_pump.requestedX && y == g_pump.requestedY) return 0;
  tagMEKMAPLINEPACKET* packet = nullptr;
  const int lines = MEK_GetMapLine(radius, x, y, &packet);
  if (MEK_GetParam(midloc::kEngineGuideActive) >= 1) {
    // A negative result counts as no ids, and a larger one is held to the array's 50 entries.
    g_pump.idCount = std::clamp(MEK_GetGuideRoadID(x, y, radius, g_pump.ids, midloc::kGuideRoadIds), 0,
                                midloc::kGuideRoadIds);
  }
  g_pump.requestedX = x;
  g_pump.requestedY = y;
  MEK_LOC_UpdateGuideRoadId(g_pump.idCount, g_pump.ids);
  if (lines == 1 && packet != nullptr) MEK_LOC_PacketDataFromMap(x, y, packet);
  return 1;
} EXPORT_GUARD(0)
