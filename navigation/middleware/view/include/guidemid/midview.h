// The map view record: the one view state of the library, reached through
// the current-view pointer (null while the map part is not started), and the
// small accessors the frame paths, overlays and exports read it through.
// The groups other parts of the view fill (frame objects, images, overlay
// words) are added by those parts as they land. One thread uses it.
#pragma once

#include <stdint.h>

#include "guidemid/midbitmap.h"
#include "guidemid/midimage.h"
#include "guidemid/midlog.h"  // GUIDEMID_API
#include "guidemid/midtheme.h"
#include "guidemid/midview_exports.h"
#include "guidemid/midview_frame_state.h"
#include "guidemid/midview_palette_services.h"
#include "guidemid/midview_host_state.h"
#include "navi/bridge_records.h"
#include "navi/bridge_requests.h"
#include "navi/mek_guide_objects.h"
#include "navi/mek_loc_records.h"
#include "navi/mek_view_objects.h"
#include "navi/mek_view_records.h"

inline constexpr int32_t kMidViewValuePairs = 7;
inline constexpr int32_t kMidViewImageSlots = 3;
inline constexpr int32_t kMidViewBusStationSize = 140;
inline constexpr int32_t kMidViewTexturePathSize = 260;
inline constexpr int32_t kMidViewTransitionSteps = 5;
inline constexpr int32_t kMidViewLevelColours = kMidThemeClasses * kMidThemeColourSlots;  // 5040

// A decoded picture kept by the view: the pixels and alpha are the slot's own.
struct MidImageSlot {
  int32_t valid;
  MidImage image;
};

// A second source of 16-byte object records.
struct MidClassRecords {
  int32_t count;
  const uint8_t* records;
};

// Host answers about day and night.
enum MidHostDayNight : int32_t { kMidHostNoAnswer = 0, kMidHostDay = 1, kMidHostNight = 2 };

struct MidViewState {
  void* rasterContext;  // software path only
  void* rasterState;
  MidBitmap* frameBitmap;   // every frame computation uses its width and height
  MidBitmap* secondBitmap;  // software path only
  tagMEKMAPOBJECT* mainMapObject;

  // Frame objects, cleared and fetched again by every pre-draw.
  tagMEKAREAOBJECT* areaObjects;
  int32_t areaCount;
  tagMEKLINEOBJECT* lineObjects;
  int32_t lineCount;
  tagMEKLABELOBJECT* pointObjects;
  int32_t pointCount;
  tagMEKPATHOBJECT routeEventPath;
  tagMEKZOOMOBJECT zoomObject;

  // The copies handed to the host (path and zoom views).
  tagQZOOMVIEW zoomViewCopy;
  tagQPATHVIEW pathViewCopy;

  // Engine objects of the frame classes.
  tagMEKOVERVIEWDATA* routeOverview;     // class 2
  tagMEKOVERVIEWDATA* routeOverview6;    // class 6
  tagMEKOVERVIEWDATA* junctionOverview;  // class 3
  tagMEKOVERVIEWDATA* trafficOverview;   // class 9
  tagMEKOVERVIEWDATA* overview10;        // class 10
  int32_t selectedIndex;

  tagMEKLOCINFO carSlots[2];  // parameter 0x800 = 1 selects the first
  int32_t savedScaleLevel;
  int32_t zoomPictureIds[3];
  int32_t zoomViewShown;
  int32_t fontSizeClass;
  int32_t mapMode;
  int32_t scaleLevel;  // also the row of the colour table

  MidThemeData* theme;
  uint16_t colorTable[kMidThemeColourTableSize];
  int32_t styleSetIndex;
  int32_t nightMode;

  int32_t preDrawBusy;
  int32_t drawBusy;
  int32_t valuePairs[kMidViewValuePairs][2];

  int32_t previousFrameClass;
  int32_t frameClass;
  MidImageSlot imageSlots[kMidViewImageSlots];
  int32_t transitionSteps;  // 5 from the start and after the overlay reset

  int32_t demoActive;
  int32_t autoDayNight;
  int32_t hostDayNightAnswer;  // MidHostDayNight
  int32_t threeDScaleTaken;
  void* busScheme;
  int32_t busFirstSegment;
  int32_t busLastSegment;
  uint8_t busStation[kMidViewBusStationSize];
  int32_t demoKind;
  int32_t subLayerZoomKind;  // the zoom kind the second bitmap was last sized for; -1 size again
  int32_t greyMode;
  MidViewHostState host;    // the host view exports' words
  MidViewFrameState frame;  // the frame paths' and overlays' words
};

// Gives a one-thread state word (a view's busy flag, the calculation's idle
// flag) its value for a scope and its resting value on every way out of it,
// an exception's included: a step that fails never leaves the later frames
// or calculations answering busy.
class MidScopedWord {
 public:
  MidScopedWord(int32_t* word, int32_t during, int32_t after) : word_(word), after_(after) { *word_ = during; }
  ~MidScopedWord() { *word_ = after_; }
  MidScopedWord(const MidScopedWord&) = delete;
  MidScopedWord& operator=(const MidScopedWord&) = delete;

 private:
  int32_t* word_;
  int32_t after_;
};

extern "C" {

// The current view, or null.
MidViewState* MidView_Current(void);
// Points the current view at the record, zeroed, with its initial values.
MidViewState* MidView_Open(void);
// Releases what the record owns (host copies, image slots), zeroes it and
// clears the current view and the host callbacks.
void MidView_Close(void);

void MidView_SetDayNightState(int32_t night, int32_t styleSetIndex);
void MidView_SetAutoDayNight(int32_t flag);
// hostDayNightAnswer from the host callback: 0 none registered, 1 day, 2 night.
void MidView_AskHostDayNight(int32_t value);
// Automatic mode only: asks the host, then chooses the style half.
void MidView_UpdateDayNightMode(int32_t value);
void MidView_SetDemoActive(int32_t flag);
int32_t MidView_SetDemoKind(int32_t kind);
int32_t MidView_GetDemoKind(int32_t* kind);
int32_t MidView_SetBusScheme(void* scheme);
int32_t MidView_SetBusSchemeOverview(void* scheme, int32_t first, int32_t last);
int32_t MidView_SetBusStation(const void* station);
int32_t MidView_SetSelectedIndex(int32_t index);
int32_t MidView_GetSelectedIndex(void);
int32_t MidView_GetZoomViewFlag(void);
void MidView_StoreCarPosition(const tagMEKLOCINFO* location);
// The car slot parameter 0x800 selects, or null without a view.
const tagMEKLOCINFO* MidView_CarSlot(void);
void MidView_GetLayerRect(int32_t kind, int32_t* rect);
void MidView_GetLayerOrigin(int32_t kind, int32_t* left, int32_t* top);
void MidView_GetLayerSize(int32_t kind, int32_t* width, int32_t* height);
void MidView_GetValuePair(int32_t* pair, int32_t kind);
void MidView_ClearFrameObjects(void);
int32_t MidView_IsFirstObjectMarked(void);
void MidView_GetTexturePath(char* destination);
GUIDEMID_API int32_t QZMID_SetTexturePath(const char* path);

// Colours: see midview_colours.cc.
uint16_t MidView_GetClassColor(int32_t themeClass, int32_t item);
void MidView_GetClassColorF(int32_t themeClass, int32_t item, float* out);
int32_t MidView_GetClassValue(int32_t themeClass, int32_t item);
// MidView_GetColor and MidView_GetWidth: see guidemid/midview_palette_services.h.
// The view's night flag (0 without a view).
int32_t MidView_IsNight(void);
uint16_t MidRaster_PackRgb565(int32_t red, int32_t green, int32_t blue);
void MidRaster_UnpackRgb565(int32_t* red, int32_t* green, int32_t* blue, uint16_t colour);
void MidRaster_Rgb565ToBgra(uint16_t colour, uint8_t* bgra);
void MidView_GreyColor(uint16_t* colour);
void MidView_GreyColorBytes(uint8_t* bgra);
void MidView_UpdateGreyMode(int32_t flag);
// Fills colorTable from the current theme's set, day or night half.
void MidView_RebuildColourCache(void);

// Element lists and class ids: see midview_lists.cc.
int32_t MidView_EventTypeToClass(int32_t type);
int32_t MidView_GetElementList(int32_t channel, void** list, int32_t* count);
// flag 0 zeroes the destination (1); else adds the distinct classes (the
// signed third byte of each 16-byte record) of both sources to the entries
// already there (free entries negative, after the used ones) and sorts them;
// the number of classes. 0 for no destination or no source.
int32_t MidView_CollectClassIds(const uint8_t* records, int32_t count, const MidClassRecords* container,
                                int32_t* destination, int32_t destinationLength, int32_t flag);

// The host's element callback (null when none is registered).
MidGetElementFun MidView_GetElementCallback(void);

}  // extern "C"
