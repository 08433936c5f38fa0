// The decoder state's current picture to and from a picture record.
#pragma once

#include "guidemid/midimgstate.h"

namespace midimg {

// Makes the picture's sizes, pixels and alpha the state's current picture,
// borrowed (its regions stay as they are).
void SetCurrentPicture(MidImgState* state, const MidImage& picture);
// The current picture's sizes, pixels and alpha as a record (no id, no
// regions).
MidImage CurrentPicture(const MidImgState& state);

}  // namespace midimg
