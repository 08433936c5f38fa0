// The font life cycle (QRE_InitFont, QRE_CleanFont): a TrueType face through
// FreeType when the init record's font file opens, else the STC vector font
// from the same folder; and the text measurement both renderers share.
#pragma once

#include <cstdint>

namespace draw3d {

enum FontState : int32_t { kNoFont = 0, kTrueTypeFont = 1, kStcFont = 2 };
FontState CurrentFontState();

// The font size the STC path draws at until a call sets its own.
constexpr int kDefaultTextSize = 16;
// Pixel width of `count` units (-1: up to the terminating 0) at w x h.
int MeasureText(const uint16_t* units, int count, int w, int h);

}  // namespace draw3d
