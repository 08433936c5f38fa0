// The junction picture layer: the view's junction picture requests composed
// into one picture scaled to the junction area (parameter 0x106), kept
// between frames while the first request's pictures, the day or night mode
// and the layout set stay the same.
#include <cstring>

#include "guidemid/midimage.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midoverlay_frame_layers.h"
#include "guidemid/midoverlay_junction.h"
#include "guidemid/midsys.h"
#include "guidemid/midview.h"
#include "guidemid/midview_camera.h"
#include "guidemid/midview_frames.h"
#include "guidemid/midview_startup.h"
#include "guidemid/midview_utils.h"
#include "frame_layer_words.h"

namespace {

using namespace midoverlay;

constexpr MidParamId kParamLayoutSet = 0;
constexpr MidParamId kParamJunctionArea = 0x106;
constexpr int32_t kNearEnough = 501;
constexpr int32_t kMainChannel = 0;
// The view's request block: the count, then the requests.
constexpr size_t kRequestsAt = sizeof(int32_t);
constexpr int32_t kMaxRequests =
    int32_t((kMidViewJunctionBlockSize - kRequestsAt) / sizeof(MidJunctionPictureRequest));

struct CacheKeys {
  int32_t background = 0;
  int32_t arrow = 0;
  int32_t night = 0;
  int32_t layoutSet = 0;
  bool operator==(const CacheKeys& o) const {
    return background == o.background && arrow == o.arrow && night == o.night && layoutSet == o.layoutSet;
  }
};
// The keys of the picture in the view's junction record; none at first.
CacheKeys g_keys;
bool g_cached = false;

// The requests of the view's block (count cut to what the block holds).
int32_t ReadRequests(const MidViewState& view, MidJunctionPictureRequest* requests) {
  int32_t count = 0;
  std::memcpy(&count, view.frame.junctionPicture, sizeof count);
  if (count < 0) return 0;
  if (count > kMaxRequests) count = kMaxRequests;
  std::memcpy(requests, view.frame.junctionPicture + kRequestsAt, size_t(count) * sizeof *requests);
  return count;
}

void Draw(MidViewState* view, const MidImage* image, const int32_t* area) {
  if (MidView_IsGlPath() != 0) {
    MidIcon_Draw(image, area[0] + image->width / 2, area[1] + image->height / 2, image->width, image->height, 0, 0);
  } else {
    MidIcon_Draw(image, area[0], area[1], view->frameBitmap->width, view->frameBitmap->height, 0, 0);
  }
  view->frame.junctionPictureShown = 1;
}

// The composed picture scaled into the view's junction record: false when
// it cannot be made (the record is empty then).
bool Rescale(MidImage* cached, const MidImage& composed, const int32_t* area) {
  // Only the buffers go: the record is the view's junction slot, which the
  // view keeps and later frames read, so freeing it would leave them a
  // dangling picture.
  MidImg_Release(cached, 0);
  MidImage* scaled = MidImg_NewScaled(&composed, area[2] + 1 - area[0], area[3] + 1 - area[1]);
  if (scaled == nullptr) return false;
  *cached = *scaled;  // the record takes over the scaled picture's buffers
  MidSys_Free(scaled);
  return true;
}

}  // namespace

extern "C" {

void MidFrame_DrawJunctionPicture(tagMEKMAPOBJECT* mapObject, MidBitmap* frame) {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return;
  view->frame.junctionPictureShown = 0;
  MidJunctionPictureRequest requests[kMaxRequests] = {};
  const int32_t count = ReadRequests(*view, requests);
  MidImage* cached = MidView_GetImage(kMidImageJunction);
  if (MidView_GetObjectSlot(mapObject) == kBrowsedSlot || OverlaysHidden() ||
      count == 0 || requests[0].distance >= kNearEnough || MidView_GetElementChannel() != kMainChannel ||
      view->zoomViewShown == 1 || frame == nullptr || view->frameBitmap == nullptr || cached == nullptr) {
    return;
  }
  int32_t area[4] = {};
  MidParam_Get(kParamJunctionArea, area);
  const CacheKeys keys{requests[0].background, requests[0].arrow, view->nightMode,
                       MidView_ParamWord(kParamLayoutSet)};
  if (g_cached && keys == g_keys && cached->pixels != nullptr) {
    Draw(view, cached, area);
    return;
  }
  MidImage composed{};
  if (MidFrame_ComposeJunctionPicture(requests, count, &composed) == 1) {
    g_cached = false;
    if (Rescale(cached, composed, area)) {
      Draw(view, cached, area);
      g_keys = keys;
      g_cached = true;
    }
  }
  MidImg_Destroy(&composed);
}

}  // extern "C"
