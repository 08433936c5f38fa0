// The text exports: GL state around the GL text routines, the records they
// draw, the font settings and the exports that only forward to GL.
#include <limits>

#include "draw3d/gl.h"
#include "draw3d/gl_state.h"
#include "draw3d/gl_text.h"
#include "draw3d/memory_short.h"
#include "draw3d/qre.h"
#include "draw3d/scratch.h"
#include "exportguard/export_guard.h"

namespace draw3d {
namespace {

constexpr int32_t kRecordLabelFirst = 10;
constexpr int32_t kRecordLabelLast = 19;
constexpr int32_t kLastLabelClass = 99;
constexpr uint32_t kColourBits = 0xFFFF;

void TextState() {
  GLState_SetCullFace(GL_CCW, GL_BACK, false);
  GLState_SetTexture2D(true);
  GLState_SetBlend(true);
  GLState_SetTexEnvMode(GL_MODULATE);
}

// The label class of entry i of the index list, -1 when it draws nothing.
int32_t LabelClass(const DisplayRecord* records, const int32_t* indices, int32_t i) {
  if (indices[i] < 0) return -1;
  const int32_t kind = records[indices[i]].Kind;
  return kind >= 0 && kind <= kLastLabelClass ? kind : -1;
}

// The smallest label size above `above` among the listed labels; false when
// there is none.
bool NextLabelSize(const DisplayRecord* records, const int32_t* indices, int32_t count, const DrawLabelFont* fonts,
                   int32_t above, int32_t* size) {
  bool found = false;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t kind = LabelClass(records, indices, i);
    if (kind < 0 || fonts[kind].Size <= above || (found && fonts[kind].Size >= *size)) continue;
    *size = fonts[kind].Size;
    found = true;
  }
  return found;
}

}  // namespace
}  // namespace draw3d

using namespace draw3d;

QRE_API int32_t QRE_Draw2DTextES(const char* gbkText, int32_t len, int32_t left, int32_t top, int32_t right,
                                 int32_t bottom, int32_t flags, int32_t wrapMode, int32_t width, int32_t height,
                                 int32_t colour) try {
  if (gbkText == nullptr) return 0;
  if (!GlReady()) return 1;
  TextState();
  int32_t counter = 0;
  // A text whose units or glyphs cannot be had stops the call with 0 (the
  // export guard's answer).
  DrawTextBoxGL(gbkText, len, left, top, right, bottom, flags, width, height,
                static_cast<uint16_t>(colour & kColourBits), wrapMode, bufManager().pBuf, &counter);
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_DrawStringES(const DisplayRecord* records, int32_t count) try {
  if (!GlReady()) return 0;
  GLState_SetDepthTest(false);
  TextState();
  for (int32_t i = 0; records != nullptr && i < count; ++i) {
    const DisplayRecord record = records[i];
    if (record.Kind >= kRecordLabelFirst && record.Kind <= kRecordLabelLast) {
      // A character whose glyph cannot be had is left out.
      AnswerIfMemoryShort(0, [&] { return DrawRecordCharGL(record, bufManager().pBuf); });
    }
  }
  return static_cast<int32_t>(Gl().glGetError());
} EXPORT_GUARD(GL_OUT_OF_MEMORY)

QRE_API int32_t QRE_Draw2DStringES2(const DisplayRecord* records, const int32_t* indices, int32_t indexCount,
                                    const DrawLabelFont* fonts, int32_t maxChars) try {
  if (!GlReady()) return 1;
  const int32_t counter = 0;
  TextState();
  if (records == nullptr || indices == nullptr || fonts == nullptr) return 1;
  // The labels of one size follow each other, in the order given, smaller
  // sizes first: their glyphs come from one texture, and a GL switching
  // textures from label to label spends more on that than on the glyphs.
  int32_t size = std::numeric_limits<int32_t>::min();
  while (NextLabelSize(records, indices, indexCount, fonts, size, &size)) {
    for (int32_t i = 0; i < indexCount; ++i) {
      const int32_t kind = LabelClass(records, indices, i);
      if (kind < 0 || fonts[kind].Size != size) continue;
      const DisplayRecord record = records[indices[i]];
      // A label whose units or glyphs cannot be had is left out.
      AnswerIfMemoryShort(0, [&] { return DrawLabelGL(record, fonts[kind], maxChars, bufManager().pBuf, &counter); });
    }
  }
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_SetFontFormat(int32_t format, int32_t) try {
  GlText().format = format;
  return format;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_SetFontSize(int32_t size) try {
  GlText().labelSize = static_cast<float>(size);
  return size;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_SetFontColor(int32_t colour, int32_t outlineColour) try {
  GlText().colour = static_cast<uint16_t>(colour & kColourBits);
  GlText().outlineColour = static_cast<uint16_t>(outlineColour & kColourBits);
  return colour;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_GLFlush() try {
  if (GlReady()) Gl().glFlush();
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_Draw2DStringES() try { return 1; } EXPORT_GUARD(0)
QRE_API int32_t QRE_Draw2DStringEX() try { return 1; } EXPORT_GUARD(0)
