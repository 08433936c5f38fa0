// The full road style and the road highlights: see guidemid/midpaint_road_style.h.
#include <algorithm>

#include "guidemid/midcanvas.h"
#include "guidemid/midpaint_road_style.h"
#include "guidemid/midview.h"
#include "guidemid/midview_browse.h"
#include "guidemid/midview_palette_services.h"
#include "guidemid/midview_services.h"
#include "layer_text.h"
#include "paint_common.h"
#include "road_style_draw.h"

namespace {

using namespace roadstyle;

// Paints a list of road lines in three passes: the class 25 bodies, then the outlines of all other
// classes, then their inner strokes. Finishing all outlines before the first inner stroke keeps
// one road's edge from cutting across another road's fill where they meet. Road class, line flags,
// map level and 3D mode choose the stroke, with widths and colours taken mostly from the palette.
// The highlights are a separate single pass that draws flagged lines again in plain wide strokes.
constexpr int32_t kClassUnder = 25;  // drawn before every outline
constexpr int32_t kClassGreyEdged = 21;
constexpr int32_t kClassGreyDashed = 26;
constexpr int32_t kClassFrame = 39;
constexpr int32_t kClassFrameEdge = 40;
constexpr int32_t kClassAvoided = 83;
constexpr int32_t kClassUnderCar = 82;
constexpr int32_t kClassTunnelStyle = 84;
constexpr int32_t kFirstUnoutlined = 23;
constexpr int32_t kLastUnoutlined = 39;
constexpr int32_t kDetailedLevel = 9;
constexpr int32_t kFrameLevel = 1;
constexpr int32_t kGreyDashedWidthClass = 2;

constexpr int32_t kSettingOutlineStyle = 0;
constexpr int32_t kSettingAvoidedShown = 19;
constexpr int32_t kSettingHighlights = 21;
constexpr int32_t kSettingNoGreyDashes = 45;
constexpr MidParamId kParamUnderCarShown = 0x416;

bool Tunnel(const tagMEKLINEOBJECT& line) { return (line.flags & kMekLineTunnel) != 0; }
bool UnderCar(const tagMEKLINEOBJECT& line) { return (line.flags & kMekLineUnderCar) != 0; }
bool Avoided(const tagMEKLINEOBJECT& line) { return (line.flags & kMekLineAvoided) != 0; }
// Read as a signed byte, so 0xFF becomes -1 and matches none of the class constants here.
int32_t ClassOf(const tagMEKLINEOBJECT& line) { return static_cast<int8_t>(line.roadClass); }
uint16_t Colour(int32_t themeClass, int32_t slot = kSlotInner) { return MidView_GetColor(themeClass, slot); }

bool Painted(const tagMEKLINEOBJECT& line, int32_t layer, int32_t filter) {
  // The layer is the low byte of the line's value, read as signed. With filter 0 the layer is
  // ignored and only Drawable decides.
  return Drawable(line) && midpaint::Painted(static_cast<int8_t>(line.value), layer, filter);
}

// The road under the car is marked only on the main frame of a map object
// that is browsed, away from the car.
bool UnderCarMarked(const tagMEKMAPOBJECT* mapObject) {
  const MidViewState* view = MidView_Current();
  return midpaint::Param(kParamUnderCarShown) == 1 && view != nullptr && view->frameClass == 0 &&
         MidView_GetObjectSlot(mapObject) != kMidViewFollowsCar;
}

// The box of the class-39 points, collected into a buffer of
// kMidPaintFramePoints; all zeros without a point.
struct Box {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Gathers points across all class 39 lines, whatever their layer, so the box spans the whole list.
// Points (10, 40) and (90, 20) give left 10, top 20, right 90, bottom 40. Once the buffer is full,
// further points no longer widen the box.
Box FrameBox(const tagMEKLINEOBJECT* lines, int32_t count) {
  MidRasterPoint collected[kMidPaintFramePoints] = {};
  int32_t used = 0;
  for (int32_t i = 0; i < count && used < kMidPaintFramePoints; ++i) {
    if (ClassOf(lines[i]) != kClassFrame || lines[i].points == nullptr) continue;
    for (int32_t k = 0; k < lines[i].pointCount && used < kMidPaintFramePoints; ++k) {
      collected[used++] = {lines[i].points[2 * k], lines[i].points[2 * k + 1]};
    }
  }
  Box box;
  if (used == 0) return box;
  box = {collected[0].x, collected[0].y, collected[0].x, collected[0].y};
  for (int32_t k = 1; k < used; ++k) {
    box.left = std::min(box.left, collected[k].x);
    box.top = std::min(box.top, collected[k].y);
    box.right = std::max(box.right, collected[k].x);
    box.bottom = std::max(box.bottom, collected[k].y);
  }
  return box;
}

// The four strokes are inset and stop short of each other, so the corners are not square. For a
// box 0, 0, 100, 50 the left stroke runs from (1, 3) to (0, 48) and the top one through (4, 2),
// (6, 1) and (98, 1).
void DrawFrameAround(const Frame& frame, const Box& b, int32_t width, uint32_t colour) {
  const int32_t left[] = {b.left + 1, b.top + 3, b.left, b.bottom - 2};
  const int32_t top[] = {b.left + 4, b.top + 2, b.left + 6, b.top + 1, b.right - 2, b.top + 1};
  const int32_t right[] = {b.right - 1, b.top + 3, b.right - 1, b.bottom};
  const int32_t bottom[] = {b.left + 3, b.bottom - 1, b.left + 6, b.bottom, b.right - 4, b.bottom};
  Wide(frame, left, 2, width, colour);
  Wide(frame, top, 3, width, colour);
  Wide(frame, right, 2, width, colour);
  Wide(frame, bottom, 3, width, colour);
}

void GreyEdges(const Frame& frame, const tagMEKLINEOBJECT& line, int32_t width) {
  Shadow(frame, line, width, FixedColour(255, 255, 255, true));
  AntiAliased(frame, line, width, FixedColour(158, 158, 158, true));
}

// The order of the tests decides: class 21 gets its grey edges even in a tunnel, and a tunnel is
// handled before its class can rule the outline out.
void DrawOutline(const Frame& frame, const tagMEKLINEOBJECT& line) {
  const int32_t roadClass = ClassOf(line);
  const int32_t width = Shrunk(frame, MidView_GetWidth(roadClass, kSlotOuter));
  const uint32_t first = Word(Colour(roadClass));
  const uint32_t second = Word(Colour(roadClass, kSlotOuter));
  if (roadClass == kClassGreyEdged) return GreyEdges(frame, line, width);
  if (Tunnel(line)) {
    // In 3D a tunnel gets no outline here; DrawInner gives it a filled round stroke instead.
    if (frame.threeD) return;
    if (frame.level < kDetailedLevel) return AntiAliasedBlend(frame, line, width, first, second);
    return CanvasDashed(line, roadClass, width + 2, 30, 6);
  }
  if (roadClass == kClassGreyDashed) return GreyEdges(frame, line, width);
  // Class 26 lies inside this range but has already returned with grey edges. A flat-mode tunnel
  // of class 30, say, has also had its edge drawn by now.
  if (roadClass >= kFirstUnoutlined && roadClass <= kLastUnoutlined) return;
  switch (MidView_GetSetting(kSettingOutlineStyle)) {
    case 2:
      Shadow(frame, line, width, first);
      return AntiAliasedBlend(frame, line, width, first, second);
    case 1:
      // A width shrunk to 1 is raised to 2 here.
      return Shadow(frame, line, std::max(width, 2), first);
    default:
      // The rounded border's edges lie a pixel outside a body as wide as
      // its own width: at the body's width no ground is left between them.
      if (frame.threeD) {
        return Round(frame, line, Shrunk(frame, MidView_GetWidth(roadClass, kSlotInner)), Colour(roadClass));
      }
      return AntiAliasedBlend(frame, line, width, first, second);
  }
}

void DrawInnerByClass(const Frame& frame, const tagMEKLINEOBJECT& line, const Box& box) {
  const int32_t roadClass = ClassOf(line);
  const int32_t width = Shrunk(frame, MidView_GetWidth(roadClass, kSlotInner));
  const uint16_t colour = Colour(roadClass);
  switch (roadClass) {
    case 24:
    case 30:
      return CanvasDashed(line, roadClass, width, 6, 4);
    case 32:
      return Thick(frame, line.points, line.pointCount, width, Word(colour));
    case kClassFrame: {
      const int32_t frameWidth = MidView_GetWidth(kClassFrame, kSlotInner);
      const uint32_t frameColour = Word(Colour(kClassFrame));
      // At level 1 the stroke follows the box of all collected points, not this line's own course,
      // so each painted class 39 line draws the same frame again.
      if (frame.level == kFrameLevel) return DrawFrameAround(frame, box, frameWidth, frameColour);
      if (frame.level == 0) return Wide(frame, line, frameWidth, frameColour);
      return Thick(frame, line.points, line.pointCount, frameWidth, frameColour);
    }
    case kClassFrameEdge:
      // Class 40 appears only at level 1 and borrows class 39's width and colour, so it matches
      // the frame.
      if (frame.level != kFrameLevel) return;
      return Wide(frame, line, MidView_GetWidth(kClassFrame, kSlotInner), Word(Colour(kClassFrame)));
    default:  // 22, 33, 36, 38 and every other class
      return Body(frame, line, width, colour);
  }
}

// The first matching case wins: the two grey classes, then avoided roads, then the road under the
// car, then tunnels, and only then the class table. An avoided road under the car therefore takes
// the avoided colour.
void DrawInner(const Frame& frame, const tagMEKMAPOBJECT* mapObject, const tagMEKLINEOBJECT& line, const Box& box) {
  const int32_t roadClass = ClassOf(line);
  const int32_t width = Shrunk(frame, MidView_GetWidth(roadClass, kSlotInner));
  if (roadClass == kClassGreyEdged) {
    // The joint flag is canvas state that outlives this call, so it is set back to 1 before
    // returning; otherwise later strokes would be drawn with it off.
    MidCanvas_SetJointFlag(0);
    ThickTwoTone(frame, line, width, FixedColour(50, 50, 50, false), FixedColour(255, 255, 255, false));
    MidCanvas_SetJointFlag(1);
    return;
  }
  if (roadClass == kClassGreyDashed) {
    // Skips only the dashes; the grey edges from the outline pass stay.
    if (MidView_GetSetting(kSettingNoGreyDashes) != 0) return;
    MidCanvas_SetJointFlag(0);
    ThickTwoTone(frame, line, kGreyDashedWidthClass, FixedColour(158, 158, 158, false), FixedColour(255, 255, 255, false));
    MidCanvas_SetJointFlag(1);
    return;
  }
  if (MidView_GetSetting(kSettingAvoidedShown) == 1 && Avoided(line)) {
    return Body(frame, line, width, Colour(kClassAvoided));
  }
  if (UnderCar(line) && UnderCarMarked(mapObject)) {
    // A tunnel's mark is two pixels wider, and the return keeps the ordinary tunnel stroke from
    // covering it.
    Body(frame, line, width + (Tunnel(line) ? 2 : 0), Colour(kClassUnderCar));
    return DrawLayerText(line);
  }
  if (Tunnel(line)) {
    if (frame.threeD) return RoundFilled(frame, line, width, Colour(roadClass));
    if (frame.level < kDetailedLevel) return Wide(frame, line, width, Word(Colour(roadClass)));
    return CanvasTranslucent(line, kClassTunnelStyle, width + 6);
  }
  DrawInnerByClass(frame, line, box);
}

}  // namespace

extern "C" {

void MidPaint_Roads(const tagMEKMAPOBJECT* mapObject, const tagMEKLINEOBJECT* lines, int32_t count, int32_t layer,
                    int32_t filter) {
  const Frame frame = CurrentFrame(MidView_GetFrameBitmap());
  if (lines == nullptr || count <= 0 || frame.target == nullptr) return;
  // The box is read only at level 1, so other levels skip the scan and pass zeros.
  const Box box = frame.level == kFrameLevel ? FrameBox(lines, count) : Box{};
  for (int32_t i = 0; i < count; ++i) {
    // Class 25 takes its outer-slot width here and is left out of both later passes, so it stays
    // beneath every other road.
    if (ClassOf(lines[i]) != kClassUnder || !Painted(lines[i], layer, filter)) continue;
    Body(frame, lines[i], Shrunk(frame, MidView_GetWidth(kClassUnder, kSlotOuter)), Colour(kClassUnder));
  }
  for (int32_t i = 0; i < count; ++i) {
    if (ClassOf(lines[i]) != kClassUnder && Painted(lines[i], layer, filter)) DrawOutline(frame, lines[i]);
  }
  for (int32_t i = 0; i < count; ++i) {
    if (ClassOf(lines[i]) != kClassUnder && Painted(lines[i], layer, filter)) DrawInner(frame, mapObject, lines[i], box);
  }
}

void MidPaint_RoadHighlights(const tagMEKMAPOBJECT* mapObject, MidBitmap* /*target*/, const tagMEKLINEOBJECT* lines,
                             int32_t count) {
  // The strokes go to the view's frame bitmap, not to the bitmap passed in.
  const Frame frame = CurrentFrame(MidView_GetFrameBitmap());
  if (lines == nullptr || count <= 0 || frame.target == nullptr) return;
  if (MidView_GetSetting(kSettingHighlights) <= 0) return;
  const bool avoidedShown = MidView_GetSetting(kSettingAvoidedShown) == 1;
  // The answer depends on the view and map object, not on the line, so it is worked out once
  // before the loop.
  const bool underCarShown = UnderCarMarked(mapObject);
  MidCanvas_SetJointFlag(0);
  // Runs backwards, so where highlights overlap the line earliest in the list ends on top.
  for (int32_t i = count - 1; i >= 0; --i) {
    const tagMEKLINEOBJECT& line = lines[i];
    if (!Drawable(line)) continue;
    const int32_t width = MidView_GetWidth(ClassOf(line), kSlotInner);
    if (avoidedShown && Avoided(line)) Wide(frame, line, width, FixedColour(0, 0, 255, false));
    // Drawn second at the same width, so a line with both flags ends in the under-car colour, the
    // reverse of DrawInner's choice.
    if (underCarShown && UnderCar(line)) Wide(frame, line, width, Word(Colour(kClassUnderCar)));
  }
}

}  // extern "C"
