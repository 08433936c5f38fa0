// Mask pattern codec: an 8-bit mask (0 background, 255 foreground, 1 to 254
// partial coverage) as LZ4-HC compressed run records. The stream layout is
// described in MaskPattern.cc; stored merge blobs and templates depend on it.
#pragma once

#define CUTILSPLUS_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

// Encodes the width x height mask and writes the stream over the start of
// `mask` (every other byte of the mask is cleared). Returns the stream length,
// 0 when the stream does not fit the mask's own bytes, -1 on a bad argument or
// when no scratch memory can be had.
CUTILSPLUS_API int encMaskPattern(unsigned char* mask, short width, short height);

// Draws the runs of `stream` into the width x height `mask` after clearing
// it. Returns 1, or -1 on a bad argument or a damaged stream.
CUTILSPLUS_API int decMaskPattern(unsigned char* stream, int streamLength, unsigned char* mask,
                                  short width, short height);

#ifdef __cplusplus
}
#endif
