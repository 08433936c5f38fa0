// The renderer's GLSL ES 1.00 sources. Both programs share the vertex shader;
// its attributes are "position" (0), "texCoord" (6) and "texCoord0" (7).
#pragma once

namespace mienblend {

enum AttributeLocation : unsigned {
  kPositionAttribute = 0,
  kTexCoordAttribute = 6,
  kTexCoord0Attribute = 7,
};

extern const char* const kMeshVertexShader;
// Program 0: photo 0 refined through the colour map on its skin, blended with
// the warped photo 1 inside the softened face mask.
extern const char* const kBlendFragmentShader;
// Program 1: the uniform Color.
extern const char* const kColorFragmentShader;

}  // namespace mienblend
