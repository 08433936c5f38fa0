// The view settings table: 93 signed 32-bit slots that every frame reads
// (switches, modes, widths, camera presets). Setting ids 0-59 map to slots
// through a fixed table (midview_settings.cc); id 46 has no slot. Slots 15
// and up also hold per-kind browse flags (slot 15 + map object kind), slots
// 46-57 twelve camera presets (16-bit low and high halves), slots 59 and 74
// values with setters of their own. Allocated at middleware start-up, freed
// at clean-up; one thread uses it.
#pragma once

#include <stdint.h>
#include "guidemid/midview_services.h"  // settings, screen sizes, day/night, saved car

inline constexpr int32_t kMidViewSettingSlots = 93;
inline constexpr int32_t kMidViewSettingIds = 60;
inline constexpr int32_t kMidViewCameraPresetSlot = 46;
inline constexpr int32_t kMidViewCameraPresets = 12;

extern "C" {

// Allocates the slots with their defaults (an earlier table is released
// first); 0, or 2 when memory is short.
int32_t MidView_InitSettings(void);
void MidView_FreeSettings(void);
// Slot 46 + channel = low half | high half << 16. 1, or 0 for a channel
// outside 0-11 or before the table.
int32_t MidView_SetSettingPair(int32_t channel, int32_t low, int32_t high);
// Setting 17: 1 when the value is below 2 taken unsigned, else 0.
void MidView_SetTrackShown(int32_t value);
void MidView_SetSlot59(int32_t value);
void MidView_SetSlot74(int32_t value);
// A slot by its number 0-92: its value (0 outside the table or before it),
// and the write (nothing outside the table or before it).
int32_t MidView_GetSettingSlot(int32_t slot);
void MidView_SetSettingSlot(int32_t slot, int32_t value);

}  // extern "C"
