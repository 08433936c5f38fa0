// An icon pack picture of one colour, opaque.
#pragma once

#include <cstdint>

#include "mapwriter/icon_pack.h"

namespace mapwriter {

// A width x height picture of one RGB565 colour, every alpha value 31.
PackPicture SolidPicture(uint32_t id, int32_t width, int32_t height, uint16_t colour);

}  // namespace mapwriter
