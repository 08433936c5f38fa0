// The GL painters' tests: the drawing engine's road icons as one-colour
// textures, and pbuffer pixels compared with RGB565 colours.
#pragma once

#include <cstdint>

#include "draw3d_testing/gles_frame.h"
#include "mapwriter/road_icon_textures.h"

namespace overlaytest {

// Road icon `number`: a width x height texture of one colour.
mapwriter::RoadIcon PlainRoadIcon(int32_t number, int32_t width, int32_t height, uint16_t colour);
// The pixel at (x, y) is the RGB565 colour, within 18 a channel.
void ExpectColour(const draw3d_testing::Picture& picture, int x, int y, uint16_t colour);

}  // namespace overlaytest
