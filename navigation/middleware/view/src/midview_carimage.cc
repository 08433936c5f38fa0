// The car pictures for the host (icon group 1, sets 1 and 2).
#include "exportguard/export_guard.h"
#include "guidemid/midicon.h"
#include "guidemid/midimage.h"
#include "guidemid/midview_carinfo.h"
#include "view_params.h"

using namespace viewparams;

namespace {

constexpr uint32_t kCarKinds = 5;
constexpr uint32_t kFirstSetIcon = 0x1010009;
constexpr uint32_t kSecondSetIcon = 0x1020009;

struct CarImage {
  MidImage image;
  uint32_t icon;  // 0: none held
};
CarImage g_images[2];

// Loads the icon unless it is the one held, its runs decoded (the host
// copies height x row bytes of pixels); a failed load keeps nothing, so the
// next request loads again.
bool Hold(CarImage& held, uint32_t icon) {
  if (held.icon == icon) return true;
  MidImg_Destroy(&held.image);
  held.icon = 0;
  if (MidImg_LoadIconImage(&held.image, icon) != 1 || MidImg_MakePlain(&held.image) != 1) {
    MidImg_Destroy(&held.image);
    return false;
  }
  held.icon = icon;
  return true;
}

void Describe(const MidImage& image, tagQBITMAP& out) {
  out.cxWidth = image.width;
  out.cyHeight = image.height;
  out.cbxPitch = image.bytesPerPixel;
  out.cbyPicth = image.stride;
  out.cBPP = image.bitsPerPixel;
  out.format = 0;
  out.pData = reinterpret_cast<uint8_t*>(image.pixels);
  out.pAlpha = image.alpha;
}

}  // namespace

extern "C" {

void MidView_ReleaseCarImages(void) {
  for (CarImage& held : g_images) {
    MidImg_Destroy(&held.image);
    held = CarImage{};
  }
}

int QZMID_GetCarImage(int kind, tagQBITMAP* first, tagQBITMAP* second) try {
  if (uint32_t(kind) >= kCarKinds) return kBadArgument;
  tagQBITMAP* outputs[2] = {first, second};
  const uint32_t icons[2] = {kFirstSetIcon + uint32_t(kind), kSecondSetIcon + uint32_t(kind)};
  for (int32_t i = 0; i < 2; ++i) {
    if (outputs[i] == nullptr) continue;
    if (!Hold(g_images[i], icons[i])) return kEngineFailed;
    Describe(g_images[i].image, *outputs[i]);
  }
  return kDone;
} EXPORT_GUARD(kEngineFailed)

}  // extern "C"
