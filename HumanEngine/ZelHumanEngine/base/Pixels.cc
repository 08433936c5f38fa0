/*
 * Converts whole frames between NV21 and BGR in floating point, pixel by pixel. Both directions
 * step image rows by widthStep and NV21 rows by width, and both get the chroma row from the
 * header's helpers, which keeps odd heights inside the buffer. Neither allocates; the caller
 * supplies both buffers.
 */
#include "base/Pixels.h"

#include <cstddef>

namespace pixels {

void Nv21ToBgr(const unsigned char* nv21, int width, int height, IplImage* image) {
  cvSetZero(image);
  const unsigned char* chroma = nv21 + static_cast<size_t>(width) * height;
  for (int y = 0; y < height; ++y) {
    unsigned char* out =
        reinterpret_cast<unsigned char*>(image->imageData) + static_cast<size_t>(y) * image->widthStep;
    const unsigned char* luma = nv21 + static_cast<size_t>(y) * width;
    const int row = Nv21ChromaRow(y, height);
    const unsigned char* pairs = row < 0 ? nullptr : chroma + static_cast<size_t>(row) * width;
    for (int x = 0; x < width; ++x, out += 3) {
      const float d = 1.164f * luma[x] - 16;
      // x & ~1 finds the pair's first byte, V: columns 4 and 5 both read bytes 4 and 5. A one-row
      // frame reads 128, so u and v become 0.
      const float v = (pairs ? pairs[x & ~1] : kNeutralChroma) - 128.0f;
      const float u = (pairs ? pairs[(x & ~1) + 1] : kNeutralChroma) - 128.0f;
      out[0] = ClampByte(static_cast<int>(d + 2.018f * u));
      out[1] = ClampByte(static_cast<int>(d - 0.813f * v - 0.391f * u));
      out[2] = ClampByte(static_cast<int>(d + 1.596f * v));
    }
  }
}

void BgrToNv21(const IplImage* image, unsigned char* nv21) {
  const int w = image->width, h = image->height;
  unsigned char* chroma = nv21 + static_cast<size_t>(w) * h;
  for (int y = 0; y < h; ++y) {
    const unsigned char* p =
        reinterpret_cast<const unsigned char*>(image->imageData) + static_cast<size_t>(y) * image->widthStep;
    for (int x = 0; x < w; ++x, p += 3) {
      const double B = p[0], G = p[1], R = p[2];
      const int Y = static_cast<int>(0.299 * R + 0.587 * G + 0.114 * B);
      const int U = static_cast<int>(-0.14713 * R - 0.28886 * G + 0.436 * B);
      const int V = static_cast<int>(0.615 * R - 0.51499 * G - 0.10001 * B);
      nv21[static_cast<size_t>(y) * w + x] = ClampByte(Y);
      const int row = Nv21OwnChromaRow(y, h);
      if (row < 0 || (x & ~1) + 1 >= w) continue;
      unsigned char* pair = chroma + static_cast<size_t>(row) * w + (x & ~1);
      // V spans about -156 to 156 and U about -111 to 111, rescaled here to 0-255; grey gives 156
      // / 312 * 255 = 127.
      pair[0] = ClampByte(static_cast<int>((V + 156) / 312.0 * 255));
      pair[1] = ClampByte(static_cast<int>((U + 111) / 222.0 * 255));
    }
  }
}

}  // namespace pixels
