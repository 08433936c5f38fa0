// What the parameter registry and the configuration call of the map view:
// its settings table, screen sizes and layout, day/night mode, and what the
// user settings save keeps of the car. Built in view/ (guidemid_view, whose
// headers include this one); declared here, below both, so that the
// registry and the configuration need nothing of the view's headers.
// Programs that link the registry link the view beside it.
#pragma once

#include <stdint.h>

extern "C" {

// The settings table: the slot of a setting id; -1 for an id without one or
// before the table.
int32_t MidView_GetSetting(int32_t id);
// Writes the slot and returns its old value; -1 for an id without one, for
// id 17 (written by MidView_SetTrackShown only) or before the table.
int32_t MidView_SetSetting(int32_t id, int32_t value);

// Layer 0 the frame bitmap, 1 the second bitmap (software path only); other
// layers nothing. The pixel buffer is kept when the area stays, else
// replaced by a zeroed one (software path); the stride becomes bytes per
// pixel x width. 1; 0 without memory (the layer then keeps its new size and
// no pixels), for a size below 1 or too large, or without the bitmap.
int32_t MidView_SetScreenSize(int32_t layer, int32_t width, int32_t height);
// The parameter registry's entry, when the layout set (parameter 0) changes.
int32_t MidView_ApplyScreenSize(int32_t layoutSet);

// Writes the view's night flag; nothing for null or without a view.
void MidView_GetDayNightMode(int32_t* night);
// Mode 0 day (set of parameter 0x501), 1 night (set of 0x502), any other
// automatic (by the sun). 1 applied or unchanged; 0 for a set the file does
// not hold.
int32_t MidView_SetDayNightMode(int32_t mode);
// The start-up and parameter form: the given set with mode 0 day, 1 night,
// other by the sun (automatic only when a date and time was found).
int32_t MidView_ApplyDayNightMode(int32_t setIndex, int32_t mode);

// What the settings save keeps: x, y, heading and the first extra word that
// is not 0 (the road keys of the slot). Nothing without a view or before a
// position was stored, so the caller's values stay.
void MidView_GetSavedCar(int32_t* x, int32_t* y, int32_t* heading, int32_t* extra);
// The scale level the view returns to (-1 none, also without a view).
int32_t MidView_GetRememberedScaleLevel(void);

}  // extern "C"
