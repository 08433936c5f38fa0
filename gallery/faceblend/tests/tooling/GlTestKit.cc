/*
 * Gives tests an offscreen GL context, texture upload, pixel read-back and PNG output. A texture
 * is read by drawing it over the viewport of a temporary framebuffer, which then goes through the
 * same read as the caller's bound framebuffer. The GL helpers act on the context current on the
 * calling thread, so MakeTestContextCurrent has to succeed before them. The context and the
 * read-back program are built once and stay in function statics.
 */
#include "GlTestKit.h"

#include <eglcontext/eglcontext.h>
#include <lodepng.h>

#include <cstring>

namespace faceblend_test {

bool MakeTestContextCurrent() {
  // Kept for the process: a context costs noticeable time to make.
  static eglcontext::PbufferContext* context = new eglcontext::PbufferContext(kScreenSide, kScreenSide);
  // A context that failed to build is kept as well, so later calls report false again instead of
  // retrying.
  return context->ok() && context->MakeCurrent();
}

GLuint UploadRgba(const uint8_t* rgba, int width, int height) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // Only level 0 is uploaded. The default minifying filter expects mipmaps and would leave the
  // texture incomplete, and GLES 2.0 needs clamping for sizes that are not powers of two.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

std::vector<uint8_t> ReadFramebuffer(int width, int height) {
  std::vector<uint8_t> pixels(size_t(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

// Draws the texture 1:1 with NEAREST sampling into an RGBA target and reads
// that back: luminance and compressed textures cannot be read directly.
std::vector<uint8_t> ReadTexture(GLuint texture, int width, int height) {
  // A corner of -1 maps to uv 0 and +1 to uv 1, so texture row 0 lands on framebuffer row 0 and
  // the bytes come back in upload order.
  static const char* const kVertex =
      "attribute vec2 corner;\nvarying vec2 uv;\n"
      "void main() { uv = (corner + 1.0) / 2.0; gl_Position = vec4(corner, 0.0, 1.0); }\n";
  static const char* const kFragment =
      "precision mediump float;\nuniform sampler2D picture;\nvarying vec2 uv;\n"
      "void main() { gl_FragColor = texture2D(picture, uv); }\n";
  static GLuint program = 0;
  if (!program) {
    GLuint shaders[2] = {glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)};
    const char* sources[2] = {kVertex, kFragment};
    program = glCreateProgram();
    for (int i = 0; i < 2; ++i) {
      glShaderSource(shaders[i], 1, &sources[i], nullptr);
      glCompileShader(shaders[i]);
      glAttachShader(program, shaders[i]);
      // Only marks the shader for deletion; it lives on while attached to the program.
      glDeleteShader(shaders[i]);
    }
    // Attribute bindings take effect at link time, so this has to precede glLinkProgram; the draw
    // below feeds index 0.
    glBindAttribLocation(program, 0, "corner");
    glLinkProgram(program);
  }
  // The framebuffer binding is put back at the end. The viewport, the disabled blending and depth
  // test, and the current program stay as set here.
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  GLuint target = 0, framebuffer = 0;
  glGenTextures(1, &target);
  glBindTexture(GL_TEXTURE_2D, target);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
  glViewport(0, 0, width, height);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  // The filters are saved and restored so that the caller's texture keeps its own parameters.
  GLint minFilter = 0, magFilter = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glUseProgram(program);
  glUniform1i(glGetUniformLocation(program, "picture"), 0);
  static const GLfloat kCorners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
  // With no buffer bound, the pointer below is taken as client memory rather than as an offset
  // into a buffer.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kCorners);
  glEnableVertexAttribArray(0);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
  // Has to run while the temporary framebuffer is still bound.
  std::vector<uint8_t> pixels = ReadFramebuffer(width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  glDeleteFramebuffers(1, &framebuffer);
  glDeleteTextures(1, &target);
  return pixels;
}

bool HasExtension(const char* name) {
  const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  // glGetString gives null when no context is current.
  if (!all) return false;
  const size_t length = std::strlen(name);
  // Accepts whole names only: a hit inside a longer extension name fails the space or end test,
  // and the search resumes one character later.
  for (const char* p = std::strstr(all, name); p; p = std::strstr(p + 1, name)) {
    if ((p == all || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0')) return true;
  }
  return false;
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
  return lodepng_encode32_file(path.c_str(), rgba.data(), static_cast<unsigned>(width),
                               static_cast<unsigned>(height)) == 0;
}

}  // namespace faceblend_test
