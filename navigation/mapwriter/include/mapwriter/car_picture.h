// A car picture for the icon pack: a 24 x 40 car seen from above, pointing
// up, a red body with a blue windscreen on a transparent ground, its corners
// cut and half transparent; pixels and alpha run-length coded as the pack's
// large pictures are.
#pragma once

#include <cstdint>

#include "mapwriter/icon_pack.h"

namespace mapwriter {

inline constexpr int32_t kCarPictureWidth = 24, kCarPictureHeight = 40;
inline constexpr uint16_t kCarPictureBody = 0xF800, kCarPictureWindscreen = 0x001F;
inline constexpr uint8_t kCarPictureCornerAlpha = 16;

// The car under the given icon id (0x1010009 + kind: the first set's car
// of that kind).
PackPicture RunLengthCarPicture(uint32_t id);

}  // namespace mapwriter
