// The frame entry points.
#include "exportguard/export_guard.h"
#include "guidemid/midview_frames.h"

#include "guidemid/midframe_services.h"
#include "guidemid/midview.h"
#include "guidemid/midview_modes.h"
#include "guidemid/midview_startup.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"

namespace {

// Passes the host's frame calls on to the GL or the raster frame code. Calls by frame class hand
// the class over with no map object; calls by handle first find the map object and derive the
// class from its kind. Each call asks MidView_IsGlPath afresh, so the path must not change between
// a pre-draw and its draw.
constexpr int32_t kFrameBadArgument = 1;
constexpr int32_t kFrameNoView = 3;
constexpr int32_t kFrameBadMapView = -1;

int32_t PreDrawPath(int32_t frameClass, tagMEKMAPOBJECT* mapObject) {
  return MidView_IsGlPath() != 0 ? MidGL_PreDraw(frameClass, mapObject) : MidFrame_PreDraw(frameClass, mapObject);
}

int32_t DrawPath(int32_t frameClass, tagMEKMAPOBJECT* mapObject) {
  return MidView_IsGlPath() != 0 ? MidGL_Draw(frameClass, mapObject) : MidFrame_Draw(frameClass, mapObject);
}

int32_t FrameClassOfObject(tagMEKMAPOBJECT* mapObject) {
  tagMEKMAPOBJECTINFO info{};
  // Preset so that a query that fills nothing in does not pass for an object of kind 0.
  info.kind = -1;
  MEK_GetMapObjectInfo(mapObject, &info);
  return MidView_KindToFrameClass(info.kind);
}

}  // namespace

extern "C" {

int QZMID_PreDrawMap(int frameClass) try { return PreDrawPath(frameClass, nullptr); } EXPORT_GUARD(kFrameNoView)

int QZMID_DrawMap(int frameClass) try { return DrawPath(frameClass, nullptr); } EXPORT_GUARD(kFrameNoView)

int QZMID_PreDrawMapView(int handle) try {
  // Handle 0 is the main map: its class is taken as given, without asking for the kind of an
  // object.
  if (handle == 0) return PreDrawPath(kMidFrameMain, nullptr);
  tagMEKMAPOBJECT* mapObject = MidView_MapObjectOf(handle);
  if (mapObject == nullptr) return kFrameBadMapView;
  const int32_t frameClass = FrameClassOfObject(mapObject);
  return frameClass == kFrameBadMapView ? kFrameBadMapView : PreDrawPath(frameClass, mapObject);
} EXPORT_GUARD(kFrameNoView)

int QZMID_DrawMapView(int handle) try {
  // Handle 0 leaves the object null, and the class is then derived from what the engine reports
  // for null. For other handles a null object is an error, hence the second test.
  tagMEKMAPOBJECT* mapObject = handle != 0 ? MidView_MapObjectOf(handle) : nullptr;
  if (handle != 0 && mapObject == nullptr) return kFrameBadMapView;
  const int32_t frameClass = FrameClassOfObject(mapObject);
  return frameClass == kFrameBadMapView ? kFrameBadMapView : DrawPath(frameClass, mapObject);
} EXPORT_GUARD(kFrameNoView)

int QZMID_GetPreDrawMapStatus(int* frameClass) try {
  // Checked before the view, so a null argument gives kFrameBadArgument even when there is no
  // view.
  if (frameClass == nullptr) return kFrameBadArgument;
  const MidViewState* view = MidView_Current();
  if (view == nullptr) return kFrameNoView;
  *frameClass = view->previousFrameClass;
  return 0;
} EXPORT_GUARD(kFrameNoView)

int32_t MidView_GetElementChannel(void) {
  const MidViewState* view = MidView_Current();
  return view != nullptr ? view->frameClass : kMidFrameMain;
}

}  // extern "C"
