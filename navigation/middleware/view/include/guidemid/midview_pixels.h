// Pixel blocks of the software frame, the blending of one picture over
// another, the view's image slots and the zoom picture composed in slot 0.
// Every copy is clipped to both images; nothing is read or written outside
// them.
#pragma once

#include <stdint.h>

#include "guidemid/midimage.h"

inline constexpr int32_t kMidMaxBytesPerPixel = 4;

extern "C" {

// A block of blockWidth x blockHeight pixels whose rows lie blockWidth
// pixels apart, from its point (sourceX, sourceY; negative taken as 0) to
// the destination point (negative taken as 0) of a width x height
// destination. 1 copied (what lies outside either is left out), 0 for a
// null pointer, an empty destination, a destination point outside it, a
// source point outside the block or a depth outside 1-4.
int32_t MidView_CopyBlock(uint8_t* destination, int32_t x, int32_t y, int32_t width, int32_t height,
                          const uint8_t* source, int32_t sourceX, int32_t sourceY, int32_t blockWidth,
                          int32_t blockHeight, int32_t bytesPerPixel);
// As above from a sourceWidth x sourceHeight source; also 0 for a source
// point outside the source or a block larger than it.
int32_t MidView_CopyBlockClipped(uint8_t* destination, int32_t x, int32_t y, int32_t width, int32_t height,
                                 const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight, int32_t sourceX,
                                 int32_t sourceY, int32_t blockWidth, int32_t blockHeight, int32_t bytesPerPixel);
// Moves a block inside one frame through a snapshot of the frame. 1 done or
// nothing to do (equal points and the frame's size), 0 rejected as
// MidView_CopyBlock or out of memory (the frame then unchanged).
int32_t MidView_MoveBlock(uint8_t* frame, int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX,
                          int32_t sourceY, int32_t blockWidth, int32_t blockHeight, int32_t bytesPerPixel);
// The source rectangle of src over the destination rectangle of dst (both
// inclusive left, top, right, bottom, clamped to their pictures): copied
// without a source alpha plane, else blended by alpha (0 keeps, 31 and
// above copies, 1-30 weight a / 32). Nothing for a missing argument or
// pixels, or a run-length coded picture.
void MidView_BlendImage(MidImage* dst, const MidImage* src, const int32_t* dstRect, const int32_t* srcRect);
// Copies a picture's pixels and alpha into slot 0-2: 1, or 0 for a bad
// slot, a null picture or no memory (the slot then partly filled).
int32_t MidView_StoreImageSlot(const MidImage* image, int32_t slot);
// Empties a slot; above 2 all three.
void MidView_FreeImageSlot(int32_t slot);
// Composes the frame zoom object's background, third and second pictures
// into slot 0. Both frame arguments only gate the call.
void MidView_BuildZoomPicture(const void* frameContext, const void* frameTarget);

}  // extern "C"
