// What the demonstrations share between their files: the model camera's
// rotation, the NMEA log of the simulated drive, and the saving and putting
// back of the map settings, the free camera and the car each demo moves.
#pragma once

#include <stdint.h>

#include "guidemid/midparam.h"

namespace midguide {

inline constexpr MidParamId kDemoMapMode = 0x400, kDemoRotation = 0x401, kDemoElevation = 0x402,
                            kDemoScale = 0x403;
inline constexpr int32_t k3dMapMode = 2;
inline constexpr uint32_t kEngine3dData = 64;
inline constexpr int32_t kNoDemoKind = 0;
inline constexpr int32_t kMoveMapToPoint = 1;  // MEK_MoveMap's move to a point

struct DemoJourney;

// The journey of the route demo file at the index, or null.
const DemoJourney* DemoJourneyAt(int32_t index);
// The language of the journey point names (registry id 1).
int32_t RegistryLanguage();
// Forgets what a loaded route demo saved.
void ResetRouteDemo();

int32_t ModelRotation();
void ResetModelRotation();
// One step of the simulated drive into the log, when one is open.
void WriteNmeaLogStep();
void CloseNmeaLog();

// A registry value (0 when it cannot be read) and its setting.
int32_t ReadRegistry(MidParamId id);
void WriteRegistry(MidParamId id, int32_t value);

// The free camera is switched off for a demo; whether it was on.
bool SwitchFreeCameraOff();
// The camera and user point alerts and the announced traffic events, which
// the demo's jump of the car leaves stale.
void ResetDemoAlerts();

// The car of the main view (0, 0 without a view) and the main map moved
// back to it.
struct DemoCar {
  int32_t x = 0, y = 0;
};
DemoCar MainViewCar();
void MoveMapBackTo(const DemoCar& car);

}  // namespace midguide
