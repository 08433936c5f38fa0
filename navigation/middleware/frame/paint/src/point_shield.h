// The picture drawn above the names of summary types 10-20 while parameter
// 0x419 is 2: loaded once from the icon pack by MidPaint_Points and kept for
// the process (empty until then, or when the pack lacks it).
#pragma once

#include "guidemid/midimage.h"

namespace midpaint {

MidImage& ShieldImage();

}  // namespace midpaint
