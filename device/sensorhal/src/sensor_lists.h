// The sensor lists of the three hardware variants; a row's handle is its
// position in its list.
#pragma once

#include "hardware/sensors.h"

extern const sensor_t sSensorListAkm[6];
extern const sensor_t sSensorListYamaha[8];
extern const sensor_t sSensorListHub[19];
