// The guide-post list layout: per row (row 0 the nearest post) a name, a
// distance and an icon rectangle from the regions of list picture 0x0A010001
// (nearest post of kind 6, with seven facility rectangles) or 0x0A010002
// (with a second-part rectangle for row 0), moved by the origin of parameter
// 0x105; three font sizes from the regions after them.
#include <cstring>

#include "guidemid/midimage.h"
#include "guidemid/midview_startup.h"
#include "post_support.h"

namespace {

constexpr uint32_t kFacilityListPicture = 0x0A010001;
constexpr uint32_t kListPicture = 0x0A010002;
constexpr int32_t kFacilityListRegions = 22;
constexpr int32_t kListRegions = 16;
constexpr int32_t kFacilityRects = 7;
constexpr int32_t kFacilityRectFirstRegion = 9;

// Region numbers of the three fonts, in the order fonts[] is filled: one set for the facility
// picture and one for the ordinary list picture.
struct FontRegions {
  int32_t facilityList[3];
  int32_t list[3];
};

uint32_t& AltPictureId() {
  // The alternative form remembers its loaded picture id apart from the shared one, and the value
  // lasts between calls.
  static uint32_t id = 0;
  return id;
}

void FillFacilityRows(const MidImageRegion* regions, MidPostListLayout* layout) {
  const int32_t x = layout->originX;
  const int32_t y = layout->originY;
  for (int32_t row = 0; row < kMidPostMaxCount; ++row) {
    // The regions run from the bottom row up, three to a row in the order icon, name, distance.
    // Row 0 takes 6, 7 and 8, row 1 takes 3, 4 and 5, and row 2 takes 0, 1 and 2; a fourth row
    // would make the index negative.
    layout->names[row] = midpost::Moved(regions[7 - 3 * row], x, y);
    layout->distances[row] = midpost::Moved(regions[8 - 3 * row], x, y);
    layout->icons[row] = midpost::Moved(regions[6 - 3 * row], x, y);
  }
  for (int32_t i = 0; i < kFacilityRects; ++i) {
    // Unlike the row rectangles, the facility rectangles go through Stored, without the list
    // origin.
    layout->facilities[i] = midpost::Stored(regions[kFacilityRectFirstRegion + i]);
  }
}

void FillRows(const MidImageRegion* regions, MidPostListLayout* layout) {
  const int32_t x = layout->originX;
  const int32_t y = layout->originY;
  // Row 0 has four regions here, 6 to 9, with the second name part at 8. Its distance therefore
  // moves to 9, and row 0 cannot share the loop below.
  layout->names[0] = midpost::Moved(regions[7], x, y);
  layout->secondPart = midpost::Moved(regions[8], x, y);
  layout->distances[0] = midpost::Moved(regions[9], x, y);
  layout->icons[0] = midpost::Moved(regions[6], x, y);
  for (int32_t row = 1; row < kMidPostMaxCount; ++row) {
    layout->names[row] = midpost::Moved(regions[7 - 3 * row], x, y);
    layout->distances[row] = midpost::Moved(regions[8 - 3 * row], x, y);
    layout->icons[row] = midpost::Moved(regions[6 - 3 * row], x, y);
  }
  // This picture has no facility rectangles, so they are zeroed lest an earlier layout's values
  // remain.
  std::memset(layout->facilities, 0, sizeof layout->facilities);
}

// Reads the origin, caps the count, loads the picture for the nearest post's kind and fills rows
// and fonts from its regions. Returns 1 only for a complete layout; on 0 the origin and count may
// already have been written.
int32_t BuildList(const tagMEKGUIDEPOST* posts, int32_t* count, MidPostListLayout* layout, int32_t* originX,
                  int32_t* originY, MidPostFont* fonts, uint32_t* loaded, const FontRegions& fontRegions) {
  if (posts == nullptr || count == nullptr || layout == nullptr || fonts == nullptr) return 0;
  // The origin must be read first, since both fill functions move their rectangles by it.
  midpost::ReadOrigin(&layout->originX, &layout->originY);
  if (originX != nullptr) *originX = layout->originX;
  if (originY != nullptr) *originY = layout->originY;
  if (*count < 0) return 0;
  if (*count > kMidPostMaxCount) *count = kMidPostMaxCount;

  // posts[0] is read whatever the count is, so the caller must pass at least one post.
  const bool facilities = posts[0].kind == midpost::kFacilityKind;
  MidImage* picture = midpost::LoadPanelPicture(facilities ? kFacilityListPicture : kListPicture, loaded);
  if (picture == nullptr) return 0;
  // The GL path draws the list from the cached texture: only the regions stay.
  if (MidView_IsGlPath() != 0) MidImg_FreeImageBuffers(picture);
  // The counts cover the highest font region of either form, 21 for the facility picture and 15
  // for the other, so the indexing below needs no further check.
  const int32_t needed = facilities ? kFacilityListRegions : kListRegions;
  if (picture->regions == nullptr || picture->regionCount < needed) return 0;
  if (facilities) {
    FillFacilityRows(picture->regions, layout);
  } else {
    FillRows(picture->regions, layout);
  }
  const int32_t* fontRegion = facilities ? fontRegions.facilityList : fontRegions.list;
  for (int32_t i = 0; i < 3; ++i) fonts[i] = midpost::FontOf(picture->regions[fontRegion[i]]);
  return 1;
}

}  // namespace

extern "C" {

int32_t MidPost_BuildListLayout(const tagMEKGUIDEPOST* posts, int32_t* count, MidPostListLayout* layout,
                                int32_t* originX, int32_t* originY, MidPostFont* fonts) {
  // These fonts follow straight after the rectangles: facility rectangles end at region 15 and
  // list rectangles at 9.
  return BuildList(posts, count, layout, originX, originY, fonts, &midpost::SharedPictureId(),
                   FontRegions{{16, 17, 18}, {10, 11, 12}});
}

int32_t MidPost_BuildListLayoutAlt(const tagMEKGUIDEPOST* posts, int32_t* count, MidPostListLayout* layout,
                                   int32_t* originX, int32_t* originY, MidPostFont* fonts) {
  // The alternative fonts are the last three regions of each picture; only they and the remembered
  // id differ from the standard layout.
  return BuildList(posts, count, layout, originX, originY, fonts, &AltPictureId(),
                   FontRegions{{19, 20, 21}, {13, 14, 15}});
}

}  // extern "C"
