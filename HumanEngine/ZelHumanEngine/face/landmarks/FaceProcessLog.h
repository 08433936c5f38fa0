// Log gate and clock arithmetic shared by the landmark pipeline's sources.
#pragma once

#include <cstdint>

#include <zellog/zellog.h>

namespace landmark {

extern zellog::Gate& kLog;  // "ZEL_FaceProcess"

// The engine's millisecond clock from a wall-clock reading: seconds × 1000 plus
// microseconds shifted right by 10 (so the sub-second part runs 0..976), as a
// 32-bit value that wraps.
inline int TickCountOf(long seconds, long microseconds) {
  const uint32_t ticks = static_cast<uint32_t>(seconds) * 1000u +
                         static_cast<uint32_t>(microseconds >> 10);
  return static_cast<int32_t>(ticks);
}

}  // namespace landmark
