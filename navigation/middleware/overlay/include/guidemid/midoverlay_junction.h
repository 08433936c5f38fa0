// The junction picture of the frame composed from the engine's pictures: a
// background with its arrow laid over it. One thread draws.
#pragma once

#include <stdint.h>

#include "guidemid/midimage.h"

// One junction picture request of the view: the distance to the junction
// and the engine's picture numbers (kind 1) of its background and arrow.
struct MidJunctionPictureRequest {
  int32_t distance;
  int32_t background;
  int32_t arrow;
};

extern "C" {

// For each request in turn: the background decoded into `target` (no colour
// key), then its arrow (the colour of its reference pixel transparent) laid
// over the whole of it, in the view's day or night colours. The result of
// the last decode: 1 composed, else 0 (also for no requests or no target).
int32_t MidFrame_ComposeJunctionPicture(const MidJunctionPictureRequest* requests, int32_t count, MidImage* target);

}  // extern "C"
