// Small helpers of the view module: see guidemid/midview_utils.h.
#include "guidemid/midview_utils.h"

#include <algorithm>

#include "clamp/clamp.h"
#include "guidemid/midview.h"

namespace {

constexpr int32_t kFullTurn = 360;

// The current view's frame size, 0 x 0 without a view or frame.
void FrameSize(int32_t* width, int32_t* height) {
  const MidViewState* view = MidView_Current();
  const bool framed = view != nullptr && view->frameBitmap != nullptr;
  *width = framed ? std::max(view->frameBitmap->width, 0) : 0;
  *height = framed ? std::max(view->frameBitmap->height, 0) : 0;
}

}  // namespace

extern "C" {

int32_t MidView_ParamWord(MidParamId id) {
  int32_t value = 0;
  MidParam_Get(id, &value);
  return value;
}

int32_t MidView_SpanOf(int32_t first, int32_t last) { return clamp::Saturate<int32_t>(int64_t(last) + 1 - first); }

void MidView_ClipToFrame(int32_t* width, int32_t* height) {
  int32_t frameWidth = 0, frameHeight = 0;
  FrameSize(&frameWidth, &frameHeight);
  *width = std::min(*width, frameWidth);
  *height = std::min(*height, frameHeight);
}

void MidView_ClipRectToFrame(int32_t* rect) {
  int32_t frameWidth = 0, frameHeight = 0;
  FrameSize(&frameWidth, &frameHeight);
  // A view not drawing into a frame yet fetches what the host asks for; the
  // engine holds the rectangle's sides itself.
  if (frameWidth == 0 && frameHeight == 0) return;
  for (int corner = 0; corner < 4; corner += 2) {
    rect[corner] = std::clamp(rect[corner], 0, frameWidth);
    rect[corner + 1] = std::clamp(rect[corner + 1], 0, frameHeight);
  }
}

int32_t MidView_AngleToOctant(int32_t degrees) {
  if (degrees > kFullTurn || degrees < -kFullTurn) degrees %= kFullTurn;
  if (degrees < 0) degrees += kFullTurn;
  if (degrees == 0 || degrees == kFullTurn) return 5;
  if (degrees < 90) return 1;
  if (degrees == 90) return 7;
  if (degrees < 180) return 2;
  if (degrees == 180) return 6;
  if (degrees < 270) return 3;
  if (degrees == 270) return 8;
  return 4;
}

}  // extern "C"
