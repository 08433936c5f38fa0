// The client arrays of one draw, set and cleared in this one place: the
// texture-coordinate and normal arrays are enabled only together with their
// pointers (and disabled before a draw that gives none) and disabled again
// when the draw's scope ends, so neither stays enabled over memory its caller
// frees on return for a later draw to read. The vertex array stays enabled:
// every draw points it at its own vertices first.
#pragma once

#include <GLES/gl.h>

namespace draw3d {

struct ClientArray {
  GLint size = 0;  // 0: the array is not used
  GLenum type = GL_FLOAT;
  GLsizei stride = 0;
  const void* pointer = nullptr;
};

class ClientArrays {
 public:
  ClientArrays(const ClientArray& vertices, const ClientArray& texCoords = {}, const ClientArray& normals = {});
  ~ClientArrays();
  ClientArrays(const ClientArrays&) = delete;
  ClientArrays& operator=(const ClientArrays&) = delete;
};

}  // namespace draw3d
