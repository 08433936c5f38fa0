// The GIF image data: LZW codes packed least significant bit first into
// data sub-blocks, decoded into 8-bit colour indices.
#pragma once

#include <stdint.h>

#include "bytes/bytes.h"

namespace midgif {

// The image's indices as far as they are kept: the image is width x height,
// of which the first keptWidth columns of the first keptHeight rows (the
// part on the screen) are stored.
struct IndexImage {
  int32_t width;
  int32_t height;
  int32_t interlaced;  // rows in four passes: 0, 8, ... / 4, 12, ... / 2, 6, ... / 1, 3, ...
  int32_t keptWidth;
  int32_t keptHeight;
  int32_t stride;      // bytes per kept row
  uint8_t* indices;    // stride x keptHeight bytes, cleared by the caller
};

// Reads the minimum code size byte and the data sub-blocks after it, and
// stores the indices row by row (indices outside the kept part are dropped). The
// image ends at the end code, at the block terminator or at the end of the
// data. False for a code size outside 1..11, a code after a clear code
// beyond the first free code, or a code above the next free code; the
// reader then stands somewhere inside the image data.
bool DecodeLzw(bytes::Reader& reader, IndexImage* image);

}  // namespace midgif
