// The viewed POI's callout: its balloon picture standing on the POI and the
// name in the balloon's text box.
#include <cstring>

#include "guidemid/midoverlay_callout.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midoverlay_frame_layers.h"
#include "guidemid/midview.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine.h"
#include "frame_layer_words.h"

namespace {

using namespace midoverlay;

constexpr MidParamId kParamLanguage = 1;
constexpr int32_t kByteCounted = 1;
constexpr int32_t kDefaultFont = 18;
constexpr int32_t kCalloutTextClass = 62;
constexpr int32_t kBoxRegion = 1;
constexpr int32_t kOffsetRegion = 2;
constexpr int32_t kCharFontRegion = 3;
constexpr int32_t kByteFontRegion = 4;
constexpr size_t kMaxText = 4096;

// GBK characters: a byte with its top bit set starts a two-byte character.
int32_t CharacterCount(const char* text, int32_t bytes) {
  int32_t count = 0;
  // The bytes B0 A1 41 count as two characters. A lead byte with nothing after it counts as one,
  // so the loop never reads past the given bytes.
  for (int32_t i = 0; i < bytes; ++count) i += (uint8_t(text[i]) & 0x80) != 0 && i + 1 < bytes ? 2 : 1;
  return count;
}

// Converts the POI's map point to the screen, takes fonts and text box from the picture's regions
// where it has enough of them, then draws the balloon and the text over it. Returns 1 once drawn,
// and 0 for a null argument or a point that does not convert.
int32_t DrawCallout(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const char* text, int32_t mapX, int32_t mapY,
                    const MidImage* picture, int32_t plain, bool byteCounted) {
  if (frame == nullptr || text == nullptr || picture == nullptr) return 0;
  int32_t x = 0;
  int32_t y = 0;
  if (MEK_ConvertCoord(1, &x, &y, &mapX, &mapY, mapObject) == 0) return 0;
  const MidImageRegion* regions = picture->regions;
  // A missing region table counts as zero regions, so the count checks below also guard the
  // pointer.
  const int32_t regionCount = regions != nullptr ? picture->regionCount : 0;

  MidTextBox box{};
  box.fontWidth = box.fontHeight = kDefaultFont;
  // More than four regions are asked for because the two fonts are regions 3 and 4; a smaller
  // picture keeps the 18 default for both forms.
  if (regionCount > kByteFontRegion) {
    const int32_t* font = regions[byteCounted ? kByteFontRegion : kCharFontRegion].values;
    box.fontWidth = font[2];
    box.fontHeight = font[3];
  }
  box.colour = MidView_GetClassColor(kCalloutTextClass, 0);
  box.flags = kTopLeftVertCentre;
  box.wrapMode = byteCounted ? 1 : 0;
  const int32_t bytes = int32_t(strnlen(text, kMaxText));
  // The length is in the unit the text form uses: bytes for the byte form, GBK characters for the
  // other. wrapMode is set from the same flag, so the two must change together.
  const int32_t length = byteCounted ? bytes : CharacterCount(text, bytes);

  // The text box relative to the picture, and the picture's offset; a
  // picture without the box and offset regions takes the plain box at its
  // own corner.
  int32_t boxLeft = 0;
  int32_t boxTop = 0;
  int32_t boxWidth = kMidCalloutBoxWidth;
  int32_t boxHeight = kMidCalloutBoxHeight;
  int32_t offset = 0;
  if (regionCount > kOffsetRegion) {
    const int32_t* area = regions[kBoxRegion].values;
    boxLeft = area[0];
    boxTop = area[1];
    // A plain callout still starts at the region's corner, but keeps the default box size and no
    // sideways offset.
    if (plain == 0) {
      boxWidth = area[2] - area[0];
      boxHeight = area[3] - area[1];
      // This is left minus right, the offset region's width made negative: edges 10 and 30 give
      // -20, which moves picture and text 20 to the left.
      offset = regions[kOffsetRegion].values[0] - regions[kOffsetRegion].values[2];
    }
  }
  if (MidView_IsGlPath() != 0) {
    // GL is given the picture's middle and the other path its top left corner. Either way the
    // bottom edge rests on y, and the text box below is worked out from the same corner for both.
    MidIcon_Draw(picture, x + offset, y - picture->height / 2, picture->width, picture->height, 0, 0);
  } else {
    MidIcon_Draw(picture, x - picture->width / 2 + offset, y - picture->height, picture->width, picture->height, 0, 0);
  }
  // With x = 200, y = 300, a 120 by 60 picture, no offset and a box corner of (10, 5), the text
  // box starts at (150, 245).
  box.left = x - picture->width / 2 + offset + boxLeft;
  box.top = y - picture->height + boxTop;
  box.right = box.left + boxWidth;
  box.bottom = box.top + boxHeight;
  MidText_DrawInBox(frame, text, length, box);
  return 1;
}

}  // namespace

extern "C" {

int32_t MidFrame_DrawCalloutBytes(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const char* text, int32_t x, int32_t y,
                                  const MidImage* picture, int32_t plain) {
  return DrawCallout(mapObject, frame, text, x, y, picture, plain, true);
}

int32_t MidFrame_DrawCalloutChars(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const char* text, int32_t x, int32_t y,
                                  const MidImage* picture, int32_t plain) {
  return DrawCallout(mapObject, frame, text, x, y, picture, plain, false);
}

int32_t MidFrame_DrawPoiCallout(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const char* text, int32_t x, int32_t y,
                                MidImage* picture, int32_t shown, int32_t plain) {
  // x and y are map coordinates here, and zero or less is taken as no position.
  if (text == nullptr || picture == nullptr || shown == 0 || x <= 0 || y <= 0) return 0;
  if (MidView_ParamWord(kParamLanguage) == kByteCounted) {
    return MidFrame_DrawCalloutBytes(mapObject, frame, text, x, y, picture, plain);
  }
  return MidFrame_DrawCalloutChars(mapObject, frame, text, x, y, picture, plain);
}

}  // extern "C"
