// What the safety overlays read of the alert states the searches keep: the
// points of the last fixed-data search to be shown (camera, limit, sign),
// the user points found, and the time of the last location update their
// blinking mark follows. Positioning (guidemid_position) defines them;
// declared here so the overlays need none of positioning's headers.
#pragma once

#include <stdint.h>

#include "navi/mek_wrn_records.h"

// A point of the fixed-data search kept for drawing.
struct MidSafeShownPoint {
  int32_t kind;
  int32_t distance;  // metres
  int32_t x, y;      // 1e-6 degree
  int32_t value;     // the limit of a speed point
  int32_t shown;
};

struct MidSafeDrawState {
  int32_t cameraEnabled;
  MidSafeShownPoint camera, limit, sign;
  int32_t userEnabled;
  int32_t userFound;    // user points the last search found
  int32_t userPending;  // an alert of a user point waits to be spoken
  int32_t kindOneFlag;
  tagMEKUSERSAFEPOINT kindOnePoint;
  int32_t cameraKindFlag;
  tagMEKUSERSAFEPOINT cameraKindPoint;
};

extern "C" {

// The alert states as the last searches left them: 1, or 0 with everything
// zero before start-up and after clean-up.
int32_t MidSafe_GetDrawState(MidSafeDrawState* state);
// The time value the last location update (QZMID_SetLocInfo) carried.
int32_t MidLoc_GetLastTick(void);

}  // extern "C"
