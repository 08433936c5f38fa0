// The host's car and road information: the car's position, heading and road
// name (falling back to the area's name, then to a fixed phrase), the road
// at a point, the parallel roads, the car pictures, the car points of the
// map modes and of each frame, and the safety alert sounds handed to the
// host. Records handed out by pointer stay the view's until the same export
// runs again.
#pragma once

#include <stdint.h>

#include "guidemid/midlog.h"  // GUIDEMID_API
#include "guidemid/midsys.h"  // MidDateTime
#include "navi/bridge_records.h"
#include "navi/bridge_requests.h"
#include "navi/mek_view_records.h"

extern "C" {

// 0; 3 for a null record or without a view.
GUIDEMID_API int QZMID_GetCarInfo(tagQCARINFO* info);
// QZMID_GetCarInfo's result, or -1 when the engine cannot measure the road ahead.
GUIDEMID_API int QZMID_GetCarInfoEx(tagQCARINFOEX* info);
// The road bound to (x, y): 1 for a bad argument, 3 when none is bound.
GUIDEMID_API int QZMID_GetRoadInfo(tagQPOI* poi, int x, int y, int value);
// The lanes of the junction view shown into length bytes of destination,
// cut to fit and terminated: 1 for a null destination or a length below 1,
// 3 when no junction view with lanes is shown (the destination untouched).
GUIDEMID_API int QZMID_GetCarLanes(char* destination, int length);
// Up to four parallel roads: 1 for a null pointer, 3 when there are none.
GUIDEMID_API int QZMID_GetCarParallelRoads(tagQPARALLELROAD** roads, int* count, int first, int second);
// Car kind 0-4 (1 otherwise); the pictures of both sets, either output may
// be null; -1 when a picture cannot be loaded.
GUIDEMID_API int QZMID_GetCarImage(int kind, tagQBITMAP* first, tagQBITMAP* second);
// Mode 0: the car points of the map modes from the layout points; mode 1:
// the main layout point for all of them. 0.
GUIDEMID_API int QZMID_SetCarPosition(int mode);

// Where a frame puts the car: at the first inset point (camera presets, a
// junction zoom view), the guide-post point, the junction picture point, the
// screen's centre (a browsed map) or the main car point.
enum MidCarPlacement : int32_t {
  kMidCarAtFirstInset = 0,
  kMidCarAtGuidePosts = 1,
  kMidCarAtJunction = 2,
  kMidCarAtCentre = 3,
  kMidCarAtMainPoint = 4,
};
// The car's point (x, y) in pixels on the screen rectangle (left, top,
// right, bottom, inclusive) by placement kind, from the screen ratios of the
// layout set, lower by a third in the modes that look ahead; a browsed
// three-dimensional map (object, null the main one) adds half its horizon
// word. (0, 0) without a view.
void MidView_GetCarScreenPoint(int32_t* point, tagMEKMAPOBJECT* object, int32_t mapMode, const int32_t* rect,
                               int32_t kind);
// Hands the map object (null the main one) the car point of this frame.
void MidView_ApplyCarPoint(tagMEKMAPOBJECT* object);

// The view's date and time: from the GPS with a valid fix (2), else the
// local clock (1); 0 for a null record. The record's tail byte is the
// clock's.
int32_t MidLoc_GetDateTime(MidDateTime* now);

// The pending camera and user safety point alerts to the host's play-wave
// and speech-text callbacks (once per fix).
void MidSafe_PlayAlertSound(void);
// The car information cache and the car pictures back to their start.
void MidView_ResetCarInfoState(void);
void MidView_ReleaseCarImages(void);

}  // extern "C"
