// Test tooling: real GL ES 1.1 on a Mesa EGL surfaceless pbuffer (RGBA8,
// depth 16, stencil 8), one per test program (a context costs about a
// quarter of a second), read back with glReadPixels and saved as PNGs under
// the build tree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace draw3d_testing {

constexpr int kFrameWidth = 320;
constexpr int kFrameHeight = 240;

// An RGBA picture with its rows top-down, as the engine numbers them.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* At(int x, int y) const { return rgba.data() + (size_t(y) * width + x) * 4; }
  // Sum of one channel (0 red .. 3 alpha) over a rectangle.
  uint64_t Sum(int channel, int x, int y, int w, int h) const;
};

// The program's context, made current on first use; false when EGL or
// GL ES 1.1 is not available. The first call of either form fixes the
// pbuffer's size for the program: kFrameWidth x kFrameHeight, or the size
// asked (an 800 x 480 map frame, say); asking another size later gives false.
bool SharedGlesFrame();
bool SharedGlesFrame(int width, int height);
// The pbuffer, at its size, as the engine sees it: GL's bottom row becomes
// row H - 1.
Picture ReadFrame();
// Writes the picture to <build>/frames/draw3d/<name>.png; returns the path.
std::string SavePng(const Picture& picture, const std::string& name);

}  // namespace draw3d_testing
