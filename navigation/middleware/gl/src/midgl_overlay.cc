// The overlay state the GL ES frame keeps between frames, and its reset when
// the host's view goes.
#include "guidemid/midgl.h"
#include "guidemid/midsys.h"
#include "guidemid/midview_startup.h"

namespace {

constexpr MidGlOverlayState kResetState = {
    200,         // distance bar maximum
    0x0C010002,  // distance bar background icon
    0x0C010002,  // the icon last loaded for it
    -1,          // zoom kind shown last
    {3, 4, 7},   // distance bar slots: background, marker, fill
    6,           // junction background slot
    1,           // junction picture slot
    -1,          // junction picture's day/night word
    {-1, -1},    // overview items of frame kinds 3 and 9
    0,           // junction picture's parameter 0
    nullptr,
    {nullptr, nullptr},
};

MidGlOverlayState g_overlay = kResetState;

}  // namespace

extern "C" {

MidGlOverlayState* MidGL_Overlay(void) { return &g_overlay; }

void MidGL_ResetState(void) {
  MidImg_Free(g_overlay.pointIcon);
  for (void* buffer : g_overlay.buffers) MidSys_Free(buffer);
  g_overlay = kResetState;
}

}  // extern "C"
