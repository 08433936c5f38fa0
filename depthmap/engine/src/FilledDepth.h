// What the filled depth map and the bokeh image carry between them.
#pragma once

#include <libbokeh/CObjectBokeh.h>

#include <cstdint>

namespace android {

// Cleared by the caller; its buffers (faces, filledDepth, mattingMask) are
// the caller's to free.
struct tagFilledDepthStr {
  int32_t mode;  // only the low byte is used
  DM_MODE_t dmMode;
  face_rect_data_t faces;
  uint16_t* filledDepth;
  uint8_t* mattingMask;
  int32_t bokehType;
};

// Faces a filled map may report.
inline constexpr int kMaxFilledFaces = 10;

}  // namespace android
