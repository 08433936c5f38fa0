// The compositions' kept words and parameter helpers.
#include "compose_state.h"

#include "guidemid/midframe_compose.h"

#include "guidemid/midview.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine_guide.h"

namespace midcompose {

// One block serves the whole process, built on the first call. A reset assigns fresh defaults over
// it, so references taken earlier stay valid and see the cleared values.
ComposeState& State() {
  static ComposeState state;
  return state;
}

int32_t Param(MidParamId id) { return MidView_ParamWord(id); }

void SetParam(MidParamId id, int32_t value) { MidParam_Set(id, &value); }

// The parameters and the view's copies are saved separately because they can differ, and each goes
// back to its own place. Without a view the copies are kept as 0.
SavedView::SavedView()
    : mode_(Param(kParamMapMode)), level_(Param(kParamLevel)), angle_(Param(kParamAngle)), viewMode_(0), viewLevel_(0) {
  if (const MidViewState* view = MidView_Current()) {
    viewMode_ = view->mapMode;
    viewLevel_ = view->scaleLevel;
  }
}

SavedView::~SavedView() {
  if (MidViewState* view = MidView_Current()) {
    view->mapMode = viewMode_;
    view->scaleLevel = viewLevel_;
  }
  SetParam(kParamLevel, level_);
  SetParam(kParamMapMode, mode_);
  SetParam(kParamAngle, angle_);
}

void SavedView::Take(int32_t mapMode, int32_t level) {
  if (MidViewState* view = MidView_Current()) {
    view->mapMode = mapMode;
    view->scaleLevel = level;
  }
  SetParam(kParamMapMode, mapMode);
  SetParam(kParamLevel, level);
}

void TakeFrameView(std::optional<SavedView>* saved, tagMEKMAPOBJECT* mapObject) {
  if (mapObject == nullptr) {
    if (MidViewState* view = MidView_Current()) view->scaleLevel = Param(kParamLevel);
    return;
  }
  tagMEKMAPOBJECTINFO info{};
  MEK_GetMapObjectInfo(mapObject, &info);
  // This must come before the writes below: the constructor captures the old values, and the
  // destructor puts them back when the caller's optional ends.
  saved->emplace();
  (*saved)->Take(info.mapMode, info.scaleLevel);
  // Take covers mode and level only. The angle has no copy in the view here, so it goes straight
  // to its parameter.
  SetParam(kParamAngle, info.angle);
}

}  // namespace midcompose

extern "C" void MidFrame_ResetComposeState(void) { midcompose::State() = midcompose::ComposeState{}; }
