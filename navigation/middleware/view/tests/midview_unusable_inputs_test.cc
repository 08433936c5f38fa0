// What the view's picture blend and colour cache do with inputs they cannot
// use: nothing written, or nothing stale left.
#include <algorithm>
#include <vector>

#include "guidemid/midtheme_state.h"
#include "guidemid/midview.h"
#include "guidemid/midview_pixels.h"
#include "view_fixture.h"

namespace {

// A 2 x 2 RGB565 picture over the given planes.
MidImage TwoByTwo(std::vector<uint16_t>& pixels, std::vector<uint8_t>* alpha) {
  MidImage image{};
  image.bytesPerPixel = 2;
  image.stride = 4;
  image.width = 2;
  image.height = 2;
  image.bitsPerPixel = 16;
  image.pixelSize = 8;
  image.pixels = pixels.data();
  if (alpha != nullptr) {
    image.alpha = alpha->data();
    image.alphaSize = 4;
  }
  return image;
}

// A blend missing an argument, or over a picture whose planes are missing
// or disagree with its size, leaves the destination as it was.
TEST(UnusableInputs, BlendLeavesTheDestinationAlone) {
  struct Case {
    const char* what;
    void (*spoil)(MidImage* dst, MidImage* src, const int32_t** dstRect, const int32_t** srcRect);
  };
  const Case cases[] = {
      {"no destination rectangle", [](MidImage*, MidImage*, const int32_t** r, const int32_t**) { *r = nullptr; }},
      {"no source rectangle", [](MidImage*, MidImage*, const int32_t**, const int32_t** r) { *r = nullptr; }},
      {"no source pixels", [](MidImage*, MidImage* s, const int32_t**, const int32_t**) { s->pixels = nullptr; }},
      {"no destination pixels", [](MidImage* d, MidImage*, const int32_t**, const int32_t**) { d->pixels = nullptr; }},
      {"source width 0", [](MidImage*, MidImage* s, const int32_t**, const int32_t**) { s->width = 0; }},
      {"destination height 0", [](MidImage* d, MidImage*, const int32_t**, const int32_t**) { d->height = 0; }},
      {"source pixel size short", [](MidImage*, MidImage* s, const int32_t**, const int32_t**) { s->pixelSize = 6; }},
      {"destination pixel size long", [](MidImage* d, MidImage*, const int32_t**, const int32_t**) { d->pixelSize = 10; }},
      {"source alpha size short", [](MidImage*, MidImage* s, const int32_t**, const int32_t**) { s->alphaSize = 3; }},
  };
  const int32_t whole[4] = {0, 0, 1, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint16_t> target(4, 0x0841);
    std::vector<uint16_t> source = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    std::vector<uint8_t> alpha(4, 31);
    MidImage dst = TwoByTwo(target, nullptr);
    MidImage src = TwoByTwo(source, &alpha);
    const int32_t* dstRect = whole;
    const int32_t* srcRect = whole;
    c.spoil(&dst, &src, &dstRect, &srcRect);
    MidView_BlendImage(&dst, &src, dstRect, srcRect);
    EXPECT_EQ(target, std::vector<uint16_t>(4, 0x0841));
  }
  // The same blend with nothing spoilt copies the opaque source.
  std::vector<uint16_t> target(4, 0x0841);
  std::vector<uint16_t> source = {0xF800, 0x07E0, 0x001F, 0xFFFF};
  std::vector<uint8_t> alpha(4, 31);
  MidImage dst = TwoByTwo(target, nullptr);
  MidImage src = TwoByTwo(source, &alpha);
  MidView_BlendImage(&dst, &src, whole, whole);
  EXPECT_EQ(target, source);
}

using ColourCache = viewtest::OpenView;

// With no theme loaded the colour cache holds no colours of an earlier
// theme: every entry is 0.
TEST_F(ColourCache, WithoutAThemeEveryColourIsZero) {
  MidTheme_Free();
  std::fill(std::begin(view_->colorTable), std::end(view_->colorTable), uint16_t{0xFFFF});
  MidView_RebuildColourCache();
  EXPECT_EQ(view_->theme, nullptr);
  EXPECT_EQ(std::count(std::begin(view_->colorTable), std::end(view_->colorTable), uint16_t{0}),
            std::size(view_->colorTable));
}

}  // namespace
