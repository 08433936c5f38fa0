// Positioning input: NMEA text from the receiver, the current GPS record and
// the satellites in view, and the samples that carry them into the map
// engine's positioning module.
#pragma once

#include <stdint.h>

#include "guidemid/midlog.h"

struct tagQGPSDATA;
struct tagQGPSINFO;
struct tagQSATELLITEINFO;

// The GPS data modes of registry id 3: NMEA of the GPS talker, binary module
// frames; any other value is NMEA of the combined GNSS and BeiDou talkers.
inline constexpr int32_t kMidGpsModeGps = 0;
inline constexpr int32_t kMidGpsModeBinary = 2;
inline constexpr int32_t kMidGpsModeGnss = 1;

// The coordinate offset transform the host installs: inputs in 1/1024
// arc-second, the fix's GPS week and millisecond of the week; 0 on success
// with the outputs written. Without one every offset step fails.
typedef int32_t (*MidOffsetTransform)(int32_t mode, uint32_t x, uint32_t y, int32_t altitude, int32_t week,
                                      uint32_t weekMilliseconds, uint32_t* outX, uint32_t* outY);

extern "C" {

// Feeds receiver output (NUL-terminated NMEA text in the NMEA modes) by the
// GPS data mode of the registry; 1 when an RMC sentence was completed and
// processed in this call, else 0.
int32_t QZMID_LocParseGpsInfo(const char* data, int32_t length, int32_t tick);
// The same for an explicit mode (the registry's value).
int32_t MidLoc_ParseNmea(int32_t mode, const char* text);

// The current record, whole, and its summary (whole zero when registry id
// 0x1102 is non-zero).
GUIDEMID_API int QZMID_SetGpsInfo(const tagQGPSDATA* gps);
GUIDEMID_API int QZMID_GetGpsInfo(tagQGPSINFO* info);
// Clears the satellites, sets none in use and status 'V'; null.
GUIDEMID_API void* QZMID_LocResetGpsInfo(void);
int32_t QZMID_GetSatelliteInfo(tagQSATELLITEINFO* out);

// Copies of the current record and the satellite table for other parts.
void MidLoc_GetGpsData(tagQGPSDATA* out);

// Start-up (satellites cleared, record zero) and clean-up of the state.
void MidLoc_InitGps(void);
void MidLoc_ResetState(void);

}  // extern "C"
