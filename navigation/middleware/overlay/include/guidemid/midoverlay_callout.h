// The two forms of the viewed POI's callout behind MidFrame_DrawPoiCallout:
// the picture standing with its bottom centre on the map point (x, y) and
// the text in the picture's text box, its length counted in bytes (English
// texts) or in GBK characters. One thread draws.
#pragma once

#include <stdint.h>

#include "guidemid/midbitmap.h"
#include "guidemid/midimage.h"
#include "navi/mek_view_records.h"

// The text box of a callout picture without regions, or of a plain one.
inline constexpr int32_t kMidCalloutBoxWidth = 153;
inline constexpr int32_t kMidCalloutBoxHeight = 58;

extern "C" {

// 1 drawn, 0 when the point does not convert to the screen or an argument
// is missing.
int32_t MidFrame_DrawCalloutBytes(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const char* text, int32_t x, int32_t y,
                                  const MidImage* picture, int32_t plain);
int32_t MidFrame_DrawCalloutChars(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const char* text, int32_t x, int32_t y,
                                  const MidImage* picture, int32_t plain);

}  // extern "C"
