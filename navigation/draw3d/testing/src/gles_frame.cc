/*
 * Keeps one off-screen GLES 1 context for the whole program and turns what is drawn in it into
 * pictures that can be summed or saved. SharedGlesFrame has to run before ReadFrame, which takes
 * its dimensions from the size the first call recorded. Sum and SavePng work on a finished picture
 * alone and make no GL calls.
 */
#include "draw3d_testing/gles_frame.h"

#include <GLES/gl.h>

#include <filesystem>
#include <memory>

#include "eglcontext/eglcontext.h"
#include "lodepng.h"

namespace draw3d_testing {

uint64_t Picture::Sum(int channel, int x, int y, int w, int h) const {
  uint64_t sum = 0;
  for (int row = y; row < y + h; ++row) {
    for (int col = x; col < x + w; ++col) sum += At(col, row)[channel];
  }
  return sum;
}

namespace {

// The size the program's pbuffer was made at (0 x 0 before the first use).
int frameWidth = 0;
int frameHeight = 0;

}  // namespace

bool SharedGlesFrame() { return SharedGlesFrame(kFrameWidth, kFrameHeight); }

bool SharedGlesFrame(int width, int height) {
  // The initialiser runs on the first call only, so a later call with another size keeps the old
  // context and gets false.
  static std::unique_ptr<eglcontext::PbufferContext> context = [&] {
    frameWidth = width;
    frameHeight = height;
    return std::make_unique<eglcontext::PbufferContext>(width, height, eglcontext::Api::kGles1);
  }();
  return context->ok() && width == frameWidth && height == frameHeight;
}

Picture ReadFrame() {
  Picture picture;
  picture.width = frameWidth;
  picture.height = frameHeight;
  std::vector<uint8_t> gl(size_t(frameWidth) * frameHeight * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, frameWidth, frameHeight, GL_RGBA, GL_UNSIGNED_BYTE, gl.data());
  picture.rgba.resize(gl.size());
  const size_t row = size_t(frameWidth) * 4;
  for (int y = 0; y < frameHeight; ++y) {
    // GL hands back the bottom row first: at height 4, picture row 0 is copied from GL row 3.
    std::copy(gl.begin() + (frameHeight - 1 - y) * row, gl.begin() + (frameHeight - y) * row,
              picture.rgba.begin() + y * row);
  }
  return picture;
}

std::string SavePng(const Picture& picture, const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(DRAW3D_FRAME_DIR);
  std::filesystem::create_directories(folder);
  const std::string path = (folder / (name + ".png")).string();
  lodepng_encode32_file(path.c_str(), picture.rgba.data(), unsigned(picture.width), unsigned(picture.height));
  return path;
}

}  // namespace draw3d_testing
