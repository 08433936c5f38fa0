// Replaces the soft values near the edge of a matte by local means of the
// soft values around them.
#pragma once

#include "base/Export.h"

HP_API_BEGIN

class SmoothMatting {
 public:
  SmoothMatting() = default;
  ~SmoothMatting() = default;
  // mask: width x height bytes, smoothed in place.
  void PerfromSmooth(unsigned char* mask, int width, int height);
};

HP_API_END
