// Test tooling: the GL context a test holds for the Java side's GL thread,
// texture upload and pixel read-back, and PNG output into the build folder.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <string>
#include <vector>

namespace faceblend_test {

// Side of the shared pbuffer surface (the "screen" of the tests).
constexpr int kScreenSide = 256;

// Makes the process's test context current on the calling thread (created on
// first use); false when EGL or GLES 2.0 is missing.
bool MakeTestContextCurrent();

// An RGBA texture (rows in texture order) with LINEAR filters and CLAMP_TO_EDGE.
GLuint UploadRgba(const uint8_t* rgba, int width, int height);
// RGBA pixels of the bound framebuffer, rows bottom first as GL counts them.
std::vector<uint8_t> ReadFramebuffer(int width, int height);
// Level 0 of a texture read back through a temporary framebuffer.
std::vector<uint8_t> ReadTexture(GLuint texture, int width, int height);
bool HasExtension(const char* name);
// Writes an RGBA picture (rows top first) as PNG; false on failure.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace faceblend_test
