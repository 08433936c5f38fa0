// Shader texts and the process-wide draw parameters of the colour converter.
#include "humanseg/glconvert/YUV2RGB.h"

extern "C" {

float g_LenParams[2] = {0.0f, 0.0f};
float g_WarningParams[4] = {0.0f, 0.0f, 0.0f, 0.0f};
float radians = 0.0f;
const float radiansMax = 6.28318f;

// The frame arrives as two textures: luma, and the chroma pairs of each 2 x 2
// block with V in the luminance and U in the alpha channel (nearest
// sampling). BT.601 video range: d = 1.164 (Y - 16).
const char* g_strVSProgram =
    "attribute vec4 g_vVertex;\n"
    "attribute vec2 g_vTexcoord0;\n"
    "attribute vec2 g_vTexcoord1;\n"
    "varying vec2 g_vVSTexcoord0;\n"
    "varying vec2 g_vVSTexcoord1;\n"
    "void main() {\n"
    "  gl_Position = g_vVertex;\n"
    "  g_vVSTexcoord0 = g_vTexcoord0;\n"
    "  g_vVSTexcoord1 = g_vTexcoord1;\n"
    "}\n";

// The glow lengths are kept above zero: smoothstep with equal edges is undefined.
const char* g_strFSProgram =
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
    "precision highp float;\n"
    "#else\n"
    "precision mediump float;\n"
    "#endif\n"
    "uniform vec2 g_vLenParams;\n"
    "uniform vec4 g_vWaveParams;\n"
    "uniform sampler2D g_sImageTexture0;\n"
    "uniform sampler2D g_sImageTextureUV;\n"
    "uniform sampler2D g_sImageTexture1;\n"
    "varying vec2 g_vVSTexcoord0;\n"
    "varying vec2 g_vVSTexcoord1;\n"
    "void main() {\n"
    "  float y = texture2D(g_sImageTexture0, g_vVSTexcoord0).r * 255.0;\n"
    "  vec4 vu = texture2D(g_sImageTextureUV, g_vVSTexcoord0);\n"
    "  float v = vu.r * 255.0 - 128.0;\n"
    "  float u = vu.a * 255.0 - 128.0;\n"
    "  float d = 1.164 * (y - 16.0);\n"
    "  vec3 frame = clamp(vec3(d + 1.596 * v, d - 0.813 * v - 0.391 * u, d + 2.018 * u) / 255.0,\n"
    "                     0.0, 1.0);\n"
    "  vec2 len = max(g_vLenParams, vec2(1e-6));\n"
    "  vec2 dist = abs(g_vVSTexcoord0 - g_vWaveParams.xy);\n"
    "  float decay = (1.0 - smoothstep(0.0, len.x, dist.x)) *\n"
    "                (1.0 - smoothstep(0.0, len.y, dist.y)) * g_vWaveParams.z;\n"
    "  vec3 glow = vec3(0.5, 0.1, 0.1) * decay * (g_vWaveParams.w * 2.0);\n"
    "  gl_FragColor = vec4(frame * (1.0 - g_vWaveParams.z) + glow,\n"
    "                      texture2D(g_sImageTexture1, g_vVSTexcoord1).r);\n"
    "}\n";

const char* g_strWarningVSProgram =
    "attribute vec4 g_vVertex;\n"
    "attribute vec2 g_vTexcoord;\n"
    "varying vec2 g_vVSTexcoord;\n"
    "void main() {\n"
    "  gl_Position = g_vVertex;\n"
    "  g_vVSTexcoord = g_vTexcoord;\n"
    "}\n";

const char* g_strWarningFSProgram =
    "precision mediump float;\n"
    "uniform float g_fFadeoutrate;\n"
    "uniform float g_fMoverate;\n"
    "uniform sampler2D g_sWariningTexture;\n"
    "varying vec2 g_vVSTexcoord;\n"
    "void main() {\n"
    "  gl_FragColor = vec4(1.0, 1.0, 1.0, texture2D(g_sWariningTexture, g_vVSTexcoord).a);\n"
    "}\n";

float g_WarningPositions[16] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
float g_WarningTexcoord[8] = {0.0f, 0.5f, 1.0f, 0.5f, 0.0f, 1.0f, 1.0f, 1.0f};
const char* pathCirclemask = "/data/sienna/circle.tga";

}  // extern "C"
