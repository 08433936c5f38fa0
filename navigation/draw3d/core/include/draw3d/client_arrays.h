// The client arrays of one draw, set and cleared in this one place: each
// array is enabled only together with its pointer (the texture-coordinate and
// normal arrays are disabled before a draw that gives none) and disabled again
// when the draw's scope ends, the vertex pointer pointed at nothing, so no
// array stays enabled over memory its caller frees on return (a stack array,
// the scratch buffer a clean-up frees) for a later draw to read.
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

// The 2D section's opening leaves the vertex array enabled for the host, as
// hosts that draw their own arrays in it expect; no draw of the engine relies
// on it (each sets its own pointer through ClientArrays above).
void EnableVertexArrayForHost();

}  // namespace draw3d
