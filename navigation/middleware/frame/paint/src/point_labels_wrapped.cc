// The point labels broken at blanks: see guidemid/midpaint_points.h.
#include "guidemid/midoverlay_labels.h"
#include "guidemid/midpaint_points.h"
#include "guidemid/midtext.h"
#include "guidemid/midview.h"
#include "guidemid/midview_label_break.h"
#include "guidemid/midview_point_type.h"
#include "label_layout.h"
#include "label_rules.h"
#include "paint_common.h"

namespace {

using namespace midpaint;

// Draws point names broken into several centred lines. Each name is copied to a local buffer,
// tested for width and type, and split into start and length pairs that index that copy. Every
// line then gets its own box, stacked downward from the label's y, and the last box also places
// the city shield.
constexpr int32_t kWrappedWidthLimit = 42;  // full-width characters
constexpr int32_t kCentredLines = 2;
constexpr MidParamId kParamFontSizeClass = 0x405;

// The box of a line of m bytes centred on x, line i below y.
void LineBox(int32_t x, int32_t y, int32_t i, int32_t m, int32_t gw, int32_t gh, int32_t* box) {
  // An odd count puts the middle glyph across x. With x 100 and gw 8, four bytes span 84 to 116
  // and five span 80 to 120.
  box[0] = m % 2 == 0 ? x - gw * (m / 2) : x - gw / 2 - gw * ((m - 1) / 2);
  box[1] = y + i * gh;
  box[2] = box[0] + gw * m;
  box[3] = box[1] + gh;
}

}  // namespace

extern "C" {

void MidPaint_PointLabelsWrapped(MidBitmap* target, const tagMEKLABELOBJECT* points, int32_t count) {
  MidViewState* view = MidView_Current();
  if (target == nullptr || points == nullptr || view == nullptr) return;
  // Kept in the view record, so the value outlasts this call.
  view->fontSizeClass = Param(kParamFontSizeClass);
  const LabelSwitches switches = ReadLabelSwitches();
  for (int32_t i = 0; i < count; ++i) {
    const tagMEKLABELOBJECT& point = points[i];
    char label[kMidTextBufferSize];
    const int32_t length = CopyLabel(point.text, label);
    if (length == 0 || MidText_IsWiderThan(label, kWrappedWidthLimit) != 0) continue;
    const int32_t t = MidView_SummaryType(point.type);
    if (!Labelled(t, switches)) continue;
    const LabelStyle style = StyleOf(point);
    int32_t starts[kMidLabelBreakLines] = {};
    int32_t lengths[kMidLabelBreakLines] = {};
    const int32_t lines = MidView_BreakLabel(label, length, starts, lengths);
    const int32_t y = LabelY(point, switches.threeD);
    // Declared outside the loop because the last line's box is still needed for the shield.
    int32_t box[4] = {};
    for (int32_t k = 0; k < lines; ++k) {
      LineBox(point.anchorX, y, k, lengths[k], style.glyphWidth, style.glyphHeight, box);
      MidText_DrawLabel(target, label + starts[k], lengths[k], box, style.glyphWidth, style.glyphHeight, style.colour,
                        style.outline, kCentredLines, float(point.value));
    }
    // With no lines the box is still all zeros, and the shield would be placed from row 0.
    if (lines > 0) DrawCityShield(t, switches, box[1], point.anchorX);
  }
}

}  // extern "C"
