/*
 * Builds and draws textured quads from packed vertices. Callers batching quads in one strip call
 * RoomForStripQuad before AppendStripQuad, then draw the whole strip at once.
 */
#include "tex_quads.h"

#include <algorithm>
#include <cmath>

#include "draw3d/client_arrays.h"
#include "draw3d/gl.h"
#include "draw3d/gl_state.h"
#include "draw3d/memory_short.h"

namespace draw3d {

TexVertex MakeTexVertex(float x, float y, float u, float v) {
  auto toShort = [](float value) {
    // Clamped before the cast, since converting an out-of-range float is undefined; 40000 gives
    // 32767, and 12.9 truncates to 12.
    return static_cast<int16_t>(std::fmax(-32768.0f, std::fmin(32767.0f, value)));
  };
  return {toShort(x), toShort(y), u, v};
}

void DrawTexVertices(GLenum mode, const TexVertex* vertices, size_t count) {
  if (count == 0) return;
  const ClientArrays arrays({2, GL_SHORT, sizeof(TexVertex), &vertices[0].x},
                            {2, GL_FLOAT, sizeof(TexVertex), &vertices[0].u});
  Gl().glDrawArrays(mode, 0, static_cast<GLsizei>(count));
}

void AppendStripQuad(std::vector<TexVertex>* strip, const TexVertex (&corners)[4]) {
  if (!strip->empty()) {
    const TexVertex last = strip->back();
    // The two repeats make zero-area triangles that draw nothing, and being an even number they
    // keep the winding of later quads.
    strip->push_back(last);
    strip->push_back(corners[0]);
  }
  strip->insert(strip->end(), std::begin(corners), std::end(corners));
}

bool RoomForStripQuad(std::vector<TexVertex>* strip) {
  constexpr size_t kQuadVertices = 6;  // the two joining vertices and four corners
  const size_t needed = strip->size() + kQuadVertices;
  if (needed <= strip->capacity()) return true;
  return AnswerIfMemoryShort(false, [&] {
    // With 10 vertices in a full capacity of 10, needed is 16 and 20 are reserved.
    strip->reserve(std::max(needed, 2 * strip->capacity()));
    return true;
  });
}

void BlendOver() {
  GLState_SetBlend(true);
  Gl().glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace draw3d
