// Core layers the frame paths draw over the map: the viewed POI's mark, the
// host's custom elements (from the element callback the host registers) and
// the bus layers.
#pragma once

#include <stdint.h>

#include "guidemid/midbitmap.h"

extern "C" {

// The viewed POI's icon by its kind (0-2 road events 0x8020001-3, 3
// 0x4040002, 4 0x4040001, others 0x4040003) anchored on its screen point:
// region 0's right and bottom, else the icon's centre.
void MidView_DrawViewedPoiMark(void);
// 0 drawn, 1 no callback, 2 out of memory, 3 nothing usable. Software: the
// first element centred on its point; GL: the elements grouped by picture
// id, one drawing call a group.
int32_t MidView_DrawHostElements(void);
// Unless parameter 0x417 is 1: the bus scheme's lines, station markers, end
// flags and position (hidden with flag 1) and, unless the flag is 1, the
// station label. 1.
int32_t MidView_DrawBusLayers(MidBitmap* target, int32_t flag);

}  // extern "C"
