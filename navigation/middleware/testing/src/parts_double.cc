// The double of the middleware parts not built yet: records each call and
// answers with what the test scripts (the guide road list).
#include <algorithm>
#include <cstdio>

#include "calls.h"
#include "guidemid/mid_pending_parts.h"

namespace midtest {
namespace {

struct PartsState {
  int32_t frameResult = 3;
  LabelStyle labelStyle;
};

PartsState& PartsNow() {
  static PartsState state;
  return state;
}

}  // namespace

int32_t& FrameResult() { return PartsNow().frameResult; }
LabelStyle& PointLabelStyle() { return PartsNow().labelStyle; }
void ResetParts() { PartsNow() = PartsState{}; }

}  // namespace midtest

using midtest::RecordCall;
using midtest::PartsNow;

extern "C" {

void MidView_GetLabelColors(const tagMEKLABELOBJECT*, uint16_t* text, uint16_t* outline) {
  if (text != nullptr) *text = PartsNow().labelStyle.text;
  if (outline != nullptr) *outline = PartsNow().labelStyle.outline;
}
void MidView_GetLabelFontSize(const tagMEKLABELOBJECT*, int32_t* width, int32_t* height) {
  if (width != nullptr) *width = PartsNow().labelStyle.glyphWidth;
  if (height != nullptr) *height = PartsNow().labelStyle.glyphHeight;
}
int32_t MidSoft_PreDraw(int32_t frameClass, tagMEKMAPOBJECT* mapObject) {
  RecordCall("MidSoft_PreDraw", frameClass, reinterpret_cast<intptr_t>(mapObject));
  return PartsNow().frameResult;
}
int32_t MidSoft_Draw(int32_t frameClass, tagMEKMAPOBJECT* mapObject) {
  RecordCall("MidSoft_Draw", frameClass, reinterpret_cast<intptr_t>(mapObject));
  return PartsNow().frameResult;
}
int32_t MidGl_PreDraw(int32_t frameClass, tagMEKMAPOBJECT* mapObject) {
  RecordCall("MidGl_PreDraw", frameClass, reinterpret_cast<intptr_t>(mapObject));
  return PartsNow().frameResult;
}
int32_t MidGl_Draw(int32_t frameClass, tagMEKMAPOBJECT* mapObject) {
  RecordCall("MidGl_Draw", frameClass, reinterpret_cast<intptr_t>(mapObject));
  return PartsNow().frameResult;
}

}  // extern "C"
