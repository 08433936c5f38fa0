// The theme state and the day/night mode: see guidemid/midtheme_state.h.
#include "guidemid/midtheme_state.h"

#include <cstdio>
#include <cstring>

#include "guidemid/midgl_services.h"
#include "guidemid/midlog.h"
#include "guidemid/midparam.h"
#include "guidemid/midsun.h"
#include "guidemid/midsys.h"
#include "guidemid/midview.h"
#include "guidemid/midview_carinfo.h"
#include "mapengine/mapengine_loc.h"
#include "midtheme_state_internal.h"

namespace {

// Keeps the process-wide theme state and decides which set of the theme file is in force, by day
// or by night. The entry points settle a set index and a night flag, from the caller, the host or
// the sun, and hand both to Apply, which re-reads the file into the one shared record.
// MidTheme_Create must come first and MidTheme_Load second, because Apply refuses while there is
// no state or no record. MidTheme_Free ends the life of the state and of what hangs from it.
constexpr MidParamId kParamDaySet = 0x501;
constexpr MidParamId kParamNightSet = 0x502;
// Car positions are whole millionths of a degree, so 116397000 becomes 116.397.
constexpr double kMicroDegrees = 1000000.0;
constexpr int32_t kDateFromGps = 2;
// Counts as a request to decide by the sun only when both arguments of MidView_AutoDayNight hold
// it.
constexpr int32_t kAutomatic = -1;

using midtheme::ApplyForm;
using midtheme::AppliedMark;
using midtheme::kFormAuto;
using midtheme::kFormMode;
using midtheme::kFormStartup;
using midtheme::ThemeState;

// Owned here: set by MidTheme_Create, released and nulled by MidTheme_Free.
ThemeState* g_state = nullptr;

// Dereferences g_state, so callers must have checked it for null.
void ThemePath(char* path, size_t size) { midtheme::FolderFilePath(*g_state, g_state->fileName, path, size); }

// The set of a 16-bit style id parameter.
int32_t SetOfParam(MidParamId id) {
  // Stays 0, the first set, if the read stores nothing.
  int16_t value = 0;
  MidParam_Get(id, &value);
  return value;
}

}  // namespace

namespace midtheme {

ThemeState* State() { return g_state; }

bool FolderFilePath(const ThemeState& state, const char* name, char* path, size_t size) {
  const size_t length = std::strlen(state.folder);
  // "maps" and "a.bin" give "maps/a.bin", and "maps/" gets no second slash. An empty folder leaves
  // the bare name, which a slash would turn into a path from the root.
  const bool joined = length == 0 || state.folder[length - 1] == '/';
  const int written = std::snprintf(path, size, joined ? "%s%s" : "%s/%s", state.folder, name);
  // snprintf returns the length it needed without the terminator, so a result equal to size
  // already means a cut path.
  return written >= 0 && size_t(written) < size;
}

// On false, night is left untouched, so the value a caller put there beforehand is its fallback.
bool NightBySun(int32_t* night, bool engineFixWithGps) {
  MidDateTime now{};
  const int32_t source = MidLoc_GetDateTime(&now);
  if (source <= 0 || now.year == 0 || now.month == 0 || now.day == 0) return false;
  // The car slot holds the x and y MidView_GetCarPosition reports for the
  // main map; read here without its screen conversion.
  const tagMEKLOCINFO* car = MidView_CarSlot();
  tagMEKLOCINFO engine{};
  if (engineFixWithGps && source == kDateFromGps) car = MEK_LOC_GetLocInfo(&engine);
  // Without a location the sun is computed for 0, 0.
  const double longitude = car != nullptr ? car->x / kMicroDegrees : 0.0;
  const double latitude = car != nullptr ? car->y / kMicroDegrees : 0.0;
  // Only element 0, the hour, is compared: with sunrise hour 6 and sunset hour 18, hours 6 to 17
  // are day, while 5 and 18 are night.
  int32_t sunrise[2] = {};
  int32_t sunset[2] = {};
  MidSun_GetSunrise(latitude, longitude, now.year, now.month, now.day, sunrise);
  MidSun_GetSunset(latitude, longitude, now.year, now.month, now.day, sunset);
  *night = now.hour < sunrise[0] || now.hour >= sunset[0] ? 1 : 0;
  return true;
}

}  // namespace midtheme

namespace {

using midtheme::NightBySun;

// Applies set and half through one form's mark: re-reads the file with that
// set and rebuilds the colour table. 1 applied or unchanged (then `changed`,
// when given, stays false), 0 refused.
int32_t Apply(ApplyForm form, int32_t setIndex, int32_t night, bool* changed = nullptr) {
  if (g_state == nullptr || g_state->record == nullptr) return 0;
  AppliedMark& mark = g_state->marks[form];
  // Compares with what this form last applied, so a repeated request costs no file read.
  if (mark.applied && mark.setIndex == setIndex && mark.night == night) return 1;
  char path[kMidPathSize];
  ThemePath(path, sizeof path);
  // The count is read before anything is stored, so a refused index leaves state, view and mark as
  // they were. With 4 sets, 0 to 3 pass.
  const int32_t setCount = MidTheme_ReadSetCount(path);
  if (setIndex < 0 || setIndex >= setCount) return 0;
  g_state->setIndex = setIndex;
  g_state->night = night;
  g_state->setCount = setCount;
  MidView_SetDayNightState(night, setIndex);
  // Overwrites the existing record in place, so a pointer from MidTheme_GetData stays valid and
  // shows the new set.
  MidTheme_ReadFile(path, setIndex, g_state->record);
  MidView_RebuildColourCache();
  mark = {true, setIndex, night};
  if (changed != nullptr) *changed = true;
  return 1;
}

}  // namespace

extern "C" {

int32_t MidTheme_Create(void) {
  MidTheme_Free();
  // Zero-filled memory means set 0, day, no record and no form marked as applied.
  g_state = static_cast<ThemeState*>(MidSys_Calloc(1, sizeof(ThemeState)));
  return g_state != nullptr ? 1 : 0;
}

int32_t MidTheme_Load(const char* folder, const char* fileName) {
  if (g_state == nullptr || fileName == nullptr) return 0;
  MidSys_Sprintf(g_state->folder, sizeof g_state->folder, "%s", folder != nullptr ? folder : "");
  MidSys_Sprintf(g_state->fileName, sizeof g_state->fileName, "%s", fileName);
  // Allocated on the first load only; later loads refill the same record.
  if (g_state->record == nullptr) {
    auto* record = static_cast<MidThemeData*>(MidSys_Calloc(1, sizeof(MidThemeData)));
    auto* set = static_cast<uint8_t*>(MidSys_Calloc(1, kMidThemeSetSize));
    // Both blocks or neither: a half-built record never reaches g_state, so a later load can try
    // again.
    if (record == nullptr || set == nullptr) {
      MidSys_Free(record);
      MidSys_Free(set);
      return 0;
    }
    record->set = set;
    g_state->record = record;
  }
  MidView_SetDayNightState(g_state->night, g_state->setIndex);
  char path[kMidPathSize];
  ThemePath(path, sizeof path);
  MidTheme_ReadFile(path, g_state->setIndex, g_state->record);
  return 1;
}

void MidTheme_Free(void) {
  if (g_state == nullptr) return;
  // The set buffer is reached through the record and has to go before it.
  if (g_state->record != nullptr) MidSys_Free(g_state->record->set);
  MidSys_Free(g_state->record);
  midtheme::FreePaletteList(g_state);
  MidSys_Free(g_state);
  g_state = nullptr;
}

// The pointer is borrowed and dies with MidTheme_Free, which MidTheme_Create also calls.
MidThemeData* MidTheme_GetData(void) { return g_state != nullptr ? g_state->record : nullptr; }

int32_t MidTheme_IsNight(void) { return g_state != nullptr ? g_state->night : 0; }

int32_t MidTheme_IsNightNow(int32_t* night) {
  if (night == nullptr) return 0;
  *night = 0;
  // The result is dropped on purpose of the signature: without a date the answer is day and the
  // call still returns 1.
  NightBySun(night);
  return 1;
}

int32_t MidView_SetDayNightMode(int32_t mode) {
  int32_t night = mode == kMidNight ? 1 : 0;
  MidView_SetAutoDayNight(mode == kMidDay || mode == kMidNight ? 0 : 1);
  // Any other mode means automatic; without a date night keeps its 0 and the day set is applied.
  if (mode != kMidDay && mode != kMidNight) NightBySun(&night);
  return Apply(kFormMode, SetOfParam(night != 0 ? kParamNightSet : kParamDaySet), night);
}

int32_t MidView_ApplyDayNightMode(int32_t setIndex, int32_t mode) {
  int32_t night = mode == kMidNight ? 1 : 0;
  if (mode == kMidDay || mode == kMidNight) {
    MidView_SetAutoDayNight(0);
  } else if (NightBySun(&night)) {
    MidView_SetAutoDayNight(1);
  }
  bool changed = false;
  if (Apply(kFormStartup, setIndex, night, &changed) == 0) return 0;
  if (changed) {
    // The drawing engine's styles hold the old colours and day word.
    MidGL_ApplyStyles();
    MidGL_Send2DAreaStyles();
    MidGL_Send2DLineStyles();
  }
  return 1;
}

int32_t MidView_AutoDayNight(int32_t setIndex, int32_t night) {
  if (setIndex == kAutomatic && night == kAutomatic) {
    night = 0;
    setIndex = 0;
    // Without a date this falls through to set 0 by day, not to the day parameter's set.
    if (NightBySun(&night, true)) setIndex = SetOfParam(night != 0 ? kParamNightSet : kParamDaySet);
    MidView_SetAutoDayNight(1);
  } else if (night > 1) {
    return 0;
  }
  return Apply(kFormAuto, setIndex, night);
}

int32_t MidView_SelectDayNightStyle(int32_t setIndex, int32_t night) { return MidView_AutoDayNight(setIndex, night); }

void MidView_UpdateDayNightMode(int32_t value) {
  MidViewState* view = MidView_Current();
  if (view == nullptr || view->autoDayNight != 1) return;
  MidView_AskHostDayNight(value);
  switch (view->hostDayNightAnswer) {
    // A host answer passes explicit values, which skip the branch that sets the automatic flag.
    case kMidHostDay: MidView_AutoDayNight(view->styleSetIndex, kMidDay); break;
    case kMidHostNight: MidView_AutoDayNight(view->styleSetIndex, kMidNight); break;
    default: MidView_AutoDayNight(kAutomatic, kAutomatic); break;
  }
}

}  // extern "C"
