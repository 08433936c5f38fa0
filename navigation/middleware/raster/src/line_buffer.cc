#include "line_buffer.h"

#include "guidemid/midsys.h"

namespace {

// Process-wide, like the map part that owns it; the map is drawn on one
// thread.
MidRasterLineBuffer* g_lineBuffer = nullptr;

}  // namespace

namespace midraster {

MidRasterLineBuffer* LineBuffer() { return g_lineBuffer; }

}  // namespace midraster

extern "C" {

int32_t MidRaster_AllocLineBuffer() {
  MidRaster_FreeLineBuffer();  // a second start-up must not leak the first block
  g_lineBuffer = static_cast<MidRasterLineBuffer*>(MidSys_Malloc(static_cast<int32_t>(sizeof(MidRasterLineBuffer))));
  if (g_lineBuffer == nullptr) return 0;
  MidSys_Memset(g_lineBuffer, 0, sizeof(MidRasterLineBuffer));
  return 1;
}

void MidRaster_FreeLineBuffer() {
  if (g_lineBuffer == nullptr) return;
  MidSys_Free(g_lineBuffer);
  g_lineBuffer = nullptr;
}

int32_t MidRaster_GetLineBufferValue() { return g_lineBuffer != nullptr ? g_lineBuffer->value : 0; }

int32_t MidRaster_SetLineBufferValue(int32_t value) {
  if (g_lineBuffer != nullptr) g_lineBuffer->value = value;
  return value;
}

}  // extern "C"
