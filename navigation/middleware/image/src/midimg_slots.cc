// Slots hold private copies of decoded pictures under a caller's key; the
// next store goes to slot (store count mod 100). Key 0 marks an empty or
// cleared slot and a slot without pixels holds nothing: neither is ever
// found, so a cleared slot never hands out its old picture.
#include "midimg_slots.h"

#include <cstring>

#include "current_picture.h"
#include "guidemid/midimgstate.h"
#include "guidemid/midsys.h"

namespace {

struct Slot {
  int32_t key;
  MidImage* picture;
};

Slot* g_slots[kMidImgSlotCount] = {};
constexpr int32_t kNoKey = 0;

uint32_t g_storeCount = 0;  // never reset: the slot of the next store is this mod 100

void FreeSlotBuffers(MidImage* picture) {
  MidSys_Free(picture->pixels);
  MidSys_Free(picture->alpha);
  picture->pixels = nullptr;
  picture->alpha = nullptr;
}

template <typename T>
T* CopyOf(const T* data, int32_t size) {
  auto* copy = static_cast<T*>(MidSys_Malloc(size));
  if (copy != nullptr) std::memcpy(copy, data, static_cast<size_t>(size));
  return copy;
}

}  // namespace

namespace midimg {

bool MakeSlots() {
  FreeSlots();
  for (Slot*& slot : g_slots) {
    slot = static_cast<Slot*>(MidSys_Calloc(1, sizeof(Slot)));
    if (slot == nullptr) return false;
    slot->picture = static_cast<MidImage*>(MidSys_Calloc(1, sizeof(MidImage)));
    if (slot->picture == nullptr) return false;
  }
  return true;
}

void FreeSlots() {
  for (Slot*& slot : g_slots) {
    if (slot == nullptr) continue;
    if (slot->picture != nullptr) FreeSlotBuffers(slot->picture);
    MidSys_Free(slot->picture);
    MidSys_Free(slot);
    slot = nullptr;
  }
}

}  // namespace midimg

extern "C" {

void MidImg_ClearSlots(void) {
  for (Slot* slot : g_slots) {
    if (slot != nullptr) slot->key = kNoKey;
  }
}

void MidImg_StoreSlot(const MidImage* picture, int32_t key) {
  if (key == kMidImgNoSlot || picture == nullptr) return;
  Slot* slot = g_slots[g_storeCount % kMidImgSlotCount];
  if (slot == nullptr || slot->picture == nullptr) return;
  MidImage* copy = slot->picture;
  FreeSlotBuffers(copy);
  slot->key = key;
  copy->width = picture->width;
  copy->height = picture->height;
  copy->bytesPerPixel = picture->bytesPerPixel;
  copy->stride = picture->stride;
  copy->bitsPerPixel = picture->bitsPerPixel;
  copy->pixelSize = picture->pixelSize;
  copy->alphaSize = picture->alphaSize;
  if (picture->pixelSize <= 0 || picture->pixels == nullptr) return;  // kept without pixels: never found
  copy->pixels = CopyOf(picture->pixels, picture->pixelSize);
  const bool wantsAlpha = picture->alphaSize > 0 && picture->alpha != nullptr;
  if (wantsAlpha) copy->alpha = CopyOf(picture->alpha, picture->alphaSize);
  if (copy->pixels == nullptr || (wantsAlpha && copy->alpha == nullptr)) {
    FreeSlotBuffers(copy);
    slot->key = kNoKey;  // the next store reuses this slot
    return;
  }
  ++g_storeCount;
}

int32_t MidImg_FindSlot(int32_t key) {
  MidImgState* state = MidImg_GetState();
  if (key == kMidImgNoSlot || key == kNoKey || state == nullptr) return 0;
  for (const Slot* slot : g_slots) {
    if (slot == nullptr || slot->key != key || slot->picture->pixels == nullptr) continue;
    midimg::SetCurrentPicture(state, *slot->picture);
    return 1;
  }
  return 0;
}

}  // extern "C"
