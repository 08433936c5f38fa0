// The GL driver's side of the lifecycle figures: what a cycle of the drawing
// engine asks of the driver, made by a bare EGL / GL ES 1.1 program that
// links none of the navigation libraries. Each cycle makes textures of the
// engine's kinds (RGB 5-6-5 icons, RGBA road textures, a luminance-alpha
// glyph atlas), draws four frames of textured quads, untextured triangles
// and lines with the fixed-function pipeline, and deletes the textures; the
// live heap (mallinfo2) and the resident set after each cycle are printed
// as navigation_lifecycle_figures prints them.
//
//   navigation_bare_egl_cycles [cycles, default 200]
#include <GLES/gl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "eglcontext/eglcontext.h"

namespace {

constexpr int kWidth = 800, kHeight = 480;

struct TextureKind {
  GLenum format, type;
  int side, count, bytesPerPixel;
};
constexpr TextureKind kKinds[] = {
    {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 32, 24, 2},  // icons and marks
    {GL_RGBA, GL_UNSIGNED_BYTE, 64, 8, 4},         // road textures
    {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 512, 1, 2},  // the glyph atlas
};

size_t ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return size_t(resident) * size_t(sysconf(_SC_PAGESIZE));
}

void DrawFrame(const std::vector<GLuint>& textures, int frame) {
  glClearColor(0.2f, 0.3f, 0.4f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glViewport(0, 0, kWidth, kHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrthof(0, kWidth, kHeight, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnableClientState(GL_VERTEX_ARRAY);
  const GLshort ground[] = {0, 0, kWidth, 0, kWidth, kHeight, 0, kHeight};
  glDisable(GL_TEXTURE_2D);
  glColor4f(0.9f, 0.9f, 0.8f, 1);
  glVertexPointer(2, GL_SHORT, 0, ground);
  glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
  const GLfloat road[] = {10, 10, 700, 300, 40, 400, 600, 20};
  glLineWidth(float(1 + frame));
  glColor4f(0.3f, 0.3f, 0.9f, 1);
  glVertexPointer(2, GL_FLOAT, 0, road);
  glDrawArrays(GL_LINE_STRIP, 0, 4);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  const GLfloat uv[] = {0, 0, 1, 0, 1, 1, 0, 1};
  glTexCoordPointer(2, GL_FLOAT, 0, uv);
  for (size_t i = 0; i < textures.size(); ++i) {
    const GLfloat x = GLfloat(i % 20) * 38, y = GLfloat(i / 20) * 38 + GLfloat(frame);
    const GLfloat quad[] = {x, y, x + 32, y, x + 32, y + 32, x, y + 32};
    glBindTexture(GL_TEXTURE_2D, textures[i]);
    glVertexPointer(2, GL_FLOAT, 0, quad);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
  }
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  glFinish();
}

}  // namespace

int main(int argc, char** argv) {
  const long cycles = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 200;
  eglcontext::PbufferContext context(kWidth, kHeight, eglcontext::Api::kGles1);
  if (!context.ok()) {
    std::fprintf(stderr, "no EGL GL ES 1.1 context\n");
    return 1;
  }
  std::printf("# renderer %s\n# cycle heap_bytes arena_bytes resident_bytes\n",
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  for (long cycle = 0; cycle <= cycles; ++cycle) {
    if (cycle > 0) {
      std::vector<GLuint> textures;
      for (const TextureKind& kind : kKinds) {
        const std::vector<unsigned char> pixels(size_t(kind.side) * kind.side * kind.bytesPerPixel, 0x7F);
        for (int i = 0; i < kind.count; ++i) {
          GLuint name = 0;
          glGenTextures(1, &name);
          glBindTexture(GL_TEXTURE_2D, name);
          glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
          glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
          glTexImage2D(GL_TEXTURE_2D, 0, GLint(kind.format), kind.side, kind.side, 0, kind.format, kind.type,
                       pixels.data());
          textures.push_back(name);
        }
      }
      for (int frame = 0; frame < 4; ++frame) DrawFrame(textures, frame);
      glDeleteTextures(GLsizei(textures.size()), textures.data());
      glFinish();
    }
    const struct mallinfo2 info = mallinfo2();
    std::printf("%ld %zu %zu %zu\n", cycle, info.uordblks + info.hblkhd, info.arena + info.hblkhd, ResidentBytes());
  }
  return 0;
}
