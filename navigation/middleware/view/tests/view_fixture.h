// The view tests' stand-in for the parameter registry (a link seam: ids hold
// raw values, the layout rectangles resize the view's bitmaps as the
// registry's handler does), the clock they set, and an open view over a
// frame bitmap they own.
#pragma once

#include <cstdint>
#include <vector>

#include "gtest/gtest.h"
#include "guidemid/midbitmap.h"
#include "guidemid/midparam.h"
#include "guidemid/midsys.h"
#include "guidemid/midview.h"
#include "navi/bridge_records.h"
#include "navi/mek_loc_records.h"

namespace viewtest {

void ClearParams();
void SetWord(MidParamId id, int32_t value);
void SetShort(MidParamId id, int16_t value);
void SetRect(MidParamId id, int32_t left, int32_t top, int32_t right, int32_t bottom);
// The ids written through QZMID_SetParam, in order.
const std::vector<MidParamId>& Writes();
// The local date and time MidSys_GetLocalDateTime gives (zero: none).
void SetClock(const MidDateTime& now);
// The GPS fix QZMID_GetGpsInfo gives and the engine's location
// MEK_LOC_GetLocInfo gives where a program wraps them (zero: no fix).
tagQGPSINFO& GpsFix();
tagMEKLOCINFO& EngineFix();

// An open view whose frame and second bitmaps are RGB565 and unsized.
class OpenView : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearParams();
    SetClock({});
    GpsFix() = {};
    EngineFix() = {};
    view_ = MidView_Open();
    frame_.bytesPerPixel = 2;
    frame_.bitsPerPixel = 16;
    second_ = frame_;
    view_->frameBitmap = &frame_;
    view_->secondBitmap = &second_;
  }
  void TearDown() override {
    MidView_Close();
    MidSys_Free(frame_.pixels);
    MidSys_Free(second_.pixels);
  }

  MidViewState* view_ = nullptr;
  MidBitmap frame_{};
  MidBitmap second_{};
};

}  // namespace viewtest
