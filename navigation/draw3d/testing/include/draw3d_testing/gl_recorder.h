// Test tooling: a GL entry table that records every call instead of drawing.
// It answers the glGet queries the engine makes (the viewport, cull face and
// front face it was last given, matrices, a configurable aliased line width
// range), hands out texture names, and copies what GL would read at call
// time: the client arrays of each draw, and width x height x bytes-per-pixel
// from every texture image pointer (so the sanitizer sees an over-read).
#pragma once

#include <GLES/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "draw3d/gl_entry_table.h"

namespace draw3d_testing {

struct GlCall {
  std::string name;
  std::vector<double> numbers;  // the scalar arguments in order
  std::vector<const void*> pointers;
  std::vector<uint8_t> data;       // texture pixels; a draw's vertex positions, packed
  std::vector<uint8_t> texCoords;  // a draw's texture coordinates, packed
};

class GlRecorder {
 public:
  // Installs the recording table as the engine's table source (QRE_InitAQRE
  // with GL enabled copies it); the destructor removes it again.
  GlRecorder();
  ~GlRecorder();
  GlRecorder(const GlRecorder&) = delete;
  GlRecorder& operator=(const GlRecorder&) = delete;

  const GLESEntryTable& table() const { return table_; }
  std::vector<GlCall> calls;
  void Clear() { calls.clear(); }
  std::vector<const GlCall*> Named(const std::string& name) const;
  std::vector<std::string> Names() const;

  GLfloat lineWidthRange[2] = {1.0f, 8.0f};
  GLint viewport[4] = {0, 0, 0, 0};
  GLint cullFaceMode = GL_BACK;
  GLint frontFace = GL_CCW;
  GLfloat modelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  GLfloat projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  GLuint nextTexture = 1;

  struct ClientArray {
    bool enabled = false;
    GLint size = 0;
    GLenum type = 0;
    GLsizei stride = 0;
    const void* pointer = nullptr;
  };
  ClientArray vertexArray, texCoordArray, colourArray, normalArray;

 private:
  GLESEntryTable table_{};
};

// Bytes per pixel of a texture image.
size_t TexelBytes(GLenum format, GLenum type);

}  // namespace draw3d_testing
