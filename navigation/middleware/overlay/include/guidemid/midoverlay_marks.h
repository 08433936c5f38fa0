// The marks of the map frame besides the car pictures themselves: the car
// mark painter by view kind, the heading icons kept as rotated cache
// textures, the walker of the bus view, the centre mark and the junction
// distance gauge. One thread draws.
#pragma once

#include <stdint.h>

#include "guidemid/midbitmap.h"
#include "guidemid/midimage.h"
#include "navi/mek_guide_objects.h"
#include "navi/mek_view_records.h"

// The cache texture slots of the heading icons.
enum MidHeadingSlot : int32_t { kMidSlotWalker = 7, kMidSlotSensor = 8, kMidSlotRawGps = 9 };

extern "C" {

// The car mark by the view kind (parameter 0x1105): kind 0 the car on a flat
// or 3D map, kind 1 the walker, kind 2 nothing.
void MidIcon_DrawCarMarks(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t kind, int32_t carIndex, int32_t x,
                          int32_t y);
// An icon turned to heading step `step` of the engine's steps, centred on
// (x, y): in software a rotated copy, on GL the cache texture of the slot
// (7-9), uploaded the first time it is asked for.
void MidIcon_DrawHeadingIcon(const MidImage* icon, int32_t step, int32_t x, int32_t y, int32_t slot);
// The sensor fusion's position (icon 0xe010009, slot 8) and the receiver's
// raw position (0xe020009, slot 9, unless it is 0, 0), turned to their
// courses, for car mark kind 0 while bit 2 of the diagnosis mask or
// parameter 0x415 asks for them; the first word is not read.
void MidIcon_DrawDiagnosticMarks(int32_t word, int32_t carMarkKind);
// The walker: its heading icon under the background of the GPS fix state.
void MidIcon_DrawWalker(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t step, int32_t x, int32_t y);
// The centre cross on a browsed map object (its kind setting 1) while
// parameter 0x413 is set, centred on (x, y), with the distance to the car.
void MidIcon_DrawCenterMark(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t x, int32_t y);
// The distance from the car to the map object's centre (the main map's
// for null) written beside the centre mark at (x, y): in region 2 of its
// regions moved to the mark when it has three, else right of the mark; the
// font from region 1 (English) or 0 when it has two, else 22.
void MidIcon_DrawMarkDistance(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const MidImage* picture,
                              const MidImageRegion* regions, int32_t regionCount, int32_t x, int32_t y,
                              int32_t drawWidth);
// The distance in metres between two map points (1e-6 degree), as the map
// engine measures it.
int32_t MidMap_CalcDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The distance as the marks write it: "999m", then kilometres to one
// decimal ("1.0km"). The text's length (cut to size - 1).
int32_t MidText_FormatDistance(int32_t metres, char* text, int32_t size);
// The junction distance gauge of the zoom view (its distance against the
// full scale of its kind), software path.
void MidIcon_DrawJunctionGauge(int32_t enable, const tagMEKZOOMOBJECT* zoom);
// The gauge back to its start; its picture freed.
void MidIcon_ResetGauge(void);

}  // extern "C"
