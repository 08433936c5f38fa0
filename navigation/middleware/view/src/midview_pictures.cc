// Picture blending, the view's image slots and the zoom picture.
#include <algorithm>
#include <cstring>

#include "guidemid/midimgstate.h"
#include "guidemid/midrgb565.h"
#include "guidemid/midsys.h"
#include "guidemid/midview.h"
#include "guidemid/midview_pixels.h"
#include "mapengine/mapengine_icon.h"

namespace {

constexpr uint16_t kBackgroundKey = 0xFFFF;
constexpr uint16_t kLayerKey = 0xFFFE;  // the reference pixel's colour becomes transparent
constexpr int32_t kJunctionPictureKind = 0;
constexpr int32_t kZoomSlot = 0;

struct Rect {
  int32_t left, top, right, bottom;
};

bool Plain(const MidImage& image) {
  return image.pixels != nullptr && image.width > 0 && image.height > 0 &&
         int64_t(image.pixelSize) == int64_t(image.width) * image.height * 2 &&
         (image.alpha == nullptr || int64_t(image.alphaSize) == int64_t(image.width) * image.height);
}

Rect Clamp(const int32_t* rect, const MidImage& image) {
  return {std::max(rect[0], 0), std::max(rect[1], 0), std::min(rect[2], image.width - 1),
          std::min(rect[3], image.height - 1)};
}

bool SlotOk(int32_t slot) { return slot >= 0 && slot < kMidViewImageSlots; }

void FreeSlot(MidImageSlot& slot) {
  MidSys_Free(slot.image.pixels);
  MidSys_Free(slot.image.alpha);
  std::memset(static_cast<void*>(&slot), 0, sizeof slot);
}

// Fetches and decodes one engine picture of the zoom object; 1 or 0.
int32_t DecodeEnginePicture(int32_t id, int32_t group, int32_t night, uint16_t key, MidImage* out) {
  uint32_t size = 0;
  const uint8_t* data = nullptr;
  if (MEK_GetBMPBuf(kJunctionPictureKind, id, group, night, &size, &data) == 0 || data == nullptr || size == 0 ||
      size > uint32_t(INT32_MAX)) {
    return 0;
  }
  return MidImg_DecodeImage(data, int32_t(size), key, kMidImgNoSlot, out);
}

void BlendLayer(MidImage* base, int32_t id, int32_t group, int32_t night) {
  MidImage layer{};
  if (DecodeEnginePicture(id, group, night, kLayerKey, &layer) != 0) {
    const int32_t dstRect[4] = {0, 0, base->width - 1, base->height - 1};
    const int32_t srcRect[4] = {0, 0, layer.width - 1, layer.height - 1};
    MidView_BlendImage(base, &layer, dstRect, srcRect);
  }
  MidImg_ReleaseDecoders();
}

}  // namespace

extern "C" {

void MidView_BlendImage(MidImage* dst, const MidImage* src, const int32_t* dstRect, const int32_t* srcRect) {
  if (dst == nullptr || src == nullptr || dstRect == nullptr || srcRect == nullptr || !Plain(*dst) || !Plain(*src)) {
    return;
  }
  const Rect to = Clamp(dstRect, *dst);
  const Rect from = Clamp(srcRect, *src);
  const int32_t columns = std::min(to.right - to.left, from.right - from.left) + 1;
  const int32_t rows = std::min(to.bottom - to.top, from.bottom - from.top) + 1;
  if (columns <= 0 || rows <= 0) return;
  for (int32_t row = 0; row < rows; ++row) {
    uint16_t* out = dst->pixels + size_t(to.top + row) * size_t(dst->width) + size_t(to.left);
    const size_t sourceAt = size_t(from.top + row) * size_t(src->width) + size_t(from.left);
    const uint16_t* in = src->pixels + sourceAt;
    if (src->alpha == nullptr) {
      std::memcpy(out, in, size_t(columns) * sizeof *out);
      continue;
    }
    const uint8_t* alpha = src->alpha + sourceAt;
    for (int32_t column = 0; column < columns; ++column) {
      if (alpha[column] >= kMidAlphaOpaque) {
        out[column] = in[column];
      } else if (alpha[column] != 0) {
        out[column] = MidRgb565_Blend(in[column], out[column], alpha[column]);
      }
    }
  }
}

int32_t MidView_StoreImageSlot(const MidImage* image, int32_t slot) {
  MidViewState* view = MidView_Current();
  if (view == nullptr || image == nullptr || !SlotOk(slot)) return 0;
  MidImageSlot& target = view->imageSlots[slot];
  FreeSlot(target);
  if (image->pixels != nullptr && image->pixelSize > 0) {
    target.image.pixels = static_cast<uint16_t*>(MidSys_Malloc(image->pixelSize));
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
  target.image.pixelSize = target.image.pixels != nullptr ? image->pixelSize : 0;
  target.image.alphaSize = target.image.alpha != nullptr ? image->alphaSize : 0;
  target.valid = 1;
  return 1;
}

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
  view->zoomPictureIds[0] = zoom.pictures[0];
  MidImage background{};
  if (DecodeEnginePicture(zoom.pictures[0], group, view->nightMode, kBackgroundKey, &background) == 0 ||
      MidView_StoreImageSlot(&background, kZoomSlot) == 0) {
    return;
  }
  MidImg_ReleaseDecoders();
  MidImage* base = &view->imageSlots[kZoomSlot].image;
  view->zoomPictureIds[2] = zoom.pictures[2];
  BlendLayer(base, zoom.pictures[2], group, view->nightMode);
  view->zoomPictureIds[1] = zoom.pictures[1];
  BlendLayer(base, zoom.pictures[1], group, view->nightMode);
}

}  // extern "C"
