// The road icons of the drawing engine: the building texture set of
// "RESPACK.DAT" (entries 0 and 1) in which the engine's 2D road icons are
// textures 45 and up (QRE_Draw2DIconRoad draws icon n with texture 45 + n).
// The icons are icon pack pictures (RGB565 rows top-down, alpha 0-31 or
// none) stored as 32-bit RGBA textures bottom row first, the way the engine
// turns them; the textures before and between them are 2 x 2 and clear.
#pragma once

#include <cstdint>
#include <vector>

#include "mapwriter/icon_pack.h"
#include "mapwriter/respack.h"

namespace mapwriter {

constexpr int32_t kRoadIconFirstTexture = 45;
constexpr int32_t kBuildingTextureCapacity = 100;

struct RoadIcon {
  int32_t number = 0;  // 0 .. 54
  PackPicture picture;
};

// The set as a pack entry; throws std::invalid_argument for a number out of
// range, two icons of one number or a picture whose sizes do not match.
PackEntryData RoadIconTextureEntry(const std::vector<RoadIcon>& icons);

}  // namespace mapwriter
