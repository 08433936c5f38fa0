// The safety alert overlays of the map frame: the signs of the current alert
// of the safety data ahead of the car and of the user's own safety points,
// on the GL path (parameter 0x1109) or into the frame bitmap, and the three
// calls the frame makes to draw what the last searches found. Points are in
// map coordinates (1e-6 degree) on the main map; the sign area is parameter
// 0xf01; nothing is drawn on a map object whose kind slot is 1. Arguments
// left unnamed are not used. One thread draws.
#pragma once

#include <stdint.h>

#include "guidemid/midbitmap.h"
#include "guidemid/midimage.h"
#include "navi/mek_view_records.h"

extern "C" {

// The blinking position mark of the current alert (the view's two mark
// pictures, changing when the location tick has moved on by 1000 or more).
void MidIcon_DrawAlertPoint(tagMEKMAPOBJECT* mapObject, int32_t, int32_t active, int32_t kind, int32_t x, int32_t y);
// The sign of a kind 6-27 or 30-66 at its position.
void MidIcon_DrawAlertSign(tagMEKMAPOBJECT* mapObject, int32_t, int32_t active, int32_t kind, int32_t x, int32_t y);
// The badge of a camera kind (4, 5, 28, 29) in the sign area, with the
// distance in metres under it (not for kind 28).
void MidIcon_DrawAlertBadge(tagMEKMAPOBJECT* mapObject, int32_t, int32_t active, int32_t, int32_t kind, int32_t x,
                            int32_t y, int32_t distance);
// The speed-limit sign of a kind 100-127 in the sign area: 0 not drawn, 1
// drawn (the icon load's 0 when the picture is missing).
int32_t MidIcon_DrawAlertLimit(tagMEKMAPOBJECT* mapObject, int32_t, int32_t kind, int32_t speed, int32_t);
// The value of a kind 100-127 printed on its sign: 0 drawn, -1 not drawn.
int32_t MidIcon_DrawAlertValue(tagMEKMAPOBJECT* mapObject, int32_t value, int32_t kind);
// 1 to 9999 metres from the badge digit strip.
void MidIcon_DrawDistanceDigits(const MidImage* strip, int32_t metres);

// A user point's numbered marker at its position: 0 drawn, -1 not drawn.
int32_t MidIcon_DrawUserSafePoint(tagMEKMAPOBJECT* mapObject, int32_t number, int32_t x, int32_t y, int32_t kind);
// The speed-limit mark of a user point from the view's limit strip: 0 when
// nothing is drawn, 1 drawn. The frame target is only tested for null.
int32_t MidIcon_DrawUserSafeMark(tagMEKMAPOBJECT* mapObject, const MidBitmap* frameTarget, int32_t speed, int32_t x,
                                 int32_t y, int32_t kind);
// The badge of a user point's kind, and the centre icon (only when shown is
// 1), in the sign area.
void MidIcon_DrawUserSafeBadge(tagMEKMAPOBJECT* mapObject, int32_t, int32_t active, int32_t kind);
void MidIcon_DrawUserSafeCenter(tagMEKMAPOBJECT* mapObject, int32_t, int32_t active, int32_t shown);

// What the frame draws of the last searches: the camera or limit alert, the
// sign alert, the user points found. Nothing while parameter 0x417 is 1;
// the first two also need view setting 22 above 0 and the alerts switched
// on (parameter 0xf00).
void MidSafe_DrawAlert(tagMEKMAPOBJECT* mapObject);
void MidSafe_DrawAlertSign(tagMEKMAPOBJECT* mapObject);
void MidSafe_DrawUserPoints(tagMEKMAPOBJECT* mapObject);

}  // extern "C"
