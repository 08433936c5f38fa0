// The host's view exports of the map's presentation: map mode and scale
// level, the view-mode cycle with its animated transition, rotation,
// elevation, per-map-view modes, map object and centre information, the
// handles of the map views, and small switches. Map views are named by the
// handles QZMID_GetMapViewHandle gives (0 the main map). Results: 0 done,
// 1 bad argument, 3 nothing to do or no result, -1 an engine call failed.
#pragma once

#include <stdint.h>

#include "guidemid/midlog.h"  // GUIDEMID_API
#include "guidemid/midview_fix_services.h"  // MidView_MapObjectOf
#include "navi/bridge_requests.h"
#include "navi/mek_view_records.h"

inline constexpr int32_t kMidMapViewKinds = 10;

extern "C" {

GUIDEMID_API int QZMID_GetMapScaleLevel(int* level);
GUIDEMID_API int QZMID_GetMapMode(int* mode);
GUIDEMID_API int QZMID_SetMapScaleLevel(int level);
GUIDEMID_API int QZMID_SetMapMode(int mode);
// Mode 0 north up, 1 heading up, 2 three-dimensional; 3 for another mode.
GUIDEMID_API int QZMID_SetViewMode(int mode);
GUIDEMID_API int QZMID_ToNextViewModeEx(void);
// Step 0 prepares the change to the next mode, steps 1 .. frameMax[1] - 1
// continue it on the following frames.
GUIDEMID_API int QZMID_ToNextViewMode(int step);
GUIDEMID_API int QZMID_RotateMap(int delta);
GUIDEMID_API int QZMID_RotateMapView(int view, int angle, int absolute);
GUIDEMID_API int QZMID_AdjustMapElevation(int delta);
GUIDEMID_API int QZMID_AdjustMapElevationEx(int delta);
GUIDEMID_API int QZMID_AdjustMapViewElevationEx(int view, int value, int absolute);
// direction 0 sets mode, 1 the next mode, -1 the previous one.
GUIDEMID_API int QZMID_SetMapViewMode(int view, int direction, int mode);
GUIDEMID_API int QZMID_GetMapObjectInfo(int view, tagQMAPOBJECTINFO* info);
GUIDEMID_API int QZMID_GetMapViewCenterInfo(int view, tagQMAPCENTERINFO* info);
GUIDEMID_API int QZMID_GetMapViewHandle(int viewType, int* handle);
GUIDEMID_API int QZMID_ShowMapView(int viewType, const tagQRECT* rect);
GUIDEMID_API int QZMID_SetDynamicFrameMax(int value, int index);
GUIDEMID_API int QZMID_ResetMapView(int flag);
GUIDEMID_API int QZMID_ViewTmc(int index);
GUIDEMID_API int QZMID_SetPositioningAccuracy(uint32_t first, uint32_t second, int value);
// 1 on the OpenGL ES path, 0 on the software path.
GUIDEMID_API int QZMID_GetDynamicFlag(int* flag);
// The user point types the map shows: count types (-1 every type, with no
// list; 0 none); the third value is the host's and unused. 0, or -1 for a
// count below -1, a missing list or an engine that refused.
GUIDEMID_API int QZMID_SetUserPOITypes(const int* types, int count, int reserved);
GUIDEMID_API int QZMID_LayerMgr_GetWinHandle(void);
GUIDEMID_API void QZMID_LayerMgr_Reset(void);

// The frame class (0-12) that draws a map view of the kind; -1 for a kind
// outside 0-9.
int32_t MidView_KindToFrameClass(int32_t kind);
// The host handle of a map view object (0 for null).
int32_t MidView_HandleOf(tagMEKMAPOBJECT* object);
// 1 after a rotation reached the engine, until the car mark re-centres the
// map and clears it.
int32_t MidView_TakeRotationChanged(void);
// The view-mode transition, elevation angle, rotation flag and view handle
// flags back to their start (the host view's destruction).
void MidView_ResetModeState(void);
void MidView_ResetCameraState(void);
void MidView_ResetHandleFlags(void);

}  // extern "C"
