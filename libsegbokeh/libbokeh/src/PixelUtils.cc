// Pixel and buffer utilities offered to outside callers: one pixel to and from
// a semi-planar YUV 4:2:0 buffer (V before U) with the engine's own value
// scaling, resampling of a 856 x 480 raw depth buffer, and the masked overlap
// of two rectangles.
#include <algorithm>
#include <cstring>

#include "BokehCommon.h"
#include "depthtools/RectOverlap.h"
#include "pixels/ClampByte.h"

namespace {

constexpr int kDepth480Width = 856;
constexpr int kDepth480Height = 480;

size_t ChromaOffset(int x, int y, int width, int height) {
  return static_cast<size_t>(width) * height + static_cast<size_t>(y / 2) * width + static_cast<size_t>(x / 2) * 2;
}

uchar UpTo255(int v) { return static_cast<uchar>(std::min(v, 255)); }

}  // namespace

void CObjectBokeh::RGB2YUV(uchar* buf, int x, int y, int width, int height, int R, int G, int B) {
  const int Y = static_cast<int>(0.299 * R + 0.587 * G + 0.114 * B);
  const int U = static_cast<int>(-0.14713 * R - 0.28886 * G + 0.436 * B);
  const int V = static_cast<int>(0.615 * R - 0.51499 * G - 0.10001 * B);
  buf[static_cast<size_t>(y) * width + x] = UpTo255(Y);
  uchar* pair = buf + ChromaOffset(x, y, width, height);
  pair[0] = UpTo255(static_cast<int>((V + 156) / 312.0 * 255));
  pair[1] = UpTo255(static_cast<int>((U + 111) / 222.0 * 255));
}

void CObjectBokeh::YUV2RGB(uchar* buf, int x, int y, int width, int height, int& R, int& G, int& B) {
  const int Y = buf[static_cast<size_t>(y) * width + x];
  const uchar* pair = buf + ChromaOffset(x, y, width, height);
  const float V = static_cast<float>((pair[0] - 127.5) / 208.1 * 255);
  const float U = static_cast<float>((pair[1] - 127.5) / 293.6 * 255);
  R = pixels::ClampByte(static_cast<int>(Y + 1.13983 * V));
  G = pixels::ClampByte(static_cast<int>(Y - 0.39465 * U - 0.5806 * V));
  B = pixels::ClampByte(static_cast<int>(Y + 2.03211 * U));
}

void CObjectBokeh::ChangeRawDepthMapResFrom720p(unsigned short* src, unsigned short* dst, int width, int height) {
  if (!src || !dst || width <= 0 || height <= 0) return;
  std::memset(dst, 0, sizeof(unsigned short) * width * height);
  const float sx = static_cast<float>(kDepth480Width) / width;
  const float sy = static_cast<float>(kDepth480Height) / height;
  for (int i = 0; i < height; ++i) {
    const int row = std::min(static_cast<int>(i * sy), kDepth480Height - 1);
    for (int j = 0; j < width; ++j) {
      const int column = std::min(static_cast<int>(j * sx), kDepth480Width - 1);
      dst[static_cast<size_t>(i) * width + j] = src[static_cast<size_t>(row) * kDepth480Width + column];
    }
  }
}

float CObjectBokeh::CheckOverlapByRect(CvRect a, CvRect b, IplImage* mask) {
  if (!mask) return 0.0f;
  const depthtools::MaskView view{reinterpret_cast<const unsigned char*>(mask->imageData), mask->width,
                                  mask->height, static_cast<size_t>(mask->widthStep)};
  return depthtools::MaskedRectOverlap({a.x, a.y, a.width, a.height}, {b.x, b.y, b.width, b.height}, view);
}
