// Core layers the frame paths draw over the map: the viewed POI's mark, the
// first event icon of a map view object, the host's custom elements (from
// the element callback the host registers), road signs, the GL car mark and
// the bus layers; and the frame pictures released between frames.
#pragma once

#include <stdint.h>

#include "guidemid/midbitmap.h"
#include "navi/mek_guide_objects.h"
#include "navi/mek_view_records.h"
#include "navi/mek_view_objects.h"

struct MidRasterContext;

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

// Flag 1 releases the guide-post panel and the start, destination and point
// mark pictures. The POI callout (icon 0x4040001) is loaded in the POI view
// frame when empty, else released unless a POI is shown. Nothing without a
// view.
void MidView_ReleaseFramePictures(int32_t flag);
// The point event icon of the first entry of the object's list record at its
// screen point; nothing for an empty list.
void MidView_DrawFirstEventIcon(MidRasterContext* context, MidBitmap* target, const tagMEKOVERVIEWDATA* object);
// With parameter 0x4001 set: the engine's road sign picture of the label's
// picture number (user pictures, the view's day or night) under the label's
// logo drawing. 1 drawn, 0 not (no label, no picture, no view).
int32_t MidView_DrawRoadSign(const tagMEKLABELOBJECT* label, MidBitmap* target);
// The picture number of the road sign drawn last (-1 none, or the last one
// failed).
int32_t MidView_GetLastRoadSign(void);
// The car mark of a GL frame, unless view setting 11 is not 1 (then its
// value). Mode 0 the 3D car at the map point, mode 1 the car picture rotated
// at the packed screen point (x low 16 bits, y high; drawn when both are 0 or
// more). Nothing drawn without a view or in the bus view. The car picture's
// angle, or -1 when it cannot be loaded.
int32_t MidView_DrawCarMarkGl(tagMEKMAPOBJECT* mapObject, int32_t screenPoint, int32_t mapX, int32_t mapY,
                              int32_t heading, int32_t kind, int32_t mode);

}  // extern "C"
