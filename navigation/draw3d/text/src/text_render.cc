// The pixel-buffer text renderers: GBK text drawn into a caller's RGB 5-6-5
// buffer, pixel (x, y) at pixels + y * rowPitch + x * pixelStride bytes.
#include <cstring>
#include <vector>

#include "clamp/clamp.h"
#include "draw3d/font.h"
#include "draw3d/gbk_table.h"
#include "draw3d/qre.h"
#include "draw3d/stc_font.h"
#include "draw3d/text_layout.h"
#include "draw3d/truetype.h"
#include "exportguard/export_guard.h"

namespace draw3d {
namespace {

constexpr int32_t kMaxTextBytes = 256;
constexpr int kRenderStcStyle = 1;
constexpr uint32_t kSpreadMask = 0x07E0F81F;
constexpr int kGlyphTopGap = 2;
// The layout's three full stops may end up to two units past the text.
constexpr size_t kEllipsisRoom = 4;

struct Target {
  uint8_t* pixels;
  int32_t width, height, pixelStride, rowPitch;
  uint16_t colour;
};

uint32_t Spread(uint16_t p) { return (uint32_t{p} | uint32_t{p} << 16) & kSpreadMask; }

// Blends with a weight of 0-32 (32 = the colour itself).
void Blend(const Target& t, int64_t x, int64_t y, int weight) {
  if (x < 0 || x >= t.width || y < 0 || y >= t.height) return;
  uint8_t* at = t.pixels + y * t.rowPitch + x * t.pixelStride;
  uint16_t pixel;
  std::memcpy(&pixel, at, 2);
  uint32_t a = Spread(pixel);
  const uint32_t c = Spread(t.colour);
  a = (a + ((uint32_t(weight) * (c - a)) >> 5)) & kSpreadMask;
  pixel = static_cast<uint16_t>((a | a >> 16) & 0xFFFF);
  std::memcpy(at, &pixel, 2);
}

void PlotGrey(const Target& t, const GlyphBitmap& g, int64_t x0, int64_t y0) {
  const int32_t stride = g.pitch < 0 ? -g.pitch : g.pitch;
  for (int row = 0; row < g.rows; ++row) {
    for (int col = 0; col < g.width; ++col) {
      const uint8_t coverage = g.buffer[size_t(row) * stride + col];
      if (coverage == 0) continue;
      Blend(t, x0 + col, y0 + row, coverage == 255 ? 32 : coverage >> 3);
    }
  }
}

void PlotStc(const Target& t, const uint8_t* coverage, int w, int h, int64_t x0, int64_t y0) {
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      const uint8_t v = coverage[size_t(row) * w + col];
      if (v != 0) Blend(t, x0 + col, y0 + row, (v & 0x7F) * 2);
    }
  }
}

bool Refused(const Target& t, const char* text, int32_t len, int32_t left, int32_t top, int32_t right,
             int32_t bottom) {
  return CurrentFontState() == kNoFont || text == nullptr || len < 0 || len >= kMaxTextBytes ||
         t.pixels == nullptr || t.width <= 0 || t.height <= 0 || t.pixelStride <= 0 || t.rowPitch <= 0 ||
         left >= t.width || right <= 0 || top >= t.height || bottom <= 0;
}

// The units of the text with room after them for the layout's full stops.
std::vector<uint16_t> Units(const char* text, int32_t len) {
  std::vector<uint16_t> units;
  GbkToUnicode(reinterpret_cast<const uint8_t*>(text), size_t(len), &units);
  if (units.empty()) units.push_back(0);
  return units;
}

int UnitCount(const std::vector<uint16_t>& units) { return static_cast<int>(units.size()) - 1; }

// One line of TrueType glyphs with its top at y; rotated when angle is set.
void DrawTrueTypeLine(const Target& t, const uint16_t* units, int count, int x, int y, int angle) {
  const int64_t baseline = int64_t{y} + TrueType_Ascender() / 64 + TrueType_Descender() / 64 + kGlyphTopGap;
  std::vector<uint8_t> rotated;
  int64_t pen = x;
  for (int i = 0; i < count; ++i) {
    GlyphBitmap glyph;
    const int made = angle != 0 ? TrueType_GetRotatedGlyph(angle, units[i], &rotated, &glyph)
                                : TrueType_GetGlyphBitmap(units[i], &glyph);
    if (made == 0) continue;
    PlotGrey(t, glyph, pen + glyph.left, baseline - glyph.top);
    pen += glyph.advance / 64;
  }
}

void DrawStcLine(const Target& t, const uint16_t* units, int count, int x, int y, int w, int h) {
  std::vector<uint8_t> coverage(size_t(w) * size_t(h));
  int64_t pen = x;
  for (int i = 0; i < count; ++i) {
    const int width = StcRenderGlyph(units[i], w, h, kRenderStcStyle, coverage.data());
    PlotStc(t, coverage.data(), w, h, pen, y);
    pen += width != 0 ? width : w / 2;
  }
}

bool StcSizeOk(int w, int h) { return w >= kStcMinSize && w <= kStcMaxSize && h >= kStcMinSize && h <= kStcMaxSize; }

}  // namespace
}  // namespace draw3d

using namespace draw3d;

QRE_API int32_t QRE_DrawTextEx(uint16_t* pixels, int32_t width, int32_t height, int32_t pixelStride,
                               int32_t rowPitch, uint16_t colour, const char* gbkText, int32_t len, int32_t left,
                               int32_t top, int32_t right, int32_t bottom, int32_t flags, int32_t charWidth,
                               int32_t charHeight) try {
  const Target t{reinterpret_cast<uint8_t*>(pixels), width, height, pixelStride, rowPitch, colour};
  if (Refused(t, gbkText, len, left, top, right, bottom)) return 0;
  // A text whose units or glyphs cannot be had ends the call with 0 (the
  // export guard's answer).
  const std::vector<uint16_t> units = Units(gbkText, len);
  const int count = UnitCount(units);
  const bool stc = CurrentFontState() == kStcFont;
  if (!stc) TrueType_SetCharSize(charWidth, charHeight);
  const int textWidth = MeasureText(units.data(), count, charWidth, charHeight);
  int x = left;
  if (flags & kAlignRight) {
    x = clamp::Saturate<int32_t>(int64_t{right} - textWidth);
  } else if (flags & kAlignCentre) {
    x = clamp::Saturate<int32_t>(left + ((int64_t{right} - left - textWidth) >> 1));
  }
  const int middle = clamp::Saturate<int32_t>(top + ((int64_t{bottom} - top - charHeight) >> 1));
  const int low = clamp::Saturate<int32_t>(int64_t{bottom} - charHeight);
  int y = top;
  if (stc) {
    // The vector font puts the bottom flag first. Its glyphs are drawn at the
    // caller's size, the size the line was measured and placed by, not at
    // the size an earlier call left the font at.
    y = (flags & kAlignBottom) ? low : (flags & kAlignMiddle) ? middle : top;
    if (StcSizeOk(charWidth, charHeight)) DrawStcLine(t, units.data(), count, x, y, charWidth, charHeight);
  } else {
    y = (flags & kAlignMiddle) ? middle : (flags & kAlignBottom) ? low : top;
    DrawTrueTypeLine(t, units.data(), count, x, y, 0);
  }
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_DrawTextGDI(uint16_t* pixels, int32_t width, int32_t height, int32_t pixelStride,
                                int32_t rowPitch, uint16_t colour, const char* gbkText, int32_t len, int32_t left,
                                int32_t top, int32_t right, int32_t bottom, int32_t flags, int32_t charWidth,
                                int32_t charHeight, int32_t wrapMode, int32_t angle) try {
  const Target t{reinterpret_cast<uint8_t*>(pixels), width, height, pixelStride, rowPitch, colour};
  if (Refused(t, gbkText, len, left, top, right, bottom)) return 0;
  // A text whose units or glyphs cannot be had ends the call with 0 (the
  // export guard's answer).
  std::vector<uint16_t> units = Units(gbkText, len);
  const int count = UnitCount(units);
  units.resize(units.size() + kEllipsisRoom, 0);
  const bool stc = CurrentFontState() == kStcFont;
  if (!stc) TrueType_SetCharSize(charWidth, charHeight);
  const MeasureUnits measure = [&](const uint16_t* u, int n) { return MeasureText(u, n, charWidth, charHeight); };
  LineLayout layout;
  LayoutText(&units, count, left, top, right, bottom, flags, charHeight, wrapMode, 1, stc, measure, &layout);
  for (int i = 0; i < layout.count; ++i) {
    const uint16_t* line = units.data() + layout.start[i];
    if (stc) {
      if (StcSizeOk(charWidth, charHeight)) {
        DrawStcLine(t, line, layout.length[i], layout.x[i], layout.y[i], charWidth, charHeight);
      }
    } else {
      DrawTrueTypeLine(t, line, layout.length[i], layout.x[i], layout.y[i], angle);
    }
  }
  return 1;
} EXPORT_GUARD(0)
