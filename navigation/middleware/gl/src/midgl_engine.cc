// The drawing engine's life cycle: start-up record, font, advance widths,
// GL ES set-up for the view's frame and the tear-down.
#include <cstring>

#include "draw3d/qre.h"
#include "guidemid/midbitmap.h"
#include "guidemid/midgl.h"
#include "guidemid/midview.h"
#include "mapengine/mapengine.h"
#include "navi/draw_records.h"

namespace {

// Engine parameters: the map engine takes the advance widths (89); the drawing
// engine the day flag (0) and the decompression routine (1), and copies its
// widths out on 13.
constexpr uint32_t kEngineAdvanceWidths = 89;
constexpr uint32_t kDrawDayFlag = 0;
constexpr uint32_t kDrawUncompress = 1;
constexpr uint32_t kDrawAdvanceWidths = 13;
constexpr int kAdvanceWidthCount = 128;
// What the view's state words are set to once GL ES is up.
constexpr int32_t kReadyStateWords[3] = {2, 0, 1};

MidGlState g_state = {0, 0, nullptr, 0, 0, 0, {0, 0, 0}, -1};
// Handed to the map engine by address: it lives as long as the process.
int32_t g_advanceWidths[kAdvanceWidthCount];

// Copies text with its terminator into a field; false, leaving the field
// empty, when it does not fit.
template <size_t N>
bool CopyPath(char (&field)[N], const char* text) {
  field[0] = '\0';
  if (text == nullptr) return false;
  const size_t length = strnlen(text, N);
  if (length >= N) return false;
  std::memcpy(field, text, length + 1);
  return true;
}

}  // namespace

extern "C" {

MidGlState* MidGL_State(void) { return &g_state; }

int32_t MidGL_CreateEngine(const char* resPackPath, const char* fontPath, const char* logPath, int32_t glFlag,
                           int32_t textureSet, int32_t reserved) {
  g_state.engineHandle = 0;
  DrawInitInfo info{};
  if (!CopyPath(info.ResPackPath, resPackPath) || !CopyPath(info.FontPath, fontPath) ||
      !CopyPath(info.LogPath, logPath)) {
    return 0;
  }
  info.GLEnable = glFlag;
  info.Use3DRes = textureSet;
  info.Reserved = reserved;
  // The engine answers -1 for a record it refuses: only a positive handle
  // means it started.
  const int32_t handle = QRE_InitAQRE(&info);
  g_state.engineHandle = handle > 0 ? handle : 0;
  QRE_InitFont();
  QRE_GetParam(kDrawAdvanceWidths, g_advanceWidths);
  MEK_SetParam(kEngineAdvanceWidths, reinterpret_cast<intptr_t>(g_advanceWidths));
  return g_state.engineHandle;
}

int32_t MidGL_GetEngineHandle(void) { return g_state.engineHandle; }

void MidGL_InitGLES(void) {
  QRE_SetParam(kDrawUncompress, reinterpret_cast<intptr_t>(&MEK_Uncompress));
  QRE_SetParam(kDrawDayFlag, MidView_IsNight() ? 0 : 1);
  const MidBitmap* frame = MidView_GetFrameBitmap();
  if (frame == nullptr) return;
  // The engine draws into the GL surface; the pixel pointer it is given is
  // not read.
  QRE_InitGLES(0, frame->width, frame->height);
  g_state.framePixels = frame->pixels;
  g_state.frameWidth = frame->width;
  g_state.frameHeight = frame->height;
  g_state.frameStride = frame->stride;
  std::memcpy(g_state.stateWords, kReadyStateWords, sizeof g_state.stateWords);
  g_state.engineReady = 1;
}

int32_t MidGL_DestroyEngine(void) {
  if (MidView_GetFrameBitmap() != nullptr && g_state.engineReady == 1) {
    g_state.engineReady = 0;
    QRE_DestroyAllModelsOnMapES();
    QRE_ClearGLES();
    QRE_CleanAQRE();
  }
  g_state.engineHandle = 0;
  return QRE_CleanFont();
}

}  // extern "C"
