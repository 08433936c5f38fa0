// What the safety signs share: the switches and display flags they read,
// the point conversion, the sign area, centred drawing on both frame paths
// and the numbers drawn from a digit strip.
#pragma once

#include <cstdint>

#include "guidemid/midimage.h"
#include "guidemid/midparam.h"
#include "navi/mek_view_records.h"

namespace midoverlay {

inline constexpr MidParamId kParamAlertsShown = 0xf00;
inline constexpr MidParamId kParamSignArea = 0xf01;
inline constexpr MidParamId kParamDisplayFlags = 0xf07;
inline constexpr MidParamId kParamSignsShown = 0xf0b;

// Display flag bits of parameter 0xf07.
inline constexpr int32_t kShowLimits = 0x01;  // kinds 100-127, user kinds 1-3
inline constexpr int32_t kShowKind4 = 0x02;
inline constexpr int32_t kShowKind5 = 0x04;
inline constexpr int32_t kShowKind28 = 0x08;
inline constexpr int32_t kShowKind29 = 0x10;
inline constexpr int32_t kShowSigns = 0x20;  // kinds 6-27 and 30-66

bool IsSignKind(int32_t kind);
bool IsLimitKind(int32_t kind);
// The display bit of a fixed-data kind (0 for a kind without one).
int32_t DisplayBitOf(int32_t kind);
bool DisplayFlagSet(int32_t bit);
bool SwitchOn(MidParamId id);

// The map object's kind slot is 1: no sign is drawn on it.
bool ObjectHidden(tagMEKMAPOBJECT* mapObject);
// The view's frame class is 0 (limit, value and user signs need it).
bool MainFrameClass();
// The frame's size; false without a view or frame.
bool FrameSize(int32_t* width, int32_t* height);
// A map point on the main map's screen; false when it cannot be converted.
bool ToScreen(int32_t x, int32_t y, int32_t* screenX, int32_t* screenY);
// The centre of the sign area (parameter 0xf01).
void SignAreaCentre(int32_t* x, int32_t* y);

// The whole picture centred on (x, y): by its top-left corner in software,
// a cached texture of the id on GL.
void DrawCentred(const MidImage& image, int32_t x, int32_t y, uint32_t textureId);
// A point sign centred on a screen point when it lies on the frame: in
// software the picture must fit its left and top halves inside, on GL the
// point must lie inside.
void DrawAtPoint(const MidImage& image, int32_t x, int32_t y, uint32_t textureId);

// The digits of text from a strip whose region `firstDigitRegion` + v holds
// the cell of digit v (region 2 gives the spacing), centred on (x, y).
// Characters other than digits and regions the strip lacks are skipped.
void DrawStripNumber(const MidImage& strip, const char* text, int32_t x, int32_t y, int32_t firstDigitRegion,
                     uint32_t textureId);

}  // namespace midoverlay
