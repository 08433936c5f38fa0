// The probe track record (multi-byte values little-endian; n points, point
// n-1 the newest):
//
//   1  total length (low 8 bits)       2  state word
//   8  user id (signed 64-bit)         1  newest heading (with last direction only)
//   4  newest latitude                 4  newest longitude
//   2  newest time of day, less 43200 in the afternoon
//   1  newest speed byte
//   6 each, points n-2 down to 0: latitude and longitude differences from the
//      newest (low 16 bits each), time difference from the written newest
//      time (low 8 bits), speed byte
//
// A speed byte is the speed, or 127 when the stored byte has bit 7 set, with
// bit 7 then showing the point's reliable flag. The time difference is taken
// from the newest time as written (afternoon times less 43200): the probe
// platform reads it that way.
#include "guidenet/probe_encode.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "exportguard/export_guard.h"

namespace {

constexpr uint32_t kSecondsPerDay = 86400;
constexpr uint32_t kHalfDay = 43200;
constexpr int32_t kMaxVersion = 15;
constexpr uint8_t kSpeedLimit = 127;
constexpr uint8_t kReliableBit = 0x80;

enum StateBit : uint16_t {
  kAfternoon = 1u << 0,
  kReliable = 1u << 1,
  kLoaded = 1u << 2,  // "car is empty" is 0
  kCarriage1 = 1u << 3,
  kCarriage2 = 1u << 4,
  kTrafficLight = 1u << 5,
  kHasRoute = 1u << 6,
  kHasId = 1u << 7,
  kHasLastDirection = 1u << 12,
};
constexpr int kVersionShift = 8;

const char* const kErrorTexts[] = {"Num_OverFloat", "Size_OverFloat", "Size_Zero",  "Time_Error",
                                   "Carriage_err",  "Version_err",    "No user id"};

int ProbeFail(int32_t code) {
  g_ProbeEncode.lastError = code;
  return 0;
}

uint8_t SpeedByte(const ProbePoint& point) {
  uint8_t speed = (point.speed & kReliableBit) != 0 ? kSpeedLimit : point.speed;
  if (point.reliable != 0) speed |= kReliableBit;
  return speed;
}

// Appends to the output within its 256 bytes.
class RecordWriter {
 public:
  bool Put(uint64_t value, int bytes) {
    if (g_ProbeEncode.position < 0 || g_ProbeEncode.position + bytes > PROBE_RECORD_MAX) return false;
    for (int i = 0; i < bytes; ++i) g_ProbeEncode.output[g_ProbeEncode.position++] = static_cast<uint8_t>(value >> (8 * i));
    return true;
  }
};

}  // namespace

extern "C" {

ProbeEncodeState g_ProbeEncode;

void ProbeEncode_Clear(void) try { std::memset(&g_ProbeEncode, 0, sizeof g_ProbeEncode); } EXPORT_GUARD_VOID()

int ProbeEncode_push_back(ProbePoint point) try {
  if (g_ProbeEncode.count < 0 || g_ProbeEncode.count >= PROBE_MAX_POINTS) return 0;
  g_ProbeEncode.points[g_ProbeEncode.count++] = point;
  return 1;
} EXPORT_GUARD(0)

void ProbeEncode_setUID(const char* userId) try { g_ProbeEncode.userId = userId; } EXPORT_GUARD_VOID()
int32_t ProbeEncode_setVersion(int32_t value) try { return g_ProbeEncode.version = value; } EXPORT_GUARD(-1)
int32_t ProbeEncode_setCarriage(int32_t value) try { return g_ProbeEncode.carriage = value; } EXPORT_GUARD(-1)
int32_t ProbeEncode_setIsReliable(int32_t value) try { return g_ProbeEncode.reliable = value; } EXPORT_GUARD(-1)
int32_t ProbeEncode_setCarIsEmpty(int32_t value) try { return g_ProbeEncode.carIsEmpty = value; } EXPORT_GUARD(-1)
int32_t ProbeEncode_setIsTfcLgt(int32_t value) try { return g_ProbeEncode.trafficLight = value; } EXPORT_GUARD(-1)
int32_t ProbeEncode_setIsHaveRoute(int32_t value) try { return g_ProbeEncode.hasRoute = value; } EXPORT_GUARD(-1)
int32_t ProbeEncode_setIsHaveID(int32_t value) try { return g_ProbeEncode.hasId = value; } EXPORT_GUARD(-1)
int32_t ProbeEncode_setIsHaveLastDir(int32_t value) try {
  return g_ProbeEncode.hasLastDirection = value;
} EXPORT_GUARD(-1)

int ProbeEncode_makeState(uint16_t* state) try {
  const ProbeEncodeState& s = g_ProbeEncode;
  if (s.count <= 0 || s.count > PROBE_MAX_POINTS) return ProbeFail(PROBE_ERR_SIZE_ZERO);
  const ProbePoint& newest = s.points[s.count - 1];
  if (newest.timeOfDay >= kSecondsPerDay) return ProbeFail(PROBE_ERR_TIME);
  if (s.carriage < 0 || s.carriage > 2) return ProbeFail(PROBE_ERR_CARRIAGE);
  if (s.version < 0 || s.version > kMaxVersion) return ProbeFail(PROBE_ERR_VERSION);
  uint16_t word = static_cast<uint16_t>(s.version << kVersionShift);
  if (newest.timeOfDay >= kHalfDay) word |= kAfternoon;
  if (s.reliable != 0) word |= kReliable;
  if (s.carIsEmpty == 0) word |= kLoaded;
  if (s.carriage == 1) word |= kCarriage1;
  if (s.carriage == 2) word |= kCarriage2;
  if (s.trafficLight != 0) word |= kTrafficLight;
  if (s.hasRoute != 0) word |= kHasRoute;
  if (s.hasId != 0) word |= kHasId;
  if (s.hasLastDirection != 0) word |= kHasLastDirection;
  g_ProbeEncode.state = word;
  if (state != nullptr) *state = word;
  return 1;
} EXPORT_GUARD(0)

const uint8_t* ProbeEncode_encode(void) try {
  ProbeEncodeState& s = g_ProbeEncode;
  if (s.count <= 0) return ProbeFail(PROBE_ERR_SIZE_ZERO), nullptr;
  uint16_t state = 0;
  if (!ProbeEncode_makeState(&state)) return nullptr;
  RecordWriter out;
  const int32_t start = s.position;
  if (!out.Put(0, 1) || !out.Put(state, 2)) return ProbeFail(PROBE_ERR_SIZE_OVERFLOAT), nullptr;
  if (s.userId == nullptr) return ProbeFail(PROBE_ERR_NO_USER_ID), nullptr;
  const ProbePoint& newest = s.points[s.count - 1];
  const uint32_t newestTime = newest.timeOfDay >= kHalfDay ? newest.timeOfDay - kHalfDay : newest.timeOfDay;
  bool fits = out.Put(static_cast<uint64_t>(Myatoi64(s.userId)), 8);
  if (s.hasLastDirection != 0) fits = fits && out.Put(newest.heading, 1);
  fits = fits && out.Put(newest.latitude, 4) && out.Put(newest.longitude, 4) && out.Put(newestTime, 2) &&
         out.Put(SpeedByte(newest), 1);
  for (int i = s.count - 2; i >= 0 && fits; --i) {
    const ProbePoint& p = s.points[i];
    fits = out.Put(p.latitude - newest.latitude, 2) && out.Put(p.longitude - newest.longitude, 2) &&
           out.Put(p.timeOfDay - newestTime, 1) && out.Put(SpeedByte(p), 1);
  }
  if (!fits) return ProbeFail(PROBE_ERR_SIZE_OVERFLOAT), nullptr;
  s.output[start] = static_cast<uint8_t>(s.position);
  return s.output;
} EXPORT_GUARD(nullptr)

int32_t ProbeEncode_getLastError(void) try { return g_ProbeEncode.lastError; } EXPORT_GUARD(g_ProbeEncode.lastError)

const char* ProbeEncode_ConvertErr(int32_t code) try {
  if (code < 0 || code >= static_cast<int32_t>(sizeof kErrorTexts / sizeof kErrorTexts[0])) return "Other Error";
  return kErrorTexts[code];
} EXPORT_GUARD(nullptr)

int64_t Myatoi64(const char* text) try {
  if (text == nullptr) return 0;
  // strtoll saturates where atoll's result would be undefined.
  const int saved = errno;
  const long long value = std::strtoll(text, nullptr, 10);
  errno = saved;
  return value;
} EXPORT_GUARD(0)

}  // extern "C"
