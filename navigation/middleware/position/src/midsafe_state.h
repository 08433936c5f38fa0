// The two alert states of the safety searches and the host's callback, for
// the searches, the getters and the drawing.
#pragma once

#include <cstdint>

#include "guidemid/midsafe.h"
#include "midloc_state.h"
#include "navi/mek_wrn_records.h"

namespace midsafe {

inline constexpr int32_t kValueSlots = 10;

// A point the fixed-data search keeps for drawing.
struct ShownAlert {
  int32_t kind;
  int32_t distance;
  int32_t x, y;
  int32_t value;
  int32_t shown;
};

struct UserAlertState {
  int32_t enabled = 1;
  int32_t foundCount;
  char text[kMidSafeTextSize];
  int32_t near;
  int32_t kindOneFlag;
  tagMEKUSERSAFEPOINT kindOnePoint;
  int32_t cameraFlag;
  tagMEKUSERSAFEPOINT cameraPoint;
  int32_t cameraKind;
  int32_t currentKind;
  int32_t spoken;
  int32_t pending;
  int32_t approach;
};

struct CameraAlertState {
  int32_t enabled = 1;
  int32_t running;
  int32_t ready;
  int32_t currentKind;
  int32_t valueCount;
  int32_t values[kValueSlots];
  char text[kMidSafeTextSize];
  int32_t near, secondNear;
  int32_t approach;
  int32_t spoken;
  int32_t pending;
  int32_t foundCount;
  const tagMEKSAFEALERT* found;
  ShownAlert camera, limit, sign;
};

// Null before start-up and after clean-up.
UserAlertState* UserState();
CameraAlertState* CameraState();
MidSafeCallback Callback();

// The alert text of a search (at most 1024 bytes) kept, cut to fit.
void KeepText(char (&kept)[kMidSafeTextSize], const char* text);
using midloc::ReadParam;
// The speed (high 16 bits) and heading (low 16 bits) both searches give the
// engine, and the car's position.
struct CarAtSearch {
  uint32_t speedAndHeading;
  int32_t x, y;
};
CarAtSearch CarForSearch();

// The parameters both searches and the getters read.
inline constexpr uint16_t kAlertsOn = 0xf00;
inline constexpr uint16_t kPromptMode = 0xa04;
inline constexpr uint16_t kPromptSwitches = 0xf07;

// Prompt switch bits of parameter 0xf07 by alert kind.
inline constexpr int32_t kSwitchLimit = 0x01;
inline constexpr int32_t kSwitchUserPoint = 0x01;
int32_t SwitchBitOf(int32_t kind);
bool IsCameraKind(int32_t kind);
bool IsSignKind(int32_t kind);
bool IsLimitKind(int32_t kind);

}  // namespace midsafe
