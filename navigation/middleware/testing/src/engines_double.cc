// The engine state the tests script and the QRE_ recorder.
#include <cstring>
#include <string>

#include "calls.h"
#include "midtest/qre_recorder.h"

namespace midtest {
namespace {

// One object holds all scripted values, so assigning a fresh one resets them together. The widths
// are zero until ResetEngines first runs.
struct EngineState {
  std::map<int32_t, int32_t> safety;
  std::optional<tagMEKLOCSTORAGE> locStorage;
  std::map<int32_t, intptr_t> drawParams;
  int32_t widths[128] = {};
};

EngineState& State() {
  static EngineState state;
  return state;
}

// Every character gets its own width, 'A' (65) for example 1065, so a mixed-up index shows in the
// result.
void FillWidths(int32_t (&widths)[128]) {
  for (int32_t c = 0; c < 128; ++c) widths[c] = 1000 + c;
}

}  // namespace

std::map<int32_t, int32_t>& SafetyParams() { return State().safety; }
std::optional<tagMEKLOCSTORAGE>& LocStorage() { return State().locStorage; }
std::map<int32_t, intptr_t>& DrawParams() { return State().drawParams; }
// Returns a reference to the array itself, so a width written through it is what QRE_GetParam
// copies next.
int32_t (&AdvanceWidths())[128] { return State().widths; }

void ResetEngines() {
  // The assignment zeroes the widths as well, so they have to be filled after it.
  State() = EngineState{};
  FillWidths(State().widths);
}

}  // namespace midtest

using midtest::RecordCall;
using midtest::State;

extern "C" {

int32_t QRE_SetParam(uint32_t id, intptr_t value) {
  RecordCall("QRE_SetParam", id, value);
  State().drawParams[id] = value;
  return 1;
}

// The caller's buffer must fit the id: kQreAdvanceWidths writes 128 int32_t values, 512 bytes, any
// other id four. An id not set since the reset reads as 0. Reads are not recorded.
int32_t QRE_GetParam(uint32_t id, void* value) {
  if (id == kQreAdvanceWidths) {
    std::memcpy(value, State().widths, sizeof State().widths);
    return 1;
  }
  auto found = State().drawParams.find(id);
  // Values are stored as intptr_t but handed out as 32 bits, so a wider one loses its upper half.
  const auto word = static_cast<int32_t>(found == State().drawParams.end() ? 0 : found->second);
  std::memcpy(value, &word, sizeof word);
  return 1;
}

int32_t QRE_SetLineInfo(int32_t index, DrawLineStyle style) {
  RecordCall("QRE_SetLineInfo", index, style.Class, style.Width);
  // The call is recorded even when the index is refused; 0 to 149 are accepted.
  return index >= 0 && index < kQreLineClasses ? 1 : 0;
}

int32_t QRE_SetAreaInfo(int32_t index, DrawAreaStyle style) {
  RecordCall("QRE_SetAreaInfo", index, style.Class, style.Kind);
  return index >= 0 && index < kQreLineClasses ? 1 : 0;
}

int32_t QRE_SetBuildingInfo(int32_t index, DrawBuildingStyle style) {
  RecordCall("QRE_SetBuildingInfo", index, style.Class, style.Kind);
  return index >= 0 && index < kQreBuildingClasses ? 1 : 0;
}

}  // extern "C"
