// The view's module state back to its start when the host destroys its view.
#include "guidemid/midview_overlay_reset.h"

#include "guidemid/midview.h"
#include "guidemid/midview_carinfo.h"
#include "guidemid/midview_modes.h"
#include "guidemid/midview_post_icons.h"
#include "guidemid/midview_zoom.h"

extern "C" {

void MidView_ResetOverlayState(void) {
  MidView_ResetModeState();
  MidView_ResetZoomState();
  MidView_ResetCarInfoState();
  MidView_ForgetPostKindLanguage();
  QZMID_SetTexturePath("");
  MidViewState* view = MidView_Current();
  MidView_ResetMarkerWords();
  if (view != nullptr) view->transitionSteps = kMidViewTransitionSteps;
}

}  // extern "C"
