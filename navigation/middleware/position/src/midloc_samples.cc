// The samples of the GPS record and of the host's sensors, handed to the
// map engine's positioning module by sign type.
#include <cstring>

#include "clamp/clamp.h"
#include "exportguard/export_guard.h"
#include "guidemid/midloc.h"
#include "guidemid/midparam.h"
#include "mapengine/mapengine_loc.h"
#include "midloc_send.h"
#include "midloc_state.h"
#include "navi/bridge_requests.h"

namespace {

// GPS fields and host sensor records become typed samples here, and each reaches the engine
// through the one Send helper. QZMID_DispatchGps sends the whole current record field by field on
// one tick. QZMID_SetLocData takes a single host record, checks its size against its type, and for
// GPS types also writes it into the current record. Speed, course, altitude and dilution are whole
// units in the record but hundredths in the samples. Positions pass through the offset step while
// it is on, and the last resulting pair is kept for other readers.
constexpr int32_t kDoneWithoutEngine = 0;
// Returned for a null pointer, a type that is not taken, or a record shorter than its type needs.
constexpr int32_t kBadRecord = 1;
// Returned for the empty type and for compass data while the compass is switched off.
constexpr int32_t kInputOff = 9;
constexpr int32_t kEngineAccepted = 1;
constexpr MidParamId kGyroKind = 0x1106;
constexpr MidParamId kCompassOff = 0x1101;
constexpr double kHundredths = 100.0;
// Receivers print "000.0" for no course while standing and for due north
// while moving; from walking pace on it is north (1/100 km/h, 1/100 degree).
constexpr int32_t kCourseSpeed = 300;
constexpr int32_t kFullCircle = 36000;

// Only the value 1 turns the offset step on; QZMID_EnableO2 stores its flag as given, so a 2
// counts as off.
int32_t g_offsetOn = 1;
int32_t g_convertedX = 0;
int32_t g_convertedY = 0;
tagQECOMPASSDATA g_compass{};  // the host's last e-compass record

// A failed read gives 0, which leaves the compass input on and sends gyro samples with kind 0.
int32_t ReadParam(MidParamId id) {
  int32_t value = 0;
  return MidParam_Get(id, &value) == kMidParamDone ? value : 0;
}

int32_t Send(int32_t type, const tagMEKSIGNDATA& sample) { return MEK_LOC_SetSignInfo(type, 0, &sample); }

// The record's position through the offset step while it is on (0, 0 when
// it fails), else as received; kept as the last converted position.
void ConvertCurrent(int32_t* x, int32_t* y) {
  const tagQGPSDATA& gps = midloc::CurrentGps();
  *x = gps.x;
  *y = gps.y;
  if (g_offsetOn == 1) {
    *x = *y = 0;
    if (MidLoc_OffsetFix(&gps, x, y) == 0) *x = *y = 0;
  }
  midloc::KeepConvertedPosition(*x, *y);
}

// The record lengths of the pass-through kinds, in words with the tick.
int32_t PassThroughWords(int32_t type) {
  switch (type) {
    case MEK_SIGN_PAC: return 2;
    case MEK_SIGN_BLOCK: return 26;
    case MEK_SIGN_TMP: return 2;
    case MEK_SIGN_A3D: return 5;
    case MEK_SIGN_4WH: return 7;
    case MEK_SIGN_EXTERNAL_DR: return 11;
    case MEK_SIGN_DRR: return 8;
    default: return 0;
  }
}

// The bytes a host record of the type holds; 0 for a type not taken.
size_t HostRecordSize(int32_t type) {
  switch (type) {
    case MEK_SIGN_POSITION: return sizeof(tagMEKSIGNPOS);
    case MEK_SIGN_AZIMUTH:
    case MEK_SIGN_SPEED:
    case MEK_SIGN_SATELLITES:
    case MEK_SIGN_ALTITUDE: return sizeof(tagMEKSIGNVALUE);
    case MEK_SIGN_DATE:
    case MEK_SIGN_TIME:
    case MEK_SIGN_DOP: return sizeof(tagMEKSIGNTRIPLE);
    case MEK_SIGN_STATUS:
    case MEK_SIGN_GPS_MODE: return sizeof(tagMEKSIGNCHAR);
    case MEK_SIGN_COMPASS: return sizeof(tagQECOMPASSDATA);
    case MEK_SIGN_GYRO: return sizeof(tagQGYRODATA);
    case MEK_SIGN_ODOMETER: return sizeof(tagQPULSEDATA);
    // The pass-through lengths are in words, so the 5 of MEK_SIGN_A3D become 20 bytes. A type
    // found in neither switch ends up as 0, which QZMID_SetLocData refuses.
    default: return static_cast<size_t>(PassThroughWords(type)) * sizeof(int32_t);
  }
}

// The received pair must enter the current record first, because ConvertCurrent reads it from
// there and then fills the sample's converted pair.
int32_t SetPosition(tagMEKSIGNDATA& sample) {
  tagQGPSDATA& gps = midloc::CurrentGps();
  gps.eastWest = sample.position.hemisphere[0];
  gps.northSouth = sample.position.hemisphere[1];
  gps.x = sample.position.receivedX;
  gps.y = sample.position.receivedY;
  ConvertCurrent(&sample.position.x, &sample.position.y);
  return Send(MEK_SIGN_POSITION, sample);
}

// Only the record's copy is rescaled; the sample goes on to the engine as the host gave it. A
// speed word of 4550 is stored as 45.5.
int32_t SetRecordField(int32_t type, const tagMEKSIGNDATA& sample) {
  tagQGPSDATA& gps = midloc::CurrentGps();
  const int32_t word = sample.words[0];
  switch (type) {
    case MEK_SIGN_AZIMUTH: gps.course = word / kHundredths; break;
    case MEK_SIGN_SPEED: gps.speed = word / kHundredths; break;
    case MEK_SIGN_ALTITUDE: gps.altitude = word / kHundredths; break;
    case MEK_SIGN_DOP: gps.dilution = word / kHundredths; break;
    case MEK_SIGN_SATELLITES: gps.satellitesInUse = static_cast<int8_t>(word); break;
    case MEK_SIGN_STATUS: gps.status = sample.letter.value; break;
    case MEK_SIGN_GPS_MODE: gps.mode = sample.letter.value; break;
    case MEK_SIGN_DATE:
      // The record counts years from 2000 so that they fit in 8 bits: 2024 is stored as 24, and a
      // host that sends 24 gets the same result.
      gps.year = static_cast<int8_t>(word > 2000 ? word - 2000 : word);
      gps.month = static_cast<int8_t>(sample.words[1]);
      gps.day = static_cast<int8_t>(sample.words[2]);
      break;
    case MEK_SIGN_TIME:
      gps.hour = static_cast<int8_t>(word);
      gps.minute = static_cast<int8_t>(sample.words[1]);
      gps.second = static_cast<int8_t>(sample.words[2]);
      break;
    default: break;
  }
  return Send(type, sample);
}

}  // namespace

namespace midloc {

int32_t SendValue(int32_t type, int32_t value, int32_t tick) {
  tagMEKSIGNDATA sample{};
  sample.value = tagMEKSIGNVALUE{value, tick};
  return Send(type, sample);
}

int32_t SendCourse(int32_t course, int32_t speed, int32_t tick) {
  // Course 0 at speed 450 goes out as 36000; at speed 120 it stays 0, and a course of 9000 passes
  // unchanged at any speed.
  return SendValue(MEK_SIGN_AZIMUTH, course == 0 && speed >= kCourseSpeed ? kFullCircle : course, tick);
}

int32_t SendTriple(int32_t type, int32_t a, int32_t b, int32_t c, int32_t tick) {
  tagMEKSIGNDATA sample{};
  sample.triple = tagMEKSIGNTRIPLE{{a, b, c}, tick};
  return Send(type, sample);
}

int32_t SendLetter(int32_t type, char letter, int32_t tick) {
  tagMEKSIGNDATA sample{};
  sample.letter = tagMEKSIGNCHAR{letter, {}, tick};
  return Send(type, sample);
}

int32_t SendPosition(char eastWest, char northSouth, int32_t convertedX, int32_t convertedY, int32_t x, int32_t y,
                     int32_t tick) {
  // Both values are tested together so that the pair is never mixed: a converted x of 0 also
  // discards a good converted y.
  const bool converted = convertedX > 0 && convertedY > 0;
  tagMEKSIGNDATA sample{};
  sample.position = tagMEKSIGNPOS{{eastWest, northSouth}, {}, converted ? convertedX : x, converted ? convertedY : y,
                                  x, y, tick};
  return Send(MEK_SIGN_POSITION, sample);
}

void KeepConvertedPosition(int32_t x, int32_t y) {
  g_convertedX = x;
  g_convertedY = y;
}

}  // namespace midloc

using midloc::SendLetter;
using midloc::SendTriple;
using midloc::SendValue;

void QZMID_EnableO2(int flag) try { g_offsetOn = flag; } EXPORT_GUARD_VOID()

int QZMID_DispatchGps(int tick) try {
  int32_t x = 0;
  int32_t y = 0;
  // The conversion runs before any sample is sent, and it also refreshes the pair that
  // MidLoc_GetConvertedPosition returns.
  ConvertCurrent(&x, &y);
  const tagQGPSDATA& gps = midloc::CurrentGps();
  // The engine's results are added up over ten samples, so a dispatch accepted in full, at 1 each,
  // returns 10.
  int32_t sum = midloc::SendPosition(gps.eastWest, gps.northSouth, x, y, gps.x, gps.y, tick);
  // The speed is scaled once and used twice: SendCourse needs it to tell a standing car from one
  // heading north. 50.5 becomes 5050.
  const int32_t speed = clamp::Truncate<int32_t>(gps.speed * kHundredths);
  sum += midloc::SendCourse(clamp::Truncate<int32_t>(gps.course * kHundredths), speed, tick);
  sum += SendValue(MEK_SIGN_SPEED, speed, tick);
  sum += SendValue(MEK_SIGN_SATELLITES, gps.satellitesInUse, tick);
  sum += SendValue(MEK_SIGN_ALTITUDE, clamp::Truncate<int32_t>(gps.altitude * kHundredths), tick);
  sum += SendTriple(MEK_SIGN_DATE, gps.year, gps.month, gps.day, tick);
  sum += SendTriple(MEK_SIGN_TIME, gps.hour, gps.minute, gps.second, tick);
  sum += SendTriple(MEK_SIGN_DOP, clamp::Truncate<int32_t>(gps.dilution * kHundredths), 0, 0, tick);
  sum += SendLetter(MEK_SIGN_STATUS, gps.status, tick);
  sum += SendLetter(MEK_SIGN_GPS_MODE, gps.mode, tick);
  return sum;
} EXPORT_GUARD(0)

int QZMID_SetLocData(int type, const void* data, int size) try {
  if (type == MEK_SIGN_EMPTY) return kInputOff;
  // This type is answered before the pointer and size checks, so its data is never looked at.
  if (type == MEK_SIGN_NMEA) return kDoneWithoutEngine;
  const size_t needed = HostRecordSize(type);
  // A record shorter than its kind's would be read past its end.
  if (needed == 0 || data == nullptr || size < 0 || static_cast<size_t>(size) < needed) return kBadRecord;
  // The compass goes through its own export so that the off switch and the kept record apply on
  // this path too.
  if (type == MEK_SIGN_COMPASS) return QZMID_SetECompassData(static_cast<const tagQECOMPASSDATA*>(data));
  if (type == MEK_SIGN_GYRO || type == MEK_SIGN_ODOMETER) {
    // Gyro and odometer records carry their tick in the first four bytes; it is read here because
    // both setters take it as a separate argument.
    int32_t tick = 0;
    std::memcpy(&tick, data, sizeof tick);
    return type == MEK_SIGN_GYRO ? QZMID_SetGyroData(static_cast<const tagQGYRODATA*>(data), tick)
                                 : QZMID_SetPulseData(static_cast<const tagQPULSEDATA*>(data), tick);
  }
  tagMEKSIGNDATA sample{};
  // Only the size its type needs is copied, so extra bytes in a longer host record are ignored.
  std::memcpy(&sample, data, needed);
  if (type == MEK_SIGN_POSITION) return SetPosition(sample);
  // Pass-through types go straight to the engine and leave the GPS record alone.
  if (PassThroughWords(type) != 0) return Send(type, sample);
  return SetRecordField(type, sample);
} EXPORT_GUARD(-1)

int QZMID_SetPulseData(const tagQPULSEDATA* pulse, int tick) try {
  if (pulse == nullptr) return kBadRecord;
  tagMEKSIGNDATA sample{};
  sample.pulse = tagMEKSIGNPULSE{pulse->first, pulse->second, tick};
  // The engine's 1 for success is turned into the export's 0, and any other answer into -1.
  return Send(MEK_SIGN_ODOMETER, sample) == kEngineAccepted ? 0 : -1;
} EXPORT_GUARD(-1)

int QZMID_SetGyroData(const tagQGYRODATA* gyro, int tick) try {
  if (gyro == nullptr) return kBadRecord;
  tagMEKSIGNDATA sample{};
  sample.gyro.count = gyro->first;
  // The kind comes from the registry, not from the host's record.
  sample.gyro.kind = ReadParam(kGyroKind);
  // The length is that of the engine's readings array, so the host's samples must be at least as
  // long.
  std::memcpy(sample.gyro.readings, gyro->samples, sizeof sample.gyro.readings);
  sample.gyro.interval = gyro->second;
  sample.gyro.time = tick;
  return Send(MEK_SIGN_GYRO, sample) == kEngineAccepted ? 0 : -1;
} EXPORT_GUARD(-1)

int QZMID_SetECompassData(const tagQECOMPASSDATA* compass) try {
  if (compass == nullptr) return kBadRecord;
  if (ReadParam(kCompassOff) == 1) return kInputOff;
  // The record is kept even when it is marked invalid, so readers see the host's latest state,
  // while only a valid one reaches the engine. The engine's answer does not affect the result.
  g_compass = *compass;
  if (compass->valid != 0) {
    tagMEKSIGNDATA sample{};
    sample.compass = tagMEKSIGNCOMPASS{static_cast<int8_t>(compass->valid), {}, compass->value, compass->tick};
    Send(MEK_SIGN_COMPASS, sample);
  }
  return 0;
} EXPORT_GUARD(-1)

namespace midloc {
bool OffsetOn() { return g_offsetOn == 1; }
}  // namespace midloc

void MidLoc_GetConvertedPosition(int32_t* x, int32_t* y) {
  *x = g_convertedX;
  *y = g_convertedY;
}

void MidLoc_ResetSamples(void) {
  // The step is on by default, so a reset turns it back on after a host has switched it off.
  g_offsetOn = 1;
  g_convertedX = g_convertedY = 0;
  g_compass = tagQECOMPASSDATA{};
}

void MidLoc_GetECompassData(tagQECOMPASSDATA* out) {
  if (out != nullptr) *out = g_compass;
}
