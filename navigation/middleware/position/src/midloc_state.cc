// The current GPS record and the satellite table, and the exports that read
// and write them whole.
#include "midloc_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "clamp/clamp.h"
#include "exportguard/export_guard.h"
#include "gnss_frames.h"
#include "guidemid/midloc.h"
#include "guidemid/midparam.h"
#include "midloc_fix_update.h"
#include "nmea_rounds.h"

namespace midloc {
namespace {

// The process-wide GPS record and satellite table live here, and raw receiver data is routed from
// here to the parser that its mode calls for. Other positioning code changes both in place through
// CurrentGps and Satellites, while hosts copy them in and out through the exports. A second record
// holds the host's original fix, moved by the offset step when that is on. MidLoc_InitGps prepares
// the record and the table, and MidLoc_ResetState also clears the state kept by the neighbouring
// files.
constexpr MidParamId kGpsDataMode = 0x3;
constexpr MidParamId kHidePosition = 0x1102;

tagQGPSDATA g_gps{};
tagQGPSDATA g_originalGps{};
tagQSATELLITE g_satellites[kSatelliteSlots]{};

}  // namespace

int32_t ReadParam(MidParamId id) {
  int32_t value = 0;
  return MidParam_Get(id, &value) == kMidParamDone ? value : 0;
}

tagQGPSDATA& CurrentGps() { return g_gps; }
tagQSATELLITE* Satellites() { return g_satellites; }

void ClearSatellites() {
  for (tagQSATELLITE& satellite : g_satellites) {
    // -1 marks a free entry; 0 would count as a satellite, since QZMID_GetSatelliteInfo takes
    // every number from 0 up.
    satellite.number = -1;
    satellite.snr = 0;
  }
}

}  // namespace midloc

using midloc::g_gps;

int32_t MidLoc_ParseNmea(int32_t mode, const char* text) {
  if (text == nullptr) return 0;
  // Only the GPS mode picks the GPS family; any other mode value is parsed as GNSS text.
  const midloc::NmeaFamily family = mode == kMidGpsModeGps ? midloc::NmeaFamily::kGps : midloc::NmeaFamily::kGnss;
  return midloc::ParseNmeaText(family, text);
}

int QZMID_LocParseGpsInfo(const char* data, int length, int tick) try {
  if (data == nullptr || length <= 0) return 0;
  const int32_t mode = midloc::ReadParam(midloc::kGpsDataMode);
  // NMEA text ends at its NUL or at the length given, whichever comes first.
  if (mode == kMidGpsModeBinary) {
    // Binary data is passed with its full length, because a zero byte does not end it as it ends
    // text.
    return MidGnssBin_Parse(reinterpret_cast<const uint8_t*>(data), static_cast<size_t>(length), tick);
  }
  const midloc::NmeaFamily family = mode == kMidGpsModeGps ? midloc::NmeaFamily::kGps : midloc::NmeaFamily::kGnss;
  return midloc::ParseNmeaText(family, std::string_view(data, strnlen(data, static_cast<size_t>(length))));
} EXPORT_GUARD(0)

int QZMID_SetGpsInfo(const tagQGPSDATA* gps) try {
  if (gps == nullptr) return 1;
  g_gps = *gps;
  return 0;
} EXPORT_GUARD(-1)

int QZMID_GetGpsInfo(tagQGPSINFO* info) try {
  if (info == nullptr) return 1;
  *info = tagQGPSINFO{};
  // While the position is hidden the caller gets an empty summary and still the success code, so
  // it must look at valid rather than the result.
  if (midloc::ReadParam(midloc::kHidePosition) != 0) return 0;
  // The record counts years from 2000, so 24 is reported as 2024.
  info->date = tagQDATE{static_cast<int16_t>(g_gps.year + 2000), g_gps.month, g_gps.day};
  info->time = tagQTIME{g_gps.hour, g_gps.minute, g_gps.second};
  info->valid = g_gps.status == 'A' || g_gps.status == 'a' ? 1 : 0;
  info->satellitesInUse = g_gps.satellitesInUse;
  info->estimated = g_gps.mode == 'E' || g_gps.status == 'e' ? 1 : 0;
  info->speed = clamp::Truncate<int32_t>(g_gps.speed);
  info->course = clamp::Truncate<int32_t>(g_gps.course);
  info->altitude = clamp::Truncate<int32_t>(g_gps.altitude);
  return 0;
} EXPORT_GUARD(-1)

void* QZMID_LocResetGpsInfo(void) try {
  midloc::ClearSatellites();
  // The position, date and time stay as they were; status 'V' is what makes QZMID_GetGpsInfo
  // report the fix as not valid.
  g_gps.satellitesInUse = 0;
  g_gps.status = 'V';
  return nullptr;
} EXPORT_GUARD(nullptr)

int QZMID_SetOriginalGpsInfo(const tagQGPSDATA* gps) try {
  if (gps == nullptr) return 1;
  tagQGPSDATA original = *gps;
  if (midloc::OffsetOn()) {
    int32_t x = 0, y = 0;
    // A failed conversion stores 0, 0 and not the unconverted position, so the two cannot be
    // confused.
    if (MidLoc_OffsetFix(gps, &x, &y) == 0) x = y = 0;
    original.x = x;
    original.y = y;
  }
  midloc::g_originalGps = original;
  return 0;
} EXPORT_GUARD(-1)

void MidLoc_GetOriginalGpsInfo(tagQGPSDATA* out) {
  if (out != nullptr) *out = midloc::g_originalGps;
}

// The entries as they come, free ones included; the count is not read.
int QZMID_SetSatelliteInfo(const tagQSATELLITEINFO* info) try {
  if (info == nullptr) return 1;
  static_assert(sizeof info->satellites == sizeof midloc::g_satellites, "the host's table is as long as ours");
  std::copy(std::begin(info->satellites), std::end(info->satellites), midloc::g_satellites);
  return 0;
} EXPORT_GUARD(-1)

int QZMID_GetSatelliteInfo(tagQSATELLITEINFO* out) try {
  if (out == nullptr) return 1;
  *out = tagQSATELLITEINFO{};
  for (const tagQSATELLITE& satellite : midloc::g_satellites) {
    // Free entries are skipped and the rest move up: numbers 5, -1, 9 fill places 0 and 1 and
    // leave count at 2.
    if (satellite.number >= 0) out->satellites[out->count++] = satellite;
  }
  return 0;
} EXPORT_GUARD(-1)

const char* QZMID_LocGetRmcData(void) try { return midloc::KeptRmc(); } EXPORT_GUARD(nullptr)

void MidLoc_GetGpsData(tagQGPSDATA* out) {
  if (out != nullptr) *out = g_gps;
}

void MidLoc_GetSensorLocInfo(tagQGPSDATA* out) {
  if (out == nullptr) return;
  *out = g_gps;
  // The received position is replaced by the last converted pair; the other fields stay as they
  // are in the record.
  MidLoc_GetConvertedPosition(&out->x, &out->y);
}

void MidLoc_InitGps(void) {
  // A null transform puts the built-in identity one back.
  MidLoc_SetOffsetTransform(nullptr);
  midloc::ClearSatellites();
  g_gps = tagQGPSDATA{};
}

void MidLoc_ResetState(void) {
  std::memset(midloc::g_satellites, 0, sizeof midloc::g_satellites);
  g_gps = tagQGPSDATA{};
  midloc::g_originalGps = tagQGPSDATA{};
  midloc::ResetLineClip();
  midloc::ResetRounds();
  MidLoc_ResetSamples();
  midloc::ResetFixUpdate();
  midloc::ResetGnssDispatch();
}
