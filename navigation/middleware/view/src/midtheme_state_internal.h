// What the theme's files and lists share with the theme state (inside the
// view only): the process-wide state, the theme file's path and the sun's
// day/night decision.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "guidemid/midsys.h"
#include "guidemid/midtheme.h"
#include "navi/bridge_requests.h"

namespace midtheme {

// The three ways of applying a set keep their own mark of what they applied.
enum ApplyForm : int32_t { kFormMode = 0, kFormStartup = 1, kFormAuto = 2, kForms = 3 };

struct AppliedMark {
  bool applied;
  int32_t setIndex;
  int32_t night;
};

struct ThemeState {
  MidThemeData* record;
  char folder[kMidPathSize];
  char fileName[kMidPathSize];
  int32_t setCount;
  int32_t setIndex;
  int32_t night;
  AppliedMark marks[kForms];
  tagQPALETTELIST* paletteList;  // the last one built
};

// The state, or null before MidTheme_Create.
ThemeState* State();
// The path of a file in the theme's folder; false when it does not fit.
bool FolderFilePath(const ThemeState& state, const char* name, char* path, size_t size);
// Night by the sun at the car for the date and hour of the GPS fix, else of
// the local clock; false when there is no date and time. Minutes are not
// compared. With engineFixWithGps and the time from the fix, the sun is
// taken at the engine's location rather than the car's.
bool NightBySun(int32_t* night, bool engineFixWithGps = false);
// Releases the palette list and its entries.
void FreePaletteList(ThemeState* state);

}  // namespace midtheme
