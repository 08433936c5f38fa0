// Road number shields: a background picture by the shield's kind and the
// number's length (rows 0x6010001-0x6050001 of four pictures), the number
// drawn into region 0 of the first row's pictures or into the whole shield,
// in the shield class's colour or, for the point painters, in theirs.
#include <cstring>

#include "draw3d/qre.h"
#include "guidemid/midimage.h"
#include "guidemid/midicon.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midoverlay_icons.h"
#include "guidemid/midview.h"
#include "guidemid/midview_startup.h"
#include "guidemid/midview_utils.h"

namespace {

constexpr MidParamId kParamLanguage = 1;
constexpr MidParamId kParamLargeFonts = 0x40f;
constexpr int32_t kEnglish = 1;
constexpr int32_t kTextFlags = 10;  // centred both ways
constexpr int32_t kTextBytes = 64;

// One shield design. firstIcon is the pack id of its shortest-number picture, and the three longer
// ones follow it. glKind is the number the GL path passes instead of a picture.
struct ShieldKind {
  char kind;
  uint32_t firstIcon;
  int32_t viewRow;  // the row among the view's shield pictures
  int32_t colourClass;
  int32_t glKind;
};

// The view's rows do not follow the icon ids: '^' and '_' have rows 3 and 2. '[' shares everything
// with 'Z' and differs only in its software font size.
constexpr ShieldKind kShieldKinds[] = {
    {'Z', 0x6010001, 0, 144, 1}, {'[', 0x6010001, 0, 144, 1}, {'\\', 0x6020001, 1, 145, 2},
    {'^', 0x6030001, 3, 147, 3}, {'_', 0x6040001, 2, 148, 0}, {'`', 0x6050001, 4, 149, 4},
};

// Null for an unknown kind, for which both painters draw nothing.
const ShieldKind* KindOf(char kind) {
  for (const ShieldKind& k : kShieldKinds) {
    if (k.kind == kind) return &k;
  }
  return nullptr;
}

// The view's shield picture, loaded again when it holds nothing to draw with
// (pixels in software; the GL path keeps only the size).
MidImage* ShieldPicture(const ShieldKind& kind, int32_t length) {
  // Lengths 2, 3 and 4 take columns 0, 1 and 2, and 5 or more takes column 3. The length must be
  // at least 2, or the column would be negative.
  const int32_t column = length >= 5 ? 3 : length - 2;
  MidImage* picture = MidView_GetImage(kMidViewImageShieldFirst + kind.viewRow * kMidViewShieldsPerRow + column);
  if (picture == nullptr) return nullptr;
  const bool usable = MidView_IsGlPath() != 0 ? picture->width > 0 : picture->pixels != nullptr;
  if (usable) return picture;
  MidImg_Destroy(picture);
  // The column is added to the first id, so kind '\\' with four characters loads 0x6020003.
  return MidImg_LoadIconImage(picture, kind.firstIcon + uint32_t(column)) == 1 ? picture : nullptr;
}

}  // namespace

extern "C" {

void MidOverlay_RoadShield(MidBitmap* frame, char kind, int32_t x, int32_t y, const char* text, int32_t length,
                           int32_t fontSize, uint16_t colour) {
  if (x < 0 || y < 0 || length < 1 || text == nullptr) return;
  const bool english = MidView_ParamWord(kParamLanguage) == kEnglish;
  const bool largeFonts = MidView_ParamWord(kParamLargeFonts) != 0;
  char number[kTextBytes] = {};
  int32_t kept = 0;
  // Stops at 63 characters, so the zeroed buffer stays terminated.
  for (int32_t i = 0; i < length && text[i] != '\0' && kept < kTextBytes - 1; ++i) {
    // English numbers lose their blanks before the length picks the picture: "A 12" counts as
    // three characters.
    if (english && text[i] == ' ') continue;
    number[kept++] = text[i];
  }
  // There is no picture for a single character, and ShieldPicture relies on this limit.
  if (kept < 2) return;
  const ShieldKind* shield = KindOf(kind);
  if (shield == nullptr) return;
  const MidImage* picture = ShieldPicture(*shield, kept);
  if (picture == nullptr) return;
  const int32_t width = picture->width;
  const int32_t height = picture->height;
  // A shield that would cross the left or top edge when centred on x, y is not drawn at all; the
  // test is the same on both paths.
  if (x - width / 2 < 0 || y - height / 2 < 0) return;
  const bool gl = MidView_IsGlPath() != 0;
  // Only the software path writes into the frame, so GL callers may pass null.
  if (!gl && frame == nullptr) return;

  int32_t box[4];
  // Only kinds 'Z' and '[' take their text box from the picture; the others use the shield's own
  // size.
  const bool regionBox = shield->firstIcon == 0x6010001 && picture->regionCount > 0 && picture->regions != nullptr;
  if (regionBox) {
    const int32_t* r = picture->regions[0].values;
    if (gl) {
      // Only the region's size counts on the GL path, centred on x, y: a region from 4 to 44 spans
      // x - 20 to x + 20. The top edge alone is moved down by 3.
      box[0] = x - (r[2] - r[0]) / 2, box[1] = y + 3 - (r[3] - r[1]) / 2;
      box[2] = x + (r[2] - r[0]) / 2, box[3] = y + (r[3] - r[1]) / 2;
    } else {
      // In software x, y is the picture's top-left corner, so the region's own offsets are added,
      // shifted one pixel to the left.
      box[0] = x + r[0] - 1, box[1] = y + r[1], box[2] = x + r[2] - 1, box[3] = y + r[3];
    }
  } else if (gl) {
    box[0] = x - width / 2, box[1] = y - height / 2, box[2] = x + width / 2, box[3] = y + height / 2;
  } else {
    box[0] = x + 1, box[1] = y + 1, box[2] = x + width, box[3] = y + height;
  }

  if (gl) {
    QRE_Draw2DIconRoad(shield->glKind, x, y, width, height);
    const int32_t size = fontSize - 4;
    QRE_Draw2DTextES(number, kept, box[0], box[1], box[2], box[3], kTextFlags, english ? 1 : 0, size, size, colour);
    return;
  }
  // The picture goes first, since the number is painted over it.
  MidIcon_Draw(picture, x, y, width, height, 0, 0);
  // For fontSize 16 this gives 14 with large fonts, otherwise 11 for '[' and 12 for the rest. The
  // large-font setting has no effect on the GL path.
  const int32_t size = largeFonts ? fontSize - 2 : kind == '[' ? fontSize - 5 : fontSize - 4;
  QRE_DrawTextEx(reinterpret_cast<uint16_t*>(frame->pixels), frame->width, frame->height, frame->bytesPerPixel,
                 frame->stride, colour, number, kept, box[0], box[1], box[2], box[3], kTextFlags, size, size);
}

void MidIcon_DrawRoadShield(MidBitmap* frame, char kind, int32_t x, int32_t y, const char* text, int32_t length,
                            int32_t fontSize) {
  // Looked up here only for the colour class; MidOverlay_RoadShield finds the kind again and makes
  // all the other checks.
  const ShieldKind* shield = KindOf(kind);
  if (shield == nullptr) return;
  MidOverlay_RoadShield(frame, kind, x, y, text, length, fontSize, MidView_GetClassColor(shield->colourClass, 0));
}

}  // extern "C"
