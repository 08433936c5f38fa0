// The pixel count a JPEG's frame header gives, read without decoding the
// picture: a header may claim a size no photo has, and the decoder would
// throw or allocate for it before the budget can be checked.
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {

// Width x height of the JPEG's frame, or -1 when its header cannot be read.
int64_t JpegFramePixels(const uint8_t* data, size_t size);

}  // namespace android
