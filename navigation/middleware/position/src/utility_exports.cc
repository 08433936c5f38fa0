/*
 * Small exports through which the host reaches engine services: versions, coordinates and map
 * codes, area data, the positioning log and a diagnose mask. Most check their pointers, call the
 * engine once and translate its answer into the codes below; the two version comparisons share
 * Compare for that. Engine functions differ in what they return for success, so each call is
 * tested in its own way. The diagnose mask is the only state kept here, and it lasts from call to
 * call.
 */
#include <cstring>

#include "exportguard/export_guard.h"
#include "guidemid/midcfg.h"
#include "guidemid/midloc.h"
#include "guidemid/midparam.h"
#include "guidemid/midutil.h"
#include "guidemid/midview_fix_services.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_loc.h"
#include "mapengine/mapengine_poi.h"
#include "navi/bridge_requests.h"
#include "navi/mek_version_records.h"

namespace {

constexpr int kDone = 0;
constexpr int kBadArgument = 1;
constexpr int kNoVersion = 3;
constexpr int kOtherCountry = 9;
constexpr int kOutsideNation = 13;
constexpr int kEngineFailed = -1;
constexpr int kChina = 156;
constexpr int kTaiwanArea = 158;
constexpr size_t kMapCodeChars = 14;
constexpr size_t kTrackMapCodeChars = 8;  // the map data's own code
constexpr int kDiagnoseOn = 1;
constexpr MidParamId kViewMode = 0x400;
constexpr int32_t kPerspectiveView = 2;
constexpr uint32_t kEngineScreenHeight = 63;
constexpr int32_t kScreenToWorld = 1;

// The engine answers 0 equal, 1 the first greater, 2 the first smaller; the
// host reads 1 and 2 the other way round.
int Compare(int engine, int* result) {
  // The answer indexes the table below, so anything outside 0 to 2 is stopped first and the result
  // is left unwritten.
  if (engine < 0 || engine > 2) return kBadArgument;
  // Engine 1, the first greater, becomes 2 for the host, and engine 2 becomes 1.
  static constexpr int kHostOrder[] = {0, 2, 1};
  *result = kHostOrder[engine];
  return kDone;
}

uint32_t g_diagnoseMask = 0;

}  // namespace

int QZMID_GetEngineVersion(tagMEKVERSION* version) try {
  if (version == nullptr) return kBadArgument;
  // Read into a local record, so the host's own record stays unchanged if the engine has no
  // version to give.
  tagMEKVERSION read{};
  if (MEK_GetMapEngineVer(&read) == 0) return kNoVersion;
  *version = read;
  return kDone;
} EXPORT_GUARD(kNoVersion)

int QZMID_GetMapVersion(const char* data, tagMEKVERSION* version) try {
  if (version == nullptr) return kBadArgument;
  tagMEKVERSION read{};
  // A null path means the configured data path, not an error.
  if (MEK_GetDataVer(data != nullptr ? data : MidCfg_GetDataPath(), &read) == 0) return kNoVersion;
  *version = read;
  return kDone;
} EXPORT_GUARD(kNoVersion)

int QZMID_MapMapVerCompare(const tagMEKVERSION* first, const tagMEKVERSION* second, int* result) try {
  if (first == nullptr || second == nullptr || result == nullptr) return kBadArgument;
  const tagMEKVERSION a = *first;
  const tagMEKVERSION b = *second;
  return Compare(MEK_DataVerCompare(&a, &b), result);
} EXPORT_GUARD(kBadArgument)

int QZMID_EngineMapVerCompare(const tagMEKVERSION* first, const tagMEKVERSION* second, int* result) try {
  if (first == nullptr || second == nullptr || result == nullptr) return kBadArgument;
  const tagMEKVERSION a = *first;
  const tagMEKVERSION b = *second;
  return Compare(MEK_NaviVerCompDataVer(&a, &b), result);
} EXPORT_GUARD(kBadArgument)

int QZMID_CalcDistance(const tagQCOORD* first, const tagQCOORD* second, int* distance) try {
  if (first == nullptr || second == nullptr || distance == nullptr) return kBadArgument;
  *distance = MEK_CalcDistance(first->x, first->y, second->x, second->y);
  return kDone;
} EXPORT_GUARD(kEngineFailed)

int QZMID_CoordConvert(int direction, tagQCOORD* first, tagQCOORD* second, int view) try {
  if (first == nullptr || second == nullptr) return kBadArgument;
  // The host names a view by its handle; one that names no view converts nothing.
  tagMEKMAPOBJECT* object = MidView_MapObjectOf(view);
  if (object == nullptr) return kEngineFailed;
  if (MEK_ConvertCoord(direction, &first->x, &first->y, &second->x, &second->y, object) == 0) return kEngineFailed;
  int32_t viewMode = 0;
  // The conversion has already succeeded, so the value returned at the end is the status of this
  // read. The mode starts at 0, which keeps the perspective check below off unless a mode is read.
  const int result = MidParam_Get(kViewMode, &viewMode);
  if (direction == kScreenToWorld && viewMode == kPerspectiveView && object == MEK_GetMainMapObject()) {
    const intptr_t height = MEK_GetParam(kEngineScreenHeight);
    // In the main map's perspective view a screen point in the top quarter is refused: with a
    // height of 480, every y below 120. The host's screen point is overwritten with -1, -1 to mark
    // it. This runs after the conversion, so the second point may already have been written.
    if (first->y < height / 4) {
      *first = tagQCOORD{-1, -1};
      return kEngineFailed;
    }
  }
  return result;
} EXPORT_GUARD(kEngineFailed)

int QZMID_WGSToQZCoord(const tagQCOORD* wgs, tagQCOORD* position) try {
  // Zero coordinates are accepted; only negative ones are refused.
  if (wgs == nullptr || position == nullptr || wgs->x < 0 || wgs->y < 0) return kBadArgument;
  // A fixed fix time: the transform needs one, the host's point has none.
  const MidOffsetFix fix{2012, 5, 9, 8, 40, 50, 10, wgs->x, wgs->y};
  return MidLoc_OffsetPoint(&fix, &position->x, &position->y) == 1 ? kDone : kEngineFailed;
} EXPORT_GUARD(kEngineFailed)

int QZMID_GeoCoordToSP(const tagQCOORD* position, char* text, int size) try {
  // The text needs 15 bytes, 14 characters and the terminator, so a size of 14 is already too
  // small.
  if (position == nullptr || text == nullptr || size <= static_cast<int>(kMapCodeChars)) return kBadArgument;
  char code[kMapCodeChars + 1] = {};
  if (MEK_WorldToSPCode(position->x, position->y, code) == 0) return kEngineFailed;
  // Copies the whole zero-filled array, terminator included, and only after the engine has
  // succeeded.
  std::memcpy(text, code, sizeof code);
  return kDone;
} EXPORT_GUARD(kEngineFailed)

int QZMID_SPToGeoCoord(const char* gridCode, tagQCOORD* position) try {
  if (gridCode == nullptr || position == nullptr) return kBadArgument;
  if (MEK_SPCodeToWorld(&position->x, &position->y, gridCode) != 1) return kBadArgument;
  // The position is already written when this is checked, so the host gets the coordinates even
  // with kOutsideNation. The lower y bound is itself outside, while the other three bounds count
  // as inside.
  const bool inside = position->x >= kMidNationMinX && position->x <= kMidNationMaxX &&
                      position->y > kMidNationMinY && position->y <= kMidNationMaxY;
  return inside ? kDone : kOutsideNation;
} EXPORT_GUARD(kBadArgument)

int QZMID_GetCountryAreaCode(int x, int y, int* code) try {
  if (code == nullptr) return kBadArgument;
  const int country = MEK_GetCountryAreaCode(x, y);
  // Only these two codes are handed on; for any other answer the host's variable stays as it was.
  if (country != kChina && country != kTaiwanArea) return kOtherCountry;
  *code = country;
  return kDone;
} EXPORT_GUARD(kOtherCountry)

int QZMID_GetAdareaDataFlag(const char* name, int value, int* flag) try {
  if (name == nullptr || flag == nullptr) return kBadArgument;
  *flag = MEK_GetAdareaDataFlagEx(name, value) != 0 ? 1 : 0;
  return kDone;
} EXPORT_GUARD(kEngineFailed)

int QZMID_GetLocLogString(char* buffer, int capacity) try {
  // The return value is the engine's own, not one of the codes above, so bad arguments answer 0
  // instead of kBadArgument.
  if (buffer == nullptr || capacity <= 0) return 0;
  return MEK_LOC_GetLogString(buffer, capacity);
} EXPORT_GUARD(0)

int QZMID_GetMapCode(char* text, int size) try {
  if (text == nullptr || size < static_cast<int>(kTrackMapCodeChars)) return kBadArgument;
  char code[kTrackMapCodeChars] = {};
  if (MEK_GetMapCode4Trask(MidCfg_GetDataPath(), code) == 0) return kEngineFailed;
  std::memcpy(text, code, sizeof code);
  // The code is eight characters with no terminator of its own. A size of exactly 8 gets just
  // those characters; from 9 on a zero follows them.
  if (size > static_cast<int>(kTrackMapCodeChars)) text[kTrackMapCodeChars] = '\0';
  return kDone;
} EXPORT_GUARD(kEngineFailed)

int QZMID_GetDiagnoseMask(void) try { return static_cast<int>(g_diagnoseMask); } EXPORT_GUARD(0)

void QZMID_SetDiagnoseMask(int bits, int on) try {
  // Only the value 1 sets bits; any other clears them, and bits not named keep their state. From a
  // mask of 5, bits 2 with 1 give 7, and bits 4 with 0 then give 3.
  if (on == kDiagnoseOn) {
    g_diagnoseMask |= static_cast<uint32_t>(bits);
  } else {
    g_diagnoseMask &= ~static_cast<uint32_t>(bits);
  }
} EXPORT_GUARD_VOID()
