/*
 * Loads the shared background picture, reads the settings and turns picture regions into
 * rectangles and font sizes for the guide-post painters. Text and pictures pass through two
 * drawing helpers, so callers need not know which drawing path is active. The picture and the id
 * remembered for it are shared state: whoever loads another background replaces the one in use.
 * Coordinates are added in 64 bits and saturated, so extreme origins or regions cannot wrap
 * around.
 */
#include "post_support.h"

#include <cstring>

#include "clamp/clamp.h"
#include "guidemid/midicon.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midparam.h"
#include "guidemid/midview_startup.h"
#include "guidemid/midview_utils.h"

namespace midpost {
namespace {

constexpr MidParamId kParamLanguage = 1;
constexpr MidParamId kParamPostOrigin = 0x105;

}  // namespace

int32_t AddSaturated(int32_t a, int32_t b) { return clamp::Saturate<int32_t>(int64_t{a} + b); }

uint32_t& SharedPictureId() {
  static uint32_t id = 0;
  return id;
}

MidImage* LoadPanelPicture(uint32_t id, uint32_t* loaded) {
  MidImage* picture = MidView_GetImage(kMidViewImagePostPanel);
  if (picture == nullptr) return nullptr;
  // The id alone is not enough: the picture may have lost its pixels since it was loaded, and then
  // it has to be loaded again.
  if (id != 0 && id == *loaded && picture->pixels != nullptr) return picture;
  // The old content is released and the id forgotten before loading, so a failed load is not
  // mistaken for a kept picture next time.
  MidImg_Destroy(picture);
  *loaded = 0;
  if (id == 0 || MidImg_LoadIconImage(picture, id) != 1) return nullptr;
  *loaded = id;
  return picture;
}

int32_t ReadOrigin(int32_t* x, int32_t* y) {
  // Zeroed so that the origin is 0, 0 if the read fills nothing in.
  int32_t rect[4] = {};
  const int32_t result = MidParam_Get(kParamPostOrigin, rect);
  *x = rect[0];
  *y = rect[1];
  return result;
}

int32_t Language() { return MidView_ParamWord(kParamLanguage); }

int32_t WrapMode(int32_t language) { return language == kLanguageEnglish ? 1 : 0; }

MidPostRect Moved(const MidImageRegion& region, int32_t x, int32_t y) {
  return MidPostRect{
      clamp::Saturate<int32_t>(int64_t{region.values[0]} + x), clamp::Saturate<int32_t>(int64_t{region.values[1]} + y),
      clamp::Saturate<int32_t>(int64_t{region.values[2]} + x), clamp::Saturate<int32_t>(int64_t{region.values[3]} + y)};
}

MidPostRect Stored(const MidImageRegion& region) {
  return MidPostRect{region.values[0], region.values[1], region.values[2], region.values[3]};
}

// In a font region the right and bottom words are sizes, not coordinates.
MidPostFont FontOf(const MidImageRegion& region) { return MidPostFont{region.values[2], region.values[3]}; }

void DrawText(MidBitmap* frame, const char* text, const MidPostRect& rect, int32_t flags, MidPostFont font,
              uint16_t colour, int32_t wrapMode, int32_t rotation) {
  const MidTextBox box{rect.left,  rect.top,    rect.right, rect.bottom, flags,
                       font.width, font.height, colour,     wrapMode,    rotation};
  // The length is measured here, so the text must be non-null and terminated.
  MidText_DrawInBox(frame, text, int32_t(std::strlen(text)), box);
}

void DrawPicture(const MidImage* picture, int32_t left, int32_t top, uint32_t id, bool cached) {
  const int32_t width = picture->width;
  const int32_t height = picture->height;
  if (MidView_IsGlPath() == 0) {
    MidIcon_Draw(picture, left, top, width, height, 0, 0);
    return;
  }
  // The GL path takes the centre: left 100 with width 41 gives x = 120.
  const int32_t x = clamp::Saturate<int32_t>(int64_t{left} + width / 2);
  const int32_t y = clamp::Saturate<int32_t>(int64_t{top} + height / 2);
  if (cached) {
    MidIcon_DrawCached(picture, x, y, width, height, 0, 0, id, width, height);
  } else {
    MidIcon_Draw(picture, x, y, width, height, 0, 0);
  }
}

void CopyGbk(char* to, size_t toSize, const char* from, size_t fromSize) {
  if (toSize == 0) return;
  // Bounded by the field size because a name field may fill all its bytes without a terminator.
  const size_t length = strnlen(from, fromSize);
  size_t kept = 0;
  while (kept < length) {
    const size_t step = (uint8_t(from[kept]) & 0x80) != 0 ? 2 : 1;
    // One byte is reserved for the terminator: with toSize 4, two two-byte characters need 4 bytes
    // but only 3 are free, so one is kept.
    if (kept + step > length || kept + step > toSize - 1) break;
    kept += step;
  }
  std::memcpy(to, from, kept);
  // Clears the whole remainder, which is at least one byte and so terminates the text.
  std::memset(to + kept, 0, toSize - kept);
}

}  // namespace midpost
