// The dashed stroke of the canvas (guidemid/midcanvas.h): the polyline in
// on / off dashes from offset 0 with bevel joins and butt caps, in the
// canvas's colour and width; the dash, join and cap do not outlive the call.
#pragma once

#include <stdint.h>

#include "guidemid/midraster_types.h"

extern "C" {

void MidCanvas_StrokeDashed(const MidRasterPoint* points, int32_t count, double on, double off);

}  // extern "C"
