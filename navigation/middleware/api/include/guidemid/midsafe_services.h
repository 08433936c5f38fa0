// What the parts that drive the car (the per-fix update, the car adjustment,
// the demo drive, the view's route check and its sound prompt) call of the
// safety alerts: the two searches, the pending alerts and the resets.
// Positioning (guidemid_position) defines them; declared here, below every
// caller, so that none needs positioning's headers.
#pragma once

#include <stdint.h>

// Room for an alert text with its terminator.
inline constexpr int32_t kMidSafeTextSize = 260;

// What a getter hands out besides the text.
struct MidSafeAlert {
  int32_t currentKind;
  int32_t kind;
  int32_t approach;
  int32_t spoken;
  int32_t pending;
};

inline constexpr int32_t kMidSafeTaken = 0;
inline constexpr int32_t kMidSafeNothing = 3;

extern "C" {

// The search over the user's points at the car; 1 searched, 0 with the
// alerts switched off (parameter 0xf00 at 0) or before start-up.
int32_t MidSafe_CheckUserPoints(void);
// The search over the safety data ahead of the car; linkCount pairs of
// (mesh, road) the car may take, none for every road. 1 searched, 0 as above.
int32_t MidSafe_SearchAhead(int32_t linkCount, const int32_t* links);
// The same search over the roads of the guided route from the car's road
// on, as far as range metres (the car's road always taken); the search's
// result.
int32_t MidSafe_CheckRouteAhead(int32_t range);
// The pending alert: its text (kMidSafeTextSize bytes, taken once) and its
// kinds and flags; kMidSafeTaken, or kMidSafeNothing with everything zero
// when the prompt is switched off or before start-up.
int32_t MidSafe_GetUserAlert(char* text, MidSafeAlert* alert);
int32_t MidSafe_GetCameraAlert(char* text, MidSafeAlert* alert);
// Clear the alert fields of each search (not whether it is enabled).
void MidSafe_ResetUserAlert(void);
void MidSafe_ResetCameraAlert(void);
// The safety module's system parameter.
void MidSafe_SetSystemParam(int32_t id, int32_t value);

// Start-up (both alert states, enabled) and clean-up (the states, the user
// point list and the host's callback).
int32_t MidSafe_Init(void);
void MidSafe_Cleanup(void);
// Lets go of the user safety point list last handed to the host.
void MidSafe_FreeUserList(void);

}  // extern "C"
