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

// Where pixel (x, y) of a width x height semi-planar buffer keeps its luma and
// its chroma pair: the Y plane of width x height bytes, then height / 2 chroma
// rows of width bytes. With an odd width the last column's pair would run past
// its row, with an odd height the last row has no chroma row: such a pixel has
// luma only (`chroma` false).
struct PixelPlace {
  bool inside = false;
  bool chroma = false;
  size_t luma = 0;
  size_t pair = 0;
};

PixelPlace Place(const uchar* buf, int x, int y, int width, int height) {
  PixelPlace place;
  if (!buf || width <= 0 || height <= 0 || x < 0 || y < 0 || x >= width || y >= height) return place;
  place.inside = true;
  place.luma = static_cast<size_t>(y) * width + x;
  const int pairColumn = x / 2 * 2;
  place.chroma = y / 2 < height / 2 && pairColumn + 1 < width;
  place.pair = static_cast<size_t>(width) * height + static_cast<size_t>(y / 2) * width + pairColumn;
  return place;
}

uchar UpTo255(int v) { return static_cast<uchar>(std::min(v, 255)); }

int ColourLevel(int v) { return std::clamp(v, 0, 255); }

}  // namespace

void CObjectBokeh::RGB2YUV(uchar* buf, int x, int y, int width, int height, int R, int G, int B) {
  const PixelPlace place = Place(buf, x, y, width, height);
  if (!place.inside) {
    ZLOGE(bokeh::Log(), "[Dual][Bokeh] RGB2YUV: pixel (%d,%d) is not in a %dx%d buffer\n", x, y, width, height);
    return;
  }
  // Colour levels outside 0..255 are held to it, so every stored byte stays
  // within 0..255.
  R = ColourLevel(R);
  G = ColourLevel(G);
  B = ColourLevel(B);
  const int Y = static_cast<int>(0.299 * R + 0.587 * G + 0.114 * B);
  const int U = static_cast<int>(-0.14713 * R - 0.28886 * G + 0.436 * B);
  const int V = static_cast<int>(0.615 * R - 0.51499 * G - 0.10001 * B);
  buf[place.luma] = UpTo255(Y);
  if (!place.chroma) return;
  uchar* pair = buf + place.pair;
  pair[0] = UpTo255(static_cast<int>((V + 156) / 312.0 * 255));
  pair[1] = UpTo255(static_cast<int>((U + 111) / 222.0 * 255));
}

void CObjectBokeh::YUV2RGB(uchar* buf, int x, int y, int width, int height, int& R, int& G, int& B) {
  const PixelPlace place = Place(buf, x, y, width, height);
  if (!place.inside) {
    ZLOGE(bokeh::Log(), "[Dual][Bokeh] YUV2RGB: pixel (%d,%d) is not in a %dx%d buffer\n", x, y, width, height);
    return;
  }
  const int Y = buf[place.luma];
  // A pixel without a chroma pair of its own reads as grey.
  float V = 0.0f;
  float U = 0.0f;
  if (place.chroma) {
    const uchar* pair = buf + place.pair;
    V = static_cast<float>((pair[0] - 127.5) / 208.1 * 255);
    U = static_cast<float>((pair[1] - 127.5) / 293.6 * 255);
  }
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
