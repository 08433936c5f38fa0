// Grey mode off for a scope: the painters that must draw in their own
// colours (routes, traffic) switch the view's grey mode off while they draw
// and put the view's word back after. Nothing without a view.
#pragma once

#include "guidemid/midview.h"

class MidViewGreyModeOff {
 public:
  MidViewGreyModeOff() {
    if (MidViewState* view = MidView_Current()) {
      saved_ = view->greyMode;
      view->greyMode = 0;
    }
  }
  ~MidViewGreyModeOff() {
    if (MidViewState* view = MidView_Current()) view->greyMode = saved_;
  }
  MidViewGreyModeOff(const MidViewGreyModeOff&) = delete;
  MidViewGreyModeOff& operator=(const MidViewGreyModeOff&) = delete;

 private:
  int32_t saved_ = 0;
};
