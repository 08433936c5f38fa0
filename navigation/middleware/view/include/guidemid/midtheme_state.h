// The process-wide theme state of the map view and the day/night mode: the
// loaded theme record with the one style set applied last, and the rules
// that choose the set and its day or night half (by hand, or from sunrise
// and sunset at the car). Changing the set or the half re-reads the whole
// theme file and rebuilds the view's colour table. One thread uses it.
#pragma once

#include <stdint.h>

#include "guidemid/midtheme.h"
#include "guidemid/midview_services.h"  // settings, screen sizes, day/night, saved car
#include "navi/bridge_requests.h"

// Day/night modes (middleware parameter 0x500): any other value is automatic.
enum MidDayNightMode : int32_t { kMidDay = 0, kMidNight = 1 };

extern "C" {

// The zeroed theme state; 1, or 0 without memory.
int32_t MidTheme_Create(void);
// Keeps folder and file name, allocates the record on first use, writes the
// current night flag and set index into the view and reads the file with
// that set. 0 for a null name, no state or no memory; 1 otherwise, also when
// the file cannot be read (the record then stays as it was).
int32_t MidTheme_Load(const char* folder, const char* fileName);
// Releases the record, its set and the state and forgets what was applied.
void MidTheme_Free(void);
// The theme record, or null.
MidThemeData* MidTheme_GetData(void);
// The night flag applied last (0 without state).
int32_t MidTheme_IsNight(void);
// Sets *night to 1 when the local hour is before sunrise or at or after
// sunset at the car, else 0 (also without a date and time); 1, or 0 for a
// null pointer.
int32_t MidTheme_IsNightNow(int32_t* night);


// The list of the theme file's sets (kind 1 their first names, any other
// kind their second), each with its index and its name terminated in 32
// bytes; the list stays the theme's until the next one or MidTheme_Free. 1,
// or 0 without state or memory or when the file cannot be read or holds
// fewer sets than its count says.
int32_t MidTheme_GetPaletteList(int32_t kind, tagQPALETTELIST** out);
// Name of a set from the file, the first (kind 0) or the second (kind 1),
// into out of kMidThemeSetNameSize + 1 bytes, terminated. 1; 0 for a bad
// kind, index or output or a file that cannot be read.
int32_t MidTheme_GetSetName(int32_t kind, int32_t setIndex, char* out);
// The same for a set below the loaded record's count; the loaded set stays.
int32_t MidTheme_LoadSetName(int32_t kind, int32_t setIndex, char* out);
// The set count applied last for kind 0 or 1 (0 without state), else -1.
int32_t MidTheme_GetSetCount(int32_t kind);
// The applied set index through the pointer: 1, or 0 without state.
int32_t MidTheme_GetSetIndex(int32_t* setIndex);
// The record's scale byte (0 without a record).
int32_t MidTheme_GetScale(void);
// "PaletteInfo.dat" in the theme folder: the set count, set index and night
// flag of the state, saved whole (temporary file, sync, rename) or loaded
// into the state when the file holds exactly those three valid words. 1, or 0.
int32_t MidTheme_SavePaletteInfo(void);
int32_t MidTheme_LoadPaletteInfo(void);
// *flag = 1 when the local hour is outside the sun's daytime at the car, else
// 0 (also without a date and time); 1, or 0 without theme state or flag.
int32_t MidView_IsNightBySun(uint8_t* flag);

// The per-frame form: (-1, -1) decides by the sun (set of 0x501 or 0x502;
// set 0, day, without a date and time); else the given set and half; a night
// flag above 1 is refused.
int32_t MidView_AutoDayNight(int32_t setIndex, int32_t night);
// The same, as the frame paths name it.
int32_t MidView_SelectDayNightStyle(int32_t setIndex, int32_t night);

}  // extern "C"
