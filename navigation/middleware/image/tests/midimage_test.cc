// Picture records on worked cases: the trigonometric tables, scaling,
// rotation, widening, resampling and blits (clipping, runs, blending).
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "gtest/gtest.h"
#include "guidemid/midimage.h"
#include "guidemid/midsys.h"

namespace {

// Builds small 16-bit pictures in memory, passes them to the picture functions and compares the
// results with values worked out by hand. ImagePtr owns a record from MidImg_New or a function
// deriving a new picture, and its deleter calls MidImg_Destroy for the buffers before MidSys_Free
// releases the record that points to them. Most pictures come from Picture, whose colours encode
// the position, so a wrong pixel shows where it was taken from. The blit tests draw into a target
// that their fixture registers beforehand, then count and probe the pixels that changed.
struct ImageDeleter {
  void operator()(MidImage* image) const {
    MidImg_Destroy(image);
    MidSys_Free(image);
  }
};
using ImagePtr = std::unique_ptr<MidImage, ImageDeleter>;

// A plain picture whose pixel (x, y) is colour(x, y); with alpha, alpha(x, y).
template <typename Colour>
ImagePtr Picture(int32_t width, int32_t height, Colour colour, bool withAlpha = false, uint8_t alpha = 31) {
  // The template's alpha pointer just signals whether the new picture gets an alpha plane. It may
  // point to a local byte because the template is never destroyed.
  MidImage templateImage{};
  uint8_t someAlpha = 0;
  templateImage.bitsPerPixel = 16;
  templateImage.alpha = withAlpha ? &someAlpha : nullptr;
  ImagePtr image(MidImg_New(width, height, &templateImage));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // Pixels are indexed by width, not stride, which holds because rows are packed at two bytes
      // a pixel. The cast keeps the low 16 bits of what colour returns.
      image->pixels[y * width + x] = static_cast<uint16_t>(colour(x, y));
      if (withAlpha) image->alpha[y * width + x] = alpha;
    }
  }
  return image;
}

// The row length is read from the record itself, so this also works after a stretch or a turn has
// changed the width. Nothing checks x and y against the sides.
uint16_t At(const MidImage* image, int32_t x, int32_t y) { return image->pixels[y * image->width + x]; }

// Values are fixed point with 65536 for 1.0, so the sine of -30 degrees is -32768.
TEST(MidImageTrig, TablesByWholeDegrees) {
  EXPECT_EQ(MidImg_SinDeg(-30), -32768);
  EXPECT_EQ(MidImg_CosDeg(-30), 56756);
  EXPECT_EQ(MidImg_CosDeg(30), 56756);
  EXPECT_EQ(MidImg_SinDeg(390), MidImg_SinDeg(30));
  EXPECT_EQ(MidImg_CosDeg(0), 65536);
  EXPECT_EQ(MidImg_SinDeg(270), -65536);
  EXPECT_EQ(MidImg_CosDeg(161), -61965);
  EXPECT_EQ(MidImg_CosDeg(-161), -61965);
  EXPECT_EQ(MidImg_SinDeg(327), -35694);
  EXPECT_EQ(MidImg_SinDeg(-327), 35694);
  // -33 and 327 degrees are the same direction but differ by one unit: a negative angle gives the
  // negated sine of its positive counterpart, so it must not be wrapped by adding 360.
  EXPECT_EQ(MidImg_SinDeg(-33), -35693);
  int offByOne = 0;
  for (int d = 0; d < 360; ++d) {
    const double exact = std::cos(d * std::acos(-1.0) / 180.0) * 65536;
    EXPECT_LE(std::fabs(MidImg_CosDeg(d) - exact), 1.0) << d;
    // An entry more than half a unit from the exact cosine is not the nearest integer, as with
    // -61965 for 161 degrees, where the exact value is about -61965.505. Exactly six such entries
    // are expected, so a table regenerated with perfect rounding fails here.
    if (std::fabs(MidImg_CosDeg(d) - exact) > 0.5) ++offByOne;
  }
  EXPECT_EQ(offByOne, 6);
}

TEST(MidImageSample, BilinearWeightsAndOutsideNeighbours) {
  ImagePtr image = Picture(2, 1, [](int x, int) { return x == 0 ? 0x0000 : 0xFFFF; });
  uint16_t colour = 1;
  // Coordinates are 16.16 fixed point, so 1 << 16 is column 1. The return value is the coverage,
  // 255 when the sample lies wholly on opaque pixels.
  EXPECT_EQ(MidImg_SampleBilinear(image.get(), 0, 0, &colour), 255);
  EXPECT_EQ(colour, 0x0000);
  EXPECT_EQ(MidImg_SampleBilinear(image.get(), 1 << 16, 0, &colour), 255);
  EXPECT_EQ(colour, 0xFFFF);
  // Half way: 128/256 of white on each lane, then cut to 5-6-5 bits.
  EXPECT_EQ(MidImg_SampleBilinear(image.get(), 1 << 15, 0, &colour), 255);
  // White expands to 248 in the five-bit lanes and 252 in the six-bit lane; half of each is 124
  // and 126, which cut back to 15 and 31.
  EXPECT_EQ(colour, (124 >> 3) << 11 | (126 >> 2) << 5 | (124 >> 3));
  // Right of the last column the neighbour is transparent black.
  EXPECT_EQ(MidImg_SampleBilinear(image.get(), (1 << 16) + (1 << 15), 0, &colour), 127);
  EXPECT_EQ(MidImg_SampleBilinear(image.get(), -(2 << 16), 0, &colour), 0);
  EXPECT_EQ(colour, 0);
}

TEST(MidImageNew, SizesAndAlphaFollowTheTemplate) {
  ImagePtr plain = Picture(3, 2, [](int, int) { return 0; });
  EXPECT_EQ(plain->stride, 6);
  EXPECT_EQ(plain->pixelSize, 12);
  // alphaSize counts width times height even when there is no alpha plane, so the pointer, not the
  // size, tells whether one exists.
  EXPECT_EQ(plain->alphaSize, 6);
  EXPECT_EQ(plain->alpha, nullptr);
  ImagePtr withAlpha = Picture(3, 2, [](int, int) { return 0; }, true);
  EXPECT_NE(withAlpha->alpha, nullptr);
  for (auto size : {std::pair<int32_t, int32_t>{0, 1}, {1, 0}, {-1, 5}, {kMidImageMaxSide + 1, 1},
                    {1, kMidImageMaxSide + 1}}) {
    EXPECT_EQ(MidImg_New(size.first, size.second, nullptr), nullptr) << size.first << "x" << size.second;
  }
  // Destroy frees regions only when they are counted.
  MidImageRegion notOnTheHeap{};
  MidImage record{};
  // regionCount stays 0 while the pointer names a stack object: freeing it would be invalid, yet
  // the pointer must still be cleared.
  record.regions = &notOnTheHeap;
  MidImg_Destroy(&record);
  EXPECT_EQ(record.regions, nullptr);
  MidImg_Destroy(nullptr);
  MidImg_FreeImageBuffers(nullptr);
}

TEST(MidImageScale, SameSizeStepsOneUnitPastEachPixel) {
  // 65537 per pixel: exact up to column 255, then a growing share of the
  // next pixel (31/256 at column 8000).
  ImagePtr line = Picture(8002, 1, [](int x, int) { return x < 8001 ? 0x0000 : 0xFFFF; });
  // At column 255 the position has drifted by 255/65536, which is still weight 0 of 256, so the
  // colour comes through unmixed with its black neighbour.
  line->pixels[255] = 0x1234;
  ImagePtr scaled(MidImg_NewScaled(line.get(), 8002, 1));
  ASSERT_NE(scaled, nullptr);
  EXPECT_EQ(At(scaled.get(), 255, 0), 0x1234);
  // A weight of 31/256 turns 248 and 252 both into 30, which cuts to 3 in five bits and 7 in six.
  EXPECT_EQ(At(scaled.get(), 8000, 0), 3 << 11 | 7 << 5 | 3);
  EXPECT_EQ(MidImg_NewScaled(line.get(), 0, 1), nullptr);
  EXPECT_EQ(MidImg_NewScaled(nullptr, 1, 1), nullptr);

  ImagePtr square = Picture(2, 2, [](int x, int y) { return x + 2 * y + 1; }, true);
  ImagePtr doubled(MidImg_NewScaled(square.get(), 4, 4));
  ASSERT_NE(doubled->alpha, nullptr);
  EXPECT_EQ(doubled->width, 4);
}

TEST(MidImageRotate, ZeroCopiesAndNinetySwapsTheSides) {
  // Column and row both count from 1, so no source pixel is 0 and a 0 in the result means the
  // sample fell outside.
  auto colour = [](int x, int y) { return (x + 1) << 11 | (y + 1); };
  ImagePtr source = Picture(4, 2, colour);
  ImagePtr same(MidImg_NewRotated(source.get(), 0));
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(same->width, 4);
  EXPECT_EQ(same->height, 2);
  EXPECT_EQ(std::memcmp(same->pixels, source->pixels, 16), 0);

  ImagePtr turned(MidImg_NewRotated(source.get(), 90));
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(turned->width, 2);
  EXPECT_EQ(turned->height, 4);
  // Target (j, i) samples source (4 - i, j): row 0 lies past the source.
  EXPECT_EQ(At(turned.get(), 0, 1), colour(3, 0));
  EXPECT_EQ(At(turned.get(), 1, 3), colour(1, 1));
  EXPECT_EQ(At(turned.get(), 0, 0), 0);  // no alpha plane: black

  ImagePtr withAlpha = Picture(4, 2, colour, true);
  ImagePtr turnedAlpha(MidImg_NewRotated(withAlpha.get(), 90));
  EXPECT_EQ(turnedAlpha->alpha[0], 0);    // transparent corner
  EXPECT_EQ(turnedAlpha->alpha[2], 31);   // (0, 1): inside
  EXPECT_EQ(MidImg_NewRotated(nullptr, 10), nullptr);
}

TEST(MidImageStretch, RepeatsTheColumnsBeforeThePosition) {
  ImagePtr image = Picture(20, 2, [](int x, int y) { return 100 * y + x; }, true);
  image->alpha[7] = 9;
  // Position 10 and count 4 insert a second copy of columns 6 to 9, so a target column from 10 on
  // takes source column j - 4.
  ASSERT_EQ(MidImg_StretchMiddle(image.get(), 10, 4), 1);
  EXPECT_EQ(image->width, 24);
  EXPECT_EQ(image->stride, 48);
  EXPECT_EQ(image->pixelSize, 96);
  EXPECT_EQ(image->alphaSize, 48);
  std::vector<int> row;
  for (int j = 0; j < 24; ++j) row.push_back(At(image.get(), j, 1) - 100);
  EXPECT_EQ(row, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
  EXPECT_EQ(image->alpha[7], 9);
  EXPECT_EQ(image->alpha[11], 9);  // column 11 repeats column 7

  const MidImage before = *image;
  // In turn: only three columns lie before position 3 but four are wanted, a negative position, a
  // position past the width of 24, and a negative count. A refusal must leave the record and its
  // buffer as they were.
  for (auto bad : {std::pair<int32_t, int32_t>{3, 4}, {-1, 0}, {25, 1}, {10, -1}}) {
    EXPECT_EQ(MidImg_StretchMiddle(image.get(), bad.first, bad.second), 0) << bad.first << "," << bad.second;
    EXPECT_EQ(image->pixels, before.pixels);
    EXPECT_EQ(image->width, 24);
  }
  EXPECT_EQ(MidImg_StretchMiddle(nullptr, 1, 1), 0);
}

TEST(MidImageResample, NearestRowsAndColumnsMirroredOnRequest) {
  const uint16_t pixels[] = {1, 2, 3, 4, 5, 6};  // 3 x 2
  const uint8_t alpha[] = {10, 20, 30, 40, 50, 60};
  uint16_t* out = nullptr;
  uint8_t* outAlpha = nullptr;
  // Column 5 gives 2.5, which rounds up to 3 and is held at the last column, 2. The two output
  // blocks pass to the caller, who frees them with MidSys_Free.
  ASSERT_EQ(MidImg_ResampleNearest(pixels, alpha, 3, 2, 6, 3, 0, &out, &outAlpha), 1);
  // Columns i / 2 rounded half up (0, 1, 1, 2, 2, 2), rows j / 1.5 (0, 1, 1).
  EXPECT_EQ(std::vector<uint16_t>(out, out + 6), (std::vector<uint16_t>{1, 2, 2, 3, 3, 3}));
  EXPECT_EQ(std::vector<uint16_t>(out + 6, out + 12), (std::vector<uint16_t>{4, 5, 5, 6, 6, 6}));
  EXPECT_EQ(outAlpha[17], 60);
  MidSys_Free(out);
  MidSys_Free(outAlpha);

  ASSERT_EQ(MidImg_ResampleNearest(pixels, nullptr, 3, 2, 3, 2, 1, &out, &outAlpha), 1);
  EXPECT_EQ(std::vector<uint16_t>(out, out + 6), (std::vector<uint16_t>{3, 2, 1, 6, 5, 4}));
  // outAlpha still held the address freed above, so this shows that the call itself writes null
  // when no alpha is given.
  EXPECT_EQ(outAlpha, nullptr);
  MidSys_Free(out);
  EXPECT_EQ(MidImg_ResampleNearest(pixels, nullptr, 3, 2, 0, 2, 0, &out, &outAlpha), 0);
  EXPECT_EQ(MidImg_ResampleNearest(pixels, nullptr, 3, -2, 3, 2, 0, &out, &outAlpha), 0);
}

// The target is 8 x 6 and starts as background for each test, since the framework builds a new
// fixture every time. Its address is registered in the constructor, so tests refill target_ in
// place and must not resize it.
class MidImageBlit : public ::testing::Test {
 protected:
  static constexpr uint16_t kBackground = 0x0841;
  MidImageBlit() : target_(8 * 6, kBackground) { MidImg_SetBlitTarget(8, 6, target_.data()); }
  uint16_t Target(int x, int y) const { return target_[static_cast<size_t>(y * 8 + x)]; }
  // A drawn pixel that happens to equal kBackground is not counted, so test pictures need other
  // colours.
  int Changed() const {
    int changed = 0;
    for (uint16_t pixel : target_) changed += pixel != kBackground;
    return changed;
  }
  std::vector<uint16_t> target_;
};

TEST_F(MidImageBlit, WindowsAreClippedToThePictureAndTheTarget) {
  ImagePtr image = Picture(4, 3, [](int x, int y) { return 0x100 + 16 * y + x; });
  struct Case {
    int32_t x, y, width, height, sourceX, sourceY;
    int changed;      // target pixels drawn
    int probeX, probeY;
    int expected;     // colour there, -1 for the background
  };
  // A width or height of 0 means the whole picture. At (-2, -1) source columns 2 to 3 and rows 1
  // to 2 remain, so four pixels are drawn and target (0, 0) shows source (2, 1). A negative source
  // start shifts the picture instead: from (-1, -2), source (0, 0) lands on target (1, 2) and
  // three pixels remain.
  for (const Case& c : {Case{0, 0, 0, 0, 0, 0, 12, 3, 2, 0x100 + 32 + 3}, Case{-2, -1, 0, 0, 0, 0, 4, 0, 0, 0x100 + 16 + 2},
                        Case{6, 4, 0, 0, 0, 0, 4, 7, 5, 0x100 + 16 + 1}, Case{1, 1, 2, 1, 1, 2, 2, 2, 1, 0x100 + 32 + 2},
                        Case{8, 0, 0, 0, 0, 0, 0, 0, 0, -1}, Case{-4, 0, 0, 0, 0, 0, 0, 0, 0, -1},
                        Case{0, 0, 0, 0, 4, 0, 0, 0, 0, -1}, Case{0, 0, 0, 0, -1, -2, 3, 1, 2, 0x100},
                        Case{0, 0, 0, 0, -4, 0, 0, 0, 0, -1}}) {
    // Without the refill, pixels from the previous case would be counted again.
    std::fill(target_.begin(), target_.end(), kBackground);
    MidImg_BlitImage(image.get(), c.x, c.y, c.width, c.height, c.sourceX, c.sourceY, kMidBlitModeDraw);
    EXPECT_EQ(Changed(), c.changed) << c.x << "," << c.y << " from " << c.sourceX << "," << c.sourceY;
    EXPECT_EQ(Target(c.probeX, c.probeY), c.expected < 0 ? kBackground : c.expected) << c.x << "," << c.y;
  }
}

TEST_F(MidImageBlit, AlphaLeavesBlendsOrCopies) {
  const uint16_t colour = 0xFFFF;
  for (uint8_t alpha : {0, 15, 31, 200}) {
    std::fill(target_.begin(), target_.end(), 0);
    ImagePtr image = Picture(1, 1, [&](int, int) { return colour; }, true, alpha);
    MidImg_BlitImage(image.get(), 2, 2, 0, 0, 0, 0, kMidBlitModeDraw);
    // Over a black target the blend reduces to alpha * lane >> 5, so alpha 15 gives 14 in the
    // five-bit lanes and 29 in the six-bit one. Values above 31, such as 200, copy like 31.
    const uint16_t expected = alpha == 0 ? 0 : alpha >= 31 ? colour : (15 * 31 >> 5) << 11 | (15 * 63 >> 5) << 5 | (15 * 31 >> 5);
    EXPECT_EQ(Target(2, 2), expected) << int(alpha);
  }
}

TEST_F(MidImageBlit, RunsAreWalkedAcrossRowsAndNoFurtherThanTheData) {
  // A 3 x 2 picture from runs: colour 7 twice, colour 9 with count 0 (one
  // pixel), colour 5 twice and once more; alpha in runs too.
  const uint8_t pixelRuns[] = {7, 0, 2, 0, 9, 0, 0, 0, 5, 0, 2, 0, 5, 0, 1, 0};
  const uint8_t alphaRuns[] = {31, 4, 0, 2};
  // The bytes are copied into 16-bit storage because the record's pixels pointer needs that
  // alignment; each run is then a colour followed by a count.
  std::vector<uint16_t> pixels(sizeof pixelRuns / 2);
  std::memcpy(pixels.data(), pixelRuns, sizeof pixelRuns);
  std::vector<uint8_t> alpha(alphaRuns, alphaRuns + sizeof alphaRuns);
  MidImage image{};
  image.width = 3;
  image.height = 2;
  image.stride = 6;
  image.pixels = pixels.data();
  // Plain data for 3 x 2 would be 12 bytes, and a different size marks the data as runs. These two
  // runs cover three pixels, so row 1 has nothing to draw.
  image.pixelSize = 8;  // only the first two runs: the data end inside the first row
  image.alpha = alpha.data();
  image.alphaSize = sizeof alphaRuns;
  MidImg_BlitImage(&image, 0, 0, 0, 0, 0, 0, kMidBlitModeDraw);
  EXPECT_EQ(Target(0, 0), 7);
  EXPECT_EQ(Target(1, 0), 7);
  EXPECT_EQ(Target(2, 0), 9);
  EXPECT_EQ(Target(0, 1), kBackground);
  image.pixelSize = sizeof pixelRuns;
  MidImg_BlitImage(&image, 4, 0, 0, 0, 0, 0, kMidBlitModeDraw);
  EXPECT_EQ(Target(6, 0), 9);
  EXPECT_EQ(Target(4, 1), 5);             // alpha 31 (4th pixel)
  EXPECT_EQ(Target(5, 1), kBackground);   // alpha 0
  // The first blit drew three pixels; the second adds four, as its alpha runs make pixels 0 to 3
  // opaque and the last two transparent.
  EXPECT_EQ(Changed(), 3 + 4);

  // A window from row 1 draws nothing of row 0.
  std::fill(target_.begin(), target_.end(), kBackground);
  // The runs of row 0 still have to be stepped over to reach row 1, where alpha leaves just the
  // first pixel visible.
  MidImg_BlitImage(&image, 0, 4, 0, 0, 0, 1, kMidBlitModeDraw);
  EXPECT_EQ(Target(0, 4), 5);
  EXPECT_EQ(Changed(), 1);
}

TEST_F(MidImageBlit, NothingWithoutPixelsOrTarget) {
  MidImage empty{};
  MidImg_BlitImage(&empty, 0, 0, 0, 0, 0, 0, kMidBlitModeDraw);
  MidImg_BlitImage(nullptr, 0, 0, 0, 0, 0, 0, kMidBlitModeDraw);
  EXPECT_EQ(Changed(), 0);
  ImagePtr image = Picture(2, 2, [](int, int) { return 1; });
  // Unregistering the target must turn a blit of a valid picture into a no-op.
  MidImg_SetBlitTarget(0, 0, nullptr);
  MidImg_BlitImage(image.get(), 0, 0, 0, 0, 0, 0, kMidBlitModeDraw);
  EXPECT_EQ(Changed(), 0);
}

}  // namespace
