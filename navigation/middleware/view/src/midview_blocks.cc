// Pixel block copies and moves of the software frame, and the blending of
// one picture over another.
#include <algorithm>
#include <cstring>

#include "guidemid/midrgb565.h"
#include "guidemid/midsys.h"
#include "guidemid/midview_pixels.h"

namespace {

// Copies pixel blocks between buffers or inside one frame, and blends one 16-bit picture over
// another. The block functions check their input, raise negative destination points to 0, trim the
// size with Fit and let CopyRows move the bytes. Their buffers hold rows without padding, so the
// row step is width times bytes per pixel. MidView_BlendImage works in pixels instead, on
// rectangles whose right and bottom edges are included.
struct Rect {
  int32_t left, top, right, bottom;
};

// Accepts only tightly packed pictures: 10 by 4 needs a pixelSize of 80 and, if there is alpha, an
// alphaSize of 40. The 64-bit products keep large sizes from overflowing, and BlendImage relies on
// the match for its indexing.
bool Plain(const MidImage& image) {
  return image.pixels != nullptr && image.width > 0 && image.height > 0 &&
         int64_t(image.pixelSize) == int64_t(image.width) * image.height * 2 &&
         (image.alpha == nullptr || int64_t(image.alphaSize) == int64_t(image.width) * image.height);
}

// The order is left, top, right, bottom. On a picture 100 wide a right edge of 120 becomes 99; a
// rectangle wholly outside comes out with right below left, which the caller must catch.
Rect Clamp(const int32_t* rect, const MidImage& image) {
  return {std::max(rect[0], 0), std::max(rect[1], 0), std::min(rect[2], image.width - 1),
          std::min(rect[3], image.height - 1)};
}

struct Block {
  int32_t rows;
  int32_t rowBytes;
};

bool DepthOk(int32_t bytesPerPixel) { return bytesPerPixel >= 1 && bytesPerPixel <= kMidMaxBytesPerPixel; }

// Negative x and y pass here, because the callers raise them to 0 afterwards.
bool DestinationOk(const uint8_t* destination, int32_t x, int32_t y, int32_t width, int32_t height) {
  return destination != nullptr && width > 0 && height > 0 && x < width && y < height;
}

// The part of a block that fits from its source point and into the
// destination from its point.
Block Fit(int32_t columns, int32_t rows, int32_t x, int32_t y, int32_t width, int32_t height, int32_t bytesPerPixel) {
  // 20 columns at x 90 of a width of 100 shrink to 10, which is 20 bytes at 2 bytes per pixel.
  columns = std::min(columns, width - x);
  rows = std::min(rows, height - y);
  if (columns <= 0 || rows <= 0) return {0, 0};
  return {rows, columns * bytesPerPixel};
}

// Uses memcpy, so the two areas must not overlap.
void CopyRows(uint8_t* to, size_t toStep, const uint8_t* from, size_t fromStep, Block block) {
  for (int32_t row = 0; row < block.rows; ++row) {
    std::memcpy(to + size_t(row) * toStep, from + size_t(row) * fromStep, size_t(block.rowBytes));
  }
}

size_t Offset(int32_t x, int32_t y, int32_t width, int32_t bytesPerPixel) {
  // Widened before multiplying, so a large frame does not overflow 32 bits.
  return (size_t(y) * size_t(width) + size_t(x)) * size_t(bytesPerPixel);
}

}  // namespace

extern "C" {

int32_t MidView_CopyBlock(uint8_t* destination, int32_t x, int32_t y, int32_t width, int32_t height,
                          const uint8_t* source, int32_t sourceX, int32_t sourceY, int32_t blockWidth,
                          int32_t blockHeight, int32_t bytesPerPixel) {
  if (source == nullptr || !DestinationOk(destination, x, y, width, height) || !DepthOk(bytesPerPixel)) return 0;
  // A negative source point moves to 0 without shifting the destination. The block is the whole
  // source buffer here, so blockWidth is also its row length.
  sourceX = std::max(sourceX, 0);
  sourceY = std::max(sourceY, 0);
  if (sourceX >= blockWidth || sourceY >= blockHeight) return 0;
  x = std::max(x, 0);
  y = std::max(y, 0);
  Block block = Fit(blockWidth - sourceX, blockHeight - sourceY, x, y, width, height, bytesPerPixel);
  CopyRows(destination + Offset(x, y, width, bytesPerPixel), size_t(width) * size_t(bytesPerPixel),
           source + Offset(sourceX, sourceY, blockWidth, bytesPerPixel), size_t(blockWidth) * size_t(bytesPerPixel),
           block);
  return 1;
}

int32_t MidView_CopyBlockClipped(uint8_t* destination, int32_t x, int32_t y, int32_t width, int32_t height,
                                 const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight, int32_t sourceX,
                                 int32_t sourceY, int32_t blockWidth, int32_t blockHeight, int32_t bytesPerPixel) {
  if (source == nullptr || !DestinationOk(destination, x, y, width, height) || !DepthOk(bytesPerPixel)) return 0;
  // Unlike MidView_CopyBlock, a source point outside the picture is refused, not moved.
  if (sourceX < 0 || sourceY < 0 || sourceX >= sourceWidth || sourceY >= sourceHeight) return 0;
  if (blockWidth > sourceWidth || blockHeight > sourceHeight) return 0;
  x = std::max(x, 0);
  y = std::max(y, 0);
  // A block of 50 taken at 30 from a source 60 wide leaves 30 columns; Fit then trims these to the
  // destination.
  const int32_t columns = std::min({blockWidth, width, sourceWidth - sourceX});
  const int32_t rows = std::min({blockHeight, height, sourceHeight - sourceY});
  Block block = Fit(columns, rows, x, y, width, height, bytesPerPixel);
  CopyRows(destination + Offset(x, y, width, bytesPerPixel), size_t(width) * size_t(bytesPerPixel),
           source + Offset(sourceX, sourceY, sourceWidth, bytesPerPixel), size_t(sourceWidth) * size_t(bytesPerPixel),
           block);
  return 1;
}

int32_t MidView_MoveBlock(uint8_t* frame, int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX,
                          int32_t sourceY, int32_t blockWidth, int32_t blockHeight, int32_t bytesPerPixel) {
  if (!DestinationOk(frame, x, y, width, height) || !DepthOk(bytesPerPixel)) return 0;
  sourceX = std::max(sourceX, 0);
  sourceY = std::max(sourceY, 0);
  if (sourceX >= blockWidth || sourceY >= blockHeight) return 0;
  x = std::max(x, 0);
  y = std::max(y, 0);
  // The whole frame onto itself needs no work and counts as done.
  if (x == sourceX && y == sourceY && blockWidth == width && blockHeight == height) return 1;
  if (sourceX >= width || sourceY >= height) return 1;  // nothing of the block lies in the frame
  const int64_t frameBytes = int64_t(width) * height * bytesPerPixel;
  // The allocator is given a 32-bit size, so a larger frame is refused before the cast.
  if (frameBytes > INT32_MAX) return 0;
  // Source and destination may overlap in the frame. Reading from a full copy keeps rows already
  // written from being read again as source.
  auto* snapshot = static_cast<uint8_t*>(MidSys_Malloc(int32_t(frameBytes)));
  if (snapshot == nullptr) return 0;
  std::memcpy(snapshot, frame, size_t(frameBytes));
  const int32_t columns = std::min(blockWidth, width - sourceX);
  const int32_t rows = std::min(blockHeight, height - sourceY);
  const size_t step = size_t(width) * size_t(bytesPerPixel);
  CopyRows(frame + Offset(x, y, width, bytesPerPixel), step, snapshot + Offset(sourceX, sourceY, width, bytesPerPixel),
           step, Fit(columns, rows, x, y, width, height, bytesPerPixel));
  MidSys_Free(snapshot);
  return 1;
}

void MidView_BlendImage(MidImage* dst, const MidImage* src, const int32_t* dstRect, const int32_t* srcRect) {
  if (dst == nullptr || src == nullptr || dstRect == nullptr || srcRect == nullptr || !Plain(*dst) || !Plain(*src)) {
    return;
  }
  const Rect to = Clamp(dstRect, *dst);
  const Rect from = Clamp(srcRect, *src);
  // Both edges count, so 10 to 19 is 10 columns. The smaller rectangle decides the size, as
  // nothing is scaled.
  const int32_t columns = std::min(to.right - to.left, from.right - from.left) + 1;
  const int32_t rows = std::min(to.bottom - to.top, from.bottom - from.top) + 1;
  if (columns <= 0 || rows <= 0) return;
  for (int32_t row = 0; row < rows; ++row) {
    uint16_t* out = dst->pixels + size_t(to.top + row) * size_t(dst->width) + size_t(to.left);
    // One index serves pixels and alpha, since Plain made sure both have one entry per pixel.
    const size_t sourceAt = size_t(from.top + row) * size_t(src->width) + size_t(from.left);
    const uint16_t* in = src->pixels + sourceAt;
    if (src->alpha == nullptr) {
      std::memcpy(out, in, size_t(columns) * sizeof *out);
      continue;
    }
    const uint8_t* alpha = src->alpha + sourceAt;
    // Weight 0 keeps the pixel and the full weight stores the source, so
    // every alpha takes the one blend.
    for (int32_t column = 0; column < columns; ++column) {
      // Alpha below the opaque limit is used as the weight unchanged; from the limit on it becomes
      // the full weight, so the source replaces the pixel.
      const uint32_t weight = alpha[column] >= kMidAlphaOpaque ? kMidRgb565FullWeight : alpha[column];
      out[column] = MidRgb565_Blend(in[column], out[column], weight);
    }
  }
}

}  // extern "C"
