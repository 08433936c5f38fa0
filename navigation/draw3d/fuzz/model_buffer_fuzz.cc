// Model buffers from outside (the 3D data's object buffers, pack entry 4):
// the parser and the triangle arrays. Every texture level the parser keeps
// must lie inside the input; the arrays are walked whole.
#include <cstddef>
#include <cstdint>

#include "draw3d/model_buffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int8_t kind = 0;
  draw3d::ReadModelKind(data, size, &kind);
  draw3d::ParsedModel model;
  // The last byte picks the model index, so later models are reached too.
  const int32_t index = size > 0 ? data[size - 1] % 4 : 0;
  if (!draw3d::ParseModelBuffer(data, size, index, &model)) return 0;
  for (const draw3d::ModelMaterial& material : model.materials)
    for (const draw3d::ModelTextureLevel& level : material.levels)
      if (level.pixels < data || level.pixels + size_t(level.width) * size_t(level.height) * 2 > data + size)
        __builtin_trap();
  float sum = 0.0f;
  for (const auto& array : draw3d::BuildModelVertexArrays(model))
    for (const draw3d::ModelVertex& v : array) sum += v.nx + v.u;
  volatile float sink = sum;
  (void)sink;
  return 0;
}
