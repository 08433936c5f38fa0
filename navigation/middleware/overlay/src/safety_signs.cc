// The pieces the safety signs share.
#include "safety_signs.h"

#include <cstring>

#include "guidemid/midoverlay_draw.h"
#include "guidemid/midview.h"
#include "guidemid/midview_camera.h"
#include "guidemid/midview_startup.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine.h"

namespace midoverlay {
namespace {

// Answers the questions the safety signs ask before they draw and does their drawing on both frame
// paths. Parameters and view are read again on every call, so a changed switch takes effect with
// the next sign and no state is held here. DrawAtPoint tests a point against the frame and hands
// over to DrawCentred, which hides the difference between GL and software placement.
// DrawStripNumber places its digits itself, using the strip's regions for their size.
constexpr int32_t kHiddenSlot = 1;
constexpr int32_t kSpacingRegion = 2;
constexpr int32_t kRectWords = 4;

struct DisplayBit {
  int32_t first, last, bit;
};
// The ranges do not overlap, so their order does not matter. The sign and limit ranges are
// repeated in IsSignKind and IsLimitKind and must be changed together with them.
constexpr DisplayBit kDisplayBits[] = {
    {4, 4, kShowKind4},     {5, 5, kShowKind5},     {28, 28, kShowKind28}, {29, 29, kShowKind29},
    {6, 27, kShowSigns},    {30, 66, kShowSigns},   {100, 127, kShowLimits},
};

// Region i of the picture, or null when it has none there.
const MidImageRegion* Region(const MidImage& image, int32_t i) {
  return image.regions != nullptr && i >= 0 && i < image.regionCount ? &image.regions[i] : nullptr;
}

}  // namespace

bool IsSignKind(int32_t kind) { return (kind >= 6 && kind <= 27) || (kind >= 30 && kind <= 66); }
bool IsLimitKind(int32_t kind) { return kind >= 100 && kind <= 127; }

int32_t DisplayBitOf(int32_t kind) {
  for (const DisplayBit& entry : kDisplayBits) {
    if (kind >= entry.first && kind <= entry.last) return entry.bit;
  }
  return 0;
}

// Given several bits this is true when any one is set; given 0 it is always false.
bool DisplayFlagSet(int32_t bit) { return (MidView_ParamWord(kParamDisplayFlags) & bit) != 0; }
bool SwitchOn(MidParamId id) { return MidView_ParamWord(id) != 0; }

bool ObjectHidden(tagMEKMAPOBJECT* mapObject) { return MidView_GetObjectSlot(mapObject) == kHiddenSlot; }

bool MainFrameClass() {
  const MidViewState* view = MidView_Current();
  return view != nullptr && view->frameClass == 0;
}

bool FrameSize(int32_t* width, int32_t* height) {
  const MidViewState* view = MidView_Current();
  if (view == nullptr || view->frameBitmap == nullptr) return false;
  *width = view->frameBitmap->width;
  *height = view->frameBitmap->height;
  return true;
}

bool ToScreen(int32_t x, int32_t y, int32_t* screenX, int32_t* screenY) {
  // The conversion uses the main map, not the map object a sign was called with.
  return MEK_ConvertCoord(1, screenX, screenY, &x, &y, MEK_GetMainMapObject()) != 0;
}

void SignAreaCentre(int32_t* x, int32_t* y) {
  // Starts at zero, so words the parameter call leaves unwritten count as 0. A rectangle of 10,
  // 20, 110, 80 has its centre at (60, 50).
  int32_t rect[kRectWords] = {};
  MidParam_Get(kParamSignArea, rect);
  // The host's words may lie a whole int apart; the middle of two ints
  // always fits in one.
  *x = int32_t(rect[0] + (int64_t{rect[2]} - rect[0]) / 2);
  *y = int32_t(rect[1] + (int64_t{rect[3]} - rect[1]) / 2);
}

void DrawCentred(const MidImage& image, int32_t x, int32_t y, uint32_t textureId) {
  if (MidView_IsGlPath() != 0) {
    // GL is given the centre, software the top-left corner: a picture 25 wide centred on 100
    // starts at 100 - 12 = 88.
    MidIcon_DrawCached(&image, x, y, image.width, image.height, 0, 0, textureId, image.width, image.height);
  } else {
    MidIcon_Draw(&image, x - image.width / 2, y - image.height / 2, image.width, image.height, 0, 0);
  }
}

void DrawAtPoint(const MidImage& image, int32_t x, int32_t y, uint32_t textureId) {
  int32_t width = 0;
  int32_t height = 0;
  if (!FrameSize(&width, &height)) return;
  // Software draws from a corner, so the right and bottom limits move in by half the picture: on a
  // frame 800 wide, a picture 40 wide is drawn for x from 1 to 779.
  if (MidView_IsGlPath() == 0) {
    width -= image.width / 2;
    height -= image.height / 2;
  }
  if (x > 0 && x < width && y > 0 && y < height) DrawCentred(image, x, y, textureId);
}

void DrawStripNumber(const MidImage& strip, const char* text, int32_t x, int32_t y, int32_t firstDigitRegion,
                     uint32_t textureId) {
  const MidImageRegion* spacing = Region(strip, kSpacingRegion);
  // Region 2 is needed for any output. It is also a digit's own cell: digit 2 when the digits
  // start at region 0, digit 1 when they start at region 1.
  if (spacing == nullptr) return;
  const int32_t length = int32_t(std::strlen(text));
  // Three characters at a spacing of 12 give 18, so cells 12 wide start at x - 18, x - 6 and x +
  // 6.
  const int32_t half = int32_t(int64_t{length} * (spacing->values[2] - spacing->values[0]) / 2);
  const bool gl = MidView_IsGlPath() != 0;
  for (int32_t i = 0; i < length; ++i) {
    // A skipped character still takes up its place, since the position comes from i.
    if (text[i] < '0' || text[i] > '9') continue;
    const int32_t digit = text[i] - '0';
    const MidImageRegion* cell = Region(strip, firstDigitRegion + digit);
    if (cell == nullptr) continue;
    const int32_t cellWidth = cell->values[2] - cell->values[0];
    const int32_t cellHeight = cell->values[3] - cell->values[1];
    if (cellWidth < 1 || cellHeight < 1) continue;
    // The step is the digit's own cell width while the centring uses region 2, so the number is
    // centred when both widths agree.
    const int32_t left = x - half + i * cellWidth;
    if (gl) {
      MidIcon_DrawCached(&strip, left + cellWidth / 2, y, cellWidth, cellHeight, digit * cellWidth, 0, textureId,
                         cellWidth, cellHeight);
    } else {
      // The region supplies only the cell's size. The source column is digit * cellWidth, so the
      // strip must hold its digits side by side from 0 at the left edge.
      MidIcon_Draw(&strip, left, y - cellHeight / 2, cellWidth, cellHeight, digit * cellWidth, 0);
    }
  }
}

}  // namespace midoverlay
