// The map engine's font sizes from the theme's class table.
#include <cstdint>

#include "guidemid/midparam.h"
#include "guidemid/midview.h"
#include "guidemid/midview_startup.h"
#include "mapengine/mapengine_map.h"

namespace {

constexpr int32_t kFontSizeCount = 100;
constexpr MidParamId kFontSizeClassParam = 0x405;

// The byte of each class entry that holds the size, by font size class: 0
// takes byte 3, 1 byte 0, any other value byte 2.
int32_t SizeByte(int32_t fontSizeClass) {
  switch (fontSizeClass) {
    case 0: return 3;
    case 1: return 0;
    default: return 2;
  }
}

// Runs of font size entries and the theme classes they take, one after the
// other.
struct SizeRun {
  int32_t firstEntry;
  int32_t firstClass;
  int32_t count;
};
constexpr SizeRun kSizeRuns[] = {{0, 65, 1},   {1, 66, 1},    {2, 96, 1},  {20, 67, 1},
                                 {10, 98, 10}, {26, 108, 35}, {90, 143, 8}};

}  // namespace

extern "C" void MidView_ApplyFontSizes(void) {
  if (MidView_GetFrameBitmap() == nullptr) return;
  int32_t fontSizeClass = 0;
  MidParam_Get(kFontSizeClassParam, &fontSizeClass);
  const int32_t slot = SizeByte(fontSizeClass);
  int32_t sizes[kFontSizeCount] = {};
  for (const SizeRun& run : kSizeRuns) {
    for (int32_t i = 0; i < run.count; ++i) sizes[run.firstEntry + i] = MidView_GetWidth(run.firstClass + i, slot);
  }
  MEK_SetFontSize(sizes, kFontSizeCount);
}
