/*
 * Tests the face processing through its public calls, on synthetic frames and a face built from
 * unit coordinates. The first tests cover set-up and the working images, comparing those with
 * separately computed RGB and with OpenCV's HSV. The next ones follow whitening from labels to
 * written-back planes, and the last ones cover slimming and calls made in the wrong order. Most
 * whitening tests share one flat skin frame of 320 x 240 with a face of scale 100, so their pixel
 * positions can be compared.
 */
#include "glowtalk/GPUBeautyFace.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using android::GPUBeautyFace;

// An upright face drawn in unit coordinates (about -0.7..0.7 wide, -0.6..0.85
// high) around a centre, scaled to pixels.
FACE_INFO_t MakeFace(int cx, int cy, float scale) {
  // The position in this table is the landmark index that the region code uses, so entries must
  // not be reordered. y grows downward, as in the image.
  static const float kUnit[44][2] = {
      {-0.35f, -0.2f}, {-0.2f, -0.2f}, {-0.5f, -0.2f}, {-0.35f, -0.27f}, {-0.35f, -0.13f},
      {0.35f, -0.2f},  {0.2f, -0.2f},  {0.5f, -0.2f},  {0.35f, -0.27f},  {0.35f, -0.13f},
      {0.0f, -0.3f},   {0.0f, 0.15f},  {0.0f, -0.05f}, {-0.1f, 0.05f},   {0.1f, 0.05f},
      {-0.12f, 0.12f}, {0.12f, 0.12f}, {-0.08f, -0.1f}, {0.08f, -0.1f},  {-0.22f, 0.4f},
      {0.22f, 0.4f},   {0.0f, 0.32f},  {0.0f, 0.5f},   {0.0f, 0.37f},    {0.0f, 0.45f},
      {-0.35f, -0.42f}, {-0.35f, -0.36f}, {-0.15f, -0.38f}, {-0.55f, -0.38f},
      {0.35f, -0.42f}, {0.35f, -0.36f}, {0.15f, -0.38f}, {0.55f, -0.38f},
      {0.0f, 0.8f},    {-0.5f, 0.55f}, {0.5f, 0.55f},  {-0.65f, 0.1f},  {0.65f, 0.1f},
      {-0.7f, -0.1f},  {0.7f, -0.1f},  {0.0f, 0.25f},  {-1.0f, -1.0f},  {-1.0f, -1.0f},
      {0.0f, -0.9f}};
  FACE_INFO_t f{};
  for (int k = 0; k < 44; ++k) {
    f.landmarks[k] = {cx + static_cast<int>(kUnit[k][0] * scale),
                      cy + static_cast<int>(kUnit[k][1] * scale), 1.0f};
  }
  // The mouth ellipse is built from these named fields and not from the landmark array, so they
  // have to be filled as well.
  f.leftMouth = f.landmarks[19];
  f.rightMouth = f.landmarks[20];
  f.upperLip = f.landmarks[21];
  f.lowerLip = f.landmarks[22];
  f.leftEye = f.landmarks[0];
  f.rightEye = f.landmarks[5];
  f.faceRect = {cx - static_cast<int>(0.75f * scale), cy - static_cast<int>(0.6f * scale),
                static_cast<int>(1.5f * scale), static_cast<int>(1.45f * scale), 0.0f};
  f.slimmerRatio = 1.0f;
  return f;
}

std::vector<unsigned char> NoisyFrame(int w, int h, unsigned seed) {
  // A given seed repeats the same frame on every run, so a failing pixel can be reproduced.
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> luma(30, 230), chroma(100, 160);
  std::vector<unsigned char> f(size_t(w) * h * 3 / 2);
  for (size_t i = 0; i < size_t(w) * h; ++i) f[i] = static_cast<unsigned char>(luma(rng));
  for (size_t i = size_t(w) * h; i < f.size(); ++i) f[i] = static_cast<unsigned char>(chroma(rng));
  return f;
}

// A skin-coloured frame (Y 150, U 110, V 150).
std::vector<unsigned char> SkinFrame(int w, int h) {
  std::vector<unsigned char> f(size_t(w) * h * 3 / 2, 150);
  // The fill already set luma and the first byte of each pair, V, to 150; only the second byte, U,
  // is left to change.
  for (size_t i = size_t(w) * h; i < f.size(); i += 2) f[i + 1] = 110;
  return f;
}

const unsigned char* HsiPixel(GPUBeautyFace& g, int x, int y) {
  // The stride counts pixels, so the factor of 4 covers the padding as well as the column.
  return g.GetCurrentImage()->GetData() + (size_t(y) * g.GetCurrentImage()->GetStride() + x) * 4;
}

int LoadAndConvert(GPUBeautyFace& g, std::vector<unsigned char>& frame, int w, int h) {
  // Ends with the working images filled, which is the state whitening and write-back require. Any
  // failing step yields -1.
  int stride = 0;
  if (g.Init(w, h, w, h, &stride, true) != 0) return -1;
  if (g.LoadPreviewFrameBuffer(frame.data()) != 0) return -1;
  return g.ConvertYUV();
}

TEST(GlowTalk, StrideIsInPixelsAndRowsArePadded) {
  GPUBeautyFace g;
  int stride = 0;
  ASSERT_EQ(0, g.Init(100, 50, 100, 50, &stride, true));
  EXPECT_EQ(128, stride);
  EXPECT_EQ(128, g.GetCurrentImage()->GetStride());
  // The size includes the padding: 128 columns and not 100, at four bytes per pixel.
  EXPECT_EQ(size_t(128) * 50 * 4, g.GetSrcImage()->GetSize());
}

TEST(GlowTalk, OddOrMismatchedSizesAreRejected) {
  GPUBeautyFace g;
  int stride = -7;
  EXPECT_EQ(-1, g.Init(641, 480, 641, 480, &stride, true));
  // The marker value survives because the stride is reported only on success.
  EXPECT_EQ(-7, stride);
  EXPECT_EQ(nullptr, g.GetCurrentImage()->GetData());
  EXPECT_EQ(-1, g.Init(640, 480, 320, 240, &stride, true));
  // Neither Init succeeded, so the object is still not ready.
  EXPECT_EQ(-1, g.ConvertYUV());
}

// RGB as the face filters read a frame pixel, and HSV with a 0-255 hue as
// OpenCV computes it.
TEST(GlowTalk, WorkingImagesHoldTheFrameInRgbAndHsi) {
  const int w = 64, h = 48;
  auto frame = NoisyFrame(w, h, 3);
  GPUBeautyFace g;
  ASSERT_EQ(0, LoadAndConvert(g, frame, w, h));
  const int stride = g.GetSrcImage()->GetStride();
  cv::Mat rgb(h, w, CV_8UC3), hsv;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const unsigned char* pair = frame.data() + w * h + (y / 2) * w + (x & ~1);
      // The expected RGB is worked out here from the frame bytes and not with the library's own
      // conversion, so an error there cannot hide. The first byte of the pair is V.
      const float vn = float((pair[0] - 127.5) / 208.1 * 255), un = float((pair[1] - 127.5) / 293.6 * 255);
      const int Y = frame[size_t(y) * w + x];
      const int r = std::clamp(int(Y + 1.13983f * vn), 0, 255);
      const int gg = std::clamp(int(Y - 0.39465f * un - 0.5806f * vn), 0, 255);
      // The cast drops the fraction before clamping; the comparison below is exact, so rounding
      // instead would fail it.
      const int b = std::clamp(int(Y + 2.03211f * un), 0, 255);
      const unsigned char* px = g.GetSrcImage()->GetData() + (size_t(y) * stride + x) * 4;
      ASSERT_EQ(r, px[0]);
      ASSERT_EQ(gg, px[1]);
      ASSERT_EQ(b, px[2]);
      rgb.at<cv::Vec3b>(y, x) = cv::Vec3b(px[0], px[1], px[2]);
    }
  }
  // The FULL variant spreads the hue over a whole byte, like the library; the plain one stops at
  // 180.
  cv::cvtColor(rgb, hsv, cv::COLOR_RGB2HSV_FULL);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const cv::Vec3b ref = hsv.at<cv::Vec3b>(y, x);
      const unsigned char* px = HsiPixel(g, x, y);
      const int hueDiff = std::abs(int(ref[0]) - int(px[0]));
      // Hue is circular: 255 and 0 are one step apart, and the smaller of 255 and 256 - 255 = 1
      // says so.
      EXPECT_LE(std::min(hueDiff, 256 - hueDiff), 1) << x << "," << y;
      EXPECT_NEAR(ref[1], px[1], 1);
      // Intensity is the largest of the three channels, which involves no rounding, so it has to
      // match exactly.
      EXPECT_EQ(ref[2], px[2]);
      EXPECT_EQ(0, px[3]);
    }
  }
}

TEST(GlowTalk, WriteBackWithoutChangesKeepsTheFrameBitForBit) {
  const int w = 64, h = 48;
  auto frame = NoisyFrame(w, h, 5);
  const auto original = frame;
  GPUBeautyFace g;
  ASSERT_EQ(0, LoadAndConvert(g, frame, w, h));
  // No pixel differs from the converted baseline, so the write-back must leave even this noisy
  // frame alone, although a full trip through HSI would round its values.
  ASSERT_EQ(0, g.ConvertHSItoYUV());
  ASSERT_EQ(0, g.CopyMemYUVfromSrcTexture(frame.data(), frame.data() + w * h, -1));
  EXPECT_EQ(original, frame);
}

TEST(GlowTalk, WhiteningPaintsTheFaceRegionsAndLiftsOnlyFaceSkin) {
  const int w = 320, h = 240, cx = 160, cy = 110;
  const float s = 100.0f;
  auto frame = SkinFrame(w, h);
  const auto original = frame;
  FACE_INFO_t face = MakeFace(cx, cy, s);
  GPUBeautyFace g;
  ASSERT_EQ(0, LoadAndConvert(g, frame, w, h));
  // A cheek pixel, inside the skin ellipse but clear of brows, eyes and mouth. The frame is
  // uniform, so this value also serves as the reference for the mouth below.
  const int before = HsiPixel(g, cx - 45, cy + 30)[2];
  ASSERT_EQ(0, g.DoFaceWhitening(&face, 1, 30, 0, BEAUTYSHOT_EFFECT_WHITENING_V3));

  const struct {
    int x, y, label;
  } regions[] = {
      {cx, cy + 41, 100},                        // mouth
      {cx - 35, cy - 20, 25}, {cx + 35, cy - 20, 25},  // eyes
      {cx - 35, cy - 39, 75}, {cx + 35, cy - 39, 75},  // brows
      {cx, cy + 5, 154},                         // eyes-and-nose band
      {cx - 45, cy + 30, 200}, {cx + 45, cy + 30, 200},  // cheeks
      {5, 5, 0}, {cx + 110, cy, 0},              // outside
  };
  // Labels are checked after painting has finished, so overlaps count: the eyes lie within the
  // band's area but must show their own code.
  for (const auto& r : regions) EXPECT_EQ(r.label, HsiPixel(g, r.x, r.y)[3]) << r.x << "," << r.y;

  EXPECT_GT(HsiPixel(g, cx - 45, cy + 30)[2], before);
  EXPECT_EQ(before, HsiPixel(g, cx, cy + 41)[2]);  // the mouth is not skin
  ASSERT_EQ(0, g.ConvertHSItoYUV());
  ASSERT_EQ(0, g.CopyMemYUVfromSrcTexture(frame.data(), frame.data() + w * h, -1));
  EXPECT_GT(frame[size_t(cy + 30) * w + cx - 45], original[size_t(cy + 30) * w + cx - 45]);
  for (int y = 0; y < h; ++y) {
    // The skin ellipse of this face has its centre at column 159 and a semi-axis of 80, so column
    // 2 is far outside it.
    EXPECT_EQ(original[size_t(y) * w + 2], frame[size_t(y) * w + 2]);  // left of the face
  }
  EXPECT_EQ(original[size_t(5) * w + 5], frame[size_t(5) * w + 5]);
}

TEST(GlowTalk, EffectsWithoutWhiteningOnlyPaintLabels) {
  const int w = 320, h = 240;
  auto frame = SkinFrame(w, h);
  FACE_INFO_t face = MakeFace(160, 110, 100.0f);
  GPUBeautyFace g;
  ASSERT_EQ(0, LoadAndConvert(g, frame, w, h));
  std::vector<unsigned char> before(g.GetCurrentImage()->GetData(),
                                    g.GetCurrentImage()->GetData() + g.GetCurrentImage()->GetSize());
  // Both offsets are set although this effect uses neither; if it were taken for a whitening
  // effect, the colour bytes would change.
  ASSERT_EQ(0, g.DoFaceWhitening(&face, 1, 30, -10, BEAUTYSHOT_EFFECT_TEETH_WHITENING));
  // Steps over whole pixels and compares three bytes, because the fourth holds the label, which is
  // expected to change.
  for (size_t i = 0; i < before.size(); i += 4) {
    ASSERT_TRUE(std::equal(before.begin() + i, before.begin() + i + 3, g.GetCurrentImage()->GetData() + i));
  }
  EXPECT_EQ(200, HsiPixel(g, 115, 140)[3]);
}

TEST(GlowTalk, SaturationOffsetOfTheFourthEffect) {
  const int w = 320, h = 240;
  auto frame = SkinFrame(w, h);
  FACE_INFO_t face = MakeFace(160, 110, 100.0f);
  GPUBeautyFace g;
  ASSERT_EQ(0, LoadAndConvert(g, frame, w, h));
  const int sat = HsiPixel(g, 115, 140)[1], intensity = HsiPixel(g, 115, 140)[2];
  // The first offset is 30 on purpose: this effect must ignore it and apply only the negative
  // saturation offset.
  ASSERT_EQ(0, g.DoFaceWhitening(&face, 1, 30, -10, BEAUTYSHOT_EFFECT_WHITENING_V4));
  EXPECT_LT(HsiPixel(g, 115, 140)[1], sat);
  EXPECT_EQ(intensity, HsiPixel(g, 115, 140)[2]);
}

TEST(GlowTalk, LargeWhiteningWritesBackIntoTheCallersPlanes) {
  const int w = 320, h = 240;
  auto frame = SkinFrame(w, h);
  const auto original = frame;
  FACE_INFO_t face = MakeFace(160, 110, 100.0f);
  GPUBeautyFace g;
  unsigned char* Y = frame.data();
  unsigned char* UV = frame.data() + w * h;
  int stride = 0;
  ASSERT_EQ(0, g.InitCapture(Y, UV, w, h, &stride, true));
  ASSERT_EQ(0, g.DoFaceWhiteningLarge(Y, UV, &face, 1, 20, 0, BEAUTYSHOT_EFFECT_WHITENING_SMOOTHING));
  EXPECT_EQ(original, frame);  // nothing is written before the write-back
  // This single call folds the changes into the stored frame and copies it out, so no separate
  // ConvertHSItoYUV is needed.
  ASSERT_EQ(0, g.CopyMemYUVfromSrcTextureLarge(Y, UV, -1, 1));
  EXPECT_GT(frame[size_t(140) * w + 115], original[size_t(140) * w + 115]);
  EXPECT_EQ(original[0], frame[0]);
}

TEST(GlowTalk, SlimmingPullsTheLowerFaceTowardItsCentreByTheRatio) {
  const int w = 320, h = 240, cx = 160, cy = 110;
  std::vector<unsigned char> ramp(size_t(w) * h * 3 / 2, 128);
  // Luma rises steadily from left to right, so a sideways shift shows up as a change in
  // brightness: brighter means the content came from further right.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) ramp[size_t(y) * w + x] = static_cast<unsigned char>(x * 255 / (w - 1));
  FACE_INFO_t face = MakeFace(cx, cy, 100.0f);
  const auto slim = [&](float ratio) {
    std::vector<unsigned char> frame = ramp;
    face.slimmerRatio = ratio;
    GPUBeautyFace g;
    // No frame is loaded after Init, so the slimming works directly on the planes it is given.
    EXPECT_EQ(0, g.Init(w, h, w, h, nullptr, false));
    EXPECT_EQ(0, g.FaceProcessMultiface(frame.data(), frame.data() + w * h, 5, &face, 1, -1));
    return frame;
  };
  EXPECT_EQ(ramp, slim(0.0f));  // no steady face yet: nothing to slim
  const int row = cy + 40;      // halfway down the lower face
  const auto at = [&](const std::vector<unsigned char>& f, int x) { return int(f[size_t(row) * w + x]); };
  // The row's luma summed right and left of the centre line.
  const auto side = [&](const std::vector<unsigned char>& f, int sign) {
    int sum = 0;
    // The shift is at most about two pixels, and a pixel step changes the ramp by only 0.8, so
    // single pixels could round to the same value at both ratios. Summing 66 columns makes the
    // difference plain.
    for (int dx = 5; dx <= 70; ++dx) sum += at(f, cx + sign * dx);
    return sum;
  };
  const auto full = slim(1.0f), half = slim(0.5f);
  // Right of the centre the content comes from further right (brighter), left
  // of it from further left, the more so the higher the ratio; the eye line
  // and everything outside stay.
  EXPECT_GT(side(full, 1), side(half, 1));
  EXPECT_GT(side(half, 1), side(ramp, 1));
  EXPECT_LT(side(full, -1), side(half, -1));
  EXPECT_LT(side(half, -1), side(ramp, -1));
  // Row 90 lies above the centre row of the face ellipse, 96, where the warp begins.
  EXPECT_EQ(ramp[size_t(cy - 20) * w + cx + 40], full[size_t(cy - 20) * w + cx + 40]);
  // Column 10 is in a warped row but left of the ellipse, which reaches about 70 columns from its
  // centre there.
  EXPECT_EQ(at(ramp, 10), at(full, 10));
}

TEST(GlowTalk, CallsOutOfOrderFail) {
  GPUBeautyFace g;
  std::vector<unsigned char> frame(64 * 48 * 3 / 2, 100);
  EXPECT_EQ(-1, g.LoadPreviewFrameBuffer(frame.data()));
  EXPECT_EQ(-1, g.ConvertHSItoYUV());
  EXPECT_EQ(-1, g.CopyMemYUVfromSrcTexture(frame.data(), frame.data() + 64 * 48, -1));
  ASSERT_EQ(0, g.Init(64, 48, 64, 48, nullptr, true));
  // No faces and a null pointer are accepted together, so the failure can come only from the
  // missing conversion.
  EXPECT_EQ(-1, g.DoFaceWhitening(nullptr, 0, 0, 0, BEAUTYSHOT_EFFECT_WHITENING_V3));  // not converted
  EXPECT_EQ(-1, g.CopyMemYUVfromSrcTexture(frame.data(), frame.data() + 64 * 48, -1));  // not loaded
}

}  // namespace
