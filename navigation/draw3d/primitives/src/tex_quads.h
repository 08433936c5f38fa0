// Textured screen quads of the picture primitives: 12-byte vertices (i16 x,
// i16 y, f32 u, f32 v) in the 2D projection, drawn as triangles, strips or fans.
#pragma once

#include <GLES/gl.h>

#include <cstdint>
#include <vector>

namespace draw3d {

struct TexVertex {
  int16_t x, y;
  float u, v;
};
static_assert(sizeof(TexVertex) == 12, "the vertex layout GL reads");

TexVertex MakeTexVertex(float x, float y, float u, float v);

// Draws the vertices with the texture bound and GL_REPLACE or GL_MODULATE;
// the vertex and texture-coordinate arrays are left on.
void DrawTexVertices(GLenum mode, const TexVertex* vertices, size_t count);
inline void DrawTexVertices(GLenum mode, const std::vector<TexVertex>& vertices) {
  DrawTexVertices(mode, vertices.data(), vertices.size());
}

// Appends a quad (four strip corners) to a strip, joining it to the quads
// before with a repeated last vertex and a repeated first corner.
void AppendStripQuad(std::vector<TexVertex>* strip, const TexVertex (&corners)[4]);

// Makes room for one more quad in the strip (growing it geometrically), so
// that the next AppendStripQuad allocates nothing; false when memory runs
// short, the strip unchanged.
bool RoomForStripQuad(std::vector<TexVertex>* strip);

// Blend on with source alpha over one minus source alpha.
void BlendOver();

}  // namespace draw3d
