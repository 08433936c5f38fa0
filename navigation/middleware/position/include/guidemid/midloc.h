// Positioning input: NMEA text from the receiver, the current GPS record and
// the satellites in view, and the samples that carry them into the map
// engine's positioning module.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "guidemid/midloc_exports.h"
#include "guidemid/midlog.h"

struct tagQGPSDATA;
struct tagQGPSINFO;
struct tagQSATELLITEINFO;
struct tagQPULSEDATA;
struct tagQGYRODATA;
struct tagQECOMPASSDATA;
struct tagMEKGPSPOINT;

// The GPS data modes of registry id 3: NMEA of the GPS talker, binary module
// frames; any other value is NMEA of the combined GNSS and BeiDou talkers.
inline constexpr int32_t kMidGpsModeGps = 0;
inline constexpr int32_t kMidGpsModeBinary = 2;
inline constexpr int32_t kMidGpsModeGnss = 1;

// The coordinate offset transform: inputs in 1/1024 arc-second, the fix's
// GPS week and millisecond of the week; 0 on success with the outputs
// written. Start-up installs the shipped one, the identity (map data in
// WGS-84).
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

// QZMID_LocParseGpsInfo for an explicit mode (the registry's value).
int32_t MidLoc_ParseNmea(int32_t mode, const char* text);

// The record QZMID_SetOriginalGpsInfo kept.
void MidLoc_GetOriginalGpsInfo(tagQGPSDATA* out);
// The current record with x and y replaced by the last converted position
// (what the sensor fusion sees).
void MidLoc_GetSensorLocInfo(tagQGPSDATA* out);

// Copies of the current record and the satellite table for other parts.
void MidLoc_GetGpsData(tagQGPSDATA* out);

// The offset step: 1 with the converted position, 0 (outputs untouched)
// when the transform refuses. OffsetFix runs it three times on the record
// and keeps the last success. SetOffsetTransform replaces the transform
// (null and start-up put the shipped one back).
void MidLoc_SetOffsetTransform(MidOffsetTransform transform);
int32_t MidLoc_OffsetPoint(const MidOffsetFix* fix, int32_t* outX, int32_t* outY);
int32_t MidLoc_OffsetFix(const tagQGPSDATA* gps, int32_t* outX, int32_t* outY);
int32_t MidLoc_OffsetRepeated(const MidOffsetFix* fix, int32_t* outX, int32_t* outY);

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

// The e-compass record QZMID_SetECompassData last took (zero after
// clean-up).
void MidLoc_GetECompassData(tagQECOMPASSDATA* out);
// The position the last sample carried after the offset step.
void MidLoc_GetConvertedPosition(int32_t* x, int32_t* y);
void MidLoc_ResetSamples(void);

// QZMID_SetLocInfo does nothing while positioning is held (active 0).
void MidLoc_SetActive(int32_t active);
// The time of the last fix, for a move made without one (the demo drive's
// steps); MidLoc_GetLastTick reads it.
void MidLoc_SetLastTick(int32_t tick);

// Start-up (satellites cleared, record zero) and clean-up of the state.
void MidLoc_InitGps(void);
void MidLoc_ResetState(void);

}  // extern "C"

namespace midloc {

// The GPS record in the engine's fix layout, as guidance and the track take it.
tagMEKGPSPOINT EngineGpsPoint(const tagQGPSDATA& gps);

}  // namespace midloc
