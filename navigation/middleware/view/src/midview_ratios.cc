// Where the car point and the three inset points lie on the screen of each
// layout set, as fractions of its width and height, so that a resized screen
// keeps them in place.
#include <cstdint>

#include "guidemid/midcfg.h"
#include "guidemid/midview_startup.h"

namespace {

constexpr int32_t kScreenSet0 = 0x100;
constexpr int32_t kScreenSet1 = 0x200;
// The car point of the main view and the three inset points, set 0 and set 1.
constexpr int32_t kPoints[4][2] = {{0x300, 0x303}, {0x301, 0x304}, {0x302, 0x305}, {0x306, 0x307}};

float g_ratios[kMidViewScreenRatioCount] = {};

// Inclusive left, top, right, bottom.
struct Rect {
  int32_t left, top, right, bottom;
};

float Fraction(int32_t value, int64_t extent) {
  return extent > 0 ? static_cast<float>(value) / static_cast<float>(extent) : 0.0f;
}

}  // namespace

extern "C" {

void MidView_ComputeScreenRatios(void) {
  Rect screens[2] = {};
  MidCfg_GetLayoutRect(kScreenSet0, &screens[0]);
  MidCfg_GetLayoutRectAlt(kScreenSet1, &screens[1]);
  for (int point = 0; point < 4; ++point) {
    for (int set = 0; set < 2; ++set) {
      int32_t xy[2] = {0, 0};
      if (set == 0) {
        MidCfg_GetLayoutRect(kPoints[point][0], xy);
      } else {
        MidCfg_GetLayoutRectAlt(kPoints[point][1], xy);
      }
      const Rect& screen = screens[set];
      const int64_t width = int64_t{screen.right} + 1 - screen.left;
      const int64_t height = int64_t{screen.bottom} + 1 - screen.top;
      g_ratios[point * 4 + set] = Fraction(xy[0], width);
      g_ratios[point * 4 + 2 + set] = Fraction(xy[1], height);
    }
  }
}

const float* MidView_GetScreenRatios(void) { return g_ratios; }

}  // extern "C"
