// The last GPS fix, for the parts below positioning that read it (the area
// announcement of the view). Positioning (guidemid_position) defines it.
#pragma once

#include "guidemid/midlog.h"
#include "navi/bridge_records.h"

// The current GPS record's summary (whole zero when registry id 0x1102 is
// non-zero); its valid byte 1 with a fix.
GUIDEMID_API int QZMID_GetGpsInfo(tagQGPSINFO* info);
