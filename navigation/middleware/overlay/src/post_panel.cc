// The guide-post panel: background, kind icons (the farthest post first),
// names, travel times, distances and, for a nearest post of kind 6, its
// facility icons, each in the slots of the panel layout.
#include <cstring>

#include "guidemid/midguide_services.h"
#include "guidemid/midicon.h"
#include "guidemid/midview.h"
#include "guidemid/midview_startup.h"
#include "post_support.h"

namespace {

// The layout builder puts the English font pairs in the second half of the 16 fonts, so English
// indexes are the others plus 8.
constexpr int32_t kEnglishPairs = 8;
// Either bit is enough to make a road entry count as timed.
constexpr uint8_t kTimedRoadFlags = 0x04 | 0x20;
constexpr int32_t kRoadListMode = 1;

// Kind icons by language (0, 1 English, 2): kind 9, kind 6, other kinds.
constexpr uint32_t kKindIcons[3][3] = {
    {0x0A020003, 0x0A020001, 0x0A020002},
    {0x0A020005, 0x0A020004, 0x0A020005},
    {0x0A020003, 0x0A020007, 0x0A020002},
};

uint32_t KindIcon(int32_t language, int32_t kind) {
  // A language outside 1 and 2 falls back to row 0, which also keeps the index inside the table.
  const uint32_t* row = kKindIcons[language == 1 || language == 2 ? language : 0];
  return kind == 9 ? row[0] : kind == midpost::kFacilityKind ? row[1] : row[2];
}

uint16_t Green() { return MidRaster_PackRgb565(8, 125, 82); }
uint16_t White() { return MidRaster_PackRgb565(255, 255, 255); }
uint16_t Pale() { return MidRaster_PackRgb565(255, 241, 255); }

// The post's name cut at its first ':' into `head`; the rest, or null.
char* CutAtColon(const tagMEKGUIDEPOST& post, char* head, size_t size) {
  // The source size bounds the read, so a name field filled to its last byte needs no terminator.
  // The returned pointer lies inside `head` and is good only as long as that buffer.
  midpost::CopyGbk(head, size, post.name, sizeof post.name);
  // A plain byte search suffices because a GBK trail byte is never as low as ':' (0x3A).
  char* colon = std::strchr(head, ':');
  if (colon == nullptr) return nullptr;
  *colon = '\0';
  return colon + 1;
}

void DrawHead(MidBitmap* frame, const MidPostLayout& layout, const char* head, uint16_t colour, int32_t wrapMode,
              int32_t slotBase, int32_t pairIndex) {
  // A name that is empty or starts with a colon shows "..." so that its slot does not stay blank.
  midpost::DrawText(frame, head[0] != '\0' ? head : "...", layout.slots[slotBase + 4], midpost::kFlagsLeftMiddle,
                    layout.fonts[pairIndex], colour, wrapMode);
}

bool SlotsValid(int32_t slotBase, int32_t pairIndex, int32_t lastSlotOffset) {
  // The layout has 20 slots and 16 fonts. The last offset is the highest one the caller will add
  // to slotBase: base 2 with offset 5 reaches slot 7.
  return slotBase >= 0 && slotBase + lastSlotOffset < 20 && pairIndex >= 0 && pairIndex < 16;
}

// Only the array limit is tested here; the caller must pass the index of a post that is really
// present.
bool PostValid(int32_t postIndex) { return postIndex >= 0 && postIndex < kMidPostMaxCount; }

// The first timed road entry from `first` at the distance: its index, or -1.
int32_t FindTimedRoad(const tagMEKGUIDEROAD* roads, int32_t first, int32_t roadCount, int32_t distance) {
  // The distance must match exactly. Starting at `first` lets a caller go on behind an earlier
  // hit.
  for (int32_t i = first; i < roadCount; ++i) {
    if (roads[i].fromCar == distance && (roads[i].flags & kTimedRoadFlags) != 0) return i;
  }
  return -1;
}

void DrawTime(MidBitmap* frame, const tagMEKGUIDEROAD* road, const MidPostRect& rect, MidPostFont font,
              int32_t wrapMode) {
  char text[kMidPostShortTextBytes];
  // A road that was not found counts as 0 minutes, which MidPost_FormatTime writes as "<1min".
  MidPost_FormatTime(road != nullptr ? road->minutesFromCar : 0, text, sizeof text);
  midpost::DrawText(frame, text, rect, midpost::kFlagsLeftMiddle, font, Pale(), wrapMode);
}

}  // namespace

extern "C" {

// Returns -1 when no panel can be drawn, 0 on success, and for a first post of kind 6 the result
// of the facility icons. The results of the other drawing steps are not passed on.
int32_t MidPost_DrawPanel(int32_t, MidBitmap* frame, const tagMEKGUIDEPOST* posts, int32_t count) {
  MidPostLayout layout{};
  const int32_t language = midpost::Language();
  // Must come first: the builder also loads the background for this count and kind into the view's
  // panel picture, which is fetched next. It rejects null posts and a count outside its range, so
  // posts[0] can be read further down.
  if (MidPost_BuildPanelLayout(posts, count, &layout) != 0) return -1;
  const MidImage* picture = MidView_GetImage(kMidViewImagePostPanel);
  // A picture that did not load leaves only the origin: no panel.
  if (picture == nullptr || picture->pixels == nullptr) return -1;
  // The background goes first because icons and texts are painted over it.
  midpost::DrawPicture(picture, layout.originX, layout.originY, picture->id, false);
  MidPost_DrawPostIcons(&layout, posts, language, count);
  MidPost_DrawNames(frame, &layout, posts, language, count);
  MidPost_DrawTimes(frame, language, count, &layout, posts);
  MidPost_DrawDistances(frame, language, count, &layout, posts);
  if (posts[0].kind != midpost::kFacilityKind) return 0;
  // The signValue of a kind 6 post serves as the flag word whose bits select the facility icons.
  return MidPost_DrawPanelFacilities(uint32_t(posts[0].signValue), &layout);
}

int32_t MidPost_DrawPostIcons(const MidPostLayout* layout, const tagMEKGUIDEPOST* posts, int32_t language,
                              int32_t count) {
  if (layout == nullptr || posts == nullptr || count < 0 || count > kMidPostMaxCount) return 3;
  for (int32_t i = 0; i < count; ++i) {
    // The posts are walked backwards: with three posts, slot 1 gets posts[2], slot 2 posts[1] and
    // slot 3 posts[0].
    const uint32_t id = KindIcon(language, posts[count - 1 - i].kind);
    MidImage icon{};
    // A failed load ends the loop with 3; icons already drawn stay on the panel.
    if (MidImg_LoadIcon(&icon, id) != 1) return 3;
    const MidPostRect& slot = layout->slots[1 + i];
    midpost::DrawPicture(&icon, slot.left, slot.top, id, true);
  }
  return 0;
}

// Draws only the part before the first colon, for the farther posts that have a single name slot.
// The result is 0 even when the arguments are rejected.
int32_t MidPost_DrawNameHead(MidBitmap* frame, const MidPostLayout* layout, const tagMEKGUIDEPOST* posts,
                             uint16_t colour, int32_t wrapMode, int32_t postIndex, int32_t slotBase,
                             int32_t pairIndex) {
  if (layout == nullptr || posts == nullptr || !PostValid(postIndex) || !SlotsValid(slotBase, pairIndex, 4)) return 0;
  char head[kMidPostTextBytes];
  CutAtColon(posts[postIndex], head, sizeof head);
  DrawHead(frame, *layout, head, colour, wrapMode, slotBase, pairIndex);
  return 0;
}

// Uses two neighbouring slots: the head goes into slotBase + 4 and the rest into slotBase + 5.
// "A:B:C" is drawn as "A" and "B/C".
int32_t MidPost_DrawNameSplit(MidBitmap* frame, const MidPostLayout* layout, const tagMEKGUIDEPOST* posts,
                              uint16_t colour, int32_t wrapMode, int32_t postIndex, int32_t slotBase,
                              int32_t pairIndex) {
  if (layout == nullptr || posts == nullptr || !PostValid(postIndex) || !SlotsValid(slotBase, pairIndex, 5)) return 0;
  char head[kMidPostTextBytes];
  char* rest = CutAtColon(posts[postIndex], head, sizeof head);
  DrawHead(frame, *layout, head, colour, wrapMode, slotBase, pairIndex);
  // Without a colon the head is the whole name and the second slot stays empty.
  if (rest == nullptr) return 0;
  // English names put a blank after the colon.
  if (wrapMode == 1 && *rest == ' ') ++rest;
  // The rest lies in the local `head` buffer, so replacing the colons does not change the post.
  for (char* c = rest; *c != '\0'; ++c) {
    if (*c == ':') *c = '/';
  }
  midpost::DrawText(frame, rest, layout->slots[slotBase + 5], midpost::kFlagsLeftMiddle, layout->fonts[pairIndex],
                    colour, wrapMode);
  return 0;
}

// posts[0] is the only one drawn with both name parts and comes last in the slot order. With two
// posts, posts[1] fills slot 4 and posts[0] slots 5 and 6; a count outside 1 to 3 draws nothing.
void MidPost_DrawNames(MidBitmap* frame, const MidPostLayout* layout, const tagMEKGUIDEPOST* posts, int32_t language,
                       int32_t count) {
  const int32_t pairs = language == midpost::kLanguageEnglish ? kEnglishPairs : 0;
  const int32_t wrap = midpost::WrapMode(language);
  switch (count) {
    case 1:
      MidPost_DrawNameSplit(frame, layout, posts, Green(), wrap, 0, 0, pairs);
      break;
    case 2:
      // In English the two posts use fonts 8 and 11, in other languages 0 and 3.
      MidPost_DrawNameHead(frame, layout, posts, Green(), wrap, 1, 0, pairs);
      MidPost_DrawNameSplit(frame, layout, posts, Green(), wrap, 0, 1, pairs + 3);
      break;
    case 3:
      // With three posts green marks only the nearest one; the two farther names are white.
      MidPost_DrawNameHead(frame, layout, posts, White(), wrap, 2, 0, pairs);
      MidPost_DrawNameHead(frame, layout, posts, White(), wrap, 1, 1, pairs + 2);
      MidPost_DrawNameSplit(frame, layout, posts, Green(), wrap, 0, 2, pairs + 4);
      break;
    default:
      break;
  }
}

int32_t MidPost_DrawOneTime(MidBitmap* frame, const tagMEKGUIDEPOST* posts, const tagMEKGUIDEROAD* roads,
                            int32_t roadCount, const MidPostLayout* layout, int32_t wrapMode, int32_t slotBase,
                            int32_t pairIndex) {
  // No road list gives 3 and draws nothing, whereas a list without a matching entry still draws
  // "<1min".
  if (roads == nullptr || roadCount < 1) return 3;
  if (posts == nullptr || layout == nullptr || !SlotsValid(slotBase, pairIndex, 8)) return 0;
  // The post carries no time of its own here; it is taken from the timed road entry at the same
  // distance from the car.
  const int32_t found = FindTimedRoad(roads, 0, roadCount, posts[0].distance);
  DrawTime(frame, found >= 0 ? &roads[found] : nullptr, layout->slots[8 + slotBase], layout->fonts[pairIndex],
           wrapMode);
  return 0;
}

// The nearest post's time goes into slot 8 + slotBase and that of posts[1] into the slot before
// it. Called with base 1, these are slots 9 and 8.
int32_t MidPost_DrawTwoTimes(MidBitmap* frame, const tagMEKGUIDEPOST* posts, const tagMEKGUIDEROAD* roads,
                             int32_t roadCount, const MidPostLayout* layout, int32_t wrapMode, int32_t slotBase,
                             int32_t pairIndex) {
  if (roads == nullptr || roadCount < 1) return 3;
  if (posts == nullptr || layout == nullptr || !SlotsValid(slotBase, pairIndex + 3, 8)) return 0;
  const int32_t first = FindTimedRoad(roads, 0, roadCount, posts[0].distance);
  DrawTime(frame, first >= 0 ? &roads[first] : nullptr, layout->slots[8 + slotBase], layout->fonts[pairIndex],
           wrapMode);
  // The search goes on behind the first hit, so the entry for posts[1] must follow that of
  // posts[0] in the list. Without a first hit there is no second search and both times read
  // "<1min".
  const int32_t second = first >= 0 ? FindTimedRoad(roads, first + 1, roadCount, posts[1].distance) : -1;
  DrawTime(frame, second >= 0 ? &roads[second] : nullptr, layout->slots[7 + slotBase], layout->fonts[pairIndex + 3],
           wrapMode);
  return 0;
}

void MidPost_DrawTimes(MidBitmap* frame, int32_t language, int32_t count, const MidPostLayout* layout,
                       const tagMEKGUIDEPOST* posts) {
  // Starts as null because the time painters test the pointer as well as the count before they
  // read an entry.
  tagMEKGUIDEROAD* roads = nullptr;
  const int32_t roadCount = MidGuide_GetRoadList(nullptr, &roads, kRoadListMode);
  const bool english = language == midpost::kLanguageEnglish;
  const int32_t wrap = midpost::WrapMode(language);
  if (count == 2) {
    MidPost_DrawTwoTimes(frame, posts, roads, roadCount, layout, wrap, 1, english ? 9 : 1);
  } else if (count == 1 || count == 3) {
    // With three posts only the nearest one gets a time, in the same slot 8 and font as a single
    // post.
    MidPost_DrawOneTime(frame, posts, roads, roadCount, layout, wrap, 0, english ? 8 : 0);
  }
}

int32_t MidPost_DrawDistance(MidBitmap* frame, int32_t metres, int32_t left, int32_t top, int32_t right,
                             int32_t bottom, int32_t flags, int32_t fontWidth, int32_t fontHeight, uint16_t colour,
                             int32_t wrapMode) {
  if (frame == nullptr) return 0;
  char text[kMidPostShortTextBytes];
  // With 0 as the second argument a distance of zero or less reads "...", unlike in the rows of
  // the list.
  MidPost_FormatDistance(metres, 0, text, sizeof text);
  midpost::DrawText(frame, text, MidPostRect{left, top, right, bottom}, flags, MidPostFont{fontWidth, fontHeight},
                    colour, wrapMode);
  return 0;
}

void MidPost_DrawDistances(MidBitmap* frame, int32_t language, int32_t count, const MidPostLayout* layout,
                           const tagMEKGUIDEPOST* posts) {
  // The count also picks the row of kPairs, so it must be checked before the table is used.
  if (layout == nullptr || posts == nullptr || count < 1 || count > kMidPostMaxCount) return;
  // Per count, slots 10, 11, 12 from the farthest post; font pairs for other
  // languages and for English.
  static constexpr int32_t kPairs[kMidPostMaxCount][3][2] = {
      {{2, 10}}, {{2, 10}, {5, 13}}, {{1, 9}, {3, 11}, {6, 14}}};
  const bool english = language == midpost::kLanguageEnglish;
  for (int32_t i = 0; i < count; ++i) {
    const MidPostRect& slot = layout->slots[10 + i];
    // For two posts, i = 1 means slot 11, posts[0] and font 5, or font 13 in English.
    const MidPostFont font = layout->fonts[kPairs[count - 1][i][english ? 1 : 0]];
    MidPost_DrawDistance(frame, posts[count - 1 - i].distance, slot.left, slot.top, slot.right, slot.bottom,
                         midpost::kFlagsRightMiddle, font.width, font.height, Pale(), midpost::WrapMode(language));
  }
}

// Tests bits 31 down to 15 and draws an icon for each set one until the seven slots are full;
// lower-numbered bits are the first to be left out.
int32_t MidPost_DrawPanelFacilities(uint32_t flagWord, const MidPostLayout* layout) {
  if (layout == nullptr) return 0;
  int32_t drawn = 0;
  for (int32_t shift = 0; shift <= 16 && drawn < midpost::kFacilitySlots; ++shift) {
    uint32_t id = 0;
    // A clear bit gives a nonzero result and does not advance `drawn`, so the icons close up
    // without gaps. Flag word 0x80010000 puts icon 0x0A030020 into slot 13 and 0x0A030011 into
    // slot 14.
    if (MidPost_GetFacilityIcon(0x80000000u >> shift, &id, flagWord) != 0) continue;
    MidImage icon{};
    if (MidImg_LoadIcon(&icon, id) == 0) return 3;
    const MidPostRect& slot = layout->slots[midpost::kFacilitySlotFirst + drawn];
    midpost::DrawPicture(&icon, slot.left, slot.top, id, false);
    ++drawn;
  }
  return 0;
}

}  // extern "C"
