// Index tables of the STC font hold 24-bit little-endian offsets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "draw3d/stc_font.h"

namespace draw3d {

// The 24-bit value at `at`; false when it does not lie inside the file.
bool U24At(const StcBytes& file, size_t at, uint32_t* out);

}  // namespace draw3d
