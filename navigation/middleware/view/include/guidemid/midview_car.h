// The car as the view holds it: its position as a 20-byte record with its
// screen point, what the settings save keeps of it, and the main map view.
#pragma once

#include <stdint.h>

#include "navi/mek_guide_objects.h"
#include "navi/mek_view_records.h"
#include "guidemid/midview_services.h"  // settings, screen sizes, day/night, saved car

inline constexpr uint16_t kMidOffScreen = 0xFFFF;

// The car position record (20 bytes).
struct MidCarPosition {
  uint16_t screenX;  // kMidOffScreen when off the frame
  uint16_t screenY;
  int32_t x;  // 1e-6 degree
  int32_t y;
  int16_t heading;
  uint8_t slotByte;
  uint8_t zero;
  int32_t carPicture;  // MEK_GetCarId
};
static_assert(sizeof(MidCarPosition) == 20, "the car position record is 20 bytes");

extern "C" {

// From the car slot of parameter 0x800, placed on the map object (null: the
// main one). Nothing for a null record or without a view.
void MidView_GetCarPosition(tagMEKMAPOBJECT* mapObject, MidCarPosition* record);
// 1 when the record was given (filled from the main map object), else 0.
int32_t MidView_GetMainMapInfo(tagMEKMAPINFO* record);

}  // extern "C"
