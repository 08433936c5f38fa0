/*
 * Opens and closes the engine's font and measures text with whichever kind is open. QRE_InitFont
 * tries TrueType first, then the STC font, and records the outcome in g_state, which MeasureText
 * reads to pick its backend. After a successful open it empties the glyph cache and refills the
 * table of character advances.
 */
#include "draw3d/font.h"

#include <string>

#include "draw3d/engine.h"
#include "draw3d/gbk_table.h"
#include "draw3d/gl_text.h"
#include "draw3d/memory_short.h"
#include "draw3d/qre.h"
#include "draw3d/stc_font.h"
#include "draw3d/truetype.h"
#include "exportguard/export_guard.h"

namespace draw3d {
namespace {

FontState g_state = kNoFont;
constexpr char kStcFontName[] = "stht_gbk_unicode.stc";
constexpr int kStcStyle = 1;
constexpr int32_t kAdvanceUnit = 1024;
// 1024 / 16 = 64 table units a pixel, so a character 10 pixels wide at the default size is stored
// as 640.
constexpr int32_t kAdvanceScale = kAdvanceUnit / kDefaultTextSize;

// The STC font sits in the font file's folder: a trailing separator of the
// path goes first.
bool StcFontPath(std::string* out) {
  std::string path = InitInfo().FontPath;
  if (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return JoinPathField(FolderOf(path), kStcFontName, out);
}

void ComputeAdvanceTable() {
  int32_t* table = CharAdvanceTable();
  for (uint16_t code = 0; code < kAdvanceCodes; ++code) {
    table[code] = MeasureText(&code, 1, kDefaultTextSize, kDefaultTextSize) * kAdvanceScale;
  }
  // Overwrites what the loop measured for code 0 with a full 1024.
  table[0] = kAdvanceUnit;
}

}  // namespace

FontState CurrentFontState() { return g_state; }

int MeasureText(const uint16_t* units, int count, int w, int h) {
  if (g_state == kTrueTypeFont) return TrueType_Measure(units, count, w, h);
  if (g_state != kStcFont) return 0;
  int width = 0;
  // With a negative count the 0 unit ends the loop; otherwise exactly count units are measured,
  // zeros included.
  for (int i = 0; count < 0 ? units[i] != 0 : i < count; ++i) width += StcGlyphWidth(units[i], w, h, kStcStyle);
  return width;
}

}  // namespace draw3d

using namespace draw3d;

QRE_API int32_t QRE_InitFont() try {
  // Each file is kept only when it is read whole: one that cannot get its
  // memory is missing, as an unreadable one is.
  AnswerIfMemoryShort(false, LoadGbkTable);
  // The GBK table is tried before this return, so a repeated call can still load it; its result
  // does not affect the answer.
  if (g_state > kNoFont) return 1;
  if (AnswerIfMemoryShort(false, [] { return TrueType_Open(InitInfo().FontPath); })) {
    g_state = kTrueTypeFont;
  } else {
    const bool opened = AnswerIfMemoryShort(false, [] {
      std::string stcPath;
      return StcFontPath(&stcPath) && StcFont_Open(stcPath);
    });
    // g_state is still kNoFont here, so a later call tries both fonts again.
    if (!opened) return 0;
    g_state = kStcFont;
  }
  GlText().labelSize = float(kDefaultTextSize);
  ClearGlyphCache();
  // Needs g_state set already, since MeasureText answers 0 while there is no font.
  ComputeAdvanceTable();
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_CleanFont() try {
  ReleaseGbkTable();
  const FontState state = g_state;
  g_state = kNoFont;
  switch (state) {
    case kTrueTypeFont:
      TrueType_Close();
      return 1;
    case kStcFont:
      StcFont_Close();
      return 1;
    case kNoFont:
      return 1;
  }
  return 0;
} EXPORT_GUARD(0)
