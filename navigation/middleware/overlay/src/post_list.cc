// The guide-post list board: the board picture at the list origin, three
// rows (kind icon, name, distance; "..." where no post is left), then the
// nearest post's facility icons. The main form falls back to the panel when
// the list layout cannot be built.
#include <cstring>

#include "draw3d/qre.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midview.h"
#include "guidemid/midview_camera.h"
#include "guidemid/midview_frames.h"
#include "guidemid/midview_services.h"
#include "guidemid/midview_startup.h"
#include "post_support.h"

namespace {

constexpr int32_t kSettingGuidePosts = 10;
constexpr int32_t kGlListBoard = 24;
constexpr int32_t kGlFacilityListBoard = 25;

enum class ListForm { kMain, kAlt, kGbk, kPlain };

// The nearest post's row is yellow; the second is light grey and later ones slightly darker.
uint16_t RowColour(int32_t row) {
  if (row == 0) return MidRaster_PackRgb565(255, 241, 0);
  const int32_t grey = row == 1 ? 238 : 220;
  return MidRaster_PackRgb565(grey, grey, grey);
}

void DrawBoard(const MidImage& board, int32_t x, int32_t y, bool facilities) {
  if (MidView_IsGlPath() != 0) {
    // The engine call takes the board's middle, while the raster draw below takes its corner, so
    // only this branch adds half the size.
    QRE_Draw2DIconRoad(facilities ? kGlFacilityListBoard : kGlListBoard, x + board.width / 2, y + board.height / 2,
                       board.width, board.height);
    return;
  }
  MidIcon_Draw(&board, x, y, board.width, board.height, 0, 0);
}

// Row `row`'s name and distance; the post is null for a row past the count.
void DrawRow(MidBitmap* frame, const tagMEKGUIDEPOST* post, int32_t row, int32_t count,
             const MidPostListLayout& layout, const MidPostFont* fonts, bool gbkSplit) {
  const int32_t wrap = midpost::WrapMode(midpost::Language());
  const uint16_t colour = RowColour(row);
  // Row 0 has fonts of its own, fonts[1] for the name and fonts[2] for the distance. The other
  // rows use fonts[0] for both.
  const MidPostFont nameFont = row == 0 ? fonts[1] : fonts[0];
  const MidPostFont distanceFont = row == 0 ? fonts[2] : fonts[0];
  char text[kMidPostTextBytes] = {};
  char first[kMidPostTextBytes] = {};
  // An empty row shows "..." and gets no kind icon; its name and distance still go through the
  // same drawing calls.
  if (post == nullptr) {
    std::strcpy(text, "...");
  } else {
    MidPost_DrawKindIcon(post, &layout, layout.icons[row].left, layout.icons[row].top);
    char name[kMidPostTextBytes];
    // The splitters work on a writable local copy, so the caller's posts stay unchanged. Both
    // sizes are passed to bound the copy.
    midpost::CopyGbk(name, sizeof name, post->name, sizeof post->name);
    char* parts[kMidPostMaxNameParts] = {};
    // Names are split at ':'. The GBK form uses a splitter of its own because of its two-byte
    // characters.
    const int32_t partCount =
        gbkSplit ? MidPost_SplitNameGbk(name, ':', parts) : MidPost_SplitName(name, ':', parts);
    // Facility posts yield a single text and leave `first` empty; for other kinds the picker is
    // given both buffers and the row number.
    if (post->kind == midpost::kFacilityKind) {
      MidPost_PickRowName(parts, partCount, post->kind, text);
    } else {
      MidPost_PickNameParts(parts, partCount, post->kind, text, first, "", row);
    }
  }
  // The name call is given a blank post for an empty row instead of null, while the distance call
  // below receives the null post itself.
  static const tagMEKGUIDEPOST kNoPost{};
  MidPost_DrawRowName(frame, post != nullptr ? post : &kNoPost, text, int32_t(std::strlen(text)), first,
                      int32_t(std::strlen(first)), &layout, midpost::kFlagsLeftMiddle, nameFont.width,
                      nameFont.height, colour, wrap, 0, row);
  char distance[kMidPostShortTextBytes] = {};
  MidPost_DrawRowDistance(frame, post, distance, &layout, midpost::kFlagsRightMiddle, distanceFont.width,
                          distanceFont.height, colour, wrap, 0, row, count);
}

// Shared body of the four list forms: checks whether a list is wanted, builds the layout, draws
// the board and then the rows on top of it. Returns 1 also when there is nothing to show, so 0
// means that the layout or the board picture could not be had.
int32_t DrawList(ListForm form, tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const tagMEKGUIDEPOST* posts,
                 int32_t count) {
  if (MidView_GetSetting(kSettingGuidePosts) == 0 || count < 1 || posts == nullptr || frame == nullptr ||
      MidView_GetObjectSlot(mapObject) == 1 || MidView_GetElementChannel() != 0) {
    return 1;
  }
  MidPostListLayout layout{};
  MidPostFont fonts[3] = {};
  int32_t x = 0, y = 0;
  // The alternative form differs in its builder, hence its fonts. Either builder may lower count
  // to the number of rows, and the loop below relies on the lowered value.
  const int32_t built = form == ListForm::kAlt ? MidPost_BuildListLayoutAlt(posts, &count, &layout, &x, &y, fonts)
                                               : MidPost_BuildListLayout(posts, &count, &layout, &x, &y, fonts);
  // Only the main form tries the panel and returns its result; the other three give up with 0.
  if (built != 1) return form == ListForm::kMain ? MidPost_DrawPanel(0, frame, posts, count) : 0;
  const MidImage* board = MidView_GetImage(kMidViewImagePostPanel);
  if (board == nullptr) return 0;
  // The board follows the kind of the nearest post, the same test by which the layout picked its
  // picture, so rows and board match.
  DrawBoard(*board, x, y, posts[0].kind == midpost::kFacilityKind);
  // Every row of the board is visited, not just count of them: with two posts, rows 0 and 1 get
  // theirs and row 2 gets null.
  for (int32_t row = 0; row < kMidPostMaxCount; ++row) {
    DrawRow(frame, row < count ? &posts[row] : nullptr, row, count, layout, fonts, form == ListForm::kGbk);
  }
  MidPost_DrawFacilityIcons(&posts[0], &layout);
  return 1;
}

}  // namespace

extern "C" {

int32_t MidPost_DrawList(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const tagMEKGUIDEPOST* posts, int32_t count) {
  return DrawList(ListForm::kMain, mapObject, frame, posts, count);
}

int32_t MidPost_DrawListAlt(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const tagMEKGUIDEPOST* posts,
                            int32_t count) {
  return DrawList(ListForm::kAlt, mapObject, frame, posts, count);
}

int32_t MidPost_DrawListGbk(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const tagMEKGUIDEPOST* posts,
                            int32_t count) {
  return DrawList(ListForm::kGbk, mapObject, frame, posts, count);
}

int32_t MidPost_DrawListPlain(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const tagMEKGUIDEPOST* posts,
                              int32_t count) {
  return DrawList(ListForm::kPlain, mapObject, frame, posts, count);
}

}  // extern "C"
