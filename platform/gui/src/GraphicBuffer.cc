/*
 * Holds pixels in zeroed heap memory and lends out the address to one holder at a time. The
 * constructor fixes size and status for good; lock() needs status OK, and each successful lock()
 * must be matched by unlock() before the next.
 */
#include "ui/GraphicBuffer.h"

#include <cstdlib>

namespace android {

namespace {

// Byte size of a buffer, 0 for a format or size this stand-in does not hold.
size_t BufferSize(uint32_t width, uint32_t height, PixelFormat format) {
  if (width == 0 || height == 0) return 0;
  const size_t pixels = size_t{width} * height;
  switch (format) {
    case HAL_PIXEL_FORMAT_RGBA_8888:
      return pixels * 4;
    case HAL_PIXEL_FORMAT_YCrCb_420_SP:
      // An odd side yields 0, which the constructor turns into BAD_VALUE; 4x2 gives 8 * 3 / 2 = 12
      // bytes.
      return (width % 2 || height % 2) ? 0 : pixels * 3 / 2;
    default:
      return 0;
  }
}

}  // namespace

GraphicBuffer::GraphicBuffer(uint32_t width, uint32_t height, PixelFormat format, uint32_t usage)
    : mWidth(width), mHeight(height), mFormat(format), mUsage(usage) {
  mSize = BufferSize(width, height, format);
  if (mSize == 0) {
    mStatus = BAD_VALUE;
    return;
  }
  mData = static_cast<unsigned char*>(std::calloc(mSize, 1));
  mStatus = mData ? OK : NO_MEMORY;
}

// mData is still null when initialisation failed, and free accepts null.
GraphicBuffer::~GraphicBuffer() { std::free(mData); }

status_t GraphicBuffer::lock(uint32_t, void** vaddr) {
  if (!vaddr) return BAD_VALUE;
  if (mStatus != OK || mLocked) return INVALID_OPERATION;
  mLocked = true;
  *vaddr = mData;
  return OK;
}

status_t GraphicBuffer::unlock() {
  if (!mLocked) return INVALID_OPERATION;
  mLocked = false;
  return OK;
}

}  // namespace android
