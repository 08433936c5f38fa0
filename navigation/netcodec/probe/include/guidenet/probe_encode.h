// The probe track encoder: the car's last positions (at most 10), a state
// word and the user's id packed into one record of at most 256 bytes. One
// process-wide state record, driven as: clear, set the flags and the user
// id, push the points oldest first, encode (one encoding per clear).
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PROBE_API __attribute__((visibility("default")))

#define PROBE_MAX_POINTS 10
#define PROBE_RECORD_MAX 256

// A point, eight 32-bit words as the caller pushes it.
typedef struct ProbePoint {
  uint32_t latitude;   // 1/256 arc-second
  uint32_t latitudeZero;
  uint32_t longitude;  // 1/256 arc-second
  uint32_t longitudeZero;
  uint32_t timeOfDay;  // seconds, 0 to 86399
  uint8_t heading;     // degrees / 2, 0 to 179
  uint8_t speed;       // 0 to 127
  uint8_t zero[2];
  int32_t reliable;
  int32_t unused;
} ProbePoint;

enum ProbeEncodeError {
  PROBE_ERR_NUM_OVERFLOAT = 0,  // the value after a clear
  PROBE_ERR_SIZE_OVERFLOAT = 1,
  PROBE_ERR_SIZE_ZERO = 2,
  PROBE_ERR_TIME = 3,
  PROBE_ERR_CARRIAGE = 4,
  PROBE_ERR_VERSION = 5,
  PROBE_ERR_NO_USER_ID = 6,
};

typedef struct ProbeEncodeState {
  const char* userId;  // decimal text, kept by pointer
  ProbePoint points[PROBE_MAX_POINTS];
  int32_t count;
  uint8_t output[PROBE_RECORD_MAX];
  int32_t position;
  int32_t carriage;
  int32_t version;
  int32_t reliable;
  int32_t carIsEmpty;
  int32_t trafficLight;
  int32_t hasRoute;
  int32_t hasId;
  int32_t hasLastDirection;
  uint16_t state;
  int32_t lastError;
} ProbeEncodeState;

PROBE_API extern ProbeEncodeState g_ProbeEncode;

PROBE_API void ProbeEncode_Clear(void);
// 1, or 0 when 10 points are held.
PROBE_API int ProbeEncode_push_back(ProbePoint point);
PROBE_API void ProbeEncode_setUID(const char* userId);
// Each stores the value and returns it.
PROBE_API int32_t ProbeEncode_setVersion(int32_t value);
PROBE_API int32_t ProbeEncode_setCarriage(int32_t value);
PROBE_API int32_t ProbeEncode_setIsReliable(int32_t value);
PROBE_API int32_t ProbeEncode_setCarIsEmpty(int32_t value);
PROBE_API int32_t ProbeEncode_setIsTfcLgt(int32_t value);
PROBE_API int32_t ProbeEncode_setIsHaveRoute(int32_t value);
PROBE_API int32_t ProbeEncode_setIsHaveID(int32_t value);
PROBE_API int32_t ProbeEncode_setIsHaveLastDir(int32_t value);
// Builds the state word; 1, or 0 with the last error set.
PROBE_API int ProbeEncode_makeState(uint16_t* state);
// Writes the record into g_ProbeEncode.output; the output, or null with the
// last error set. Its first byte is its length.
PROBE_API const uint8_t* ProbeEncode_encode(void);
PROBE_API int32_t ProbeEncode_getLastError(void);
PROBE_API const char* ProbeEncode_ConvertErr(int32_t code);
PROBE_API int64_t Myatoi64(const char* text);

#ifdef __cplusplus
}
#endif
