// What the guide-post panel and list share: their background picture (the
// view's post panel picture, reloaded only when another id is asked for), the
// origin of parameter 0x105, the text language and the two-path text and
// icon calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guidemid/midimage.h"
#include "guidemid/midoverlay_posts.h"

namespace midpost {

inline constexpr int32_t kLanguageEnglish = 1;
inline constexpr int32_t kFacilityKind = 6;
inline constexpr int32_t kFlagsLeftMiddle = 9;
inline constexpr int32_t kFlagsRightMiddle = 12;
// Facility icon of flag bit 16; bits 17-31 follow.
inline constexpr uint32_t kFacilityIconFirst = 0x0A030011;
// Facility icons go into panel slots 13-19.
inline constexpr int32_t kFacilitySlotFirst = 13;
inline constexpr int32_t kFacilitySlots = 7;

// The picture id the panel builder and the list builder loaded last.
uint32_t& SharedPictureId();
// The view's post panel picture holding pack picture `id`: kept when `*loaded`
// is the id and it holds pixels, else loaded again and remembered; null
// (nothing remembered) when there is no view picture or the id does not load.
MidImage* LoadPanelPicture(uint32_t id, uint32_t* loaded);
// Parameter 0x105's left and top: the registry's result.
int32_t ReadOrigin(int32_t* x, int32_t* y);
int32_t Language();
// Wrap mode 1 (at blanks) for English, else 0.
int32_t WrapMode(int32_t language);
// a + b, saturated.
int32_t AddSaturated(int32_t a, int32_t b);
// The region moved by the origin, saturated.
MidPostRect Moved(const MidImageRegion& region, int32_t x, int32_t y);
MidPostRect Stored(const MidImageRegion& region);
MidPostFont FontOf(const MidImageRegion& region);
void DrawText(MidBitmap* frame, const char* text, const MidPostRect& rect, int32_t flags, MidPostFont font,
              uint16_t colour, int32_t wrapMode, int32_t rotation = 0);
// A picture by its top-left corner on the software path, centred on its
// middle on the GL path (as a cached texture of `id` when cached is set).
void DrawPicture(const MidImage* picture, int32_t left, int32_t top, uint32_t id, bool cached);
// A name field copied into a terminated text, cut before a two-byte GBK
// character that does not fit whole (a lead byte without its trail is
// dropped).
void CopyGbk(char* to, size_t toSize, const char* from, size_t fromSize);

}  // namespace midpost
