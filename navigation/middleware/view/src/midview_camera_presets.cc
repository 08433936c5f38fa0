// Camera presets: see guidemid/midview_camera.h.
#include "guidemid/midview_camera.h"

#include "guidemid/midparam.h"
#include "guidemid/midview.h"
#include "guidemid/midview_settings.h"
#include "mapengine/mapengine.h"

namespace {

// Turns a camera mode from 0 to 2 into a value from the view's setting slots and sends it to the
// engine as one parameter. The preset form decides how: form 1 unpacks the slot, repacks it and
// switches the groups off, while other forms send a positive slot value as it is.
constexpr MidParamId kParamPresetForm = 0x40A;
constexpr uint32_t kEngineCameraParam = 10;
constexpr uint32_t kEngineDemoParam = 20;
constexpr int32_t kModes = 3;
// The slots lie three apart, one for each mode: index 1 with mode 2 reads 54.
constexpr int32_t kGroupSlots[] = {49, 52, 55};  // groups 1-3, mode 0

int32_t PresetForm() {
  int32_t form = 0;
  MidParam_Get(kParamPresetForm, &form);
  return form;
}

bool DemoWordSet() {
  const MidViewState* view = MidView_Current();
  return view != nullptr && view->demoActive != 0;
}

void SendCamera(int32_t value) { MEK_SetParam(kEngineCameraParam, value); }

void ApplyGroup(int32_t group, int32_t mode) {
  if (mode < 0 || mode >= kModes || PresetForm() == 1) return;
  // Index 0 is not held back by a running demo.
  if (group > 0) {
    const MidViewState* view = MidView_Current();
    if (view != nullptr && view->demoActive == 1 && MEK_GetParam(kEngineDemoParam) == 1) return;
  }
  const int32_t value = MidView_GetSettingSlot(kGroupSlots[group] + mode);
  if (value > 0) SendCamera(value);
}

}  // namespace

extern "C" {

int32_t MidView_GetSettingPair(int32_t kind, int32_t* low, int32_t* high) {
  if (low == nullptr || high == nullptr || kind < 0) return 0;
  if (PresetForm() == 0) {
    // Kinds other than 1 and 2 share the first preset slot.
    const int32_t slot = kind == 1 ? 47 : kind == 2 ? 48 : kMidViewCameraPresetSlot;
    const int32_t value = MidView_GetSettingSlot(slot);
    *low = (value >> 1) & 0x7FFF;
    *high = value >> 16;
  } else if (kind < kMidViewCameraPresets) {
    const int32_t value = MidView_GetSettingSlot(kMidViewCameraPresetSlot + kind);
    *low = value & 0xFFFF;
    *high = (value >> 16) & 0xFFFF;
  } else {
    *low = 0;
    *high = 0;
  }
  return 1;
}

void MidView_ApplyCameraPreset(int32_t mode) {
  if (mode < 0 || mode >= kModes || DemoWordSet()) return;
  if (PresetForm() == 1) {
    int32_t low = 0;
    int32_t high = 0;
    MidView_GetSettingPair(mode, &low, &high);
    // A slot of 0x00280015 gives low 21 and high 40 and is sent as 0x0028000A: bit 0 is dropped
    // and the upper half stays. The unsigned casts keep the shift clear of the sign bit.
    SendCamera(int32_t(uint32_t(low >> 1) | uint32_t(high) << 16));
    return;
  }
  const int32_t value = MidView_GetSettingSlot(kMidViewCameraPresetSlot + mode);
  if (value >= 1) SendCamera(value);
}

void MidView_ApplyCameraPresetGroup1(int32_t mode) { ApplyGroup(0, mode); }
void MidView_ApplyCameraPresetGroup2(int32_t mode) { ApplyGroup(1, mode); }
void MidView_ApplyCameraPresetGroup3(int32_t mode) { ApplyGroup(2, mode); }

}  // extern "C"
