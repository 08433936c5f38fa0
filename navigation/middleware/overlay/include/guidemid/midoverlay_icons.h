// Small pack pictures on the map frame: road number shields with their
// number, the sky above the 3D map's horizon, lane pictures of a junction
// and facility icons. Each serves both frame paths (the GL flag, parameter
// 0x1109): through the drawing engine, pictures centred on their point,
// else blitted into the frame bitmap by their top-left corner. Frame thread
// only.
#pragma once

#include <stdint.h>

#include "guidemid/midbitmap.h"
#include "guidemid/midraster_types.h"
#include "navi/mek_view_records.h"

// The number colour of the point painters' shields (0x00RRGGBB).
inline constexpr uint32_t kMidShieldTextRgb = 0xF0F0F0;

extern "C" {

// The shield of kind 'Z', '[', '\\', '^', '_' or '`' with its number (blanks
// dropped in English; 2 characters at least) centred on (x, y) on GL, by
// its top-left corner at (x, y) in software; nothing nearer the left or top
// edge than half the shield.
void MidIcon_DrawRoadShield(MidBitmap* frame, char kind, int32_t x, int32_t y, const char* text, int32_t length,
                            int32_t fontSize);
// The same shield with its number in `textColour` (RGB565), as the point
// painters of both frame paths draw a road point that has no picture, in
// kMidShieldTextRgb.
void MidOverlay_RoadShield(MidBitmap* frame, char kind, int32_t x, int32_t y, const char* text, int32_t length,
                           int32_t fontSize, uint16_t textColour);
// The day or night sky down to the map object's horizon row.
void MidIcon_DrawSky(tagMEKMAPOBJECT* mapObject, MidBitmap* frame);
// The sky's remembered picture and texture state back to their start.
void MidIcon_ResetSky(void);
// Lane `index` of `count` with lane code 0-35 (highlighted or not) from the
// lane sheet (0xb010001), placed by the sheet's regions; on GL queued and
// drawn with the last lane (at most 8).
void MidIcon_DrawLane(tagMEKMAPOBJECT* mapObject, int32_t highlighted, int32_t code, int32_t index, int32_t count);
// A facility icon at (x, y): 1, or 0 when it cannot be loaded.
int32_t MidIcon_DrawFacility(uint32_t iconId, int32_t x, int32_t y, int32_t glKind);

}  // extern "C"

// A list of screen points for MidIcon_DrawPointMarks.
struct MidPointList {
  int32_t word;
  int32_t count;
  const MidRasterPoint* points;
};

extern "C" {

// The icon of a map element of point kind 54-57, 75-78 or 100 and above at
// its screen point (x, y), placed by the icon's hot spot (region 0's right
// and bottom, else a quarter of its width and its height); point kind 57
// centred. Journey points only while the frame does not draw them itself.
void MidIcon_DrawPointIcon(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t pointKind, int32_t x, int32_t y);
// Point marks 0x4030001 and 0x4030002 centred on (x, y) while parameter
// 0xa00 is set (the second not for product variants).
void MidIcon_DrawPointMark1(MidBitmap* frame, int32_t x, int32_t y);
void MidIcon_DrawPointMark2(MidBitmap* frame, int32_t x, int32_t y);
// Icon 0xd010002 centred on every point of the lists that leaves room for
// half the icon before the frame's right and bottom edges.
void MidIcon_DrawPointMarks(MidBitmap* frame, const MidPointList* lists, int32_t listCount);

}  // extern "C"
