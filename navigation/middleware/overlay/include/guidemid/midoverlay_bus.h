// The markers of the bus scheme the view shows (parameter 0x1105 = 2): a
// marker on the stations, the start and end flags and the current position.
// Map points go to the screen of the given map object (null: the main one).
#pragma once

#include <stdint.h>

#include "navi/mek_view_records.h"

extern "C" {

// 1 drawn, 0 outside bus display or without a scheme. Stations of kind 0
// and 1 get their markers, a segment of kind 3 stations its first and last.
int32_t MidBus_DrawStations(tagMEKMAPOBJECT* mapObject);
// The endpoint flags and, unless hidePosition is 1, the current position: 1,
// or 0 outside bus display, without a scheme or when a picture is missing.
int32_t MidBus_DrawEndMarks(tagMEKMAPOBJECT* mapObject, int32_t hidePosition);
// The selected station's name in its bubble above the station on the main
// map: 1 drawn; 0 outside bus display or without a station (the selection
// is then cleared), or when the bubble, its seven line regions or a widening
// are missing.
int32_t MidBus_DrawStationLabel(void);

}  // extern "C"
