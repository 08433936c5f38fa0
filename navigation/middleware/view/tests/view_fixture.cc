// The registry and clock seams of the view tests: see view_fixture.h.
#include "view_fixture.h"

#include <cstring>
#include <map>

#include "guidemid/midview_screen.h"
#include "navi/mek_map_records.h"

namespace viewtest {
namespace {

constexpr size_t kRectBytes = 16;

struct Seams {
  std::map<MidParamId, std::vector<uint8_t>> params;
  std::vector<MidParamId> writes;
  MidDateTime now{};
};

Seams& Now() {
  static Seams seams;
  return seams;
}

void Store(MidParamId id, const void* value, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(value);
  Now().params[id] = std::vector<uint8_t>(bytes, bytes + size);
}

bool IsRect(MidParamId id) { return (id >= 0x100 && id <= 0x107) || (id >= 0x200 && id <= 0x204); }

size_t SizeOf(MidParamId id) { return IsRect(id) ? kRectBytes : (id == 0x501 || id == 0x502) ? 2 : 4; }

}  // namespace

void ClearParams() {
  Now().params.clear();
  Now().writes.clear();
}
void SetWord(MidParamId id, int32_t value) { Store(id, &value, sizeof value); }
void SetShort(MidParamId id, int16_t value) { Store(id, &value, sizeof value); }
void SetRect(MidParamId id, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const int32_t rect[4] = {left, top, right, bottom};
  Store(id, rect, sizeof rect);
}
const std::vector<MidParamId>& Writes() { return Now().writes; }
void SetClock(const MidDateTime& now) { Now().now = now; }
tagQGPSINFO& GpsFix() {
  static tagQGPSINFO fix;
  return fix;
}
tagMEKLOCINFO& EngineFix() {
  static tagMEKLOCINFO location;
  return location;
}

}  // namespace viewtest

extern "C" {

int32_t MidParam_Get(MidParamId id, void* value) {
  auto found = viewtest::Now().params.find(id);
  if (found == viewtest::Now().params.end()) {
    std::memset(value, 0, viewtest::SizeOf(id));
  } else {
    std::memcpy(value, found->second.data(), found->second.size());
  }
  return kMidParamDone;
}

int32_t MidParam_Set(MidParamId id, const void* value) {
  viewtest::Store(id, value, viewtest::SizeOf(id));
  return kMidParamDone;
}

// As the registry: the view rectangle resizes the frame, the sub rectangle
// the second bitmap.
int32_t QZMID_SetParam(MidParamId id, const void* value) {
  viewtest::Now().writes.push_back(id);
  MidParam_Set(id, value);
  int32_t rect[4];
  if (!viewtest::IsRect(id)) return kMidParamDone;
  std::memcpy(rect, value, sizeof rect);
  const int32_t width = rect[2] + 1 - rect[0];
  const int32_t height = rect[3] + 1 - rect[1];
  if (id == 0x100 || id == 0x200) MidView_SetScreenSize(0, width, height);
  if (id == 0x102 || id == 0x202) MidView_SetScreenSize(1, width, height);
  return kMidParamDone;
}

void __wrap_MidSys_GetLocalDateTime(MidDateTime* out) { *out = viewtest::Now().now; }
// The journey is not linked here: the car road change's rebinding of its start goes nowhere.
void __wrap_MidJourney_SetStartBinding(const tagMEKBINDROAD*) {}
// Nor is guidance: no maneuver for the frame's hook.
int32_t __wrap_MidGuide_HasCurrentManeuver(void) { return 0; }

}  // extern "C"
