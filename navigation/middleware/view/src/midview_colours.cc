// Colour lookups of the view: the RGB565 colour table of the applied style
// set by scale level, class and item, the style set's float colours for the
// GL path, the class table bytes, and the grey display mode.
#include <cstring>

#include "guidemid/midparam.h"
#include "guidemid/midtheme_state.h"
#include "guidemid/midview.h"
#include "guidemid/midview_utils.h"

namespace {

// Answers colour questions from two sources. MidView_RebuildColourCache fetches the theme and
// fills the RGB565 table for the current day or night half; MidView_GetClassColor reads that
// table, while the float colours and class bytes come from the theme itself. A change of theme or
// night mode therefore reaches the table only through a rebuild. Grey is applied at lookup and not
// stored in the table, so switching it needs no rebuild. The remaining functions convert between
// RGB565 and single channels.
constexpr MidParamId kParamTrafficShown = 0x600;
constexpr MidParamId kParamGreySwitch = 0x418;
constexpr int32_t kSetHeadSize = 2 * kMidThemeSetNameSize;  // the two names before the class records
constexpr int32_t kEntrySize = 4;
// The grey weights (out of 1024) put 117 on red and 306 on blue.
constexpr uint32_t kGreyRed = 117;
// The three weights add up to 1024, so the shift by 10 in Grey divides by their sum and the result
// stays within a byte.
constexpr uint32_t kGreyGreen = 601;
constexpr uint32_t kGreyBlue = 306;
constexpr float kGreyFloatRed = 0.114f;
constexpr float kGreyFloatGreen = 0.587f;
constexpr float kGreyFloatBlue = 0.299f;

// Both limits are exclusive, and negative values are refused too.
bool InTable(int32_t themeClass, int32_t item) {
  return themeClass >= 0 && themeClass < kMidThemeClasses && item >= 0 && item < kMidThemeColourSlots;
}

int32_t LevelOf(const MidViewState& view) {
  return view.scaleLevel >= 0 && view.scaleLevel < kMidThemeLevels ? view.scaleLevel : -1;
}

// Widens the channels to 8 bits, forms one weighted sum and packs it into all three. White,
// 0xFFFF, widens to 248, 252, 248; the sum 256356 shifts down to 250, which packs as 31, 62, 31,
// or 0xFFDF.
uint16_t Grey(uint16_t colour) {
  const uint32_t r8 = uint32_t(colour >> 11) << 3;
  const uint32_t g8 = uint32_t((colour >> 5) & 63) << 2;
  const uint32_t b8 = uint32_t(colour & 31) << 3;
  const uint32_t g = ((r8 * kGreyRed + g8 * kGreyGreen + b8 * kGreyBlue) >> 10) & 0xFF;
  return uint16_t((g >> 3) << 11 | (g >> 2) << 5 | (g >> 3));
}

}  // namespace

extern "C" {

uint16_t MidView_GetClassColor(int32_t themeClass, int32_t item) {
  const MidViewState* view = MidView_Current();
  if (view == nullptr) return 0;
  const uint16_t colour = midtheme::ColourAt(view->colorTable, themeClass, item, view->scaleLevel);
  return view->greyMode != 0 ? Grey(colour) : colour;
}

// Follows nightMode at the time of the call, without waiting for a rebuild. When the view, the
// theme or an index is missing or out of range, out is left unwritten, so the caller must preset
// it.
void MidView_GetClassColorF(int32_t themeClass, int32_t item, float* out) {
  const MidViewState* view = MidView_Current();
  if (out == nullptr || view == nullptr || view->theme == nullptr || view->theme->set == nullptr) return;
  // The entry address below is plain pointer arithmetic, so class, item and level have to be in
  // range before it is formed. Within a half, entries run item by item, then level by level: level
  // 0, item 3 starts 12 bytes in.
  if (!InTable(themeClass, item) || LevelOf(*view) < 0) return;
  // A colour entry is a byte the RGB565 table ignores, then blue, green and
  // red; the float form takes the byte after red (the next entry's first) as
  // alpha.
  const uint8_t* entry = view->theme->set + kSetHeadSize + themeClass * kMidThemeClassRecordSize +
                         (view->nightMode != 0 ? kMidThemeHalfSize : 0) +
                         (LevelOf(*view) * kMidThemeColourSlots + item) * kEntrySize;
  out[0] = float(entry[3]) / 255.0f;
  out[1] = float(entry[2]) / 255.0f;
  out[2] = float(entry[1]) / 255.0f;
  out[3] = float(entry[4]) / 255.0f;
  if (view->greyMode != 0) {
    out[0] *= kGreyFloatRed;
    out[1] *= kGreyFloatGreen;
    out[2] *= kGreyFloatBlue;
  }
}

int32_t MidView_GetClassValue(int32_t themeClass, int32_t item) {
  const MidViewState* view = MidView_Current();
  if (view == nullptr) return 0;
  return midtheme::ClassByte(view->theme, themeClass, view->scaleLevel, item);
}

uint16_t MidView_GetColor(int32_t themeClass, int32_t slot) { return MidView_GetClassColor(themeClass, slot); }

// The slot picks a byte of the class entry, which need not be a line width: MidView_ApplyFontSizes
// reads its font sizes through here.
int32_t MidView_GetWidth(int32_t themeClass, int32_t slot) { return MidView_GetClassValue(themeClass, slot); }

int32_t MidView_IsNight(void) {
  const MidViewState* view = MidView_Current();
  return view != nullptr ? view->nightMode : 0;
}

// Only the low 8 bits of each channel count, so 256 packs like 0. Red 255, green 128, blue 0 give
// 0xF800 | 0x0400, or 0xFC00.
uint16_t MidRaster_PackRgb565(int32_t red, int32_t green, int32_t blue) {
  return uint16_t(((red & 0xFF) >> 3) << 11 | (green & 0xFC) << 3 | (blue & 0xFF) >> 3);
}

// The bits RGB565 dropped come back as 0: white gives 248, 252, 248. Packing these again yields
// the same colour.
void MidRaster_UnpackRgb565(int32_t* red, int32_t* green, int32_t* blue, uint16_t colour) {
  if (red == nullptr || green == nullptr || blue == nullptr) return;
  *red = (colour >> 11) << 3;
  *green = ((colour >> 5) & 63) << 2;
  *blue = (colour & 31) << 3;
}

void MidRaster_Rgb565ToBgra(uint16_t colour, uint8_t* bgra) {
  if (bgra == nullptr) return;
  bgra[0] = uint8_t((colour & 31) << 3);
  bgra[1] = uint8_t(((colour >> 5) & 63) << 2);
  bgra[2] = uint8_t((colour >> 11) << 3);
  bgra[3] = 255;
}

void MidView_GreyColor(uint16_t* colour) {
  const MidViewState* view = MidView_Current();
  if (colour != nullptr && view != nullptr && view->greyMode != 0) *colour = Grey(*colour);
}

void MidView_GreyColorBytes(uint8_t* bgra) {
  const MidViewState* view = MidView_Current();
  if (bgra == nullptr || view == nullptr || view->greyMode == 0) return;
  bgra[0] = uint8_t((bgra[0] * kGreyBlue) >> 10);
  bgra[1] = uint8_t((bgra[1] * kGreyGreen) >> 10);
  bgra[2] = uint8_t((bgra[2] * kGreyRed) >> 10);
}

void MidView_UpdateGreyMode(int32_t flag) {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return;
  // The flag alone does not turn grey on; both parameters must be 1 as well, and any other
  // combination turns it off.
  view->greyMode = flag == 1 && MidView_ParamWord(kParamTrafficShown) == 1 && MidView_ParamWord(kParamGreySwitch) == 1 ? 1 : 0;
}

void MidView_RebuildColourCache(void) {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return;
  view->theme = MidTheme_GetData();
  // If the table cannot be filled it is zeroed, so no colours of the former theme remain in it.
  if (midtheme::FillColourTable(view->theme, view->nightMode, view->colorTable) == 0) {
    std::memset(view->colorTable, 0, sizeof view->colorTable);
  }
}

}  // extern "C"
