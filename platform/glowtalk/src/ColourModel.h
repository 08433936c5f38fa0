// Colour conversions of the GPU stand-in. Frame YUV to RGB and RGB to YUV are
// the pair the face filters use on the CPU; hue, saturation and intensity are
// those of the HSV model with the hue stored as a byte (0-255 for 0-360).
#pragma once

namespace glowtalk {

struct Rgb {
  int r, g, b;
};

struct Hsi {
  int hue;  // byte, 0-255
  int sat;
  int intensity;
};

struct Yuv {
  float y, u, v;  // unrounded, on the byte scale
};

Rgb FrameToRgb(int y, int u, int v);
Hsi RgbToHsi(const Rgb& c);
Rgb HsiToRgb(const Hsi& c);
Yuv RgbToFrame(const Rgb& c);

}  // namespace glowtalk
