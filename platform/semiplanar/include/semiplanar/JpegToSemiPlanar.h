// A JPEG decoded to a semi-planar 4:2:0 picture, as the camera's hardware
// decoders deliver it: luma rows of `stride` bytes over `scanlines` rows,
// then one plane of interleaved chroma pairs (Cb Cr for NV12, Cr Cb for
// NV21), each pair the mean of a 2 x 2 block. Samples are the JPEG's own
// full-range YCbCr.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

struct SemiPlanarPicture {
  uint8_t* data;
  uint64_t capacity;  // bytes available at data
  uint32_t stride;    // even, at least the picture's width
  uint32_t scanlines; // at least the picture's height
  bool cbFirst;       // NV12; false for NV21
};

// The picture size in the JPEG's header; false when the header cannot be read.
bool JpegPictureSize(const uint8_t* jpeg, size_t length, uint32_t* width, uint32_t* height);

// Bytes a picture of stride x scanlines takes.
uint64_t SemiPlanarBytes(uint32_t stride, uint32_t scanlines);

// Decodes the JPEG into `picture`. False for a stream that is damaged or cut
// short (libjpeg only warns about those), a picture that is not three
// components, or one that does not fit; then the picture's bytes are
// undefined. The decoded size goes to *width and *height when given.
bool DecodeJpegToSemiPlanar(const uint8_t* jpeg, size_t length, const SemiPlanarPicture& picture,
                            uint32_t* width = nullptr, uint32_t* height = nullptr);

}  // namespace platform
