// The positioning module's part of the flat engine interface (see
// mapengine.h): samples in, the road-matched car position out.
#pragma once

#include <cstdint>

#include "mapengine/mapengine.h"
#include "navi/mek_loc_records.h"
#include "navi/mek_map_records.h"

// Starts (or restarts) positioning in config's mode from the state saved at
// the last shutdown; 0 without a storage record (the reset position stays).
MEK_API int MEK_LOC_Init(const tagMEKLOCCONFIG* config, const tagMEKLOCSTORAGE* storage);
MEK_API void MEK_LOC_UnInit();
// A new mode drops the samples, the fixes and the parameters; 1.
MEK_API int MEK_LOC_SetMode(int32_t mode);
// Parameters 1 to 4; 0 (set) or -1 (get) for an unknown id or a value out of range.
MEK_API int MEK_LOC_SetParam(int32_t id, int32_t value);
MEK_API int32_t MEK_LOC_GetParam(int32_t id);
// The displayed position (heading in 1/100 degree) and matched roads; returns info.
MEK_API tagMEKLOCINFO* MEK_LOC_GetLocInfo(tagMEKLOCINFO* info);
// Year, month, day, hour, minute, second of the newest date and time samples.
MEK_API int MEK_LOC_GetDateTime(int32_t* out);
// The state to keep for the next start; int(|gyro bias| x 100).
MEK_API int32_t MEK_LOC_GetStorage(tagMEKLOCSTORAGE* storage);
// 1 with the centre and radius (metres) of the road packet wanted, else 0.
MEK_API int MEK_LOC_IsNeedPacketData(int32_t* x, int32_t* y, int32_t* radius);
// The roads around (x, y) from MEK_GetMapLine; 1 when the packet held roads.
MEK_API int MEK_LOC_PacketDataFromMap(int32_t x, int32_t y, const tagMEKMAPLINEPACKET* packet);
// The keys of the roads on the guidance route.
MEK_API int MEK_LOC_UpdateGuideRoadId(int32_t count, const int32_t* keys);
// Sets the car free (road key 0) or onto a known road; 0 for an unknown road.
MEK_API int MEK_LOC_SetCarPos(const tagMEKCARPOS* carpos);
// One sample of a sign type (the record of that type); the engine's result,
// 0 for a refused sample.
MEK_API int32_t MEK_LOC_SetSignInfo(int32_t type, int32_t ignored, const void* sample);
// One display frame at time (ms).
MEK_API int MEK_LOC_GeneratePos(int32_t time);
// Up to count roads beside the matched road; their number.
MEK_API int MEK_LOC_GetParallelRoad(tagMEKPARALLELROAD* out, int count);
// The matched road and the roads connected to it within radius metres.
MEK_API int MEK_LOC_GetConnectRoad(tagMEKCONNECTROAD* out, int count, int32_t radius);
// Drains up to length bytes of the text log (no terminating zero).
MEK_API int32_t MEK_LOC_GetLogString(char* out, int32_t length);
// Kind 0 nearby roads, 1 the raw position, 2 engine B's state; 0 for other kinds.
MEK_API int MEK_LOC_ExtendedData(int32_t kind, int32_t* a, int32_t* b);
