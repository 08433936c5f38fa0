// The world map's roads and borders: see guidemid/midpaint_road_style.h.
#include <cstdlib>

#include "guidemid/midpaint_road_style.h"
#include "guidemid/midview_palette_services.h"
#include "paint_common.h"
#include "road_style_draw.h"

namespace {

using namespace roadstyle;

// Paints the world map's lines onto the view's frame bitmap, or passes the whole list to
// MidPaint_Roads when the style parameter is 2. A first pass lays the class 25 lines underneath,
// and a second draws the others in list order through DrawWorldLine. That function picks the
// drawing by road class and finds the palette class by adding an offset to it.
constexpr int32_t kWorldOffset = 151;
constexpr int32_t kWorldRoadOffset = 251;
constexpr int32_t kWorldUnderRoad = 25;
// Equals kWorldUnderRoad plus kWorldRoadOffset, 25 + 251, so the three must change together.
constexpr int32_t kWorldUnderClass = 276;
constexpr int32_t kClassWideBorder = 72;   // two parallel wide lines
constexpr int32_t kClassThickBorder = 74;  // two parallel thick lines
constexpr int32_t kClassCoast = 60;
constexpr int32_t kClassThickLine = 75;
constexpr int32_t kMaxBorderPoints = 99;
constexpr MidParamId kParamWorldStyle = 0x409;
constexpr int32_t kWorldInFullStyle = 2;

using Draw = void (*)(const Frame&, const int32_t*, int32_t, int32_t, uint32_t);

// Wide has two overloads, so its bare name cannot be used in the conditional expression that picks
// a Draw. This wrapper gives it a single signature.
void WideBorder(const Frame& frame, const int32_t* points, int32_t count, int32_t width, uint32_t colour) {
  Wide(frame, points, count, width, colour);
}

// Each segment as two lines one pixel to either side: side by side in x for
// a steep or vertical segment, else above each other.
void DrawParallel(const Frame& frame, const tagMEKLINEOBJECT& line, Draw draw, int32_t width, uint32_t colour) {
  for (int32_t k = 0; k + 1 < line.pointCount; ++k) {
    const int32_t* p = line.points + 2 * k;
    const int64_t dx = int64_t(p[2]) - p[0];
    const int64_t dy = int64_t(p[3]) - p[1];
    // From (0,0) to (2,10) is steep, so the pair runs from (-1,0) to (1,10) and from (1,0) to
    // (3,10). An exact diagonal counts as not steep and is shifted in y. The 64-bit differences
    // avoid overflow.
    const bool steep = std::llabs(dy) > std::llabs(dx);
    const int32_t sx = steep ? 1 : 0;
    const int32_t sy = steep ? 0 : 1;
    const int32_t before[4] = {p[0] - sx, p[1] - sy, p[2] - sx, p[3] - sy};
    const int32_t after[4] = {p[0] + sx, p[1] + sy, p[2] + sx, p[3] + sy};
    draw(frame, before, 2, width, colour);
    draw(frame, after, 2, width, colour);
  }
}

void DrawWorldLine(const Frame& frame, const tagMEKLINEOBJECT& line, bool plain) {
  const int32_t lineClass = line.roadClass;
  // Class 60 looks up palette class 211. This offset serves the borders, the coast and class 75;
  // the roads in the default case use the other one.
  const int32_t palette = lineClass + kWorldOffset;
  const int32_t width = MidView_GetWidth(palette, kSlotInner);
  const uint32_t colour = Word(MidView_GetColor(palette, kSlotInner));
  switch (lineClass) {
    case kClassWideBorder:
    case kClassThickBorder:
      // A border of more than 99 points is dropped whole, not cut short.
      if (!plain || line.pointCount > kMaxBorderPoints) return;
      return DrawParallel(frame, line, lineClass == kClassWideBorder ? WideBorder : Thick, width, colour);
    case kClassCoast:
      if (plain && !frame.threeD) Wide(frame, line, width, colour);
      return;
    case kClassThickLine:
      return Thick(frame, line.points, line.pointCount, width, colour);
    default:
      // Roads are classes 10 to 26. Class 25 is left out because the first pass has already drawn
      // it, and drawing it again would put it over the other lines.
      if (lineClass < 10 || lineClass > 26 || lineClass == kWorldUnderRoad) return;
      Wide(frame, line, MidView_GetWidth(lineClass + kWorldRoadOffset, kSlotInner),
           Word(MidView_GetColor(lineClass + kWorldRoadOffset, kSlotInner)));
  }
}

}  // namespace

extern "C" {

void MidPaint_WorldLines(const tagMEKMAPOBJECT* mapObject, const tagMEKLINEOBJECT* lines, int32_t count) {
  if (midpaint::Param(kParamWorldStyle) == kWorldInFullStyle) return MidPaint_Roads(mapObject, lines, count, 0, 0);
  const Frame frame = CurrentFrame(MidView_GetFrameBitmap());
  if (lines == nullptr || count <= 0 || frame.target == nullptr) return;
  const int32_t underWidth = MidView_GetWidth(kWorldUnderClass, kSlotInner);
  const uint32_t underColour = Word(MidView_GetColor(kWorldUnderClass, kSlotInner));
  for (int32_t i = 0; i < count; ++i) {
    if (lines[i].roadClass == kWorldUnderRoad && Drawable(lines[i])) Wide(frame, lines[i], underWidth, underColour);
  }
  const bool plain = MidView_GetSetting20Copy() == 0;
  for (int32_t i = 0; i < count; ++i) {
    // DrawParallel reads the points directly, so the line has to be checked before it gets there.
    if (Drawable(lines[i])) DrawWorldLine(frame, lines[i], plain);
  }
}

}  // extern "C"
