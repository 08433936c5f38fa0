// Test tooling: a drawn face with known feature points. The picture is RGBA
// (rows top first) with a textured background, a skin ellipse, dark eyes and
// brows, a nose line and a red mouth; the 44 points are the face kit's 40
// (in its order and roles) and four forehead points above the brows.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace faceblend_test {

struct FaceLayout {
  int width = 256;
  int height = 256;
  float centreX = 128, centreY = 136;
  float halfWidth = 60, halfHeight = 78;
  float tiltDegrees = 0;
  std::array<uint8_t, 3> skin{{224, 172, 140}};
  std::array<uint8_t, 3> feature{{40, 30, 30}};
  std::array<uint8_t, 3> mouth{{190, 40, 50}};
  int backgroundStyle = 0;  // 0 blue-green stripes, 1 warm checks
};

struct DrawnFace {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  std::vector<uint8_t> skinMap;  // 0..255 a pixel, softened at the skin's edge
  std::array<int, 88> points{};  // x, y pixel pairs
};

DrawnFace DrawFace(const FaceLayout& layout);

}  // namespace faceblend_test
