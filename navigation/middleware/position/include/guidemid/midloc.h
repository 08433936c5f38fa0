// Positioning input: NMEA text from the receiver, the current GPS record and
// the satellites in view, and the samples that carry them into the map
// engine's positioning module.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "guidemid/midloc_fix.h"
#include "guidemid/midlog.h"

struct tagQGPSDATA;
struct tagQGPSINFO;
struct tagQSATELLITEINFO;
struct tagQPULSEDATA;
struct tagQGYRODATA;
struct tagQECOMPASSDATA;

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

// A fix as the offset step reads it: four-digit year, local or UTC time as
// the record keeps it, altitude in metres, position in 1e-6 degree.
struct MidOffsetFix {
  int32_t year, month, day, hour, minute, second;
  int32_t altitude;
  int32_t x, y;
};

extern "C" {

// Feeds receiver output (NUL-terminated NMEA text in the NMEA modes) by the
// GPS data mode of the registry; 1 when an RMC sentence was completed and
// processed in this call, else 0.
GUIDEMID_API int QZMID_LocParseGpsInfo(const char* data, int length, int tick);
// The same for an explicit mode (the registry's value).
int32_t MidLoc_ParseNmea(int32_t mode, const char* text);

// The current record, whole, and its summary (whole zero when registry id
// 0x1102 is non-zero).
GUIDEMID_API int QZMID_SetGpsInfo(const tagQGPSDATA* gps);
// Clears the satellites, sets none in use and status 'V'; null.
GUIDEMID_API void* QZMID_LocResetGpsInfo(void);
GUIDEMID_API int QZMID_GetSatelliteInfo(tagQSATELLITEINFO* out);
// The table's 12 entries from the host (the count is not read); 1 for null.
GUIDEMID_API int QZMID_SetSatelliteInfo(const tagQSATELLITEINFO* info);
// The record before any offset, kept for the host: its position through
// the offset step while that is on (0, 0 when the step fails); 1 for null.
GUIDEMID_API int QZMID_SetOriginalGpsInfo(const tagQGPSDATA* gps);
void MidLoc_GetOriginalGpsInfo(tagQGPSDATA* out);
// The current record with x and y replaced by the last converted position
// (what the sensor fusion sees).
void MidLoc_GetSensorLocInfo(tagQGPSDATA* out);
// The last RMC sentence stored (a terminated 100-byte buffer).
GUIDEMID_API const char* QZMID_LocGetRmcData(void);

// The positioning module's parameters 1-4: 0 when the engine's value (or
// its answer to the change) is positive, else -1; other ids -1 (out 0);
// 1 for a null out.
GUIDEMID_API int QZMID_GetLocParam(int id, int* value);
GUIDEMID_API int QZMID_SetLocParam(int id, int value);
// The car into positioning from x, y, heading and road key words: 1 for
// null, 0 when the module takes it, else -1.
GUIDEMID_API int QZMID_SetLocCarPos(const int* position);
// The module's position: x, y and heading in degrees (three words).
GUIDEMID_API void QZMID_GetLocInfo(int* position);

// Copies of the current record and the satellite table for other parts.
void MidLoc_GetGpsData(tagQGPSDATA* out);

// The offset step: 1 with the converted position, 0 (outputs untouched)
// when the transform is missing or refuses. OffsetFix runs it three times on
// the record and keeps the last success.
void MidLoc_SetOffsetTransform(MidOffsetTransform transform);
int32_t MidLoc_OffsetPoint(const MidOffsetFix* fix, int32_t* outX, int32_t* outY);
int32_t MidLoc_OffsetFix(const tagQGPSDATA* gps, int32_t* outX, int32_t* outY);
int32_t MidLoc_OffsetRepeated(const MidOffsetFix* fix, int32_t* outX, int32_t* outY);
// Positions are converted by the offset step while the flag is 1 (the
// default and after clean-up).
GUIDEMID_API void QZMID_EnableO2(int flag);

// The GPS record to the engine as ten samples carrying tick; the sum of
// the engine's results.
GUIDEMID_API int QZMID_DispatchGps(int tick);
// One host sample of a sign type (size bytes at data, the tick last): the
// engine's result; 9 for type 0, 0 for type 1, 1 for an unknown type or a
// record shorter than its type's.
GUIDEMID_API int QZMID_SetLocData(int type, const void* data, int size);
GUIDEMID_API int QZMID_SetPulseData(const tagQPULSEDATA* pulse, int tick);
GUIDEMID_API int QZMID_SetGyroData(const tagQGYRODATA* gyro, int tick);
GUIDEMID_API int QZMID_SetECompassData(const tagQECOMPASSDATA* compass);

// The binary module: MidGnssBin_Feed appends up to 512 bytes and queues the
// complete frames (the number queued); MidGnssBin_Dispatch hands count of
// them, oldest first, to the record, the satellites and the engine;
// MidGnssBin_Parse does both for input of any length, a chunk at a time.
// MidLoc_OffsetBinaryFix is the offset step with the module's kept date and
// time.
int32_t MidGnssBin_Feed(const uint8_t* data, size_t length);
void MidGnssBin_Dispatch(int32_t count, int32_t tick);
int32_t MidGnssBin_Parse(const uint8_t* data, size_t length, int32_t tick);
int32_t MidLoc_OffsetBinaryFix(int32_t x, int32_t y, int32_t altitude, int32_t* outX, int32_t* outY);

// The position the last sample carried after the offset step.
void MidLoc_GetConvertedPosition(int32_t* x, int32_t* y);
void MidLoc_ResetSamples(void);

// The per-fix update: the module's matched position into the map, guidance,
// the view and the safety searches; 1 when the car moved. 0 while
// positioning is held (MidLoc_SetActive(0), the demo drive), with registry
// id 0x1102 at 1, outside the national bounds, or when the position and the
// heading did not change.
GUIDEMID_API int QZMID_SetLocInfo(int tick);
void MidLoc_SetActive(int32_t active);
// The time of the last fix, for a move made without one (the demo drive's
// steps); MidLoc_GetLastTick reads it.
void MidLoc_SetLastTick(int32_t tick);
// Hands the module the roads it asks for, or those around the main map's
// centre once the map data changed; 1 when roads were handed over.
GUIDEMID_API int QZMID_LOC_IsNeedUpdateMap(void);

// Start-up (satellites cleared, record zero) and clean-up of the state.
void MidLoc_InitGps(void);
void MidLoc_ResetState(void);

}  // extern "C"
