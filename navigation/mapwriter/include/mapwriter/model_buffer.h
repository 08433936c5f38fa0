// Model buffers of the drawing engine's 3D models (landmarks from the 3D
// data, the two destination markers of pack entry 4). Layout: the drawing
// engine's `draw3d/model_buffer.h`. Offsets are filled in by the writer.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace mapwriter {

struct ModelBufferFace {
  std::vector<int32_t> corners;                  // 3 or 4 vertex indices
  std::vector<std::array<float, 2>> texCoords;   // none, or one (u, v) a corner
  int32_t material = 0;
};

struct ModelBufferMesh {
  std::vector<std::array<float, 3>> vertices;
  std::vector<ModelBufferFace> faces;
};

struct ModelBufferMaterial {
  std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
  int32_t textured = 0;
  int32_t textureIndex = 0;
};

struct ModelBufferLevel {
  int16_t width = 1;
  int16_t height = 1;
  std::vector<uint16_t> pixels;  // RGB 5-6-5, width x height
};

struct ModelBufferModel {
  int8_t kind = 0;
  std::vector<ModelBufferMesh> meshes;
  std::vector<ModelBufferMaterial> materials;
};

struct ModelBufferSpec {
  std::vector<std::vector<ModelBufferLevel>> textures;  // levels of each texture
  std::vector<ModelBufferModel> models;
};

std::vector<uint8_t> ModelBuffer(const ModelBufferSpec& spec);

// One model: one mesh of a triangle (vertices 0, 1, 2) and a quadrilateral
// (vertices 1, 3, 4, 2), both with texture coordinates, of one textured
// material (texture 0); texture 0 a 2 x 2 RGB 5-6-5 image of `colour` with
// its 1 x 1 second level (a whole mipmap chain). The quad is a unit square at z = 0 facing +z.
ModelBufferSpec SampleModelSpec(int8_t kind = 0, uint16_t colour = 0xF800);
std::vector<uint8_t> SampleModelBuffer(int8_t kind = 0, uint16_t colour = 0xF800);

// Pack entry 4, the destination markers: the int32 item count at byte 112,
// item i's record at byte 128 + 12i (int32 offset from the entry start,
// unpacked size, packed size), then each model buffer zlib-compressed.
std::vector<uint8_t> DestinationModelsEntry(const std::vector<std::vector<uint8_t>>& buffers);

}  // namespace mapwriter
