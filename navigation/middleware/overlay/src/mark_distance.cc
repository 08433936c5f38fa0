// The car-to-centre distance written beside the centre mark: metres below a
// kilometre, else kilometres to one decimal, in the box of the mark's
// regions or beside the mark.
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midoverlay_marks.h"
#include "guidemid/midview.h"
#include "guidemid/midview_car.h"
#include "guidemid/midview_overview.h"
#include "guidemid/midview_startup.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"

namespace {

constexpr MidParamId kParamLanguage = 1;
constexpr int32_t kEnglish = 1;
constexpr int32_t kLiveCar = 0;
constexpr int32_t kDefaultFont = 22;
constexpr uint16_t kDayColour = 0x001F;
constexpr uint16_t kNightColour = 0xFFFF;
constexpr int32_t kLeftVertCentre = 9;
constexpr int32_t kTextSize = 32;

// The map point the distance runs to: the object's centre, or the main map's.
bool CentreOf(tagMEKMAPOBJECT* mapObject, int32_t* x, int32_t* y) {
  if (mapObject != nullptr) {
    tagMEKMAPOBJECTINFO info{};
    // A failed lookup leaves x and y unwritten; the caller must stop on false instead of measuring
    // to (0, 0).
    if (MEK_GetMapObjectInfo(mapObject, &info) == 0) return false;
    *x = info.centerX;
    *y = info.centerY;
    return true;
  }
  tagMEKMAPINFO info{};
  MidView_GetMainMapInfo(&info);
  *x = info.centerX;
  *y = info.centerY;
  return true;
}

}  // namespace

extern "C" {

// Measures from the car to the point CentreOf picks, formats the metres, then settles font and box
// separately: the font needs two regions, the box a third. With fewer regions the defaults or a
// box to the right of the mark stand in. (x, y) is the mark's place on the frame.
void MidIcon_DrawMarkDistance(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const MidImage* picture,
                              const MidImageRegion* regions, int32_t regionCount, int32_t x, int32_t y,
                              int32_t drawWidth) {
  const MidViewState* view = MidView_Current();
  if (view == nullptr || frame == nullptr || picture == nullptr) return;
  MidCarPosition car{};
  MidView_GetPositionOf(nullptr, kLiveCar, &car);
  int32_t centreX = 0;
  int32_t centreY = 0;
  if (!CentreOf(mapObject, &centreX, &centreY)) return;
  char text[kTextSize];
  const int32_t length =
      MidText_FormatDistance(MidMap_CalcDistance(car.x, car.y, centreX, centreY), text, kTextSize);
  MidTextBox box{};
  box.flags = kLeftVertCentre;
  box.colour = view->nightMode == 1 ? kNightColour : kDayColour;
  box.fontWidth = box.fontHeight = kDefaultFont;
  if (regions != nullptr && regionCount >= 2) {
    // Region 1 carries the English font and region 0 that of the other languages, so both must
    // exist before either is read. Width and height sit in values 2 and 3.
    const int32_t* font = regions[MidView_ParamWord(kParamLanguage) == kEnglish ? 1 : 0].values;
    box.fontWidth = font[2];
    box.fontHeight = font[3];
  }
  if (regions != nullptr && regionCount >= 3) {
    // Region 2 is stored relative to the mark, so its four edges are shifted by (x, y).
    box.left = regions[2].values[0] + x;
    box.top = regions[2].values[1] + y;
    box.right = regions[2].values[2] + x;
    box.bottom = regions[2].values[3] + y;
  } else if (MidView_IsGlPath() != 0) {
    // The drawn width counts here, not the picture's own. With x = 100, drawWidth = 40 and "350m"
    // in the 22 wide default font, left is 130 and right is 100 + 20 + 4 * 22 = 208.
    box.left = x + drawWidth / 2 + 10;
    box.top = y - 10;
    box.right = x + drawWidth / 2 + length * box.fontWidth;
    box.bottom = y + 10;
  } else {
    // Off GL the mark's half width comes from the picture itself, the gap is 5, and the box
    // reaches from 10 above y to 30 below it, so its middle lies 10 below the mark's.
    box.left = x + picture->width / 2 + 5;
    box.top = y - 10;
    box.right = x + picture->width / 2 + length * box.fontWidth;
    box.bottom = y + 30;
  }
  MidText_DrawInBox(frame, text, length, box);
}

}  // extern "C"
