// What the GL frame's point and junction painters share: the parameters
// they read, a point's summary type and whether a picture has pixels.
#pragma once

#include <stdint.h>

#include "guidemid/midimage.h"
#include "guidemid/midparam.h"

namespace midgl {

inline constexpr MidParamId kParamCityPoints = 0x419;
inline constexpr MidParamId kParamOtherPoints = 0x420;
inline constexpr MidParamId kParamMapMode = 0x400;
inline constexpr MidParamId kParamLevel = 0x403;
inline constexpr int32_t kUserMapType = 61;
inline constexpr int32_t kHidden = 3;  // parameters 0x419 and 0x420: none of the kind

bool Between(int32_t value, int32_t low, int32_t high);
// A point type's summary type (the engine's for a negative type).
int32_t SummaryType(int32_t type);
// The registry's value, 0 when it does not answer.
int32_t Param(MidParamId id);

inline bool HasPixels(const MidImage* image) {
  return image != nullptr && image->pixels != nullptr && image->width > 0 && image->height > 0;
}

}  // namespace midgl
