// Log gate of the beautification filters (tag "ZEL_FaceProcess").
#pragma once

#include <zellog/zellog.h>

namespace beauty {

zellog::Gate& FaceProcessLog();

// Rewrites a hue byte through whole degrees and back, as every pixel written
// by an HSI filter gets: 0, 32, 64, ... 224 stay, every other value drops by one.
inline unsigned char RequantiseHue(unsigned char hue) {
  return static_cast<unsigned char>((hue * 360 / 256) * 256 / 360);
}

}  // namespace beauty
