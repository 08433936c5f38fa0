// A guidance turn icon for the icon pack: a 64 x 64 arrow turning right,
// white on a transparent ground with a half-transparent rim, its pixels and
// alpha run-length coded as the pack's large pictures are.
#pragma once

#include <cstdint>

#include "mapwriter/icon_pack.h"

namespace mapwriter {

inline constexpr int32_t kTurnIconSide = 64;
inline constexpr uint16_t kTurnIconArrow = 0xFFFF, kTurnIconRim = 0x001F;
inline constexpr uint8_t kTurnIconRimAlpha = 16;

// The arrow under the given icon id (0x3020006: the small right turn of the
// first language).
PackPicture RunLengthTurnIcon(uint32_t id);

}  // namespace mapwriter
