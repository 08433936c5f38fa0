// A picture centred on a point in software, through a rotated copy when the
// angle (degrees) is not a whole turn.
#pragma once

#include <cstdint>

#include "guidemid/midimage.h"

namespace midoverlay {

void DrawTurnedCentred(const MidImage* image, int32_t x, int32_t y, int32_t angle);

}  // namespace midoverlay
