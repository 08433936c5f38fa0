// What the frame compositions keep between calls, and the parameter words
// they read, write and put back.
#pragma once

#include <stdint.h>

#include "guidemid/midframe_saved_view.h"
#include "guidemid/midframe_zoom_steps.h"
#include "guidemid/midparam.h"
#include "navi/mek_guide_objects.h"
#include "navi/mek_view_records.h"

namespace midcompose {

inline constexpr MidParamId kParamSuspend = 2;
inline constexpr MidParamId kParamMapMode = 0x400;
inline constexpr MidParamId kParamAngle = 0x401;
inline constexpr MidParamId kParamLevel = 0x403;
inline constexpr MidParamId kParamEnginePreDraw = 0x409;
inline constexpr MidParamId kParamSignPosts = 0x40c;
inline constexpr MidParamId kParamGuidePosts = 0x40d;
inline constexpr MidParamId kParamAllRoutes = 0x410;
inline constexpr MidParamId kParamBrowse = 0x417;
inline constexpr MidParamId kParamNoTmcIcons = 0xa00;
inline constexpr MidParamId kParamChosenRoute = 0xb01;
inline constexpr MidParamId kParamOverviewRect = 0x107;
inline constexpr MidParamId kParamZoomRect = 0x102;
inline constexpr MidParamId kParamScreenZero = 0;

inline constexpr uint32_t kEngineZoomAllowed = 0x24;
inline constexpr int32_t kSettingZoomMode = 9;
inline constexpr int32_t kSettingLanes = 13;

inline constexpr int32_t kDone = 0;
inline constexpr int32_t kNotDrawn = 3;
inline constexpr int32_t kBusy = 5;
inline constexpr int32_t kBadKind = -1;
inline constexpr int32_t kNone = -1;

struct ComposeState {
  int32_t frameCounter = 0;  // 0-4 for the painters
  int32_t frameDone = 0;
  int32_t zoomPresent = 0;
  int32_t zoomKind = kNone;
  int32_t cachedZoomKind = kNone;
  int32_t cachedScreenZero = kNone;
  ZoomPictureKey picture;  // what the zoom picture was decoded for
  int32_t lastManeuverKey = kNone;
  int32_t lastStretchKey = kNone;
  int32_t signPostCount = 0;
};

ComposeState& State();
int32_t Param(MidParamId id);
void SetParam(MidParamId id, int32_t value);

}  // namespace midcompose

#include "guidemid/midview_car.h"
#include "navi/mek_guide_records.h"
#include "navi/mek_rtic_records.h"
#include "navi/mek_user_records.h"

namespace midcompose {

// What the object fetch keeps beside the view's own lists.
struct FetchedExtras {
  MidCarPosition car{};
  tagMEKMAPINFO mapInfo{};
  tagMEKTMCEVENT* events = nullptr;
  int32_t eventCount = 0;
  tagMEKFAVORITEOBJECT* favorites = nullptr;  // engine-owned, as the fetch left them
  int32_t favoriteCount = 0;
  tagMEKTRACKOBJECT* tracks = nullptr;
  int32_t trackCount = 0;
};
FetchedExtras& Extras();

// Whether the junction zoom mode (setting 9: 3 both kinds, 1 drawn
// junctions, 2 junction pictures) takes a zoom object of the kind.
bool ZoomAccepted(int32_t mode, int32_t zoomKind);

// The sign posts the pre-draw keeps: the first one only while it lies at
// most 500 m ahead.
int32_t SignPostsKept(const tagMEKSIGNPOST* posts, int32_t count);

}  // namespace midcompose
