// Off-screen OpenGL ES on EGL 1.4: the process's display (Mesa's surfaceless
// platform where no window system exists), an RGBA8888 pbuffer configuration
// with depth and stencil, and its context and surface. ES 2.0 by default; the
// fixed-function ES 1.1 on request.
//
// The display is initialised once and kept for the process: every context
// lives on it, so terminating it for one would end the others. A context is
// current on one thread at a time; whoever makes it current says which.
#pragma once

#include <EGL/egl.h>

namespace eglcontext {

// The initialised display, or EGL_NO_DISPLAY when EGL has none.
EGLDisplay SharedDisplay();
// 8 bits per colour and alpha, 16-bit depth, 4-bit stencil, pbuffers, GLES 2.0.
bool ChoosePbufferConfig(EGLDisplay display, EGLConfig* config);
EGLContext CreateGles2Context(EGLDisplay display, EGLConfig config);
EGLSurface CreatePbuffer(EGLDisplay display, EGLConfig config, int width, int height);
// 8 bits per colour and alpha, 16-bit depth, 8-bit stencil, pbuffers, GLES 1.x.
bool ChooseGles1PbufferConfig(EGLDisplay display, EGLConfig* config);
EGLContext CreateGles1Context(EGLDisplay display, EGLConfig config);

enum class Api { kGles2, kGles1 };

// A GLES context (2.0 unless told) on its own pbuffer, made current on the
// constructing thread; the destructor releases it from the calling thread and
// frees both.
class PbufferContext {
 public:
  explicit PbufferContext(int width = 1, int height = 1, Api api = Api::kGles2);
  ~PbufferContext();
  PbufferContext(const PbufferContext&) = delete;
  PbufferContext& operator=(const PbufferContext&) = delete;

  // False when any step failed; then nothing is current.
  bool ok() const { return current_; }
  bool MakeCurrent();

 private:
  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext context_ = EGL_NO_CONTEXT;
  EGLSurface surface_ = EGL_NO_SURFACE;
  bool current_ = false;
};

}  // namespace eglcontext
