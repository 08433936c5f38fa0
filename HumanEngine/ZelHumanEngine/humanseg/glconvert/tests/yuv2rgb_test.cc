/*
 * Converts generated frames on the GPU and compares the pixels with a CPU model of the same colour
 * math, within a small tolerance. The fixture's tests share one converter, so buffers and the
 * phase in the global radians carry over from one test to the next; a test that depends on the
 * phase sets it first. Each conversion leaves its glow parameters in g_LenParams and
 * g_WarningParams, which the model then takes as input. Other tests cover refused sizes, failed
 * allocations and a converter without a GPU environment.
 */
#include <failalloc/failalloc.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "humanseg/glconvert/YUV2RGB.h"

namespace {

// A frame with every luma level and a spread of chroma pairs.
std::vector<unsigned char> MakeFrame(int w, int h) {
  std::vector<unsigned char> f(size_t(w) * h * 3 / 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) f[size_t(y) * w + x] = static_cast<unsigned char>((x * 7 + y * 13) & 255);
  unsigned char* vu = f.data() + size_t(w) * h;
  for (int r = 0; r < h / 2; ++r)
    for (int c = 0; c < w / 2; ++c) {
      // V comes first in each pair, then U. The modulus 225 keeps both within 16..240: for r = 1,
      // c = 2, V is 16 + 63 = 79.
      vu[size_t(r) * w + 2 * c] = static_cast<unsigned char>(16 + (c * 29 + r * 5) % 225);
      vu[size_t(r) * w + 2 * c + 1] = static_cast<unsigned char>(16 + (c * 11 + r * 31) % 225);
    }
  return f;
}

double SmoothStep(double e0, double e1, double x) {
  // Divides by e1 - e0, so the edges must differ; Reference raises its lengths to at least 1e-6
  // for this reason.
  double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// The converter's colour math on the CPU: BT.601 video range, then the glow.
void Reference(const std::vector<unsigned char>& f, int w, int h, int x, int y, const float len[2],
               const float wave[4], int out[3]) {
  // Two rows and two columns share one chroma pair: in an 8 x 4 frame, pixel (5, 3) reads its pair
  // at 32 + 8 + 4 = 44.
  const unsigned char* vu = f.data() + size_t(w) * h + size_t(y / 2) * w + (x & ~1);
  double d = 1.164 * (f[size_t(y) * w + x] - 16.0);
  double v = vu[0] - 128.0, u = vu[1] - 128.0;
  double rgb[3] = {d + 1.596 * v, d - 0.813 * v - 0.391 * u, d + 2.018 * u};
  // The half offsets give the pixel's centre in 0..1 coordinates, the point at which a fragment is
  // sampled.
  double s = (x + 0.5) / w, t = (y + 0.5) / h;
  double lx = std::max<double>(len[0], 1e-6), ly = std::max<double>(len[1], 1e-6);
  double decay = (1 - SmoothStep(0, lx, std::fabs(s - wave[0]))) *
                 (1 - SmoothStep(0, ly, std::fabs(t - wave[1]))) * wave[2];
  const double glow[3] = {0.5, 0.1, 0.1};
  for (int c = 0; c < 3; ++c) {
    double frame = std::clamp(rgb[c] / 255.0, 0.0, 1.0);
    // wave[2] dims the frame as it brings in the glow, so at 0 the frame is unchanged. With
    // strength 0.4 and phase 1.6, the glow's centre keeps 0.6 of the frame and adds 0.5 * 0.4 *
    // 1.6 * 2 = 0.64 to red.
    double value = frame * (1 - wave[2]) + glow[c] * decay * wave[3] * 2;
    out[c] = static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
  }
}

class YUV2RGBTest : public ::testing::Test {
 protected:
  // One GL context for the whole binary: creating one costs a noticeable time.
  static void SetUpTestSuite() {
    converter = new YUV2RGB();
    converter->createGPUEnvironment();
  }
  static void TearDownTestSuite() {
    delete converter;
    converter = nullptr;
  }
  // A fatal failure here makes GoogleTest skip the test body, so no conversion is tried without a
  // context.
  void SetUp() override { ASSERT_TRUE(converter->isInitialized()) << "no EGL/GLES 2.0 context"; }

  // Converts and checks every pixel against the reference with the draw's own parameters.
  void ConvertAndCompare(int w, int h, WarningRegion region) {
    auto frame = MakeFrame(w, h);
    std::vector<unsigned char> mask(size_t(w) * h);
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = static_cast<unsigned char>((i * 37) % 256);
    unsigned char* rgba = converter->convertToRGBA(w, h, frame.data(), w, h, mask.data(), region);
    ASSERT_NE(rgba, nullptr);
    int worst = 0, worstAlpha = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int expected[3];
        // The globals must be read after the conversion that set them. A misplaced glow would
        // reach both sides alike and still match, which is why the region test also asserts the
        // parameters themselves.
        Reference(frame, w, h, x, y, g_LenParams, g_WarningParams, expected);
        const unsigned char* p = rgba + (size_t(y) * w + x) * 4;
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(p[c] - expected[c]));
        worstAlpha = std::max(worstAlpha, std::abs(p[3] - mask[size_t(y) * w + x]));
      }
    // Colour may differ by two levels, since the GPU rounds and works at its own precision; alpha
    // is only passed through, so one level is enough.
    EXPECT_LE(worst, 2);
    EXPECT_LE(worstAlpha, 1);
  }

  static YUV2RGB* converter;
};

YUV2RGB* YUV2RGBTest::converter = nullptr;

TEST_F(YUV2RGBTest, ZeroRegionGivesTheFrameColoursAndTheMaskAsAlpha) {
  ConvertAndCompare(64, 48, WarningRegion{0, 0, 0, 0});
  EXPECT_FLOAT_EQ(g_WarningParams[2], 0.0f);
}

TEST_F(YUV2RGBTest, WarningRegionsPlaceTheGlowOnTheirEdge) {
  // The first region spans 0.3 to 0.7 across and ends at 1.0 down, so its glow is centred at (0.5,
  // 1.0), and its horizontal length is half the width, 0.2. The second does the same on the right
  // edge, with the axes swapped.
  struct Case {
    WarningRegion region;
    float centreX, centreY, lenX, lenY, strength;
  } cases[] = {
      {{0.3f, 0.95f, 0.4f, 0.05f}, 0.5f, 1.0f, 0.2f, 0.1f, 0.4f},
      {{0.95f, 0.2f, 0.05f, 0.5f}, 1.0f, 0.45f, 0.0625f, 0.25f, 0.5f},
  };
  for (const auto& c : cases) {
    // Set again for each case because every conversion steps the phase: 1.2 + 0.4 gives the 1.6
    // expected below.
    radians = 1.2f;  // a strong glow
    ConvertAndCompare(64, 48, c.region);
    EXPECT_FLOAT_EQ(g_WarningParams[0], c.centreX);
    EXPECT_FLOAT_EQ(g_WarningParams[1], c.centreY);
    EXPECT_FLOAT_EQ(g_LenParams[0], c.lenX);
    EXPECT_FLOAT_EQ(g_LenParams[1], c.lenY);
    EXPECT_FLOAT_EQ(g_WarningParams[2], c.strength);
    EXPECT_FLOAT_EQ(g_WarningParams[3], 1.6f);
  }
}

TEST_F(YUV2RGBTest, PhaseStepsUpToItsLimitThenRestarts) {
  radians = 0.0f;
  auto frame = MakeFrame(8, 4);
  // The phase is stepped before the draw, so the first conversion shows 0.4 and the sixteenth 6.4;
  // the seventeenth, below, shows exactly 0.
  for (int i = 1; i <= 16; ++i) {
    ASSERT_NE(converter->convertToRGBA(8, 4, frame.data(), 0, 0, nullptr, {}), nullptr);
    EXPECT_NEAR(g_WarningParams[3], 0.4f * i, 1e-4) << "conversion " << i;
  }
  converter->convertToRGBA(8, 4, frame.data(), 0, 0, nullptr, {});
  EXPECT_EQ(g_WarningParams[3], 0.0f);
}

TEST_F(YUV2RGBTest, ANewFrameSizeGetsNewBuffers) {
  ConvertAndCompare(16, 8, WarningRegion{0, 0, 0, 0});
  ConvertAndCompare(40, 30, WarningRegion{0, 0, 0, 0});
}

TEST_F(YUV2RGBTest, OddSizesAndMissingFramesAreRefused) {
  auto frame = MakeFrame(16, 8);
  // The 16 x 8 buffer is large enough for both odd sizes, so the refusal comes from the size and
  // not from a lack of data.
  EXPECT_EQ(converter->convertToRGBA(15, 8, frame.data(), 0, 0, nullptr, {}), nullptr);
  EXPECT_EQ(converter->convertToRGBA(16, 7, frame.data(), 0, 0, nullptr, {}), nullptr);
  EXPECT_EQ(converter->convertToRGBA(16, 8, nullptr, 0, 0, nullptr, {}), nullptr);
  EXPECT_EQ(converter->convertToRGBA(0, 8, frame.data(), 0, 0, nullptr, {}), nullptr);
}

// Mesa's software renderer takes textures up to 16384 wide: a wider frame
// cannot be converted and must not come back as pixels.
TEST_F(YUV2RGBTest, FramesOverTheTextureLimitAreRefusedAndTheNextFrameConverts) {
  const int w = 16448, h = 2;
  auto wide = MakeFrame(w, h);
  EXPECT_EQ(converter->convertToRGBA(w, h, wide.data(), 0, 0, nullptr, {}), nullptr);
  // The query needs a current GL context, so a limit above 0 also shows that the refused frame
  // left the context usable.
  GLint limit = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
  ASSERT_GT(limit, 0);
  EXPECT_LT(limit, w);
  EXPECT_EQ(converter->convertToRGBA(2, w, MakeFrame(2, w).data(), 0, 0, nullptr, {}), nullptr);
  ConvertAndCompare(16, 8, WarningRegion{0, 0, 0, 0});
}

// The graphic buffers of a new frame size cannot be had (the frame's YUV
// copy, or the RGBA result): no pixels, and the next frame of that size,
// with memory back, converts.
TEST_F(YUV2RGBTest, BuffersThatCouldNotBeMadeAreMadeAgainForTheNextFrame) {
  struct Case {
    int w, h;
    // In the first case the 30000-byte YUV copy is refused. In the second the 33000-byte copy
    // passes and the 88000-byte RGBA result is refused. The two sizes differ from each other and
    // from the other tests' sizes, so no existing buffers fit.
    size_t refusedFrom;  // C-allocator blocks of this size and more are refused
  } cases[] = {{200, 100, 200 * 100 * 3 / 2}, {220, 100, 220 * 100 * 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    auto frame = MakeFrame(c.w, c.h);
    {
      // The input frame is made before this scope and so is not refused; leaving the scope gives
      // memory back before the retry.
      failalloc::ShortMemory shortOfMemory(c.refusedFrom, failalloc::kCAllocator);
      EXPECT_EQ(converter->convertToRGBA(c.w, c.h, frame.data(), 0, 0, nullptr, {}), nullptr);
    }
    ConvertAndCompare(c.w, c.h, WarningRegion{0, 0, 0, 0});
  }
}

// A converter whose GPU environment was never made converts nothing.
TEST(YUV2RGBWithoutGpu, ConvertsNothing) {
  auto frame = MakeFrame(16, 8);
  YUV2RGB converter;
  EXPECT_FALSE(converter.isInitialized());
  EXPECT_EQ(converter.convertToRGBA(16, 8, frame.data(), 0, 0, nullptr, {}), nullptr);
}

TEST(GLColorConverterTest, OneCallGivesOpaquePixels) {
  auto frame = MakeFrame(8, 4);
  unsigned char* rgba = GLColorConverter::convertToRGBA(frame.data(), 8, 4, WarningRegion{});
  ASSERT_NE(rgba, nullptr);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(rgba[i * 4 + 3], 255);
  int expected[3];
  const float none[4] = {0, 0, 0, 0};
  // Strength 0 removes the glow, and the zero lengths rely on the 1e-6 floor in Reference.
  Reference(frame, 8, 4, 5, 3, none, none, expected);
  EXPECT_NEAR(rgba[(3 * 8 + 5) * 4], expected[0], 2);
}

}  // namespace
