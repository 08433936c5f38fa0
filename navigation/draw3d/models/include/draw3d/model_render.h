// A model slot and what GL draws of it: the geometry built from a model
// buffer (textures uploaded through the GL table, one triangle array a
// material) and its lit or blended draw. Shared by the map models and the
// two destination markers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "draw3d/model_buffer.h"

namespace draw3d {

struct ModelGeometry {
  // The parsed model without its texture levels: those point into the
  // caller's buffer and are dropped once uploaded.
  ParsedModel model;
  std::vector<uint32_t> textureNames;            // per material, 0 untextured
  std::vector<std::vector<ModelVertex>> arrays;  // per material
};

struct ModelSlot {
  float position[3] = {0.0f, 0.0f, 0.0f};
  float scale = 0.0f;
  float status0 = 0.0f;
  float heading = 0.0f;
  float status2 = 0.0f;
  std::unique_ptr<ModelGeometry> geometry;
  int32_t inUse = 0;
  int32_t key = 0;
  int32_t kind = 0;
};

// Model `index` of a buffer of `size` bytes, its textures uploaded (when
// GL is on) and its arrays built; null when the buffer does not parse.
std::unique_ptr<ModelGeometry> BuildModelGeometry(const uint8_t* buffer, size_t size, int32_t index);
// Deletes the slot's texture names and frees its geometry.
void FreeModelGeometry(ModelSlot* slot);
// Draws a loaded slot at its position, heading and scale, depth-tested and
// lit when the model opacity is 255, blended below; GL must be on.
void RenderModelSlot(const ModelSlot& slot);

}  // namespace draw3d
