// The frame and overlay words of the view record: see
// guidemid/midview_frame_state.h.
#include "guidemid/midview_frame_state.h"

#include "guidemid/midview.h"

namespace {

// Keeps the per-frame words of the current view and hands them to other code. MidView_FrameState
// is the common way in: it gives null while there is no view, and the functions built on it then
// return 0 or null or do nothing. MidView_InitFrameState works on a record passed in, so it needs
// no current view.
constexpr int32_t kNone = -1;
constexpr int32_t kResetOnlyMarker = 2;  // left 0 at start-up

}  // namespace

extern "C" {

void MidView_InitFrameState(MidViewFrameState* state) {
  *state = MidViewFrameState{};
  // Words 0 and 1 become -1, word 2 becomes 0 and the rest -1. MidView_ResetMarkerWords later sets
  // word 2 to -1 too, so the two are not interchangeable.
  for (int32_t i = 0; i < kMidViewMarkerWords; ++i) state->markerWords[i] = i == kResetOnlyMarker ? 0 : kNone;
  state->journeyDisplay = 1;
  state->lastZoomKindDrawn = kNone;
}

MidViewFrameState* MidView_FrameState(void) {
  MidViewState* view = MidView_Current();
  return view != nullptr ? &view->frame : nullptr;
}

// The count comes from the host state and the list from the frame state, so whoever changes one
// must keep the other in step.
const tagMEKGUIDEPOST* MidView_GetGuidePosts(int32_t* count) {
  const MidViewState* view = MidView_Current();
  if (count != nullptr) *count = view != nullptr ? view->host.guidePostCount : 0;
  return view != nullptr ? view->frame.guidePosts : nullptr;
}

// Flag 0 empties the list; any other flag appends a pair and returns the new count, 1 after the
// first. A full list drops the pair and returns the unchanged count.
int32_t MidView_KeepValuePair(int32_t flag, int32_t first, int32_t second) {
  MidViewFrameState* state = MidView_FrameState();
  if (state == nullptr) return 0;
  if (flag == 0) {
    state->keptPairCount = 0;
  } else if (state->keptPairCount < kMidViewKeptPairs) {
    state->keptPairs[state->keptPairCount][0] = first;
    state->keptPairs[state->keptPairCount][1] = second;
    ++state->keptPairCount;
  }
  return state->keptPairCount;
}

MidRasterContext* MidView_GetRasterContext(void) {
  const MidViewState* view = MidView_Current();
  return view != nullptr ? static_cast<MidRasterContext*>(view->rasterContext) : nullptr;
}

int32_t MidView_GetSetting20Copy(void) {
  const MidViewFrameState* state = MidView_FrameState();
  return state != nullptr ? state->setting20Copy : 0;
}

void MidView_ResetMarkerWords(void) {
  MidViewFrameState* state = MidView_FrameState();
  if (state == nullptr) return;
  for (int32_t& word : state->markerWords) word = kNone;
}

}  // extern "C"

extern "C" {

// Keeps the pointer and does not copy the pixels, so they must outlive their use here. Null pixels
// or a size of 0 or less empty the slot.
void MidView_SetAreaPattern(int32_t index, const uint16_t* pixels, int32_t width, int32_t height) {
  MidViewFrameState* state = MidView_FrameState();
  if (state == nullptr || index < 0 || index >= kMidViewAreaPatterns) return;
  const bool usable = pixels != nullptr && width > 0 && height > 0;
  state->areaPatterns[index] = usable ? MidViewAreaPattern{pixels, width, height} : MidViewAreaPattern{};
}

// An empty slot gives null, like a bad index, so a result that is not null has pixels and a
// positive size.
const MidViewAreaPattern* MidView_GetAreaPattern(int32_t index) {
  const MidViewFrameState* state = MidView_FrameState();
  if (state == nullptr || index < 0 || index >= kMidViewAreaPatterns) return nullptr;
  return state->areaPatterns[index].pixels != nullptr ? &state->areaPatterns[index] : nullptr;
}

}  // extern "C"
