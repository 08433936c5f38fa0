// Positioning input from the host: NMEA text and the GPS record, the
// satellites in view, the positioning module's parameters and car, the
// samples of the other sensors and the per-fix update. Positioning
// (guidemid_position) defines them.
#pragma once

#include "guidemid/midloc_fix.h"  // QZMID_GetGpsInfo
#include "guidemid/midlog.h"

struct tagQGPSDATA;
struct tagQSATELLITEINFO;
struct tagQPULSEDATA;
struct tagQGYRODATA;
struct tagQECOMPASSDATA;

extern "C" {

// Feeds receiver output (NUL-terminated NMEA text in the NMEA modes) by the
// GPS data mode of the registry; 1 when an RMC sentence was completed and
// processed in this call, else 0.
GUIDEMID_API int QZMID_LocParseGpsInfo(const char* data, int length, int tick);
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
// The per-fix update: the module's matched position into the map, guidance,
// the view and the safety searches; 1 when the car moved. 0 while
// positioning is held (MidLoc_SetActive(0), the demo drive), with registry
// id 0x1102 at 1, outside the national bounds, or when the position and the
// heading did not change.
GUIDEMID_API int QZMID_SetLocInfo(int tick);
// Hands the module the roads it asks for, or those around the main map's
// centre once the map data changed; 1 when roads were handed over.
GUIDEMID_API int QZMID_LOC_IsNeedUpdateMap(void);

}  // extern "C"
