// What the demonstrations share between their files: the model camera's
// rotation and the NMEA log of the simulated drive.
#pragma once

#include <stdint.h>

namespace midguide {

int32_t ModelRotation();
void ResetModelRotation();
// One step of the simulated drive into the log, when one is open.
void WriteNmeaLogStep();
void CloseNmeaLog();

}  // namespace midguide
