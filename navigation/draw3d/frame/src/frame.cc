#include "draw3d/frame.h"

#include <cmath>
#include <new>

#include "clamp/clamp.h"
#include "draw3d/client_arrays.h"
#include "draw3d/destination_models.h"
#include "draw3d/draw_math.h"
#include "draw3d/engine.h"
#include "draw3d/gbk_table.h"
#include "draw3d/gl.h"
#include "draw3d/gl_state.h"
#include "draw3d/gl_text.h"
#include "draw3d/icons.h"
#include "draw3d/model_slots.h"
#include "draw3d/params.h"
#include "draw3d/projection.h"
#include "draw3d/qre.h"
#include "draw3d/respack.h"
#include "draw3d/road_lines.h"
#include "draw3d/road_textures.h"
#include "draw3d/scratch.h"
#include "draw3d/texture_cache.h"
#include "exportguard/export_guard.h"

namespace draw3d {
namespace {


constexpr int kFieldOfViewUnits = 21;
constexpr float kFarPlane = 10000.0f;
constexpr float kPitchUnitDegrees = 90.0f / 64.0f;
constexpr GLsizei kFillVertexStride = 20;
// Far outside the screen a pixel is pinned rather than overflowing.
constexpr double kPinned = 1 << 30;

void FillScreenRect(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t colour[4]) {
  GLState_SetBlend(false);
  GLState_SetCullFace(GL_CCW, GL_BACK, false);
  GLState_SetDepthTest(false);
  GLState_SetTexture2D(false);
  Gl().glColor4f(colour[2] / 255.0f, colour[1] / 255.0f, colour[0] / 255.0f, 1.0f);
  // Three floats a vertex in a 20-byte stride, as the textured strips lay them.
  const float fx = float(x), fy = float(y), fw = float(w), fh = float(h);
  const float strip[4][5] = {{fx, fy, 0, 0, 0}, {fx + fw, fy, 0, 0, 0}, {fx, fy + fh, 0, 0, 0}, {fx + fw, fy + fh, 0, 0, 0}};
  const ClientArrays arrays({3, GL_FLOAT, kFillVertexStride, strip});
  Gl().glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Model textures go with every other GL object; the markers are cleared
// whatever the resource choice, as any non-zero choice loaded them.
void ReleaseModels() {
  DestroyAllModelsOnMap();
  ClearDestinationSlots();
}

// The tangent of 21 angle units (the field of view) from the shared table.
float FieldOfViewTangent() { return Fx_ToFloat(Fx_Tan(Fx_FromInt(kFieldOfViewUnits))); }

// One load step of the GL start: a step that runs out of memory fails on its
// own and leaves its textures absent, as a loader that fails for any other
// cause does, and the later steps still run.
template <typename Load>
void RunLoadStep(Load load) {
  try {
    load();
  } catch (const std::bad_alloc&) {
    Diagnose("QRE_InitGLES malloc error.\n");
  }
}

}  // namespace
}  // namespace draw3d

using namespace draw3d;

QRE_API int32_t QRE_InitGLES(int32_t, int32_t width, int32_t height) try {
  SetScreen(width, height);
  if (!GlReady()) return 0;
  Gl().glGetError();
  if (InitInfo().Use3DRes != 0) {
    RunLoadStep(LoadStrBkg);
    if (Param(kParamTextureSet) == kNoTextureSet) {
      StoreParam(kParamTextureSet, 1);
      RunLoadStep(LoadBuildingTexture);
    }
    RunLoadStep(LoadDestinationModels);
  } else {
    RunLoadStep(Load2DTexture);
  }
  InitBufManager();
  RunLoadStep(LoadRoadTextures);
  RunLoadStep(LoadGbkTable);
  return 0;
} EXPORT_GUARD(0)

QRE_API void QRE_SetGLES_Size(int32_t width, int32_t height) try { SetScreen(width, height); } EXPORT_GUARD_VOID()

QRE_API int32_t QRE_BeginGLESRend(const uint8_t* colour) try {
  if (!GlReady()) return 0;
  static const uint8_t kWhite[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  const uint8_t* c = colour != nullptr ? colour : kWhite;
  const GLESEntryTable& gl = Gl();
  gl.glGetError();
  gl.glClearColor(c[2] / 255.0f, c[1] / 255.0f, c[0] / 255.0f, c[3] / 255.0f);
  gl.glClearDepthf(1.0f);
  gl.glDepthFunc(GL_LEQUAL);
  gl.glDisable(GL_DEPTH_TEST);
  gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gl.glFrontFace(GL_CCW);
  gl.glCullFace(GL_BACK);
  QRE_BeginDraw2D(0, 0, Screen().width, Screen().height);
  FillScreenRect(0, 0, Screen().width, Screen().height, c);
  LabelCharCounter() = 0;
  gl.glGetError();
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_BeginDraw2D(int32_t x, int32_t y, int32_t w, int32_t h) try {
  if (!GlReady()) return 1;
  const GLESEntryTable& gl = Gl();
  gl.glDisable(GL_DEPTH_TEST);
  GLState_SetScreenViewport(x, y, w, h);
  gl.glMatrixMode(GL_PROJECTION);
  gl.glLoadIdentity();
  gl.glOrthof(0, float(w), float(h), 0, -1, 1);
  gl.glMatrixMode(GL_MODELVIEW);
  gl.glLoadIdentity();
  EnableVertexArrayForHost();
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_BeginDraw3D(const ViewRecord* view, int32_t x, int32_t y, int32_t w, int32_t h) try {
  if (view == nullptr) {
    Diagnose("QRE_BeginDraw3D error. Point is QNULL.\n");
    return 0;
  }
  if (!GlReady()) return 0;
  const GLESEntryTable& gl = Gl();
  const float W = float(Screen().width), H = float(Screen().height);
  const float split = static_cast<float>(view->centerRatioX);
  const float nearPlane = std::trunc(W / (2 * FieldOfViewTangent())) / 100.0f;
  gl.glMatrixMode(GL_PROJECTION);
  gl.glLoadIdentity();
  gl.glFrustumf(-W * split / 100, W * (1 - split) / 100, -H / 200, H / 200, nearPlane, kFarPlane);
  gl.glMatrixMode(GL_MODELVIEW);
  gl.glLoadIdentity();
  gl.glRotatef(-180, 0, 1, 0);
  gl.glTranslatef(view->eye[0], view->eye[1], view->eye[2] - float(kViewEyeSetBack));
  gl.glRotatef(-view->pitch * kPitchUnitDegrees, 1, 0, 0);
  gl.glEnable(GL_MULTISAMPLE);
  gl.glEnable(GL_LINE_SMOOTH);
  gl.glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  TakeViewCopy(*view);
  GLState_SetScreenViewport(x, y, w, h);
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_TransWorldCordToScr(float x, float y, float z, int32_t* sx, int32_t* sy) try {
  if (sx == nullptr || sy == nullptr) return 0;
  if (!GlReady()) return 1;
  GLint viewport[4] = {};
  GLfloat modelview[16] = {}, projection[16] = {};
  Gl().glGetIntegerv(GL_VIEWPORT, viewport);
  Gl().glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  Gl().glGetFloatv(GL_PROJECTION_MATRIX, projection);
  float ndc[4] = {};
  ProjectToNdc(x, y, z, modelview, projection, viewport, ndc);
  const int32_t halfW = Screen().width / 2, halfH = Screen().height / 2;
  auto toPixels = [](float half, float v) {
    const double p = std::trunc(double(half) * v);
    return static_cast<int32_t>(std::isnan(p) ? 0 : std::fmax(-kPinned, std::fmin(kPinned, p)));
  };
  // The screen size is the host's: the sums are held within int32 as well.
  *sx = clamp::Saturate<int32_t>(int64_t{halfW} + toPixels(float(halfW), ndc[0]));
  *sy = clamp::Saturate<int32_t>(int64_t{Screen().height} - halfH - toPixels(float(halfH), ndc[1]));
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_EndDraw2D() try { return 1; } EXPORT_GUARD(0)
QRE_API int32_t QRE_EndDraw3D() try { return 1; } EXPORT_GUARD(0)
QRE_API int32_t QRE_EndRend3DES() try { return 1; } EXPORT_GUARD(0)

QRE_API int32_t QRE_ClearGLES() try {
  ResetRoadLinePool();
  ReleaseRoadTextures();
  ReleaseIcons();
  ReleaseBufManager();
  ReleaseTextureCache();
  if (InitInfo().Use3DRes == 1) {
    ReleaseStrBkg();
    ReleaseBuildingTextures();
  }
  ReleaseModels();
  ReleaseGlyphIndexTables();
  ReleaseGlText();
  ReleaseGbkTable();
  Release2DTextures();
  return 1;
} EXPORT_GUARD(0)

// Models still held when the engine is put down without QRE_ClearGLES go
// here, so a later start finds every slot free.
QRE_API int32_t QRE_CleanAQRE() try {
  ReleaseModels();
  ClearInitInfo();
  return 1;
} EXPORT_GUARD(0)
