// The draw layer of a road under the car: see layer_text.h.
#include "layer_text.h"

#include <algorithm>
#include <cstdio>

#include "guidemid/midoverlay_labels.h"
#include "guidemid/midtext_phrases.h"
#include "guidemid/midview.h"
#include "guidemid/midview_palette_services.h"
#include "guidemid/midview_services.h"

namespace roadstyle {
namespace {

// Writes a road's draw layer as text over the view's frame bitmap. It formats the phrase and the
// number into a local buffer, derives the box from the text's byte length and hands both to the
// label painter. Nothing is drawn while the setting is 0 or without a view and its bitmap.
constexpr int32_t kSettingLayerText = 59;
constexpr int32_t kLayerPhrase = 2;
constexpr int32_t kGlyph = 20;
constexpr int32_t kBoxMargin = 5;  // glyphs the box's left is moved by
constexpr int32_t kAlignment = 1;
constexpr int32_t kClassUnderCar = 82;
constexpr size_t kTextBytes = 128;

}  // namespace

void DrawLayerText(const tagMEKLINEOBJECT& line) {
  if (MidView_GetSetting(kSettingLayerText) == 0) return;
  const MidViewState* view = MidView_Current();
  if (view == nullptr || view->frameBitmap == nullptr) return;
  const char* phrase = MidText_GetPhrase(kLayerPhrase);
  char text[kTextBytes];
  // Only the low byte of the value is used, read as signed, so 0xFF prints as -1.
  const int written = std::snprintf(text, sizeof text, "%s: %d", phrase != nullptr ? phrase : "",
                                    int(static_cast<int8_t>(line.value)));
  if (written <= 0) return;
  // snprintf returns the length the full text would have had, so a cut text must be limited to the
  // 127 bytes really in the buffer.
  const int32_t length = std::min<int32_t>(written, int32_t(sizeof text) - 1);
  const MidBitmap& frame = *view->frameBitmap;
  int32_t box[4];
  // For 10 bytes on a frame 800 wide the left edge is (800 - 20 * 15) / 2 = 250 and the right edge
  // 450.
  box[0] = (frame.width - kGlyph * (length + kBoxMargin)) / 2;
  box[1] = (frame.height - kGlyph) / 2;
  box[2] = box[0] + kGlyph * length;
  box[3] = box[1] + kGlyph;
  const uint16_t colour = MidView_GetColor(kClassUnderCar, 0);
  MidText_DrawLabel(view->frameBitmap, text, length, box, kGlyph, kGlyph, colour, colour, kAlignment, 0.0f);
}

}  // namespace roadstyle
