// Test tooling: the renderer's two passes on the CPU. The mask pass is
// rasterised at mask texel centres, the blend pass is evaluated at a pixel
// centre by finding the mesh triangle under it, interpolating its texture
// coordinates and running the fragment shader's arithmetic with GL's
// LINEAR (CLAMP_TO_EDGE) and NEAREST sampling. The view is unzoomed.
#pragma once

#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace faceblend_test {

// RGBA pixels, rows in texture order (row 0 at t = 0).
struct Texels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

struct BlendScene {
  const Texels* photo0 = nullptr;
  const Texels* photo1 = nullptr;
  const Texels* colorMap = nullptr;
  const Texels* faceMap = nullptr;
  const GLfloat* movedVertices = nullptr;  // 4 floats a point
  const GLfloat* texCoords0 = nullptr;     // 2 floats a point
  const GLfloat* texCoords1 = nullptr;
  const GLushort* indices = nullptr;
  int triangles = 0;
  int maskFirstTriangle = 0;
  float mixRatio = 0;
  int maskWidth = 0, maskHeight = 0;
  int viewWidth = 0, viewHeight = 0;
  bool saving = false;
};

class BlendModel {
 public:
  explicit BlendModel(const BlendScene& scene);
  // The expected RGB (0..255) at the framebuffer pixel (column, row as
  // glReadPixels counts them), or nothing where a mask texel the pixel reads
  // lies on the mask's edge, where rasterisers may decide either way.
  std::optional<std::array<float, 3>> Pixel(int column, int row) const;
  // The mask texel coverage, 0 or 1 (row 0 at t = 0).
  float MaskTexel(int i, int j) const { return mask_[size_t(j) * scene_.maskWidth + i]; }

 private:
  float MaskSample(float s, float t, bool* ambiguous) const;
  BlendScene scene_;
  std::vector<float> mask_;
  std::vector<uint8_t> maskAmbiguous_;
};

}  // namespace faceblend_test
