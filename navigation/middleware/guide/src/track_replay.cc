// Track replay over the engine's track module: the car follows the recorded
// points with positioning off, and is put back when the track is unloaded.
#include <cstdio>

#include "exportguard/export_guard.h"
#include "guidemid/midcfg.h"
#include "guidemid/midjourney.h"
#include "guidemid/midloc.h"
#include "guidemid/midparam.h"
#include "guidemid/midtrack.h"
#include "guidemid/midview_camera.h"
#include "guidemid/midview_carinfo.h"
#include "guidemid/midview_fix_services.h"
#include "guidemid/midview_settings.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_loc.h"
#include "mapengine/mapengine_user.h"
#include "navi/mek_loc_records.h"
#include "navi/mek_user_records.h"

namespace {

// Drives the view's car from a recorded track instead of from positioning. Loading only moves the
// map to the first point; starting saves the real car, switches positioning off and places the car
// on the track. The host then calls the step function repeatedly, and each step moves the car and
// remembers the point. Stopping leaves the car at the last point reached, and it is unloading that
// puts the real position back and clears the shared replay state.
constexpr size_t kTrackPathSize = 260;
constexpr int32_t kNoReplayStep = 10;
constexpr int32_t kMapToPoint = 1, kMapFollowsCar = 2;
constexpr int32_t kBrowsed = 1, kFollowing = 0;
constexpr int32_t kTrackHidden = 2;
constexpr MidParamId kCarSlot = 0x800, kHidePosition = 0x1102;
constexpr int32_t kEngineHeadingScale = 100;

// What must outlive a single call: the last point shown, which stopping returns to, and the car as
// it was before the replay, which unloading can fall back on.
struct ReplayState {
  tagMEKTRACKPOS last{};
  tagQCARINFO savedCar{};
};

ReplayState g_replay;

// The map's location and the view's car at a point (heading in degrees).
void PutCar(int32_t x, int32_t y, int32_t heading) {
  tagMEKLOCINFO location{};
  location.x = x;
  location.y = y;
  location.heading = heading;
  // The map and the view hold the car separately, so both are given the same record; updating one
  // alone would leave them disagreeing.
  MEK_MAP_SetLocInfo(&location, MEK_GetMainMapObject());
  MidView_StoreCarPosition(&location);
}

// The read flag tells a stored 0 from a word that could not be read.
int32_t ReadRegistryWord(MidParamId id, bool* read) {
  int32_t value = 0;
  *read = MidParam_Get(id, &value) == kMidParamDone;
  return value;
}

}  // namespace

extern "C" {

char* QZMID_GetTrackPath(char* buffer) try {
  if (buffer == nullptr) return nullptr;
  // The caller's buffer must hold kTrackPathSize bytes, as its size is not passed in; a longer
  // path is cut to 259 characters and the terminator.
  std::snprintf(buffer, kTrackPathSize, "%s%s", MidCfg_GetUserPath(), "trc");
  return buffer;
} EXPORT_GUARD(nullptr)

int QZMID_LoadTrack(const char* name) try {
  if (name == nullptr) return kMidBadArgument;
  tagMEKTRACKPOS first{};
  if (MEK_LoadTrack(name, &first) != 1) return kMidEngineFailed;
  MEK_MoveMap(nullptr, kMapToPoint, first.x, first.y);
  MidView_SetObjectSlot(MEK_GetMainMapObject(), kBrowsed);
  return 0;
} EXPORT_GUARD(kMidEngineFailed)

int QZMID_TrackIsLoaded(const char* name, int* loaded, int, int) try {
  if (name == nullptr || loaded == nullptr) return kMidBadArgument;
  *loaded = MEK_TrackIsLoaded(name) == 1 ? 1 : 0;
  return 0;
} EXPORT_GUARD(kMidEngineFailed)

int QZMID_StartTrackReplay(const char* name) try {
  if (name == nullptr) return kMidBadArgument;
  tagMEKTRACKPOS first{};
  if (MEK_StartTrackReplay(name, &first) != 1) return kMidEngineFailed;
  // Saved only while no position is held: on a second start before unloading, the car already
  // stands on the track, and saving it again would lose the real position. It must also come
  // before PutCar overwrites the car.
  if (g_replay.savedCar.x == 0 || g_replay.savedCar.y == 0) QZMID_GetCarInfo(&g_replay.savedCar);
  MidView_SetObjectSlot(MEK_GetMainMapObject(), kFollowing);
  MidLoc_SetActive(0);
  PutCar(first.x, first.y, first.heading);
  MEK_MoveMap(nullptr, kMapFollowsCar, 0, 0);
  g_replay.last = tagMEKTRACKPOS{first.x, first.y, first.heading, {}};
  return 0;
} EXPORT_GUARD(kMidEngineFailed)

int QZMID_TrackReplaying() try {
  tagMEKTRACKPOS next{};
  if (MEK_TrackReplaying(&next) != 1) return kNoReplayStep;
  PutCar(next.x, next.y, next.heading);
  g_replay.last = tagMEKTRACKPOS{next.x, next.y, next.heading, {}};
  return 0;
} EXPORT_GUARD(kNoReplayStep)

int QZMID_StopTrackReplay() try {
  if (MEK_EndTrackReplay() != 1) return kNoReplayStep;
  PutCar(g_replay.last.x, g_replay.last.y, g_replay.last.heading);
  MidView_SetObjectSlot(MEK_GetMainMapObject(), kFollowing);
  MEK_MoveMap(nullptr, kMapFollowsCar, 0, 0);
  return 0;
} EXPORT_GUARD(kNoReplayStep)

int QZMID_UnloadTrack(const char* name) try {
  if (name == nullptr) return kMidBadArgument;
  if (MEK_UnloadTrack(name) != 1) return kMidEngineFailed;
  bool slotRead = false, hiddenRead = false;
  const int32_t slot = ReadRegistryWord(kCarSlot, &slotRead);
  const int32_t hidden = ReadRegistryWord(kHidePosition, &hiddenRead);
  int32_t x = 0, y = 0, heading = 0;
  // Positioning is switched back on, and its location used, only when both words are 0 and the
  // hide word was really read. Otherwise positioning stays off and the car returns to the place
  // saved at the start.
  if (slot == 0 && hidden == 0 && hiddenRead) {
    MidLoc_SetActive(1);
    tagMEKLOCINFO location{};
    MEK_LOC_GetLocInfo(&location);
    x = location.x;
    y = location.y;
    // The engine's heading is in hundredths of a degree and PutCar takes degrees: 9050 becomes 90.
    heading = location.heading / kEngineHeadingScale;
  } else {
    x = g_replay.savedCar.x;
    y = g_replay.savedCar.y;
    heading = g_replay.savedCar.direction;
  }
  // With no usable position the car stays where the replay left it, rather than jumping to 0, 0.
  if (x > 0 && y > 0) PutCar(x, y, heading);
  MidView_SetTrackShown(kTrackHidden);
  MidView_SetObjectSlot(MEK_GetMainMapObject(), kFollowing);
  MEK_MoveMap(nullptr, kMapFollowsCar, 0, 0);
  g_replay = ReplayState{};
  return 0;
} EXPORT_GUARD(kMidEngineFailed)

void MidTrack_Reset(void) { g_replay = ReplayState{}; }

}  // extern "C"
