// The guide-post panel's layout: every rectangle and font size comes from the
// regions of the panel picture chosen by the post count and the first post's
// kind. Regions first fill rectangle slots (moved by the panel origin); the
// rest, in pairs, give font sizes (right and bottom words): the first half
// for texts in languages other than English, the second half for English.
#include <cstring>

#include "post_support.h"

namespace {

struct PanelShape {
  uint32_t pictureId;
  uint32_t facilityPictureId;
  int32_t minRegions;
  int32_t minFacilityRegions;
  int32_t slotCount;  // regions copied into `slots`
  int32_t slots[11];
};

// Kind 6 posts add regions slotCount .. slotCount + 6 into slots 13-19.
constexpr PanelShape kShapes[kMidPostMaxCount] = {
    {0x0A010006, 0x0A010003, 11, 18, 5, {1, 4, 5, 8, 10}},
    {0x0A010007, 0x0A010004, 21, 28, 9, {1, 2, 4, 5, 6, 8, 9, 10, 11}},
    {0x0A010008, 0x0A010005, 25, 32, 11, {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12}},
};
constexpr int32_t kFontPairsPerLanguage = 8;

}  // namespace

extern "C" int32_t MidPost_BuildPanelLayout(const tagMEKGUIDEPOST* posts, int32_t count, MidPostLayout* layout) {
  if (posts == nullptr || layout == nullptr || count < 1 || count > kMidPostMaxCount) return 3;
  std::memset(layout, 0, sizeof *layout);
  const int32_t read = midpost::ReadOrigin(&layout->originX, &layout->originY);
  const PanelShape& shape = kShapes[count - 1];
  const bool facilities = posts[0].kind == midpost::kFacilityKind;
  const MidImage* picture =
      midpost::LoadPanelPicture(facilities ? shape.facilityPictureId : shape.pictureId, &midpost::SharedPictureId());
  if (picture == nullptr) return read;
  const int32_t needed = facilities ? shape.minFacilityRegions : shape.minRegions;
  if (picture->regions == nullptr || picture->regionCount < needed) return 3;

  const MidImageRegion* regions = picture->regions;
  for (int32_t i = 0; i < shape.slotCount; ++i) {
    layout->slots[shape.slots[i]] = midpost::Moved(regions[i], layout->originX, layout->originY);
  }
  int32_t used = shape.slotCount;
  if (facilities) {
    for (int32_t j = 0; j < midpost::kFacilitySlots; ++j) {
      layout->slots[midpost::kFacilitySlotFirst + j] =
          midpost::Moved(regions[used + j], layout->originX, layout->originY);
    }
    used += midpost::kFacilitySlots;
  }
  int32_t pairs = (picture->regionCount - used) / 2;
  if (pairs > kFontPairsPerLanguage) pairs = kFontPairsPerLanguage;
  for (int32_t j = 0; j < pairs; ++j) {
    layout->fonts[j] = midpost::FontOf(regions[used + j]);
    layout->fonts[kFontPairsPerLanguage + j] = midpost::FontOf(regions[used + pairs + j]);
  }
  return 0;
}
