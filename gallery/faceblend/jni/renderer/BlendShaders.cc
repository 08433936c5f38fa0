/*
 * Holds the GLSL text for the two passes of a frame. The colour program first paints the face
 * triangles white into the mask texture, and the blend program then samples that texture at
 * vMaskCoord, the vertex's clip position mapped from -1..1 to 0..1. Uniform and attribute names
 * are looked up by string when the programs are built, so a rename here needs the same rename
 * there.
 */
#include "BlendShaders.h"

namespace mienblend {

// With flipRender 0 the view's zoom applies and the mask is looked up where
// the vertex lands; a save (flipRender 1) draws unzoomed and upside down in
// GL terms, so rows read back come out top first.
const char* const kMeshVertexShader = R"(
attribute vec4 position;
attribute vec2 texCoord;
attribute vec2 texCoord0;
uniform mat4 matZoom;
uniform float flipRender;
varying vec2 vTexCoord;
varying vec2 vTexCoord0;
varying vec2 vMaskCoord;
void main() {
  if (flipRender < 0.5) {
    vec4 p = matZoom * position;
    gl_Position = p;
    vMaskCoord = vec2((p.x + 1.0) / 2.0, (p.y + 1.0) / 2.0);
  } else {
    gl_Position = vec4(position.x, -position.y, position.z, position.w);
    vMaskCoord = vec2((position.x + 1.0) / 2.0, (position.y + 1.0) / 2.0);
  }
  vTexCoord = texCoord;
  vTexCoord0 = texCoord0;
}
)";

const char* const kBlendFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D BaseTexture0;
uniform sampler2D BaseTexture1;
uniform sampler2D MaskTexture;
uniform sampler2D ColorMapTexture;
uniform sampler2D FaceMapTexture;
uniform float MixRatio;
uniform vec4 MaskStep;
varying vec2 vTexCoord;
varying vec2 vTexCoord0;
varying vec2 vMaskCoord;

float maskTap(float i, float j, float weight) {
  return weight * texture2D(MaskTexture, vMaskCoord + vec2(i, j) * MaskStep.xy).r;
}

void main() {
  vec4 c0 = texture2D(BaseTexture0, vTexCoord);
  vec4 c1 = texture2D(BaseTexture1, vTexCoord0);
  float skin = texture2D(FaceMapTexture, vTexCoord).r;

  float y = 0.299 * c0.r + 0.587 * c0.g + 0.114 * c0.b;
  float u = clamp(-0.169 * c0.r - 0.331 * c0.g + 0.5 * c0.b + 0.5, 0.0, 1.0);
  float v = clamp(0.5 * c0.r - 0.419 * c0.g - 0.081 * c0.b + 0.5, 0.0, 1.0);
  float y2 = texture2D(ColorMapTexture, vec2(y, 0.5)).r;
  float u2 = texture2D(ColorMapTexture, vec2(y, u)).g;
  float v2 = texture2D(ColorMapTexture, vec2(y, v)).b;
  vec3 rgb = clamp(vec3(y2 + 1.402 * (v2 - 0.5),
                        y2 - 0.34414 * (u2 - 0.5) - 0.71414 * (v2 - 0.5),
                        y2 + 1.772 * (u2 - 0.5)), 0.0, 1.0);
  vec4 refined = skin * vec4(rgb, 1.0) + (1.0 - skin) * c0;

  // 5 x 5 taps without the corners: 10 in the centre, 5 around it, 2 outside.
  float sum = maskTap(0.0, 0.0, 10.0);
  for (int j = -2; j <= 2; ++j) {
    for (int i = -2; i <= 2; ++i) {
      float fi = float(i);
      float fj = float(j);
      float ring = max(abs(fi), abs(fj));
      if (ring == 1.0) sum += maskTap(fi, fj, 5.0);
      if (ring == 2.0 && abs(fi) + abs(fj) < 4.0) sum += maskTap(fi, fj, 2.0);
    }
  }
  float coverage = clamp(sum / 74.0, 0.0, 1.0);

  float f = min(2.0 * MixRatio, 1.0);
  vec4 mixed = (1.0 - f) * c0 + f * refined;
  vec4 blended = mix(mixed, c1, MixRatio);
  gl_FragColor = coverage * blended + (1.0 - coverage) * mixed;
}
)";

// Its red output is what the blend shader reads as mask coverage.
const char* const kColorFragmentShader = R"(
precision mediump float;
uniform vec4 Color;
void main() {
  gl_FragColor = Color;
}
)";

}  // namespace mienblend
