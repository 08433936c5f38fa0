/*
 * Converts single pixels between the frame's luma and chroma, RGB, and a hue, saturation and
 * intensity form. A pixel goes in through FrameToRgb and RgbToHsi and comes back through HsiToRgb
 * and RgbToFrame. The steps to RGB and HSI cut fractions off, so a round trip can shift a value
 * slightly.
 */
#include "ColourModel.h"

#include <algorithm>

#include "pixels/ClampByte.h"

namespace glowtalk {

// Chroma is centred on 127.5, which no integer hits: y = 100 with u = v = 128 gives (100, 99,
// 100).
Rgb FrameToRgb(int y, int u, int v) {
  const float vn = static_cast<float>((v - 127.5) / 208.1 * 255);
  const float un = static_cast<float>((u - 127.5) / 293.6 * 255);
  return {pixels::ClampByte(static_cast<int>(y + 1.13983f * vn)),
          pixels::ClampByte(static_cast<int>(y - 0.39465f * un - 0.5806f * vn)),
          pixels::ClampByte(static_cast<int>(y + 2.03211f * un))};
}

Hsi RgbToHsi(const Rgb& c) {
  const int maxC = std::max({c.r, c.g, c.b});
  const int minC = std::min({c.r, c.g, c.b});
  const int delta = maxC - minC;
  Hsi out{0, 0, maxC};
  // Greys and black have no hue, and leaving here avoids dividing by zero below.
  if (maxC == 0 || delta == 0) return out;
  out.sat = delta * 255 / maxC;
  float degrees;
  if (maxC == c.r) {
    degrees = 60.0f * static_cast<float>(c.g - c.b) / delta;
  } else if (maxC == c.g) {
    degrees = 60.0f * (2.0f + static_cast<float>(c.b - c.r) / delta);
  } else {
    degrees = 60.0f * (4.0f + static_cast<float>(c.r - c.g) / delta);
  }
  if (degrees < 0.0f) degrees += 360.0f;
  // Pure green, 120 degrees, becomes 85.
  out.hue = std::min(255, static_cast<int>(degrees * 256.0f / 360.0f));
  return out;
}

Rgb HsiToRgb(const Hsi& c) {
  const float h = static_cast<float>(c.hue) * 360.0f / 256.0f / 60.0f;
  // Hue 85 falls in sector 1 with f about 0.99, so full green returns as (1, 255, 0).
  const int sector = static_cast<int>(h) % 6;
  const float f = h - static_cast<int>(h);
  const float v = static_cast<float>(c.intensity);
  const float s = static_cast<float>(c.sat) / 255.0f;
  const int p = static_cast<int>(v * (1 - s));
  const int q = static_cast<int>(v * (1 - f * s));
  const int t = static_cast<int>(v * (1 - (1 - f) * s));
  const int V = c.intensity;
  switch (sector) {
    case 0: return {V, t, p};
    case 1: return {q, V, p};
    case 2: return {p, V, t};
    case 3: return {p, q, V};
    case 4: return {t, p, V};
    default: return {V, p, q};
  }
}

// Results stay unrounded floats; greys land at about 127.5 in both chroma values, the centre
// FrameToRgb subtracts.
Yuv RgbToFrame(const Rgb& c) {
  const float y = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  const float u = -0.14713f * c.r - 0.28886f * c.g + 0.436f * c.b;
  const float v = 0.615f * c.r - 0.51498f * c.g - 0.10001f * c.b;
  return {y, (u + 111.0f) / 222.0f * 255.0f, (v + 157.0f) / 314.0f * 255.0f};
}

}  // namespace glowtalk
