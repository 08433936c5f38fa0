/*
 * Brings up one EGL display for the process and builds an off-screen context and pbuffer on it.
 * The choose and create functions for each API fix the stencil size and client version, and the
 * two file-local helpers turn those into attribute lists. PbufferContext runs the steps in order
 * (display, configuration, context, surface, current), since each needs the handle made before it.
 * The destructor reads from the members' empty values how far that got.
 */
#include "eglcontext/eglcontext.h"

#include <EGL/eglext.h>

#include <mutex>

namespace eglcontext {

EGLDisplay SharedDisplay() {
  static std::once_flag once;
  static EGLDisplay display = EGL_NO_DISPLAY;
  std::call_once(once, [] {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay d = EGL_NO_DISPLAY;
    if (getPlatformDisplay)
      d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    // Reached when the extension's entry point is missing and also when the surfaceless platform
    // is turned down.
    if (d == EGL_NO_DISPLAY) d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    // If initialisation fails, display stays EGL_NO_DISPLAY, and call_once does not run this
    // again, so later calls get the same answer.
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) display = d;
  });
  return display;
}

namespace {

bool ChooseConfig(EGLDisplay display, EGLConfig* config, EGLint stencilBits, EGLint renderableType) {
  const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                               EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                               EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 16, EGL_STENCIL_SIZE, stencilBits,
                               EGL_RENDERABLE_TYPE, renderableType, EGL_NONE};
  EGLint count = 0;
  // eglChooseConfig can succeed with no match, so the count decides as well.
  return eglChooseConfig(display, attributes, config, 1, &count) && count >= 1;
}

EGLContext CreateContext(EGLDisplay display, EGLConfig config, EGLint clientVersion) {
  const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, clientVersion, EGL_NONE};
  return eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
}

}  // namespace

bool ChoosePbufferConfig(EGLDisplay display, EGLConfig* config) {
  return ChooseConfig(display, config, 4, EGL_OPENGL_ES2_BIT);
}

EGLContext CreateGles2Context(EGLDisplay display, EGLConfig config) { return CreateContext(display, config, 2); }

EGLSurface CreatePbuffer(EGLDisplay display, EGLConfig config, int width, int height) {
  const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  return eglCreatePbufferSurface(display, config, attributes);
}

bool ChooseGles1PbufferConfig(EGLDisplay display, EGLConfig* config) {
  return ChooseConfig(display, config, 8, EGL_OPENGL_ES_BIT);
}

EGLContext CreateGles1Context(EGLDisplay display, EGLConfig config) { return CreateContext(display, config, 1); }

PbufferContext::PbufferContext(int width, int height, Api api) {
  display_ = SharedDisplay();
  EGLConfig config = nullptr;
  const bool gles1 = api == Api::kGles1;
  // Each early return leaves the later members empty and current_ false, so ok() answers false.
  if (display_ == EGL_NO_DISPLAY) return;
  if (!(gles1 ? ChooseGles1PbufferConfig(display_, &config) : ChoosePbufferConfig(display_, &config))) return;
  context_ = gles1 ? CreateGles1Context(display_, config) : CreateGles2Context(display_, config);
  if (context_ == EGL_NO_CONTEXT) return;
  surface_ = CreatePbuffer(display_, config, width, height);
  if (surface_ == EGL_NO_SURFACE) return;
  MakeCurrent();
}

PbufferContext::~PbufferContext() {
  if (display_ == EGL_NO_DISPLAY) return;
  // Let go first: EGL puts off destroying a surface or context while it is current.
  if (current_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
  if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
  eglReleaseThread();
}

bool PbufferContext::MakeCurrent() {
  // The surface is created last, so having one implies having a context.
  current_ = surface_ != EGL_NO_SURFACE &&
             eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE;
  return current_;
}

}  // namespace eglcontext
