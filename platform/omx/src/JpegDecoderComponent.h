// The JPEG decoder component: port 0 takes one JPEG, port 1 gives its
// picture, semi-planar 4:2:0. Made and freed by the core.
#pragma once

#include "omx/OMX_Core.h"

namespace omx {

extern const char kJpegDecoderName[];

// A new component whose callbacks get `appData`; null when it cannot start.
OMX_COMPONENTTYPE* NewJpegDecoder(OMX_PTR appData, const OMX_CALLBACKTYPE& callbacks);
void FreeJpegDecoder(OMX_COMPONENTTYPE* component);
int LiveJpegDecoders();

// Test scripting, read when a JPEG arrives.
void SetSkipPortSettings(bool skip);
void SetErrorEvent(int delayMs);

}  // namespace omx
