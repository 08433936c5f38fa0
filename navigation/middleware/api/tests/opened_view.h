// The map view the registry and the configuration talk to: the view record
// open over two RGB565 bitmaps of this object's, and the settings table.
#pragma once

#include "guidemid/midbitmap.h"
#include "guidemid/midimage.h"
#include "guidemid/midsys.h"
#include "guidemid/midview.h"
#include "guidemid/midview_settings.h"

class OpenedView {
 public:
  OpenedView() : record_(MidView_Open()) {
    frame_.bytesPerPixel = second_.bytesPerPixel = 2;
    frame_.bitsPerPixel = second_.bitsPerPixel = 16;
    record_->frameBitmap = &frame_;
    record_->secondBitmap = &second_;
    MidView_InitSettings();
  }
  ~OpenedView() {
    MidView_FreeSettings();
    MidView_Close();
    MidImg_SetBlitTarget(0, 0, nullptr);
    MidSys_Free(frame_.pixels);
    MidSys_Free(second_.pixels);
  }
  OpenedView(const OpenedView&) = delete;
  OpenedView& operator=(const OpenedView&) = delete;

  MidViewState& record() { return *record_; }
  const MidBitmap& frame() const { return frame_; }
  const MidBitmap& second() const { return second_; }

 private:
  MidViewState* record_;
  MidBitmap frame_{};
  MidBitmap second_{};
};
