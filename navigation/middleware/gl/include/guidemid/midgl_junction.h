// The junction zoom view's own pieces on the GL ES frame: the road numbers
// of a drawn junction, sorted into three index lists and drawn in the size
// and colours of their list, and the distance bar that empties as the car
// nears the junction. One thread draws, the one that holds the GL context.
#pragma once

#include <stdint.h>

#include "guidemid/midbitmap.h"
#include "guidemid/midgl_lists.h"
#include "navi/draw_records.h"
#include "navi/mek_guide_objects.h"
#include "navi/mek_view_objects.h"

extern "C" {

// List A: one-digit exit numbers (type 30) on the route (style word 15);
// list B: the other one-digit exit numbers; list C: every other label.
enum MidGlZoomLabelList : int32_t { kMidGlZoomRouteExits = 0, kMidGlZoomExits, kMidGlZoomOthers, kMidGlZoomLabelLists };
struct MidGlZoomLabelLists {
  MidGlIndexList lists[kMidGlZoomLabelLists];
};
void MidGL_SortZoomLabels(const tagMEKLABELOBJECT* labels, int32_t count, MidGlZoomLabelLists* lists,
                          MidGlIndexMemory* memory);
// The road numbers: sizes from the width of class 96 (slot by parameter
// 0x405), 12 larger for list A, 8 for list B, set in the frame's label size
// table record by record (setting 38 follows: 3, 2, 0); list A in 0x17B0 as
// each of its records comes, then list B in 0xC0C0 and list C in class 96's
// colours, all in string mode 6.
void MidGL_DrawZoomRoadNumbers(const tagMEKLABELOBJECT* labels, int32_t count);

// The distance bar (not for the product variant): the background of the
// zoom kind (10: 0x0C010004 to 500 m, 11: 0x0C010003 to 300 m, else
// 0x0C010002 to 200 m) at its anchor (else (3, 30)); the fill over the
// bar's lowest rows, the more the nearer the junction (one row at the full
// distance or beyond); the marker at the fill's top. A negative
// distance draws nothing; an icon that cannot be loaded leaves the bar
// undrawn until the kind changes.
void MidGL_DrawJunctionDistance(MidBitmap* frame, const tagMEKZOOMOBJECT* zoom);

// The whole picture drawn into the target rectangle through a texture slot
// (positive: uploaded first); once drawn the slot is kept negated, so that
// later frames draw the cached texture (a failed upload leaves it to upload
// again). Nothing for a null slot or picture.
struct MidImage;
void MidGL_DrawThroughSlot(int32_t* slot, const MidImage* image, const ScreenRect* target);

}  // extern "C"
