/*
 * Hands an image to the debug writer with the path's suffix from its last dot; without a dot,
 * nothing is written.
 */
#include <cstring>

#include "BokehCommon.h"
#include "ImageUtil.h"
#include "debugimage/debugimage.h"

namespace bokeh {

void SaveDebugImage(const char* path, IplImage* image) {
  if (!path || !image) return;
  const char* dot = std::strrchr(path, '.');
  if (!dot) return;
  if (!debugimage::Write(path, image, dot)) ZLOGE(Log(), "[Dual][Bokeh] cannot write debug image %s\n", path);
}

}  // namespace bokeh
