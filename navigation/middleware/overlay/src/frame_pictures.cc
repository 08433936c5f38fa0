// The view pictures released between frames: the guide-post panel and the
// start, destination and point-mark pictures (their painters load them
// again), and the POI callout kept only while the POI view or a POI shows.
#include "guidemid/midicon.h"
#include "guidemid/midimage.h"
#include "guidemid/midoverlay_core.h"
#include "guidemid/midview.h"
#include "guidemid/midview_frames.h"
#include "guidemid/midview_startup.h"

namespace {

constexpr uint32_t kCalloutIcon = 0x4040001;
constexpr int32_t kReleasePainterPictures = 1;
constexpr int32_t kPainterPictures[] = {kMidViewImagePostPanel, kMidViewImageStart, kMidViewImageDestination,
                                        kMidViewImagePointMark};

void Release(int32_t index) {
  MidImage* picture = MidView_GetImage(index);
  if (picture != nullptr) MidImg_Destroy(picture);
}

}  // namespace

extern "C" {

void MidView_ReleaseFramePictures(int32_t flag) {
  const MidViewState* view = MidView_Current();
  if (view == nullptr) return;
  if (flag == kReleasePainterPictures) {
    for (int32_t index : kPainterPictures) Release(index);
  }
  MidImage* callout = MidView_GetImage(kMidViewImageCallout);
  if (callout == nullptr) return;
  if (view->frameClass == kMidFramePoiView) {
    if (callout->pixels == nullptr) MidImg_LoadIconImage(callout, kCalloutIcon);
  } else if (view->host.poiShown == 0) {
    MidImg_Destroy(callout);
  }
}

}  // extern "C"
