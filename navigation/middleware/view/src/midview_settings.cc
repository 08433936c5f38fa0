// The view settings table: see guidemid/midview_settings.h.
#include "guidemid/midview_settings.h"

#include "guidemid/midsys.h"

namespace {

// Keeps the view's settings in one allocated array of integers. Callers name a setting by id,
// which kSettings maps to a slot and a default, or address a slot directly. MidView_InitSettings
// has to run first: until then, and after MidView_FreeSettings, reads give a fallback value and
// writes are dropped.
constexpr int32_t kNoSlot = -1;
constexpr int32_t kTrackShownId = 17;
constexpr int32_t kTrackShownSlot = 14;
constexpr int32_t kSlot59 = 59;
// Like slot 59, this slot has no id in kSettings, so MidView_SetSetting cannot reach it.
constexpr int32_t kSlot74 = 74;
constexpr uint32_t kHalfMask = 0xFFFF;

struct SettingSlot {
  int32_t slot;
  int32_t byDefault;
};

// By setting id.
constexpr SettingSlot kSettings[kMidViewSettingIds] = {
    {43, 0}, {44, 0}, {0, 1},  {1, 7},  {3, 1},  {2, 0},  {4, 0},  {5, 1},  {7, 0},  {8, 3},        // 0-9
    {10, 1}, {58, 1}, {83, 1}, {84, 1}, {11, 1}, {12, 1}, {13, 0}, {14, 0}, {45, 0}, {35, 1},      // 10-19
    {36, 0}, {37, 0}, {6, 1},  {38, 0}, {39, 0}, {40, 0}, {41, 0}, {9, 0},  {42, 0}, {60, 0},      // 20-29
    {61, 1}, {62, 1}, {63, 0}, {64, 0}, {65, 0}, {66, 1}, {67, 0}, {68, 0}, {69, 0}, {70, 1},      // 30-39
    {71, 1}, {72, 1}, {73, 0}, {75, 0}, {76, 0}, {77, 0}, {kNoSlot, 0}, {85, 0}, {91, 0}, {86, 0},  // 40-49
    {87, 0}, {88, 0}, {89, 0}, {90, 0}, {92, 0}, {78, 0}, {79, 0}, {80, 0}, {81, 0}, {82, 0},      // 50-59
};

int32_t* g_slots = nullptr;

int32_t SlotOf(int32_t id) {
  if (g_slots == nullptr || id < 0 || id >= kMidViewSettingIds) return kNoSlot;
  return kSettings[id].slot;
}

// Checks only that the array exists; the caller vouches for the slot's range.
void WriteSlot(int32_t slot, int32_t value) {
  if (g_slots != nullptr) g_slots[slot] = value;
}

}  // namespace

extern "C" {

// Calling it again throws away changed values and restores the defaults. Slots that kSettings does
// not name start at 0. Returns 2 when memory runs out.
int32_t MidView_InitSettings(void) {
  MidView_FreeSettings();
  g_slots = static_cast<int32_t*>(MidSys_Calloc(kMidViewSettingSlots, int32_t(sizeof(int32_t))));
  if (g_slots == nullptr) return 2;
  for (const SettingSlot& setting : kSettings) {
    if (setting.slot != kNoSlot) g_slots[setting.slot] = setting.byDefault;
  }
  return 0;
}

void MidView_FreeSettings(void) {
  MidSys_Free(g_slots);
  g_slots = nullptr;
}

int32_t MidView_GetSetting(int32_t id) {
  const int32_t slot = SlotOf(id);
  return slot != kNoSlot ? g_slots[slot] : -1;
}

// Returns the previous value, or -1 when refused, which looks the same as a stored -1. Id 17 can
// be read here but is written through MidView_SetTrackShown.
int32_t MidView_SetSetting(int32_t id, int32_t value) {
  const int32_t slot = SlotOf(id);
  if (slot == kNoSlot || id == kTrackShownId) return -1;
  const int32_t old = g_slots[slot];
  g_slots[slot] = value;
  return old;
}

int32_t MidView_SetSettingPair(int32_t channel, int32_t low, int32_t high) {
  if (g_slots == nullptr || channel < 0 || channel >= kMidViewCameraPresets) return 0;
  // Packs two 16-bit halves into one slot: low 300 and high 200 give 200 * 65536 + 300 = 13107500.
  // Masking keeps a negative low from spilling into the high half.
  g_slots[kMidViewCameraPresetSlot + channel] =
      int32_t((uint32_t(low) & kHalfMask) | (uint32_t(high) & kHalfMask) << 16);
  return 1;
}

// The cast turns negative values into large ones, so 0 and 1 store 1, while -1 or 2 stores 0.
void MidView_SetTrackShown(int32_t value) { WriteSlot(kTrackShownSlot, uint32_t(value) < 2 ? 1 : 0); }

void MidView_SetSlot59(int32_t value) { WriteSlot(kSlot59, value); }

void MidView_SetSlot74(int32_t value) { WriteSlot(kSlot74, value); }

// Falls back to 0, unlike MidView_GetSetting, which falls back to -1.
int32_t MidView_GetSettingSlot(int32_t slot) {
  return g_slots != nullptr && slot >= 0 && slot < kMidViewSettingSlots ? g_slots[slot] : 0;
}

void MidView_SetSettingSlot(int32_t slot, int32_t value) {
  if (slot >= 0 && slot < kMidViewSettingSlots) WriteSlot(slot, value);
}

}  // extern "C"
