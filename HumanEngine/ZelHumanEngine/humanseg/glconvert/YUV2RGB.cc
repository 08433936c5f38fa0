/*
 * Runs one camera frame through a GPU pass that turns its luma and chroma into RGBA, puts a mask
 * into alpha and mixes in a red edge glow. createGPUEnvironment comes first: it makes an EGL
 * context current and builds the programs, and convertToRGBA refuses to work without them. A
 * conversion then uploads the frame, prepares the output texture and its frame buffer object,
 * uploads the mask, derives the glow parameters, draws and reads the pixels back. Buffers and
 * textures are kept as members and reused between frames, while the glow parameters travel to
 * render through process-wide globals.
 */
#include "humanseg/glconvert/YUV2RGB.h"

#include <eglcontext/eglcontext.h>
#include <zellog/zellog.h>

#include <cstring>

#include "base/LogGates.h"

namespace {

zellog::Gate& kLog = hplog::NullTag();

// Successes and failures both go through this macro at the same level, so a refused frame stands
// out in the log by its text alone.
#define GL_LOG(...) ZLOGI(kLog, __VA_ARGS__)

// One strip of four vertices over the whole viewport; texture row 0 (the
// frame's first row) lies at the bottom, where glReadPixels starts.
const GLfloat kPositions[16] = {-1, 1, 0, 1, 1, 1, 0, 1, -1, -1, 0, 1, 1, -1, 0, 1};
// Paired with kPositions by index: the upper left vertex (-1, 1) takes (0, 1), the end of the
// texture, and the lower left takes (0, 0). Reordering one array without the other flips or twists
// the picture.
const GLfloat kTexcoords[8] = {0, 1, 1, 1, 0, 0, 1, 0};

// Acts on the texture bound to the active unit, so bind first. The filters passed in must not use
// mipmaps: GL's default minifying filter does, and a texture with just level 0 would then be
// incomplete and sample as black.
void ConfigureTexture(GLenum filter, GLenum wrap) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

}  // namespace

YUV2RGB::YUV2RGB() = default;

// GL names can be deleted only while their context is current, hence the eglMakeCurrent before the
// deletes. The context is then unbound before it is destroyed, because EGL defers destroying one
// that is still current. The display is left alone, since it is shared by the whole process.
YUV2RGB::~YUV2RGB() {
  if (m_bInitialized) {
    EGLBoolean current = eglMakeCurrent(m_eglDisplay, m_eglSurface, m_eglSurface, m_eglContext);
    GL_LOG("[%s] egl eglMakeCurrent %d/%d/%d", "~YUV2RGB", current, m_eglSurface != EGL_NO_SURFACE,
           m_eglContext != EGL_NO_CONTEXT);
    releaseBuffers();
    GL_LOG("[%s] egl Release texture success", "~YUV2RGB");
    GL_LOG("[%s] egl Release graphic buffer success", "~YUV2RGB");
    GL_LOG("[%s] egl glDeleteFramebuffers", "~YUV2RGB");
    if (m_Program) glDeleteProgram(m_Program);
    if (m_WarningProgram) glDeleteProgram(m_WarningProgram);
    GL_LOG("[%s] egl glDeleteProgram", "~YUV2RGB");
    eglMakeCurrent(m_eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(m_eglDisplay, m_eglSurface);
    eglDestroyContext(m_eglDisplay, m_eglContext);
    eglReleaseThread();
    GL_LOG("[%s] eglMakeCurrent success", "~YUV2RGB");
  } else {
    // Reached when initEGL stopped early. It may have got as far as the context; a surface that
    // could not be made current was already destroyed there.
    if (m_eglContext != EGL_NO_CONTEXT) eglDestroyContext(m_eglDisplay, m_eglContext);
    GL_LOG("[%s] eglMakeCurrent fail", "~YUV2RGB");
  }
  GL_LOG("[%s] egl ~YUV2RGB() success", "~YUV2RGB");
}

// The result is 1 even when EGL or a shader failed; convertToRGBA finds out by testing
// m_bInitialized and m_Program. The programs are built in the context that initEGL leaves current
// on the calling thread.
int YUV2RGB::createGPUEnvironment() {
  initEGL();
  if (m_bInitialized) {
    createShaderProgram();
    createWarningShaderProgram();
  }
  return 1;
}

// Each step needs the one before it, and a failure returns with m_bInitialized still false. The
// flag is set last, so true means that display, config, context and surface all exist and the
// context was made current.
void YUV2RGB::initEGL() {
  if (m_bInitialized) return;
  m_eglDisplay = eglcontext::SharedDisplay();
  if (m_eglDisplay == EGL_NO_DISPLAY) return;
  GL_LOG("[%s] m_eglDisplay success", "initEGL");
  // Pixel buffer surfaces only: no window system exists for this converter.
  if (!eglcontext::ChoosePbufferConfig(m_eglDisplay, &m_eglConfig)) return;
  GL_LOG("[%s] eglChooseConfig success", "initEGL");
  m_eglContext = eglcontext::CreateGles2Context(m_eglDisplay, m_eglConfig);
  if (m_eglContext == EGL_NO_CONTEXT) return;
  GL_LOG("[%s] eglCreateContext success", "initEGL");
  // One pixel is enough: the surface exists to make the context current, and drawing goes to the
  // frame buffer object.
  m_eglSurface = eglcontext::CreatePbuffer(m_eglDisplay, m_eglConfig, 1, 1);
  if (m_eglSurface == EGL_NO_SURFACE) return;
  GL_LOG("[%s] eglCreatePbufferSurface success", "initEGL");
  if (!eglMakeCurrent(m_eglDisplay, m_eglSurface, m_eglSurface, m_eglContext)) {
    eglDestroySurface(m_eglDisplay, m_eglSurface);
    m_eglSurface = EGL_NO_SURFACE;
    return;
  }
  GL_LOG("[%s] eglMakeCurrent success", "initEGL");
  m_bInitialized = true;
}

// Writes *out only after a successful link, so a caller's program id stays 0 on failure and a
// later call tries again. The compile status is read for the fragment shader; a vertex shader that
// did not compile shows up as a failed link.
bool YUV2RGB::buildProgram(const char* vsText, const char* fsText,
                           const char* const* attributes, int count, GLuint* out) {
  GLuint vs = glCreateShader(GL_VERTEX_SHADER);
  glShaderSource(vs, 1, &vsText, nullptr);
  glCompileShader(vs);
  GLuint fs = glCreateShader(GL_FRAGMENT_SHADER);
  glShaderSource(fs, 1, &fsText, nullptr);
  glCompileShader(fs);
  char info[1024];
  GLint ok = 0;
  glGetShaderiv(fs, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    glGetShaderInfoLog(fs, sizeof info, nullptr, info);
    GL_LOG("%s", info);
    glDeleteShader(vs);
    glDeleteShader(fs);
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  // Attribute i gets location i, which must match the fixed defaults of the location members:
  // g_vVertex 0, g_vTexcoord0 1, g_vTexcoord1 2. Bindings take effect at link time, so they have
  // to precede glLinkProgram.
  for (int i = 0; i < count; ++i) glBindAttribLocation(program, static_cast<GLuint>(i), attributes[i]);
  glLinkProgram(program);
  // Attached shaders are merely marked here; GL frees them once the program is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    glGetProgramInfoLog(program, sizeof info, nullptr, info);
    GL_LOG("%s", info);
    glDeleteProgram(program);
    return false;
  }
  *out = program;
  return true;
}

int YUV2RGB::createShaderProgram() {
  if (m_Program) return 1;
  const char* attributes[] = {"g_vVertex", "g_vTexcoord0", "g_vTexcoord1"};
  if (!buildProgram(g_strVSProgram, g_strFSProgram, attributes, 3, &m_Program)) return 0;
  // Uniform locations are assigned by the linker, so unlike the attribute locations they must be
  // asked for after each build.
  m_ImageTexture0Loc = glGetUniformLocation(m_Program, "g_sImageTexture0");
  m_ImageTextureUVLoc = glGetUniformLocation(m_Program, "g_sImageTextureUV");
  m_ImageTexture1Loc = glGetUniformLocation(m_Program, "g_sImageTexture1");
  m_LenParamsLoc = glGetUniformLocation(m_Program, "g_vLenParams");
  m_WaveParamsLoc = glGetUniformLocation(m_Program, "g_vWaveParams");
  GL_LOG("[%s] egl ShaderProgram success, %d, %d, %d\n", "createShaderProgram", m_Program,
         m_ImageTexture0Loc, m_ImageTexture1Loc);
  GL_LOG("[%s] egl Bind Attrib success, %d, %d, %d\n", "createShaderProgram", m_VertexLoc,
         m_Texcoord0Loc, m_Texcoord1Loc);
  GL_LOG("[%s] egl Bind Uniform success, %d, %d\n", "createShaderProgram", m_LenParamsLoc,
         m_WaveParamsLoc);
  return 1;
}

// render draws the glow with the main program, so a failure here does not stop convertToRGBA,
// which tests m_Program alone.
int YUV2RGB::createWarningShaderProgram() {
  if (m_WarningProgram) return 1;
  const char* attributes[] = {"g_vVertex", "g_vTexcoord"};
  if (!buildProgram(g_strWarningVSProgram, g_strWarningFSProgram, attributes, 2,
                    &m_WarningProgram))
    return 0;
  m_MoverateLoc = glGetUniformLocation(m_WarningProgram, "g_fMoverate");
  m_FadeoutrateLoc = glGetUniformLocation(m_WarningProgram, "g_fFadeoutrate");
  m_WarningTextureLoc = glGetUniformLocation(m_WarningProgram, "g_sWariningTexture");
  GL_LOG("[%s] createWarningShaderProgram ShaderProgram success, %d, %d, %d\n",
         "createWarningShaderProgram", m_WarningProgram, m_WarningVertexLoc, m_WarningTexcoordLoc);
  GL_LOG("[%s] createWarningShaderProgram Bind Attrib success, %d, %d \n",
         "createWarningShaderProgram", m_WarningVertexLoc, m_WarningTexcoordLoc);
  GL_LOG("[%s] createWarningShaderProgram Bind Uniform success, %d, %d, %d \n",
         "createWarningShaderProgram", m_MoverateLoc, m_FadeoutrateLoc, m_WarningTextureLoc);
  return 1;
}

// Reserves a name only and ignores its argument; the callers bind it and give it storage and
// sampling state.
GLuint YUV2RGB::_createTexture(int) {
  GLuint id = 0;
  glGenTextures(1, &id);
  return id;
}

// Copies the frame into the graphic buffer, then uploads both textures from that copy. The caller
// has to supply width x height x 3 / 2 readable bytes; convertToRGBA has already ruled out odd and
// non-positive sizes.
bool YUV2RGB::createYUVBuffer(int width, int height, unsigned char* nv21) {
  // A buffer that could not be had is made again for the next frame.
  if (!m_YUVBuffer || m_YUVBuffer->initCheck() != android::OK || m_YUVWidth != width ||
      m_YUVHeight != height) {
    m_YUVBuffer = new android::GraphicBuffer(width, height, HAL_PIXEL_FORMAT_YCrCb_420_SP,
                                             GRALLOC_USAGE_SW_WRITE_OFTEN | GRALLOC_USAGE_HW_TEXTURE);
    m_YUVWidth = width;
    m_YUVHeight = height;
    GL_LOG("[%s] eglcreateYUVBuffer", "createYUVBuffer");
  }
  if (!m_YUVTextureID) {
    m_YUVTextureID = _createTexture(0);
    m_UVTextureID = _createTexture(0);
    GL_LOG("egl m_YUVTextureID %d\n", m_YUVTextureID);
  }
  void* pixels = nullptr;
  if (!nv21 || m_YUVBuffer->initCheck() != android::OK ||
      m_YUVBuffer->lock(GRALLOC_USAGE_SW_WRITE_OFTEN, &pixels) != android::OK)
    return false;
  const size_t lumaSize = size_t(width) * height;
  // For 1600 x 1200 this is 1,920,000 luma bytes plus 960,000 chroma bytes, 2,880,000 in all.
  std::memcpy(pixels, nv21, lumaSize * 3 / 2);
  const auto* luma = static_cast<const unsigned char*>(pixels);
  // Rows are tightly packed. With GL's default alignment of 4, a luma row of 1602 bytes would be
  // read as 1604 and the picture would shear.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, m_YUVTextureID);
  ConfigureTexture(GL_NEAREST, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, width, height, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
               luma);
  glBindTexture(GL_TEXTURE_2D, m_UVTextureID);
  ConfigureTexture(GL_NEAREST, GL_CLAMP_TO_EDGE);
  // Each texel takes one two-byte chroma pair, so a 1600 x 1200 frame gives 800 x 600 texels,
  // starting right behind the luma plane.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, width / 2, height / 2, 0, GL_LUMINANCE_ALPHA,
               GL_UNSIGNED_BYTE, luma + lumaSize);
  m_YUVBuffer->unlock();
  return true;
}

// Uploads to whichever texture unit is active and replaces the contents of m_FrameTextureID, so a
// mask stored there by createFrameMask is lost, and the reverse.
void YUV2RGB::createFrameBuffer(int width, int height, unsigned char* rgba) {
  if (!m_FrameBuffer || m_FrameBuffer->initCheck() != android::OK ||
      int(m_FrameBuffer->getWidth()) != width || int(m_FrameBuffer->getHeight()) != height) {
    m_FrameBuffer = new android::GraphicBuffer(width, height, HAL_PIXEL_FORMAT_RGBA_8888,
                                               GRALLOC_USAGE_SW_WRITE_OFTEN | GRALLOC_USAGE_HW_TEXTURE);
    GL_LOG("[%s] egl width=%d, height=%d", "createFrameBuffer", width, height);
  }
  if (!m_FrameTextureID) {
    m_FrameTextureID = _createTexture(0);
    GL_LOG("egl m_FrameTextureID %d\n", m_FrameTextureID);
  }
  void* pixels = nullptr;
  if (!rgba || m_FrameBuffer->lock(GRALLOC_USAGE_SW_WRITE_OFTEN, &pixels) != android::OK) return;
  std::memcpy(pixels, rgba, size_t(width) * height * 4);
  glBindTexture(GL_TEXTURE_2D, m_FrameTextureID);
  ConfigureTexture(GL_LINEAR, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  m_FrameBuffer->unlock();
}

// Leaves the frame buffer object bound on success: render draws into it and glReadPixels reads
// from it.
bool YUV2RGB::createRGBABuffer(int width, int height) {
  // Taken before the members are updated, because the texture storage below depends on it too. A
  // failure resets the stored size to 0 x 0, which no accepted frame matches, so the next call
  // counts as resized and remakes both buffer and storage.
  const bool resized = m_RGBAWidth != width || m_RGBAHeight != height;
  if (!m_RGBABuffer || resized) {
    m_RGBABuffer = new android::GraphicBuffer(width, height, HAL_PIXEL_FORMAT_RGBA_8888,
                                              GRALLOC_USAGE_SW_WRITE_OFTEN | GRALLOC_USAGE_HW_TEXTURE);
    m_RGBAWidth = width;
    m_RGBAHeight = height;
    GL_LOG("[%s] eglcreateRGBABuffer", "createRGBABuffer");
  }
  if (m_RGBABuffer->initCheck() != android::OK) {
    // Made again, with its texture, for the next frame.
    m_RGBAWidth = m_RGBAHeight = 0;
    return false;
  }
  if (!m_RGBATextureID) {
    m_RGBATextureID = _createTexture(0);
    GL_LOG("egl m_RGBATextureID %d\n", m_RGBATextureID);
  }
  glBindTexture(GL_TEXTURE_2D, m_RGBATextureID);
  // At an unchanged size the texture keeps its storage, and render overwrites the whole of it.
  if (resized) {
    ConfigureTexture(GL_NEAREST, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  }
  if (!m_FBO) {
    glGenFramebuffers(1, &m_FBO);
    GL_LOG("eglGenFramebuffers() success. %d\n", m_FBO);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, m_FBO);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_RGBATextureID, 0);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    GL_LOG("[SetColorAttachment] egl ERROR, FBO not complete, status %u\n", status);
    // The texture may not have been made at this size: make it again next time.
    m_RGBAWidth = m_RGBAHeight = 0;
    return false;
  }
  return true;
}

// The shader reads the mask from the red channel, which a GL_LUMINANCE texture fills with its
// single byte. Linear filtering stretches a small mask over the frame; a 2 x 2 mask of 255 gives
// alpha 255 everywhere.
void YUV2RGB::createFrameMask(int maskWidth, int maskHeight, unsigned format, unsigned char* data) {
  if (!m_FrameTextureID) {
    m_FrameTextureID = _createTexture(0);
    GL_LOG("createFrameMask egl success %d\n", m_FrameTextureID);
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, m_FrameTextureID);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, format, maskWidth, maskHeight, 0, format, GL_UNSIGNED_BYTE, data);
  ConfigureTexture(GL_LINEAR, GL_REPEAT);
  // Back to unit 0, so that later binds do not replace the mask on unit 1.
  glActiveTexture(GL_TEXTURE0);
}

// Expects m_Program in use, the frame buffer object bound and the g_ parameters set; convertToRGBA
// arranges all three.
void YUV2RGB::render() {
  glViewport(0, 0, m_nWidth, m_nHeight);
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_BLEND);
  // Source times one plus target times zero: the output replaces what was there. Ordinary alpha
  // blending would mix the white clear colour into the frame wherever the mask is low.
  glBlendFunc(GL_ONE, GL_ZERO);
  glVertexAttribPointer(m_VertexLoc, 4, GL_FLOAT, GL_FALSE, 0, kPositions);
  glEnableVertexAttribArray(m_VertexLoc);
  glVertexAttribPointer(m_Texcoord0Loc, 2, GL_FLOAT, GL_FALSE, 0, kTexcoords);
  glEnableVertexAttribArray(m_Texcoord0Loc);
  if (m_Texcoord1Loc != -1) {
    glVertexAttribPointer(m_Texcoord1Loc, 2, GL_FLOAT, GL_FALSE, 0, kTexcoords);
    glEnableVertexAttribArray(m_Texcoord1Loc);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, m_YUVTextureID);
  glUniform1i(m_ImageTexture0Loc, 0);
  // The sampler uniforms hold unit numbers, not texture names: luma on 0, mask on 1, chroma on 2.
  // Each must agree with the glActiveTexture before its bind.
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, m_UVTextureID);
  glUniform1i(m_ImageTextureUVLoc, 2);
  glUniform2fv(m_LenParamsLoc, 1, g_LenParams);
  glUniform4fv(m_WaveParamsLoc, 1, g_WarningParams);
  if (m_Texcoord1Loc != -1) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_FrameTextureID);
    glUniform1i(m_ImageTexture1Loc, 1);
  }
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glDisableVertexAttribArray(m_VertexLoc);
  glDisableVertexAttribArray(m_Texcoord0Loc);
  if (m_Texcoord1Loc != -1) glDisableVertexAttribArray(m_Texcoord1Loc);
  glActiveTexture(GL_TEXTURE0);
}

// The order matters: the context must be current before the limits can be queried, and the program
// in use before render sets its uniforms. The context stays current on the calling thread
// afterwards.
unsigned char* YUV2RGB::convertToRGBA(int width, int height, unsigned char* nv21, int maskWidth,
                                      int maskHeight, unsigned char* mask, WarningRegion region) {
  // NV21 chroma covers 2 x 2 blocks: odd sizes have no agreed chroma layout.
  if (!nv21 || width <= 0 || height <= 0 || (width | height) & 1) {
    GL_LOG("[%s] refused frame %dx%d", "convertToRGBA", width, height);
    return nullptr;
  }
  m_nWidth = width;
  m_nHeight = height;
  if (!m_bInitialized || !m_Program ||
      !eglMakeCurrent(m_eglDisplay, m_eglSurface, m_eglSurface, m_eglContext)) {
    GL_LOG("[%s] eglMakeCurrent failed.", "convertToRGBA");
    return nullptr;
  }
  // A frame the GPU cannot hold would come back as zeros: refuse it.
  GLint textureLimit = 0, viewportLimit[2] = {0, 0};
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureLimit);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewportLimit);
  if (width > textureLimit || height > textureLimit || width > viewportLimit[0] || height > viewportLimit[1]) {
    GL_LOG("[%s] frame %dx%d over the GPU's limits (texture %d, viewport %dx%d)", "convertToRGBA", width, height,
           textureLimit, viewportLimit[0], viewportLimit[1]);
    return nullptr;
  }
  // Errors left by earlier calls are not this frame's (at most one flag per kind of error).
  for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
  }
  // Common exit once GL state has been touched: it unbinds the frame buffer object and the
  // program, as the successful path does.
  const auto failed = [](const char* step) -> unsigned char* {
    GL_LOG("[%s] %s failed, no result", "convertToRGBA", step);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glUseProgram(0);
    return nullptr;
  };
  glUseProgram(m_Program);
  if (!createYUVBuffer(width, height, nv21)) return failed("frame upload");
  if (!createRGBABuffer(width, height)) return failed("frame buffer");
  if (mask && maskWidth > 0 && maskHeight > 0) {
    createFrameMask(maskWidth, maskHeight, GL_LUMINANCE, mask);
    GL_LOG("[%s] maskW = %d, maskH=%d", "convertToRGBA", maskWidth, maskHeight);
  }

  // The longer side picks the edge and is also the strength. Region x 0.2, y 0, 0.4 wide, 0.1 high
  // gives m = 0.4: centre (0.4, 0) on the first row, reach 0.2 across and 0.1 down, and the frame
  // dimmed to 60 % beneath the glow. An all-zero region gives strength 0, which leaves the frame
  // colours unchanged.
  const float m = region.width > region.height ? region.width : region.height;
  if (region.width > region.height) {
    g_WarningParams[0] = region.x + m * 0.5f;
    g_WarningParams[1] = region.y >= 0.9f ? 1.0f : 0.0f;
    g_LenParams[0] = m * 0.5f;
    g_LenParams[1] = m * 0.25f;
  } else {
    // Upright or square regions glow on a side edge. Region x 0.95, y 0.3, 0.05 wide, 0.4 high
    // gives centre (1, 0.5), reach 0.05 inwards and 0.2 up and down.
    g_WarningParams[0] = region.x >= 0.9f ? 1.0f : 0.0f;
    g_WarningParams[1] = region.y + m * 0.5f;
    g_LenParams[0] = m * 0.125f;
    g_LenParams[1] = m * 0.5f;
  }
  g_WarningParams[2] = m;
  // Runs 0.4, 0.8 and so on up to about 6.4, the first value past radiansMax, then restarts at 0.
  // The shader multiplies the glow by twice this phase, so it brightens from frame to frame and
  // then drops to nothing. Conversions on all converters advance the same phase.
  radians = radians < radiansMax ? radians + 0.4f : 0.0f;
  g_WarningParams[3] = radians;
  GL_LOG("[%s] log-debug = %f, %f, %f, %f", "convertToRGBA", g_WarningParams[0],
         g_WarningParams[1], g_WarningParams[2], g_WarningParams[3]);

  render();
  // No buffer is shared with the GPU here: read the result back into the
  // RGBA graphic buffer, whose CPU address the caller gets.
  void* pixels = nullptr;
  if (m_RGBABuffer->lock(GRALLOC_USAGE_SW_READ_OFTEN, &pixels) != android::OK) return failed("result lock");
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  m_RGBABuffer->unlock();
  // The flags were drained before the uploads, so an error here may come from the upload, the
  // mask, the draw or the read back; whichever it was, the frame is given up.
  const GLenum error = glGetError();
  if (error != GL_NO_ERROR) {
    GL_LOG("[%s] GL error 0x%x by the read back", "convertToRGBA", error);
    return failed("conversion");
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glUseProgram(0);
  glFinish();
  return static_cast<unsigned char*>(pixels);
}

// Needs the converter's context current. The ids are not reset to 0, so the object cannot convert
// again afterwards; this belongs at the end of its life.
void YUV2RGB::releaseBuffers() {
  const GLuint textures[] = {m_YUVTextureID, m_UVTextureID, m_RGBATextureID, m_FrameTextureID};
  for (GLuint t : textures)
    if (t) glDeleteTextures(1, &t);
  if (m_FBO) glDeleteFramebuffers(1, &m_FBO);
  m_YUVBuffer.clear();
  m_FrameBuffer.clear();
  m_RGBABuffer.clear();
}
