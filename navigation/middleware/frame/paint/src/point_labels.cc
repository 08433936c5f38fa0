// The one- and two-line point labels: see guidemid/midpaint_points.h.
#include "draw3d/qre.h"
#include "guidemid/midpaint_points.h"
#include "guidemid/midtext.h"
#include "guidemid/midview_point_type.h"
#include "label_layout.h"
#include "label_rules.h"
#include "paint_common.h"

namespace {

using namespace midpaint;

// Draws point names straight into the target's 16-bit pixels. The switches are read once for the
// whole call; each point then has to pass the type and text tests before it gets a style, a layout
// and one text call per line. The city shield comes after the lines because its position depends
// on the layout.
constexpr int32_t kLabelWidthLimit = 36;  // full-width characters
constexpr int32_t kCentred = 2;

}  // namespace

extern "C" {

void MidPaint_PointLabels(MidBitmap* target, const tagMEKLABELOBJECT* points, int32_t count) {
  if (target == nullptr || target->pixels == nullptr || points == nullptr) return;
  const LabelSwitches switches = ReadLabelSwitches();
  for (int32_t i = 0; i < count; ++i) {
    const tagMEKLABELOBJECT& point = points[i];
    const int32_t t = MidView_SummaryType(point.type);
    if (!Labelled(t, switches)) continue;
    // An empty or too wide name is dropped whole, not shortened.
    if (point.text[0] == '\0' || MidText_IsWiderThan(point.text, kLabelWidthLimit) != 0) continue;
    const LabelStyle style = StyleOf(point);
    const int32_t gw = style.glyphWidth;
    const int32_t gh = style.glyphHeight;
    const LabelLayout layout = LayOutLabel(point.text, point.anchorX, LabelY(point, switches.threeD), gw, gh);
    // Without this test the shield call below would read lines[-1].
    if (layout.lineCount == 0) continue;
    for (int32_t k = 0; k < layout.lineCount; ++k) {
      const LabelLine& line = layout.lines[k];
      QRE_DrawTextEx(reinterpret_cast<uint16_t*>(target->pixels), target->width, target->height,
                     target->bytesPerPixel, target->stride, style.colour, layout.text + line.first, line.length,
                     line.left, line.top, line.right, line.bottom, kCentred, gw, gh);
    }
    // The height handed over is the top of the last line, so a two-line name passes its second
    // line's top.
    DrawCityShield(t, switches, layout.lines[layout.lineCount - 1].top, point.anchorX);
  }
}

}  // extern "C"
