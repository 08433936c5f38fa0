/*
 * Compares sizes with the limits of the current GL context and drains its error flags. Nothing is
 * cached, so an answer holds for the context current at the call. To check a group of GL calls,
 * run ClearErrors before them and NoErrors after.
 */
#include "GlLimits.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace glsize {

namespace {

constexpr int kBytesPerPixel = 4;
// glGetError gives one flag per call; a context holds a few at most.
constexpr int kMaxPendingErrors = 16;

GLint Limit(GLenum name) {
  // Stays 0 if GL does not answer, and Fits then refuses every size.
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

bool Fits(int width, int height, GLint maxWidth, GLint maxHeight) {
  // Widened before multiplying: 30000 x 30000 x 4 is 3.6 billion, which would overflow an int.
  return width > 0 && height > 0 && width <= maxWidth && height <= maxHeight &&
         static_cast<int64_t>(width) * height * kBytesPerPixel <= INT_MAX;
}

}  // namespace

bool TargetFits(int width, int height) {
  GLint viewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  const GLint side = std::min(Limit(GL_MAX_TEXTURE_SIZE), Limit(GL_MAX_RENDERBUFFER_SIZE));
  return Fits(width, height, std::min(viewport[0], side), std::min(viewport[1], side));
}

bool TextureFits(int width, int height) {
  const GLint side = Limit(GL_MAX_TEXTURE_SIZE);
  return Fits(width, height, side, side);
}

void ClearErrors() {
  for (int i = 0; i < kMaxPendingErrors && glGetError() != GL_NO_ERROR; ++i) {
  }
}

bool NoErrors() {
  bool clean = true;
  // Reads on after the first error so that none is left for the next check; the cap ends the loop
  // if GL keeps reporting one.
  for (int i = 0; i < kMaxPendingErrors && glGetError() != GL_NO_ERROR; ++i) clean = false;
  return clean;
}

}  // namespace glsize
