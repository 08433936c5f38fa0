// Facility icons: on GL a drawing engine icon kind in the size of the view's
// facility picture, in software the pack icon itself.
#include "draw3d/qre.h"
#include "guidemid/midicon.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midoverlay_icons.h"
#include "guidemid/midoverlay_posts.h"
#include "guidemid/midview_startup.h"
#include "post_support.h"

namespace {

// The drawing engine's icon kinds of bits 16-31.
constexpr int32_t kGlKinds[16] = {20, 19, 18, 17, 5, 16, 15, 14, 13, 11, 12, 10, 9, 8, 7, 6};

}  // namespace

extern "C" {

int32_t MidIcon_DrawFacility(uint32_t iconId, int32_t x, int32_t y, int32_t glKind) {
  if (MidView_IsGlPath() != 0) {
    const MidImage* size = MidView_GetImage(kMidViewImageEmbedded);
    if (size == nullptr || size->width < 1) return 0;
    QRE_Draw2DIconRoad(glKind, x + size->width / 2, y + size->height / 2, size->width, size->height);
    return 1;
  }
  MidImage icon{};
  if (MidImg_LoadIcon(&icon, iconId) != 1) return 0;
  MidIcon_Draw(&icon, x, y, icon.width, icon.height, 0, 0);
  return 1;
}

void MidPost_DrawFacilityIcons(const tagMEKGUIDEPOST* post, const MidPostListLayout* layout) {
  if (post == nullptr || layout == nullptr || post->kind != midpost::kFacilityKind) return;
  const uint32_t flags = uint32_t(post->signValue);
  int32_t slot = 0;
  for (int32_t bit = 16; bit < 32 && slot < midpost::kFacilitySlots; ++bit) {
    if ((flags & uint32_t{1} << bit) == 0) continue;
    const MidPostRect& rect = layout->facilities[slot++];
    MidIcon_DrawFacility(midpost::kFacilityIconFirst + uint32_t(bit - 16),
                         midpost::AddSaturated(layout->originX, rect.left),
                         midpost::AddSaturated(layout->originY, rect.top), kGlKinds[bit - 16]);
  }
}

}  // extern "C"
