// A graphic buffer of the platform, here plain process memory: no GPU can map
// it, so whoever hands it to GL uploads from (or reads back into) the address
// that lock() gives. Rows are tightly packed (stride = width). Formats: RGBA
// 8888 (4 bytes a pixel) and NV21 (width x height luma bytes, then
// width x height / 2 chroma bytes; even width and height only).
#pragma once

#include <cstddef>
#include <cstdint>

#include "system/graphics.h"
#include "utils/Errors.h"
#include "utils/RefBase.h"

namespace android {

typedef int32_t PixelFormat;

class GraphicBuffer : public RefBase {
 public:
  GraphicBuffer(uint32_t width, uint32_t height, PixelFormat format, uint32_t usage);

  // OK, or BAD_VALUE (unknown format, zero or odd NV21 size), NO_MEMORY.
  status_t initCheck() const { return mStatus; }
  // The CPU address of the pixels; INVALID_OPERATION when locked already or
  // the buffer failed to initialise.
  status_t lock(uint32_t usage, void** vaddr);
  status_t unlock();

  uint32_t getWidth() const { return mWidth; }
  uint32_t getHeight() const { return mHeight; }
  uint32_t getStride() const { return mWidth; }
  PixelFormat getPixelFormat() const { return mFormat; }
  uint32_t getUsage() const { return mUsage; }
  size_t getSize() const { return mSize; }

 protected:
  ~GraphicBuffer() override;

 private:
  uint32_t mWidth;
  uint32_t mHeight;
  PixelFormat mFormat;
  uint32_t mUsage;
  size_t mSize = 0;
  unsigned char* mData = nullptr;
  bool mLocked = false;
  status_t mStatus = NO_INIT;
};

}  // namespace android
