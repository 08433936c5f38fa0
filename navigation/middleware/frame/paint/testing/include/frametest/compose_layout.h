// The screen layout a frame test configures: the main screen and the route
// frames' screen over the whole 800 x 480 frame, the car point and the three
// inset points in the registry the middleware reads them from, and the
// view's screen ratios computed from them. The pre-draw places the car by
// these points.
#pragma once

#include <cstdint>

#include "gtest/gtest.h"
#include "guidemid/midparam.h"
#include "guidemid/midview_startup.h"

namespace frametest {

struct LayoutPoint {
  int32_t x, y;
};

inline constexpr LayoutPoint kFrameCentre{400, 240};

inline void ConfigureLayout(LayoutPoint car = kFrameCentre) {
  const int32_t screen[4] = {0, 0, 799, 479};
  ASSERT_EQ(QZMID_SetParam(0x100, screen), 0);  // the main screen
  ASSERT_EQ(QZMID_SetParam(0x101, screen), 0);  // the route frames' screen
  const int32_t carPoint[2] = {car.x, car.y};
  ASSERT_EQ(QZMID_SetParam(0x300, carPoint), 0);
  // The insets (junction zoom view, guide posts, junction picture) keep the
  // car where the main point has it, so a frame that shows one does not move.
  for (MidParamId inset : {0x301, 0x302, 0x306}) ASSERT_EQ(QZMID_SetParam(inset, carPoint), 0);
  MidView_ComputeScreenRatios();
}

}  // namespace frametest
