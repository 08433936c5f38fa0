// GPU conversion of an NV21 camera frame to RGBA with a human mask in the
// alpha channel and an optional pulsing red glow along one frame edge (the
// warning overlay, showing where the head leaves the picture).
//
// Off-screen on EGL 1.4 and OpenGL ES 2.0: a 1 x 1 pixel buffer surface, the
// frame uploaded as a luma and a chroma texture, a frame buffer object with an
// RGBA colour texture, and the result read back into an RGBA graphic buffer.
// Output rows are top-down, the frame's first row first.
//
// The EGL display is one per process and stays initialised for the process;
// every converter has its own context and surface on it.
//
// Threading: no locks. A conversion makes the converter's context current on
// the calling thread; the context must not be current on another thread then.
// The wave parameters and the phase below are process-wide.
#pragma once

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include "base/Export.h"
#include "ui/GraphicBuffer.h"
#include "utils/RefBase.h"

HP_API_BEGIN

// Normalised frame region (0..1) of the warning glow; all zero: no glow.
struct WarningRegion {
  float x;
  float y;
  float width;
  float height;
};

extern "C" {
// Glow lengths and (centre x, centre y, strength, phase) of the next draw.
extern float g_LenParams[2];
extern float g_WarningParams[4];
// Glow phase: grows by 0.4 per conversion, back to 0 once it reached radiansMax.
extern float radians;
extern const float radiansMax;
extern const char* g_strVSProgram;
extern const char* g_strFSProgram;
extern const char* g_strWarningVSProgram;
extern const char* g_strWarningFSProgram;
extern float g_WarningPositions[16];
extern float g_WarningTexcoord[8];
extern const char* pathCirclemask;
}

class YUV2RGB {
 public:
  YUV2RGB();
  virtual ~YUV2RGB();
  YUV2RGB(const YUV2RGB&) = delete;
  YUV2RGB& operator=(const YUV2RGB&) = delete;

  // initEGL and both programs; returns 1.
  int createGPUEnvironment();
  void initEGL();
  // 1 when the program exists or was built, 0 on a compile or link failure.
  int createShaderProgram();
  int createWarningShaderProgram();

  // False when the frame could not be uploaded or the frame buffer object
  // is not complete (a size the GPU cannot render).
  bool createYUVBuffer(int width, int height, unsigned char* nv21);
  void createFrameBuffer(int width, int height, unsigned char* rgba);
  bool createRGBABuffer(int width, int height);
  void createFrameMask(int maskWidth, int maskHeight, unsigned format, unsigned char* data);
  void render();

  // RGBA pixels of the frame (width x height x 4 bytes, owned by the
  // converter, valid until the next conversion), or null: no GL context, an
  // odd or non-positive size, a null frame, a side over the GPU's texture or
  // viewport limit, an incomplete frame buffer or a GL error by the
  // conversion (nothing is converted then).
  unsigned char* convertToRGBA(int width, int height, unsigned char* nv21, int maskWidth,
                               int maskHeight, unsigned char* mask, WarningRegion region);

  GLuint _createTexture(int unused);

  bool isInitialized() const { return m_bInitialized; }

 private:
  bool buildProgram(const char* vs, const char* fs, const char* const* attributes, int count,
                    GLuint* out);
  void releaseBuffers();

  int m_nWidth = 0;
  int m_nHeight = 0;

  EGLDisplay m_eglDisplay = EGL_NO_DISPLAY;
  EGLConfig m_eglConfig = nullptr;
  EGLSurface m_eglSurface = EGL_NO_SURFACE;
  EGLContext m_eglContext = EGL_NO_CONTEXT;
  bool m_bInitialized = false;

  GLuint m_Program = 0;
  GLint m_VertexLoc = 0;
  GLint m_Texcoord0Loc = 1;
  GLint m_Texcoord1Loc = 2;  // -1 disables the mask coordinates
  GLint m_ImageTexture0Loc = -1;
  GLint m_ImageTextureUVLoc = -1;
  GLint m_ImageTexture1Loc = -1;
  GLint m_LenParamsLoc = -1;
  GLint m_WaveParamsLoc = -1;

  // Input frame: the graphic buffer holds the caller's bytes; the GPU reads
  // them from two textures, luma (w x h) and chroma pairs (w/2 x h/2).
  android::sp<android::GraphicBuffer> m_YUVBuffer;
  int m_YUVWidth = 0;
  int m_YUVHeight = 0;
  GLuint m_YUVTextureID = 0;
  GLuint m_UVTextureID = 0;

  // RGBA input of createFrameBuffer; the same texture slot holds the mask.
  android::sp<android::GraphicBuffer> m_FrameBuffer;
  GLuint m_FrameTextureID = 0;

  // Output.
  android::sp<android::GraphicBuffer> m_RGBABuffer;
  int m_RGBAWidth = 0;
  int m_RGBAHeight = 0;
  GLuint m_RGBATextureID = 0;
  GLuint m_FBO = 0;

  GLuint m_WarningProgram = 0;
  GLint m_WarningVertexLoc = 0;
  GLint m_WarningTexcoordLoc = 1;
  GLint m_MoverateLoc = -1;
  GLint m_FadeoutrateLoc = -1;
  GLint m_WarningTextureLoc = -1;
};

class GLColorConverter {
 public:
  // One conversion on a new converter that is never deleted, so the returned
  // pixels stay valid; the mask is all 255.
  static unsigned char* convertToRGBA(unsigned char* nv21, int width, int height,
                                      WarningRegion region);
};

class YUVLoader {
 public:
  // (unsigned)(width x height x 1.5) bytes of the file in a new[] array, or
  // null when the file does not open, the size is not positive or the file
  // is shorter.
  static unsigned char* LoadYUV(const char* path, int width, int height);
  // new[] copies of the luma plane and of the chroma bytes behind it; null
  // for a null frame or a non-positive size.
  static unsigned char* getYBuffer(unsigned char* frame, int width, int height);
  static unsigned char* getUVBuffer(unsigned char* frame, int width, int height);
};

HP_API_END
