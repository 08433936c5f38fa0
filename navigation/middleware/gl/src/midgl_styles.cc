// The per-class styles sent to the drawing engine, from the theme's colour
// and width tables at the current scale level. A theme class is the element
// class + 151; the traffic colours are theme classes 401-403. The engine
// keeps 150 line and area classes and 100 building classes and refuses the
// rest, which are sent all the same.
#include <cstdint>

#include "draw3d/qre.h"
#include "guidemid/midgl.h"
#include "guidemid/midview.h"
#include "navi/draw_records.h"

namespace {

// Element class 1 reads theme class 152, class 84 reads 235, and road class 101 reads 252.
constexpr int32_t kThemeClassOffset = 151;
// Traffic line classes 140, 141 and 142 become theme classes 401, 402 and 403.
constexpr int32_t kTrafficThemeClassOffset = 261;

// Theme colour slots.
constexpr int32_t kSlotFlat = 0;
constexpr int32_t kSlotFlatSecond = 1;
constexpr int32_t kSlotWidth = 2;
constexpr int32_t kSlotArea = 4;
constexpr int32_t kSlotLineInner = 5;
constexpr int32_t kSlotLineOutline = 6;
constexpr int32_t kSlotWall = 9;
constexpr int32_t kSlotRoof = 10;

constexpr int32_t kLastElementClass = 84;
constexpr int32_t kLastBuildingClass = 83;
constexpr int32_t kFirstRoadClass = 101;
constexpr int32_t kLastRoadLineClass = 226;
constexpr int32_t kLastRoadAreaClass = 126;
constexpr int32_t kTrafficLineClasses[] = {140, 141, 142};
// Areas that take the colour of the last element class.
constexpr int32_t kAreasLikeLastElement[] = {95, 90, 91};

constexpr uint16_t kAreaPlain = 1;
constexpr uint16_t kAreaTextured = 2;
constexpr uint16_t kBuildingTextured = 2;
constexpr int32_t kNoTexture = -1;
constexpr uint16_t kStrStyleOn = 1;

// Both ends belong to the range, so class 25 falls between the excluded runs 12-24 and 26-37 and
// is kept as a line.
bool InRange(int32_t c, int32_t low, int32_t high) { return c >= low && c <= high; }

// Element classes of the line styles (and the 2D lines).
bool IsElementLineClass(int32_t c) {
  return !(c == 2 || c == 3 || InRange(c, 12, 24) || InRange(c, 26, 37) || InRange(c, 53, 59) || c == 61 ||
           InRange(c, 63, 66) || InRange(c, 76, 82) || c == 84);
}

// Element lines the engine draws as plain GL lines in a 2D line list.
bool IsPlainGlLine(int32_t c) { return c == 60 || c == 68 || c == 69 || InRange(c, 72, 75); }

// Element classes of the area styles (and the 2D areas).
bool IsElementAreaClass(int32_t c) {
  // A class may be both a line and an area, as class 1 is; the two filters are independent, so a
  // change to one does not carry over to the other.
  return !(c == 40 || c == 60 || c == 62 || c == 68 || c == 69 || InRange(c, 72, 83));
}

// Widens 5-6-5 bits to bytes in the order blue, green, red, alpha by shifting only. 0xF800 gives
// 0, 0, 248, 255, and 0xFFFF gives 248, 252, 248, 255, so full white stays just below 255.
DrawColour Bgra(uint16_t rgb565) {
  return DrawColour{static_cast<uint8_t>((rgb565 << 3) & 0xFF), static_cast<uint8_t>(((rgb565 >> 5) & 0x3F) << 2),
                    static_cast<uint8_t>((rgb565 >> 11) << 3), 255};
}

int32_t DayWord() { return MidView_IsNight() ? 0 : 1; }

// The last argument lands in ThinLine. It is 1 for road and traffic lines, but among element lines
// only for those IsPlainGlLine accepts.
void SendLine(int32_t c, int32_t themeClass, int32_t widthSlot, int32_t innerSlot, DrawColour outline,
              uint16_t enabled) {
  DrawLineStyle style{};
  style.Class = static_cast<uint16_t>(c);
  style.ThinLine = enabled;
  style.Width = static_cast<float>(MidView_GetWidth(themeClass, widthSlot));
  style.FillColour = Bgra(MidView_GetColor(themeClass, innerSlot));
  style.BorderColour = outline;
  QRE_SetLineInfo(c, style);
}

// The style's Class field takes the placeholder, not the element class; the class itself reaches
// the engine only as the first argument of QRE_SetAreaInfo.
void SendArea(int32_t c, DrawColour colour, uint16_t placeholder, uint16_t kind, int32_t day) {
  DrawAreaStyle style{};
  style.Class = placeholder;
  style.Kind = kind;
  style.Texture1 = kNoTexture;
  style.Texture2 = 0;
  style.Colour = colour;
  style.Flag = day;
  QRE_SetAreaInfo(c, style);
}

}  // namespace

extern "C" {

void MidGL_SendLineStyles(void) {
  for (int32_t c = 1; c <= kLastElementClass; ++c) {
    if (!IsElementLineClass(c)) continue;
    // Element lines get an outline with alpha 0, while road and traffic lines take theirs from the
    // theme.
    SendLine(c, c + kThemeClassOffset, kSlotWidth, kSlotLineInner, DrawColour{0, 0, 0, 0}, IsPlainGlLine(c) ? 1 : 0);
  }
  for (int32_t c = kFirstRoadClass; c <= kLastRoadLineClass; ++c) {
    const int32_t theme = c + kThemeClassOffset;
    SendLine(c, theme, kSlotWidth, kSlotLineInner, Bgra(MidView_GetColor(theme, kSlotLineOutline)), 1);
  }
  for (int32_t c : kTrafficLineClasses) {
    const int32_t theme = c + kTrafficThemeClassOffset;
    // Traffic classes keep their width and inner colour in slot 0 of the two tables and their
    // outline in colour slot 1, unlike the road classes.
    SendLine(c, theme, kSlotFlat, kSlotFlat, Bgra(MidView_GetColor(theme, kSlotFlatSecond)), 1);
  }
}

void MidGL_SendAreaStyles(void) {
  const int32_t day = DayWord();
  for (int32_t c = 1; c <= kLastElementClass; ++c) {
    if (!IsElementAreaClass(c)) continue;
    const uint16_t placeholder = c == 1 || c == 17 ? kAreaTextured : kAreaPlain;
    SendArea(c, Bgra(MidView_GetColor(c + kThemeClassOffset, kSlotArea)), placeholder, kAreaPlain, day);
  }
  // Classes 90, 91 and 95 lie beyond the element loop, so they are sent separately with the colour
  // of theme class 84 + 151 = 235.
  const DrawColour lastElement = Bgra(MidView_GetColor(kLastElementClass + kThemeClassOffset, kSlotArea));
  for (int32_t c : kAreasLikeLastElement) SendArea(c, lastElement, kAreaTextured, kAreaPlain, day);
  for (int32_t c = kFirstRoadClass; c <= kLastRoadAreaClass; ++c) {
    const uint16_t kind = c == 102 || c == 103 ? kAreaTextured : kAreaPlain;
    SendArea(c, Bgra(MidView_GetColor(c + kThemeClassOffset, kSlotArea)), kAreaTextured, kind, day);
  }
}

// Each building class sends its wall colour as Colour1 and its roof colour as Colour2, with the
// day word read once for the whole set.
void MidGL_SendBuildingStyles(void) {
  const int32_t day = DayWord();
  for (int32_t c = 1; c <= kLastBuildingClass; ++c) {
    DrawBuildingStyle style{};
    style.Class = static_cast<uint16_t>(c);
    style.Kind = kBuildingTextured;
    style.Textures1[0] = kNoTexture;
    style.Colour1 = Bgra(MidView_GetColor(c + kThemeClassOffset, kSlotWall));
    style.Colour2 = Bgra(MidView_GetColor(c + kThemeClassOffset, kSlotRoof));
    style.Flag = day;
    QRE_SetBuildingInfo(c, style);
  }
}

void MidGL_ApplyStyles(void) {
  MidGL_SendAreaStyles();
  MidGL_SendLineStyles();
  MidGL_SendBuildingStyles();
  // The -1 makes the next 3D scene send the styles once more, together with the engine's day
  // parameter, which is not set here.
  MidGL_State()->lastSentDayNight = -1;
}

// The 2D lists take the theme's 16-bit colour as it is, without Bgra. The width comes from the
// same slot as for the 3D lines, but the colour from slot 0. Road and traffic classes are not
// sent.
void MidGL_Send2DLineStyles(void) {
  for (int32_t c = 1; c <= kLastElementClass; ++c) {
    if (!IsElementLineClass(c)) continue;
    DrawStrLineInfo info{};
    info.Class = static_cast<uint16_t>(c);
    info.On = kStrStyleOn;
    info.Width = static_cast<float>(MidView_GetWidth(c + kThemeClassOffset, kSlotWidth));
    info.Colour = MidView_GetColor(c + kThemeClassOffset, kSlotFlat);
    QRE_Set2DStrLineRendInfo(c, info);
  }
}

// Uses the same class filter as the 3D area styles, but takes fill and outline from slots 0 and 1
// instead of the area slot.
void MidGL_Send2DAreaStyles(void) {
  for (int32_t c = 1; c <= kLastElementClass; ++c) {
    if (!IsElementAreaClass(c)) continue;
    DrawStrAreaInfo info{};
    info.Class = static_cast<uint16_t>(c);
    info.On = kStrStyleOn;
    info.FillColour = MidView_GetColor(c + kThemeClassOffset, kSlotFlat);
    info.OutlineColour = MidView_GetColor(c + kThemeClassOffset, kSlotFlatSecond);
    QRE_Set2DStrAreaRendInfo(c, info);
  }
}

}  // extern "C"
