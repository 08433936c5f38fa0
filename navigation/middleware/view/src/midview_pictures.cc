// The view's image slots and the zoom picture composed in slot 0.
#include <algorithm>
#include <cstring>

#include "guidemid/midimgstate.h"
#include "guidemid/midsys.h"
#include "guidemid/midview.h"
#include "guidemid/midview_pixels.h"
#include "mapengine/mapengine_icon.h"

namespace {

// Keeps the view's own copies of decoded images in numbered slots and builds the zoom picture in
// slot 0. A build decodes the background, copies it into the slot, then blends two layers onto
// that copy. The decoders are released between pictures, so whatever must last has to be in a slot
// first. Every slot buffer comes from MidSys_Malloc and goes back through FreeSlot.
constexpr uint16_t kBackgroundKey = 0xFFFF;
constexpr uint16_t kLayerKey = 0xFFFE;  // the reference pixel's colour becomes transparent
constexpr int32_t kJunctionPictureKind = 0;
constexpr int32_t kZoomSlot = 0;

bool SlotOk(int32_t slot) { return slot >= 0 && slot < kMidViewImageSlots; }

// Clearing the whole slot drops the old pointers and the valid mark, so freeing it again does not
// meet a stale pointer.
void FreeSlot(MidImageSlot& slot) {
  MidSys_Free(slot.image.pixels);
  MidSys_Free(slot.image.alpha);
  std::memset(static_cast<void*>(&slot), 0, sizeof slot);
}

// Fetches and decodes one engine picture of the zoom object; 1 or 0.
int32_t DecodeEnginePicture(int32_t id, int32_t group, int32_t night, uint16_t key, MidImage* out) {
  uint32_t size = 0;
  const uint8_t* data = nullptr;
  // The decoder takes a signed length, so a size above INT32_MAX is refused before the cast could
  // turn it negative.
  if (MEK_GetBMPBuf(kJunctionPictureKind, id, group, night, &size, &data) == 0 || data == nullptr || size == 0 ||
      size > uint32_t(INT32_MAX)) {
    return 0;
  }
  return MidImg_DecodeImage(data, int32_t(size), key, kMidImgNoSlot, out);
}

void BlendLayer(MidImage* base, int32_t id, int32_t group, int32_t night) {
  MidImage layer{};
  if (DecodeEnginePicture(id, group, night, kLayerKey, &layer) != 0) {
    // The corners are inclusive: a base 400 wide ends at 399. The whole layer is mapped onto the
    // whole base, even when their sizes differ.
    const int32_t dstRect[4] = {0, 0, base->width - 1, base->height - 1};
    const int32_t srcRect[4] = {0, 0, layer.width - 1, layer.height - 1};
    MidView_BlendImage(base, &layer, dstRect, srcRect);
  }
  MidImg_ReleaseDecoders();
}

}  // namespace

extern "C" {

// Makes a deep copy, so the caller keeps its own buffers. The slot is freed first, so the image
// must not be the one already held there.
int32_t MidView_StoreImageSlot(const MidImage* image, int32_t slot) {
  MidViewState* view = MidView_Current();
  if (view == nullptr || image == nullptr || !SlotOk(slot)) return 0;
  MidImageSlot& target = view->imageSlots[slot];
  FreeSlot(target);
  if (image->pixels != nullptr && image->pixelSize > 0) {
    target.image.pixels = static_cast<uint16_t*>(MidSys_Malloc(image->pixelSize));
    // An early return leaves valid at 0 from FreeSlot; a pixel buffer already copied stays in the
    // slot until it is next freed.
    if (target.image.pixels == nullptr) return 0;
    std::memcpy(target.image.pixels, image->pixels, size_t(image->pixelSize));
  }
  if (image->alpha != nullptr && image->alphaSize > 0) {
    target.image.alpha = static_cast<uint8_t*>(MidSys_Malloc(image->alphaSize));
    if (target.image.alpha == nullptr) return 0;
    std::memcpy(target.image.alpha, image->alpha, size_t(image->alphaSize));
  }
  target.image.bytesPerPixel = image->bytesPerPixel;
  target.image.stride = image->stride;
  target.image.width = image->width;
  target.image.height = image->height;
  target.image.bitsPerPixel = image->bitsPerPixel;
  // A size is kept only with its buffer: an image without alpha gets alphaSize 0 whatever the
  // source says.
  target.image.pixelSize = target.image.pixels != nullptr ? image->pixelSize : 0;
  target.image.alphaSize = target.image.alpha != nullptr ? image->alphaSize : 0;
  target.valid = 1;
  return 1;
}

// A slot number at or past kMidViewImageSlots frees every slot, while a negative one does nothing.
void MidView_FreeImageSlot(int32_t slot) {
  MidViewState* view = MidView_Current();
  if (view == nullptr || slot < 0) return;
  if (slot < kMidViewImageSlots) {
    FreeSlot(view->imageSlots[slot]);
    return;
  }
  for (MidImageSlot& each : view->imageSlots) FreeSlot(each);
}

void MidView_BuildZoomPicture(const void* frameContext, const void* frameTarget) {
  MidViewState* view = MidView_Current();
  if (view == nullptr || frameContext == nullptr || frameTarget == nullptr) return;
  const tagMEKZOOMOBJECT& zoom = view->zoomObject;
  const int32_t group = zoom.roadKey;  // the picture group, after the car position record
  MidView_FreeImageSlot(kZoomSlot);
  // Each picture id is noted before its decode, so it is set even if that picture cannot be shown.
  view->zoomPictureIds[0] = zoom.pictures[0];
  MidImage background{};
  if (DecodeEnginePicture(zoom.pictures[0], group, view->nightMode, kBackgroundKey, &background) == 0 ||
      MidView_StoreImageSlot(&background, kZoomSlot) == 0) {
    return;
  }
  // Comes after the store, which has copied the background's pixels out of the decoder's image.
  MidImg_ReleaseDecoders();
  MidImage* base = &view->imageSlots[kZoomSlot].image;
  view->zoomPictureIds[2] = zoom.pictures[2];
  // Picture 2 goes on before picture 1, so picture 1 lies on top where both cover. A layer that
  // fails to decode is left out and the rest still shows.
  BlendLayer(base, zoom.pictures[2], group, view->nightMode);
  view->zoomPictureIds[1] = zoom.pictures[1];
  BlendLayer(base, zoom.pictures[1], group, view->nightMode);
}

}  // extern "C"
