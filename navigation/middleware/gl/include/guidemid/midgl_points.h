// Point icons and labels of the GL ES frame: the merged point icons, the
// engine's single icons, road shields, and the names of the points sorted by
// summary type into 55 label lists (carved from the GL frame's work buffer)
// and drawn list by list, each in one font colour pair and one string mode.
// Widths and colours are the view's theme. One thread draws, the one that
// holds the GL context.
#pragma once

#include <stdint.h>

#include "draw3d/qre.h"
#include "guidemid/midbitmap.h"
#include "guidemid/midgl_lists.h"
#include "navi/mek_view_objects.h"

extern "C" {

// Lists 0-10: summary types 10-20; 11-45: types 26-60; 46-53: types 90-97
// (the shields carry their names: never drawn as text); 54: every other
// type but 61, which is never listed.
inline constexpr int32_t kMidGlLabelLists = 55;
inline constexpr int32_t kMidGlCityLabelLists = 11;
inline constexpr int32_t kMidGlPlaceLabelLists = 35;
inline constexpr int32_t kMidGlShieldLabelLists = 8;
inline constexpr int32_t kMidGlOtherLabelList = 54;
struct MidGlLabelLists {
  MidGlIndexList lists[kMidGlLabelLists];
};
// A name wider than this many full-width characters gets no label.
inline constexpr int32_t kMidGlLabelWidthLimit = 36;

// Counts, carves and fills the lists (a negative type is taken by its
// summary type); names wider than kMidGlLabelWidthLimit are left out.
void MidGL_SortPointLabels(const tagMEKLABELOBJECT* points, int32_t count, MidGlLabelLists* lists,
                           MidGlIndexMemory* memory);

// The label size table: one 8-byte entry per type, indexed by the record's
// type as the drawing engine reads it (it draws types 0-99).
inline constexpr int32_t kMidGlLabelSizeTypes = 151;
struct MidGlLabelSizes {
  DrawLabelFont fonts[kMidGlLabelSizeTypes];
};
// Sizes from the theme (types 63-73 class type + 35, type 73 class 67;
// 79-113 class type + 29; 143-150 their own class; slot 3, 0 or 2 for
// parameter 0x405 at 0, 1 or 2; a width of 0 or below gives 20, 17 for
// 143-150),
// 20 for other types; layout mode 2 (split at blanks) while parameter 1 is 1.
// Sizes are cut to 127, the most an entry holds.
void MidGL_FillLabelSizes(MidGlLabelSizes* sizes);
// The frame's size table, which the points fill and the junction's road
// numbers change.
MidGlLabelSizes* MidGL_LabelSizes(void);
// The theme slot of the label sizes for parameter 0x405: 3, 0 or 2 for 0,
// 1 or 2, else 0.
int32_t MidGL_LabelSizeSlot(void);
// An entry's three sizes (glyph, character width and line step) set to
// size, cut to 0-127.
void MidGL_SetLabelSize(DrawLabelFont* font, int32_t size);

// The points: icons (merged, then the engine's single icons while setting 30
// is set), shields of types 90-97 in the size of class type + 53 and the
// road sign pictures of type 61 (MidView_DrawRoadSign: the engine's kind-11
// picture under its name, while parameter 0x4001 is on), then the labels. Parameter 0x419 at 2 loads the city icon (0x04060001) once and
// puts it under the names of types 10-20 from level 5 on, off map mode 2.
// Parameters 0x419 and 0x420 hide kinds of points; setting 31 off ends the
// icons, shields and signs at the first point of stored type 37-53. Type 61
// gets neither icon nor label. Nothing without points.
void MidGL_DrawPoints(MidBitmap* frame, const tagMEKLABELOBJECT* points, int32_t count);

}  // extern "C"
