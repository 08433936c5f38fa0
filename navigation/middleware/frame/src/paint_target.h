// What the painters of the software frame share about the frame bitmap.
#pragma once

#include <stdint.h>

namespace midpaint {

// The frame bitmap's rows are stored top-down, RGB565 red-high.
inline constexpr int32_t kRowFlip = 0;
inline constexpr int32_t kChannelOrder = 1;

}  // namespace midpaint
