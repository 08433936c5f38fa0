// The traffic line painters: see guidemid/midpaint_route.h.
#include "guidemid/midcfg.h"
#include "guidemid/midpaint_route.h"
#include "guidemid/midview.h"
#include "guidemid/midview_grey_mode.h"
#include "guidemid/midview_services.h"
#include "paint_common.h"

namespace {

using namespace midpaint;

// Paints traffic lines onto the current view's frame bitmap, styled by the state each line
// carries. Both painters turn the state into a palette class and skip states that have none. They
// return 0 when an entry check fails and 1 otherwise, even if every line was skipped. The engine's
// lines look up width and colour separately, so a setting can change their colours without
// touching their widths.
constexpr int32_t kClassFree = 403;
constexpr int32_t kClassSlow = 402;
constexpr int32_t kClassJammed = 401;
constexpr int32_t kClassBlocked = 405;  // the product variant's own class for state 5
constexpr int32_t kNotDrawn = -1;

// The palette class of a traffic state (1-5), kNotDrawn for another.
int32_t StateClass(int32_t state) {
  switch (state) {
    case 1: return kClassFree;
    case 2: case 3: return kClassSlow;
    case 4: return kClassJammed;
    case 5: return MidCfg_IsProductVariant() != 0 ? kClassBlocked : kClassJammed;
    default: return kNotDrawn;
  }
}

// With setting 16 the engine's lines take fewer colours: state 3 jammed,
// states 4 and 5 not drawn.
int32_t InfoColourClass(int32_t state) {
  if (MidView_GetSetting(kSettingTrafficColours) == 0) return StateClass(state);
  switch (state) {
    case 1: return kClassFree;
    case 2: return kClassSlow;
    case 3: return kClassJammed;
    default: return kNotDrawn;
  }
}

bool TrafficShown() { return Param(kParamTrafficShown) != 0; }

MidBitmap* Frame() {
  MidViewState* view = MidView_Current();
  return view != nullptr ? view->frameBitmap : nullptr;
}

}  // namespace

extern "C" {

int32_t MidPaint_TrafficLinks(const tagMEKPATHLINE* segments, int32_t count) {
  MidBitmap* frame = Frame();
  // Only the first segment's point count is looked at: if it is empty, the whole call ends,
  // whatever follows.
  if (!TrafficShown() || frame == nullptr || segments == nullptr || count < 1 || segments[0].pointCount < 1) return 0;
  MidViewGreyModeOff grey;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t stateClass = StateClass(segments[i].trafficState);
    if (stateClass == kNotDrawn) continue;
    // Links are drawn one wider than the class width, so 4 becomes 5. MidPaint_TrafficInfo uses
    // the width as it is.
    WideLine(frame, segments[i].points, segments[i].pointCount, MidView_GetWidth(stateClass, kSlotInner) + 1,
             MidView_GetColor(stateClass, kSlotInner));
  }
  return 1;
}

int32_t MidPaint_TrafficInfo(const tagMEKTRAFFICLINE* lines, int32_t count) {
  MidBitmap* frame = Frame();
  if (!TrafficShown() || frame == nullptr || lines == nullptr || count < 1 || lines[0].pointCount < 1) return 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t widthClass = StateClass(lines[i].state);
    const int32_t colourClass = InfoColourClass(lines[i].state);
    // Both classes must exist. With the colour setting on, state 3 keeps the slow width but takes
    // the jammed colour, and state 4 has a width but no colour, so it is skipped.
    if (widthClass == kNotDrawn || colourClass == kNotDrawn) continue;
    WideLine(frame, lines[i].points, lines[i].pointCount, MidView_GetWidth(widthClass, kSlotInner),
             MidView_GetColor(colourClass, kSlotInner));
  }
  return 1;
}

}  // extern "C"
