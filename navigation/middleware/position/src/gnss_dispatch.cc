// The binary module's messages in arrival order into the GPS record, the
// satellite table and the positioning module's samples.
#include <algorithm>
#include <cstdint>

#include "bytes/bytes.h"
#include "gnss_frames.h"
#include "guidemid/midloc.h"
#include "midloc_send.h"
#include "midloc_state.h"
#include "navi/mek_loc_records.h"

namespace {

// Queued module frames are taken oldest first, decoded by fixed byte offsets, and written twice:
// as samples for the engine and into the shared GPS record. A date message must come before
// navigation messages, since its kept date and time feed the offset step. Satellite messages add
// one table entry each, and a message of another kind ends their run. The kept date and the run
// position outlast a call, so one run may span several dispatches.
constexpr double kAngleUnit = 180.0 / 2147483648.0;  // degrees per unit of latitude and longitude
constexpr double kHeadingHundredths = 0.54931640625;  // 360 / 65536 degree, in 1/100 degree
constexpr double kSpeedHundredths = 3.6;              // 0.01 m/s in 1/100 km/h
constexpr double kMicroPerDegree = 1000000.0;
constexpr int32_t kSnrDivisor = 5;
constexpr uint8_t kSatelliteNumberBits = 0x1f;

struct KeptDateTime {
  bool seen;
  int32_t year, month, day, hour, minute, second;
};
KeptDateTime g_kept{};
size_t g_satelliteIndex = 0;

// Offsets count from the start marker at byte 0. Nothing is bounds-checked here: QueueFrame admits
// a kind only at its exact length, 51 bytes for navigation.
uint16_t U16At(const uint8_t* message, size_t at) {
  uint16_t value = 0;
  bytes::Reader(message + at, 2).u16le(&value);
  return value;
}

int32_t I32At(const uint8_t* message, size_t at) {
  int32_t value = 0;
  bytes::Reader(message + at, 4).i32le(&value);
  return value;
}

void DispatchDateTime(const uint8_t* m, int32_t tick) {
  g_kept = KeptDateTime{true, U16At(m, 3), m[5], m[6], m[7], m[8], m[9]};
  const int32_t dilution = U16At(m, 13);
  midloc::SendTriple(MEK_SIGN_DATE, g_kept.year, g_kept.month, g_kept.day, tick);
  midloc::SendTriple(MEK_SIGN_TIME, g_kept.hour, g_kept.minute, g_kept.second, tick);
  midloc::SendTriple(MEK_SIGN_DOP, dilution, 0, 0, tick);
  tagQGPSDATA& gps = midloc::CurrentGps();
  // The record's year is a single signed byte, so 2024 is stored as 24, while g_kept holds the
  // full year for the offset step.
  gps.year = static_cast<int8_t>(g_kept.year - 2000);
  gps.month = static_cast<int8_t>(g_kept.month);
  gps.day = static_cast<int8_t>(g_kept.day);
  gps.hour = static_cast<int8_t>(g_kept.hour);
  gps.minute = static_cast<int8_t>(g_kept.minute);
  gps.second = static_cast<int8_t>(g_kept.second);
  gps.dilution = dilution / 100.0;
}

// Degrees x 1e6 of a signed angle, truncated, and whether it was negative.
int32_t MicroDegrees(int32_t value, bool* negative) {
  // The 32-bit range spans 180 degrees either way: -1073741824 is -90 degrees, returned as
  // 90000000 with negative set.
  const double degrees = value * kAngleUnit;
  *negative = degrees < 0;
  return static_cast<int32_t>((*negative ? -degrees : degrees) * kMicroPerDegree);
}

void DispatchNavigation(const uint8_t* m, int32_t tick) {
  bool south = false;
  bool west = false;
  // Both are magnitudes; the sign survives only in the hemisphere letters.
  const int32_t y = MicroDegrees(I32At(m, 10), &south);
  const int32_t x = MicroDegrees(I32At(m, 14), &west);
  // The cast restores the sign, so 0xFFFF reads as -1 and not 65535.
  const int32_t altitude = static_cast<int16_t>(U16At(m, 18));
  int32_t convertedX = 0;
  int32_t convertedY = 0;
  // Before the first date the step is skipped and the zeros stand; a refusal gives zeros too, so
  // an earlier conversion is never carried over.
  if (g_kept.seen && MidLoc_OffsetBinaryFix(x, y, altitude, &convertedX, &convertedY) == 0) convertedX = convertedY = 0;
  midloc::KeepConvertedPosition(convertedX, convertedY);
  const char eastWest = west ? 'W' : 'E';
  const char northSouth = south ? 'S' : 'N';
  // Course and speed become whole hundredths: 16384 gives 9000, which is 90.00 degrees. The
  // samples take the integers, the record the divided values.
  const int32_t course = static_cast<int32_t>(U16At(m, 20) * kHeadingHundredths);
  const int32_t speed = static_cast<int32_t>(U16At(m, 22) * kSpeedHundredths);
  const char status = (m[3] & 1) != 0 ? 'A' : 'V';
  midloc::SendPosition(eastWest, northSouth, convertedX, convertedY, x, y, tick);
  midloc::SendCourse(course, speed, tick);
  midloc::SendValue(MEK_SIGN_SPEED, speed, tick);
  midloc::SendValue(MEK_SIGN_ALTITUDE, altitude, tick);
  midloc::SendLetter(MEK_SIGN_STATUS, status, tick);
  tagQGPSDATA& gps = midloc::CurrentGps();
  gps.x = x;
  gps.y = y;
  gps.eastWest = eastWest;
  gps.northSouth = northSouth;
  gps.course = course / 100.0;
  gps.speed = speed / 100.0;
  gps.altitude = altitude / 100.0;
  gps.status = status;
}

void DispatchSatellite(const uint8_t* m) {
  // The old table stays readable until the first satellite of a new run arrives.
  if (g_satelliteIndex == 0) midloc::ClearSatellites();
  // The table holds twelve: further satellites of a run are not kept.
  if (g_satelliteIndex >= midloc::kSatelliteSlots) return;
  tagQSATELLITE& entry = midloc::Satellites()[g_satelliteIndex++];
  entry.number = m[4] & kSatelliteNumberBits;
  entry.snr = m[6] / kSnrDivisor;
  entry.azimuth = m[7];
  entry.elevation = static_cast<int8_t>(m[8]);
  entry.inUse = 1;
  // Updated per entry, so the count is right even if the batch ends mid-run.
  midloc::CurrentGps().satellitesInUse = static_cast<int8_t>(g_satelliteIndex);
}

}  // namespace

namespace midloc {

// Queued frames, buffered bytes and the GPS record are left alone.
void ResetGnssDispatch() {
  g_kept = KeptDateTime{};
  g_satelliteIndex = 0;
}

}  // namespace midloc

// Does not test seen, so a call before any date message passes a zero date; DispatchNavigation
// checks first.
int32_t MidLoc_OffsetBinaryFix(int32_t x, int32_t y, int32_t altitude, int32_t* outX, int32_t* outY) {
  const MidOffsetFix fix{g_kept.year, g_kept.month, g_kept.day, g_kept.hour, g_kept.minute, g_kept.second,
                         altitude, x, y};
  return MidLoc_OffsetRepeated(&fix, outX, outY);
}

void MidGnssBin_Dispatch(int32_t count, int32_t tick) {
  midloc::GnssQueued message{};
  for (int32_t i = 0; i < count && midloc::GnssTakeOldest(&message); ++i) {
    // Even the otherwise ignored second navigation message ends a run. Satellite, satellite, date,
    // satellite leaves one entry in the table.
    if (message.kind != midloc::GnssMessage::kSatellite) g_satelliteIndex = 0;
    switch (message.kind) {
      case midloc::GnssMessage::kDateTime: DispatchDateTime(message.bytes, tick); break;
      case midloc::GnssMessage::kNavigation: DispatchNavigation(message.bytes, tick); break;
      case midloc::GnssMessage::kSatellite: DispatchSatellite(message.bytes); break;
      case midloc::GnssMessage::kSecondNavigation: break;
    }
  }
  // Sent once per call, repeating the last count when no satellite message came.
  midloc::SendValue(MEK_SIGN_SATELLITES, midloc::CurrentGps().satellitesInUse, tick);
}

// The result is the whole queue's size, so frames still waiting from earlier feeds are counted
// again.
int32_t MidGnssBin_Feed(const uint8_t* data, size_t length) {
  return data == nullptr ? 0 : midloc::GnssFeedChunk(data, length);
}

int32_t MidGnssBin_Parse(const uint8_t* data, size_t length, int32_t tick) {
  if (data == nullptr) return 0;
  // Longer input goes through the buffer a chunk at a time, each chunk's
  // messages dispatched before the next.
  int32_t queued = 0;
  // 1200 bytes go as 512, 512 and 176; a frame cut at a boundary waits in the buffer for the next
  // chunk. Draining between chunks matters because the queue drops frames beyond 60.
  for (size_t at = 0; at < length; at += midloc::kGnssFeedChunk) {
    const int32_t count = midloc::GnssFeedChunk(data + at, std::min(length - at, midloc::kGnssFeedChunk));
    if (count > 0) MidGnssBin_Dispatch(count, tick);
    queued += count;
  }
  return queued;
}
