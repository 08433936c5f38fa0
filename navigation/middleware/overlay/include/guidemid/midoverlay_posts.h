// The guide posts ahead of the car (up to three, nearest first) on the map
// frame: as a panel whose every position comes from the regions of its
// background picture in the icon pack, and as a list of rows. Texts and
// pictures take the GL path when the GL flag (parameter 0x1109) is set, else
// the frame bitmap. Post names are GBK, parts separated by ':'. One thread
// draws; the remembered picture ids are process-wide.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "guidemid/midbitmap.h"
#include "navi/mek_guide_records.h"
#include "navi/mek_view_records.h"

struct MidPostRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

struct MidPostFont {
  int32_t width;
  int32_t height;
};

// The panel layout. Slots are indexed by their number 1-19 (entry 0 unused);
// font pairs 0-7 serve texts in languages other than English, 8-15 English.
struct MidPostLayout {
  int32_t originX;
  int32_t originY;
  int32_t spare[2];
  MidPostRect slots[20];
  MidPostFont fonts[16];
};

// The list layout of up to three rows (row 0 the nearest post).
struct MidPostListLayout {
  int32_t originX;
  int32_t originY;
  int32_t spare[2];
  MidPostRect names[3];
  MidPostRect secondPart;  // row 0's
  MidPostRect distances[3];
  MidPostRect facilities[7];  // as stored in the picture, not moved by the origin
  MidPostRect icons[3];
};

inline constexpr int32_t kMidPostMaxCount = 3;
inline constexpr int32_t kMidPostMaxNameParts = 8;
// A name text with its terminator: every text composed from one name's parts
// fits it.
inline constexpr size_t kMidPostTextBytes = sizeof(tagMEKGUIDEPOST::name) + 1;
// Room for any distance or time text with its terminator.
inline constexpr size_t kMidPostShortTextBytes = 16;

extern "C" {

// The distance text: "..." for 0 m or less (with zeroAsMetres set, "%ldm"
// instead), "%ldm" below 1000 m, "%0.2fkm" to 9999 m, "%0.1fkm" to 99999 m,
// else whole kilometres "%ldkm". The time text of whole minutes: "%dh%dmin"
// from an hour, "%dmin" from a minute, else "<1min". Both write at most
// `size` bytes, terminated; a null or empty buffer gets nothing.
void MidPost_FormatDistance(int32_t metres, int32_t zeroAsMetres, char* text, size_t size);
void MidPost_FormatTime(int32_t minutes, char* text, size_t size);

// The panel of `count` posts (1-3) with its origin at parameter 0x105:
// 0, or the facility step's result; -1 (nothing drawn) when the layout is not
// built or the panel picture is missing.
int32_t MidPost_DrawPanel(int32_t ignored, MidBitmap* frame, const tagMEKGUIDEPOST* posts, int32_t count);
// 0 built; 3 for a count outside 1-3, a null argument, a picture with too few
// regions or none; when the picture cannot be loaded, the result of the
// parameter 0x105 read with only the origin set.
int32_t MidPost_BuildPanelLayout(const tagMEKGUIDEPOST* posts, int32_t count, MidPostLayout* layout);
// Kind icons, the farthest post in slot 1: 0, or 3 when an icon is missing.
int32_t MidPost_DrawPostIcons(const MidPostLayout* layout, const tagMEKGUIDEPOST* posts, int32_t language,
                              int32_t count);
void MidPost_DrawNames(MidBitmap* frame, const MidPostLayout* layout, const tagMEKGUIDEPOST* posts, int32_t language,
                       int32_t count);
// The name's first part into slot base + 4; the split form also the rest
// (further ':' shown as '/') into slot base + 5. 0.
int32_t MidPost_DrawNameSplit(MidBitmap* frame, const MidPostLayout* layout, const tagMEKGUIDEPOST* posts,
                              uint16_t colour, int32_t wrapMode, int32_t postIndex, int32_t slotBase,
                              int32_t pairIndex);
int32_t MidPost_DrawNameHead(MidBitmap* frame, const MidPostLayout* layout, const tagMEKGUIDEPOST* posts,
                             uint16_t colour, int32_t wrapMode, int32_t postIndex, int32_t slotBase,
                             int32_t pairIndex);
// Travel times from the guide road list: the entry at a post's distance with
// flag bit 0x04 or 0x20 gives its minutes, no entry "<1min". 0 drawn, 3 for
// no list.
void MidPost_DrawTimes(MidBitmap* frame, int32_t language, int32_t count, const MidPostLayout* layout,
                       const tagMEKGUIDEPOST* posts);
int32_t MidPost_DrawOneTime(MidBitmap* frame, const tagMEKGUIDEPOST* posts, const tagMEKGUIDEROAD* roads,
                            int32_t roadCount, const MidPostLayout* layout, int32_t wrapMode, int32_t slotBase,
                            int32_t pairIndex);
int32_t MidPost_DrawTwoTimes(MidBitmap* frame, const tagMEKGUIDEPOST* posts, const tagMEKGUIDEROAD* roads,
                             int32_t roadCount, const MidPostLayout* layout, int32_t wrapMode, int32_t slotBase,
                             int32_t pairIndex);
void MidPost_DrawDistances(MidBitmap* frame, int32_t language, int32_t count, const MidPostLayout* layout,
                           const tagMEKGUIDEPOST* posts);
// Nothing for a null frame. 0.
int32_t MidPost_DrawDistance(MidBitmap* frame, int32_t metres, int32_t left, int32_t top, int32_t right,
                             int32_t bottom, int32_t flags, int32_t fontWidth, int32_t fontHeight, uint16_t colour,
                             int32_t wrapMode);
// Facility icons of flag bits 31 down to 15 into slots 13-19: 0, or 3 when
// one is missing.
int32_t MidPost_DrawPanelFacilities(uint32_t flagWord, const MidPostLayout* layout);
// The icon of a facility bit (a single bit 15-31, as a mask): 0 and the id
// when the flag word has it, 3 (id 0) when not, 1 (id 0) for any other mask.
int32_t MidPost_GetFacilityIcon(uint32_t bit, uint32_t* iconId, uint32_t flagWord);

// The list layout of picture 0x0A010001 (nearest post of kind 6) or
// 0x0A010002, moved by the origin of parameter 0x105; the count is held to
// 3; the three font pairs: rows 1-2, row 0's name, row 0's distance. 1 built,
// 0 not (null argument, negative count, missing or short picture). The Alt
// builder takes other font regions and remembers its own picture.
int32_t MidPost_BuildListLayout(const tagMEKGUIDEPOST* posts, int32_t* count, MidPostListLayout* layout,
                                int32_t* originX, int32_t* originY, MidPostFont* fonts);
int32_t MidPost_BuildListLayoutAlt(const tagMEKGUIDEPOST* posts, int32_t* count, MidPostListLayout* layout,
                                   int32_t* originX, int32_t* originY, MidPostFont* fonts);
// Splits a name in place at the separator into at most 8 parts (pointers
// into it): the count, 0 for a null name. The GBK form never takes a byte of
// a two-byte character as a separator and keeps an empty last part after a
// trailing separator, which the plain form drops.
int32_t MidPost_SplitName(char* name, char separator, char** parts);
int32_t MidPost_SplitNameGbk(char* name, char separator, char** parts);
// A row's texts from the parts (text and firstPart of kMidPostTextBytes):
// row 0 of kinds other than 6 the first part and the rest joined by '/',
// else the first part that differs from the compare text. 1, 0 for a null
// argument or no part.
int32_t MidPost_PickNameParts(char* const* parts, int32_t partCount, int32_t kind, char* text, char* firstPart,
                              const char* compareText, int32_t row);
int32_t MidPost_PickRowName(char* const* parts, int32_t partCount, int32_t kind, char* text);
// A row's name (with a first part, the first part into the name rectangle,
// then cleared, and the text into row 0's second-part rectangle).
void MidPost_DrawRowName(MidBitmap* frame, const tagMEKGUIDEPOST* post, const char* text, int32_t length,
                         char* firstPart, int32_t firstPartLength, const MidPostListLayout* layout, int32_t flags,
                         int32_t fontWidth, int32_t fontHeight, uint16_t colour, int32_t wrapMode, int32_t rotation,
                         int32_t row);
// A row's distance (0 m and less as "0m"), "..." for a row past the count;
// the text is formatted into `text` (kMidPostShortTextBytes).
void MidPost_DrawRowDistance(MidBitmap* frame, const tagMEKGUIDEPOST* post, char* text,
                             const MidPostListLayout* layout, int32_t flags, int32_t fontWidth, int32_t fontHeight,
                             uint16_t colour, int32_t wrapMode, int32_t rotation, int32_t row, int32_t postCount);
// The post kind's picture (kinds 6-9) at the row's icon rectangle (x, y).
void MidPost_DrawKindIcon(const tagMEKGUIDEPOST* post, const MidPostListLayout* layout, int32_t x, int32_t y);

}  // extern "C"

extern "C" {

// The list board of the guide posts (count held to 3) with the list layout:
// the board, per row the kind icon, name and distance ("..." for rows
// without a post), then the first post's facility icons. 1 (also when
// nothing is to be drawn: guide posts not shown, no posts or frame, the map
// moved away from the car, an element channel in use); when the layout
// cannot be built, the panel's result (MidPost_DrawPanel).
int32_t MidPost_DrawList(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const tagMEKGUIDEPOST* posts, int32_t count);
// The same with the Alt layout, with the GBK name splitter, or plain: 1
// drawn, 0 when the layout cannot be built (no panel instead).
int32_t MidPost_DrawListAlt(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const tagMEKGUIDEPOST* posts,
                            int32_t count);
int32_t MidPost_DrawListGbk(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const tagMEKGUIDEPOST* posts,
                            int32_t count);
int32_t MidPost_DrawListPlain(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const tagMEKGUIDEPOST* posts,
                              int32_t count);
// A kind 6 post's facility icons of flag bits 16-31 (lowest first) in the
// list layout's seven facility rectangles, moved by the origin.
void MidPost_DrawFacilityIcons(const tagMEKGUIDEPOST* post, const MidPostListLayout* layout);

}  // extern "C"
