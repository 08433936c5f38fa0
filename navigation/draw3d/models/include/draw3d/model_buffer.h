// Model buffers (landmark and destination models): the parser that turns one
// model of a buffer into meshes, faces and materials, and the conversion of
// those into one interleaved triangle array per material. No GL here: the
// texture levels point into the buffer and are uploaded by the model slots.
//
// Buffer: int32 model count M, int32 texture count T, T texture entries of
// 40 bytes (+0 int32 texture data offset), M model entries of 40 bytes (+0
// int32 model data offset, +4 int32 size, carried; +39 int8 kind).
// Model data: int32 mesh count N, int32 material count K (at most 100), N
// mesh entries of 40 bytes (+0 int32 mesh offset from the model data), K
// materials of 48 bytes (+4 four float colour, +40 int32 textured flag, +44
// int32 texture index). Mesh: int32 V, int32 F, V x 3 floats, F faces (int32
// corners (3, else 4), int32 coordinate count, int32 material, the corner
// indices, then (u, v) float pairs when the coordinate count equals the
// corners). Texture: int16 level count (at most 15), int16, then 12-byte
// levels (int16 width, int16 height, int32 pixel offset from the texture
// data, 4 bytes) of RGB 5-6-5 pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace draw3d {

constexpr int kModelMaxMaterials = 100;
constexpr int kModelMaxTextureLevels = 15;
constexpr int kModelMaxTextureSide = 4096;
constexpr uint32_t kModelTableEntryBytes = 40;
constexpr uint32_t kModelMaterialBytes = 48;
constexpr uint32_t kModelKindOffset = 39;

struct ModelTextureLevel {
  int width = 0;
  int height = 0;
  const uint8_t* pixels = nullptr;  // width x height RGB 5-6-5, inside the buffer
};

struct ModelFace {
  int32_t cornerCount = 3;  // 3 or 4
  int32_t texCoordCount = 0;
  int32_t material = 0;
  int32_t corners[4] = {0, 0, 0, 0};
  float uv[4][2] = {};
};

struct ModelMesh {
  std::vector<float> vertices;  // x, y, z per vertex
  std::vector<ModelFace> faces;
  size_t VertexCount() const { return vertices.size() / 3; }
};

struct ModelMaterial {
  int32_t textured = 0;  // 1: the levels below
  float colour[4] = {};
  std::vector<ModelTextureLevel> levels;
};

struct ParsedModel {
  std::vector<ModelMesh> meshes;
  std::vector<ModelMaterial> materials;
};

// The interleaved vertex handed to GL with a stride of 32 bytes.
struct ModelVertex {
  float x, y, z, u, v, nx, ny, nz;
};
static_assert(sizeof(ModelVertex) == 32, "GL reads ModelVertex with a stride of 32");

// The kind byte of the buffer's first model entry; false when the buffer
// has no whole first model entry.
bool ReadModelKind(const uint8_t* buffer, size_t size, int8_t* kind);

// Model `index` of a buffer of `size` bytes. False (and `out` emptied) when
// any table, mesh, face or texture level runs past the buffer, a count is
// negative, the index is not below the model count, there are more than 100
// materials, a corner names a vertex its mesh lacks, a face names a material
// the model lacks, a textured material names a texture the buffer lacks or a
// level's side is outside 1-4096.
bool ParseModelBuffer(const uint8_t* buffer, size_t size, int32_t index, ParsedModel* out);

// The unit normal of the cross product (a - b) x (b - c); false when its
// length is below 1e-6 (a degenerate face).
bool ModelFaceNormal(const float a[3], const float b[3], const float c[3], float normal[3]);

// One triangle array per material: corners 0, 1, 2 of a face, and 0, 2, 3
// of a quadrilateral, each with the face's normal (of corners 0, 2, 1). A
// degenerate face keeps the previous face's normal; before any, (0, 1, 0).
std::vector<std::vector<ModelVertex>> BuildModelVertexArrays(const ParsedModel& model);

}  // namespace draw3d
