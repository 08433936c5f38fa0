// Decoding, orientation, the 16:9 cut and the YUV 4:4:4 planes, checked
// against libjpeg-turbo's decode of the same JPEG turned and converted by the
// service's formula written out here.
#include <android/log.h>
#include <platform/log_capture.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <cstdlib>

#include "PhotoFixture.h"
#include "TexturedPhoto.h"
#include "convert/ColorConvert.h"

namespace depthmap::testing {
namespace {

using android::ImagePtr;
using android::MallocPtr;
using hybridjpeg::Bytes;
using hybridjpeg::HybridJpegBuilder;
using hybridjpeg::MakerRecord;
using hybridjpeg::RgbImage;

// Size of the upright landscape image. Stored portrait images in these tests have the two swapped,
// 720 wide and 1280 high.
constexpr int kW = 1280, kH = 720;

// Limits before narrowing, because a bare cast to uint8_t would wrap: 262 would become 6 instead
// of 255.
uint8_t Clamp(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

struct Yuv {
  uint8_t y, u, v;
};

// Fixed point with 16 fraction bits. The Y weights add up to 67502, more than 65536, so white
// gives 262 and needs the clamp. The shift rounds negative sums down, not towards zero: for pure
// red, U is -2820045 >> 16 = -44, plus 128 gives 84, where a division would give 85.
Yuv Formula(int r, int g, int b) {
  return {Clamp((19595 * r + 38470 * g + 9437 * b) >> 16), Clamp(((32768 * b - 11059 * r - 21709 * g) >> 16) + 128),
          Clamp(((32768 * r - 27426 * g - 5329 * b) >> 16) + 128)};
}

// The pixel of the stored image that lands at (x, y) of the upright one.
const uint8_t* Source(const RgbImage& in, int type, int x, int y) {
  int col = x, row = y;
  // Type 1 fills the upright image's top left corner from the stored top right one, a quarter turn
  // anticlockwise; type 3 fills it from the bottom left, a quarter turn clockwise. Type 0 keeps
  // the coordinates.
  switch (type) {
    case 1: col = in.width - 1 - y, row = x; break;
    case 2: col = in.width - 1 - x, row = in.height - 1 - y; break;
    case 3: col = y, row = in.height - 1 - x; break;
    default: break;
  }
  return &in.rgb[(size_t(row) * in.width + col) * 3];
}

// The planes lie one after the other without padding: Y at 0, U at 921600, V at 1843200. For odd
// types `stored` must be 720 x 1280, or Source reads the wrong pixels.
void ExpectPlanes(const uint8_t* planes, const RgbImage& stored, int type) {
  const size_t n = size_t(kW) * kH;
  int mismatches = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const uint8_t* p = Source(stored, type, x, y);
      const Yuv want = Formula(p[0], p[1], p[2]);
      const size_t i = size_t(y) * kW + x;
      // Counted rather than expected pixel by pixel, so a wrong rotation gives one failure with a
      // total instead of hundreds of thousands of messages.
      if (planes[i] != want.y || planes[n + i] != want.u || planes[2 * n + i] != want.v) ++mismatches;
    }
  EXPECT_EQ(mismatches, 0);
}

// Runs single engine steps directly instead of a whole request, so the helper has to set up by
// hand the state those steps read.
class DecodeTest : public PhotoTest {
 protected:
  // An engine whose photo has `secondary` as its secondary image, split.
  android::sp<android::LightDualLens> SplitEngine(const Bytes& secondary, int degrees) {
    HybridJpegBuilder b;
    b.records = {MakerRecord::Orientation(degrees, 0)};
    b.secondary = secondary;
    auto engine = Engine(b.Build());
    engine->checkIfdepthMapAttached(false);
    // The parser fills this record through a reference, so it must exist before the call.
    engine->mHybrid.reset(new android::tagHybridImageStr{});
    EXPECT_EQ(engine->imageParser(engine->mImagePath, *engine->mHybrid), 0);
    engine->mWidth = kW;
    engine->mHeight = kH;
    // The rotation type comes from the engine's reading of the photo, not from this helper, so the
    // flag can only be derived after that.
    engine->mPortrait = engine->mRotationType % 2 == 1;
    engine->mSubPlanes.reset(static_cast<uint8_t*>(std::malloc(3 * size_t(kW) * kH)));
    return engine;
  }
};

TEST_F(DecodeTest, SecondaryPlanesMatchLibjpegTurnedAndConvertedForEachRotation) {
  for (int type = 0; type < 4; ++type) {
    SCOPED_TRACE(type);
    const bool portrait = type % 2 == 1;
    // Odd types store the picture with its sides swapped, so that each type ends up as 1280 x 720
    // once turned.
    const Bytes jpeg = hybridjpeg::JpegFromRgb(PhotoPixels(portrait ? kH : kW, portrait ? kW : kH));
    auto engine = SplitEngine(jpeg, type * 90);
    engine->threadFuncCase1();
    ASSERT_TRUE(engine->mSubImage);
    EXPECT_EQ(engine->mSubWidth, kW);
    EXPECT_EQ(engine->mSubHeight, kH);
    // The reference is the decoded JPEG, not the generated pixels, since the compression is lossy
    // and an exact match is expected.
    const RgbImage stored = DecodeRgb(jpeg);
    ExpectPlanes(engine->mSubPlanes.get(), stored, type);

    // Types 2 and 3 turn the colour image by another 180 degrees afterwards.
    const uint8_t* corner = reinterpret_cast<const uint8_t*>(engine->mSubImage->imageData);
    // After a further half turn the first pixel is the one that was last, at (1279, 719). The
    // planes do not take part in that turn, which is why ExpectPlanes gets the plain type.
    const uint8_t* want = type >= 2 ? Source(stored, type, kW - 1, kH - 1) : Source(stored, type, 0, 0);
    // The colour image holds blue first and the reference red first, so the indices run in
    // opposite directions.
    EXPECT_EQ(corner[2], want[0]);
    EXPECT_EQ(corner[1], want[1]);
    EXPECT_EQ(corner[0], want[2]);
    if (type == 1)
      cv::imwrite(cvext::testing::OutputPath("depthmap_secondary_y_rotation1.png"),
                  cv::Mat(kH, kW, CV_8UC1, engine->mSubPlanes.get()));
  }
}

TEST_F(DecodeTest, PortraitMainImageIsLookedUpSwappedTurnedAndConverted) {
  const Bytes jpeg = hybridjpeg::JpegFromRgb(PhotoPixels(kH, kW));
  auto engine = SplitEngine(jpeg, 90);
  android::tagHybridSourceStr source{const_cast<uint8_t*>(jpeg.data()), 1, int32_t(jpeg.size()), 0, 0, true};
  uint16_t w = 0, h = 0;
  uint32_t pixels = 0;
  ImagePtr image(engine->decodeImage(source, &w, &h, &pixels));
  ASSERT_TRUE(image);
  EXPECT_FALSE(engine->mResolutionUnsupported);
  EXPECT_EQ(engine->mResolutionIndex, 0);
  // The source record reports the size before rotation, 720 x 1280, while w and h report it
  // afterwards, 1280 x 720.
  EXPECT_EQ(source.decodedWidth, kH);
  EXPECT_EQ(source.decodedHeight, kW);
  EXPECT_EQ(w, kW);
  EXPECT_EQ(h, kH);
  EXPECT_EQ(pixels, uint32_t(kW * kH));
  MallocPtr<uint8_t> planes(static_cast<uint8_t*>(std::malloc(3 * size_t(kW) * kH)));
  uint8_t* out = planes.get();
  ASSERT_EQ(engine->scaleAndColorTransform(image.get(), kW, kH, nullptr, &out), 1);
  ExpectPlanes(planes.get(), DecodeRgb(jpeg), 1);
}

TEST_F(DecodeTest, ResolutionTableDecidesScalingAndRejection) {
  struct Case {
    const char* name;
    int width, height, type;
    bool supported;
    int decodedWidth, decodedHeight;  // after the table's scaling, before rotation
    int finalWidth, finalHeight;
  };
  // The same 480 x 640 picture appears twice: as type 1 its sides are swapped and match the 640 x
  // 480 entry, as type 0 it is refused.
  const Case cases[] = {
      {"first entry, taken as it is", 1280, 720, 0, true, 1280, 720, 1280, 720},
      {"other entry, scaled", 640, 480, 0, true, 2688, 1512, 2688, 1512},
      {"portrait of another entry", 480, 640, 1, true, 1512, 2688, 2688, 1512},
      {"portrait size read as landscape", 480, 640, 0, false, 0, 0, 0, 0},
      {"not in the table", 1920, 1088, 0, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes jpeg = hybridjpeg::PlainJpeg(c.width, c.height, 60);
    android::sp<android::LightDualLens> engine = new android::LightDualLens();
    // No photo is parsed here, so the portrait flag has to be set to agree with the case's type.
    engine->mPortrait = c.type % 2 == 1;
    android::tagHybridSourceStr source{const_cast<uint8_t*>(jpeg.data()), c.type, int32_t(jpeg.size()), 0, 0, true};
    uint16_t w = 0, h = 0;
    ImagePtr image(engine->decodeImage(source, &w, &h, nullptr));
    EXPECT_EQ(engine->mResolutionUnsupported, !c.supported);
    EXPECT_EQ(image != nullptr, c.supported);
    if (!image) continue;
    EXPECT_EQ(source.decodedWidth, c.decodedWidth);
    EXPECT_EQ(source.decodedHeight, c.decodedHeight);
    EXPECT_EQ(w, c.finalWidth);
    EXPECT_EQ(h, c.finalHeight);
  }
}

TEST_F(DecodeTest, CutToSixteenByNineAndTheWidthRule) {
  struct Case {
    int width, height;
    int finalHeight;  // 0: refused
    bool copied;      // went through the cut's copy
  };
  // For 4160 the 16:9 height is 4160 * 9 / 16 = 2340. At width 1920 it is 1080: 1082 lines are
  // left alone, 1083 are cut. An image of 800 lines keeps its height but still goes through the
  // copy. Width 1000 leaves 8 when divided by 16 and is refused.
  const Case cases[] = {
      {4160, 3120, 2340, true}, {1920, 1080, 1080, false}, {1920, 1082, 1082, false},
      {1920, 1083, 1080, true}, {1920, 800, 800, true},    {1000, 560, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
    const Bytes jpeg = hybridjpeg::PlainJpeg(c.width, c.height, 50);
    android::sp<android::LightDualLens> engine = new android::LightDualLens();
    android::tagHybridSourceStr source{const_cast<uint8_t*>(jpeg.data()), 0, int32_t(jpeg.size()), 0, 0, false};
    uint16_t w = 0, h = 0;
    platform::LogCapture logs;
    ImagePtr image(engine->decodeImage(source, &w, &h, nullptr));
    if (c.finalHeight == 0) {
      EXPECT_FALSE(image);
      EXPECT_TRUE(logs.Contains(ANDROID_LOG_ERROR, "LightDualLens", "Should not be here. Width mod 16 != 0"));
      continue;
    }
    ASSERT_TRUE(image);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.finalHeight);
    EXPECT_EQ(logs.Contains("CUTLINE START"), c.copied);
  }
}

TEST_F(DecodeTest, MissingSourceOrResultsGiveNothing) {
  android::sp<android::LightDualLens> engine = new android::LightDualLens();
  const Bytes jpeg = hybridjpeg::PlainJpeg(64, 48);
  android::tagHybridSourceStr none{nullptr, 0, 0, 0, 0, false};
  android::tagHybridSourceStr some{const_cast<uint8_t*>(jpeg.data()), 0, int32_t(jpeg.size()), 0, 0, false};
  // Same bytes as the good source, but a length of 40 ends the JPEG long before its image data.
  android::tagHybridSourceStr damaged{const_cast<uint8_t*>(jpeg.data()), 0, 40, 0, 0, false};
  // Starting from 7 shows that the zeros checked below were written by the engine.
  uint16_t w = 7, h = 7;
  platform::LogCapture logs;
  EXPECT_EQ(engine->decodeImage(none, &w, &h, nullptr), nullptr);
  EXPECT_TRUE(logs.Contains("No source defined"));
  EXPECT_EQ(engine->decodeImage(some, nullptr, &h, nullptr), nullptr);
  EXPECT_TRUE(logs.Contains("No valid input parameters"));
  EXPECT_EQ(engine->decodeImage(damaged, &w, &h, nullptr), nullptr);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  uint8_t* planes = nullptr;
  EXPECT_EQ(engine->scaleAndColorTransform(nullptr, kW, kH, nullptr, &planes), 0);
}

TEST(ColorConvert, CoefficientsClipAndPlaneSizes) {
  struct Case {
    uint8_t r, g, b;
    Yuv want;
  };
  const Case cases[] = {
      {255, 255, 255, {255, 128, 128}},  // Y index 262, clipped
      {0, 0, 0, {0, 128, 128}},
      {0, 0, 255, {36, 255, 107}},
      {255, 0, 0, {76, 84, 255}},
      {10, 200, 30, {124, 75, 46}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b));
    uint8_t rgba[4] = {c.r, c.g, c.b, 0};
    uint8_t yuv[3] = {};
    M_ImagePlane in{1, 1, 0, 4, rgba};
    M_ImagePlane out[3] = {{1, 1, 0, 1, &yuv[0]}, {1, 1, 0, 1, &yuv[1]}, {1, 1, 0, 1, &yuv[2]}};
    // The converters return 0 on success and 1 on refusal, the reverse of scaleAndColorTransform,
    // which returns 1 on success.
    ASSERT_EQ(Rgba8888ToYuv444(&in, out), 0);
    EXPECT_EQ(yuv[0], c.want.y);
    EXPECT_EQ(yuv[1], c.want.u);
    EXPECT_EQ(yuv[2], c.want.v);
    // Checking Formula against the same literals also vouches for the reference that ExpectPlanes
    // relies on.
    const Yuv formula = Formula(c.r, c.g, c.b);
    EXPECT_EQ(formula.y, c.want.y);
    EXPECT_EQ(formula.u, c.want.u);
    EXPECT_EQ(formula.v, c.want.v);
  }
  uint8_t rgba[16] = {}, plane[4] = {};
  M_ImagePlane in{2, 2, 0, 8, rgba};
  // The chroma planes have the halved 4:2:0 size, which the 4:4:4 conversion must refuse.
  M_ImagePlane wrong[3] = {{2, 2, 0, 2, plane}, {1, 1, 0, 1, plane}, {1, 1, 0, 1, plane}};
  EXPECT_EQ(Rgba8888ToYuv444(&in, wrong), 1);
  EXPECT_EQ(Rgba8888ToYuv420(nullptr, wrong), 1);
}

TEST(ColorConvert, FourTwoZeroAveragesEachBlockRounded) {
  // Yellow, black, blue and grey: every block mean needs its rounding.
  uint8_t rgba[16] = {255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 128, 128, 128, 0};
  uint8_t y[4] = {}, u = 0, v = 0;
  M_ImagePlane in{2, 2, 0, 8, rgba};
  M_ImagePlane out[3] = {{2, 2, 0, 2, y}, {1, 1, 0, 1, &u}, {1, 1, 0, 1, &v}};
  ASSERT_EQ(Rgba8888ToYuv420(&in, out), 0);
  int sumU = 0, sumV = 0;
  for (int i = 0; i < 4; ++i) {
    const Yuv p = Formula(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2]);
    EXPECT_EQ(y[i], p.y);
    sumU += p.u;
    sumV += p.v;
  }
  // The mean is taken over the converted chroma values, not over RGB. Here U is 0 + 128 + 255 +
  // 128 = 511, and (511 + 2) >> 2 = 128, where dropping the 2 would give 127. V also adds up to
  // 511.
  EXPECT_EQ(u, (sumU + 2) >> 2);
  EXPECT_EQ(v, (sumV + 2) >> 2);
}

}  // namespace
}  // namespace depthmap::testing
