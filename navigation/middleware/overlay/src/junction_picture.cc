// The junction picture composed from the engine's kind-1 pictures.
#include <cstdint>

#include "guidemid/midbmp.h"
#include "guidemid/midimage.h"
#include "guidemid/midoverlay_junction.h"
#include "guidemid/midview.h"
#include "guidemid/midview_pixels.h"
#include "mapengine/mapengine_icon.h"

namespace {

constexpr int32_t kJunctionPictureKind = 1;
constexpr int32_t kAnySubNumber = -1;

// The engine's picture decoded into image; the engine keeps the bytes only
// until its next picture of the kind.
int32_t DecodePicture(int32_t number, int32_t night, uint16_t key, MidImage* image) {
  uint32_t size = 0;
  const uint8_t* data = nullptr;
  if (MEK_GetBMPBuf(kJunctionPictureKind, number, kAnySubNumber, night, &size, &data) != 1 || data == nullptr ||
      size > uint32_t(INT32_MAX))
    return 0;
  return MidImg_LoadBmpMemory(image, data, int32_t(size), key, 0, 0);
}

}  // namespace

extern "C" {

int32_t MidFrame_ComposeJunctionPicture(const MidJunctionPictureRequest* requests, int32_t count, MidImage* target) {
  if (requests == nullptr || target == nullptr) return 0;
  const MidViewState* view = MidView_Current();
  const int32_t night = view != nullptr ? view->nightMode : 0;
  int32_t result = 0;
  for (int32_t i = 0; i < count; ++i) {
    result = DecodePicture(requests[i].background, night, kMidBmpNoKey, target);
    if (result != 1) continue;
    MidImage arrow{};
    result = DecodePicture(requests[i].arrow, night, kMidBmpReferenceKey, &arrow);
    if (result == 1) {
      const int32_t whole[4] = {0, 0, arrow.width - 1, arrow.height - 1};
      MidView_BlendImage(target, &arrow, whole, whole);
    }
    MidImg_Destroy(&arrow);
  }
  return result;
}

}  // extern "C"
