// The GL ES frame's world objects: see guidemid/midgl_frame_objects.h.
#include "guidemid/midgl_frame_objects.h"

MidGlFrameObjects* MidGL_FrameObjects(void) {
  static MidGlFrameObjects objects{};
  return &objects;
}
