// A block whose table flag is 1, beside the sample block (m3d_data.h): such
// blocks store classes above 100 for class - 100, mark line records of raw
// classes 5..99 alone as the second line kind and lie on no ground of their
// own. Its records sit inside the sample view, apart from the sample block's.
#pragma once

#include "mapwriter/m3d_data.h"

namespace mapwriter {

// Block 2 of the sample mesh, flag 1: line records of raw classes 105, 50, 3
// and 100 (one each, in that order, each a two- or three-point polyline) and
// one area record of raw class 130 (four corners, two 4-byte triangles).
M3dBlock FlagOneM3dBlock();

}  // namespace mapwriter
