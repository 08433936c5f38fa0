// The camera presets of the view settings (slots 46-57, four groups of three,
// one per map mode 0-2) handed to the map engine as its parameter 10. The
// browse state of the map objects, kept in the same table, has its own
// header, included here for the overlays that read it beside the presets.
#pragma once

#include <stdint.h>

#include "guidemid/midview_browse.h"

extern "C" {

// With parameter 0x40A 0: slot 47 for kind 1, 48 for kind 2, 46 for the
// others, *low = (value >> 1) & 0x7FFF and *high = value >> 16; else kinds
// 0-11 read slot 46 + kind as its low and high 16 bits, other kinds give 0
// and 0. 1; 0 for a null output or a negative kind.
int32_t MidView_GetSettingPair(int32_t kind, int32_t* low, int32_t* high);
// Nothing while the view's demo word is set. With parameter 0x40A 1 the pair
// of slot 46 + mode goes to the engine as (low >> 1) | high << 16; otherwise
// slot 46 + mode itself when it is at least 1. Modes 0-2.
void MidView_ApplyCameraPreset(int32_t mode);
// Slots 49-51, 52-54 and 55-57 for modes 0-2, sent when above 0; nothing
// while parameter 0x40A is 1, and for groups 2 and 3 nothing while the demo
// word is 1 and the engine's parameter 20 is 1.
void MidView_ApplyCameraPresetGroup1(int32_t mode);
void MidView_ApplyCameraPresetGroup2(int32_t mode);
void MidView_ApplyCameraPresetGroup3(int32_t mode);

}  // extern "C"
