// The hardware path's workers on generated pictures: the turn of each
// rotation type, the 16:9 cut, the 4:4:4 widening, the scaled case, the
// refusal of a width that is not a multiple of 16, and the colour image made
// from the turned main picture.
#include <gtest/gtest.h>

#include <android/log.h>
#include <libyuv/convert_argb.h>
#include <platform/log_capture.h>

#include <vector>

#include "engine/LightDualLens.h"

namespace {

using android::LightDualLens;
using android::sp;

// An NV12 picture whose samples name their place: Y = 7x + 3y, U and V other
// mixes, so a sample in the wrong place shows.
struct Nv12 {
  int width, height;
  std::vector<uint8_t> bytes;
  Nv12(int w, int h) : width(w), height(h), bytes(size_t(w) * h * 3 / 2) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) bytes[size_t(y) * w + x] = uint8_t(7 * x + 3 * y);
    uint8_t* uv = bytes.data() + size_t(w) * h;
    for (int y = 0; y < h / 2; ++y)
      for (int x = 0; x < w / 2; ++x) {
        uv[size_t(y) * w + 2 * x] = U(x, y);
        uv[size_t(y) * w + 2 * x + 1] = V(x, y);
      }
  }
  uint8_t Y(int x, int y) const { return bytes[size_t(y) * width + x]; }
  static uint8_t U(int x, int y) { return uint8_t(11 * x + 5 * y + 1); }
  static uint8_t V(int x, int y) { return uint8_t(13 * y + 2 * x + 9); }
};

// Where the turned picture's sample (x, y) comes from in the source, for a
// source of w x h and each rotation type (libyuv angles 0, 270, 180, 90).
void SourceOf(uint32_t rotationType, int w, int h, int x, int y, int* sx, int* sy) {
  switch (rotationType) {
    case 1: *sx = w - 1 - y; *sy = x; break;          // 270
    case 2: *sx = w - 1 - x; *sy = h - 1 - y; break;  // 180
    case 3: *sx = y; *sy = h - 1 - x; break;          // 90
    default: *sx = x; *sy = y; break;
  }
}

struct Worker {
  sp<LightDualLens> engine = new LightDualLens();
  std::vector<uint8_t> target, planes;
  android::tagThreadParamStr param{};
  Worker(Nv12& source, uint32_t rotationType, int width, int height, uint8_t fill = 0) {
    engine->mWidth = uint16_t(width);
    engine->mHeight = uint16_t(height);
    target.assign(source.bytes.size(), 0);
    planes.assign(size_t(width) * height * 3, fill);
    param = {engine.get(), android::kWorkerRotation, int32_t(rotationType), source.bytes.data(), target.data(),
             planes.data(), source.width, source.height, 0, 0, false};
  }
  uint8_t Plane(int plane, int x, int y) const {
    return planes[size_t(plane) * engine->mWidth * engine->mHeight + size_t(y) * engine->mWidth + x];
  }
};

TEST(HwWorkersTest, RotationCutAndWideningForEachRotationType) {
  // 64 x 48 landscape: turned by 90 or 270 it is 48 wide, framed to 48 x 27;
  // otherwise 64 wide, framed to 64 x 36. No scaling: exact samples.
  for (uint32_t rotationType : {0u, 1u, 2u, 3u}) {
    Nv12 source(64, 48);
    const bool turned = rotationType == 1 || rotationType == 3;
    const int fw = turned ? 48 : 64, fh = turned ? 27 : 36;
    Worker worker(source, rotationType, fw, fh);
    worker.engine->threadFuncCase2(&worker.param);
    ASSERT_FALSE(worker.engine->mDecodeFailed) << rotationType;
    EXPECT_EQ(worker.param.srcWidth, fw);
    EXPECT_EQ(worker.param.srcHeight, fh);
    for (int y = 0; y < fh; ++y)
      for (int x = 0; x < fw; ++x) {
        int sx = 0, sy = 0;
        SourceOf(rotationType, 64, 48, x, y, &sx, &sy);
        ASSERT_EQ(worker.Plane(0, x, y), source.Y(sx, sy)) << rotationType << " Y at " << x << "," << y;
        // Chroma: the turned half-size sample, widened to its 2 x 2 block.
        int cx = 0, cy = 0;
        SourceOf(rotationType, 32, 24, x / 2, y / 2, &cx, &cy);
        ASSERT_EQ(worker.Plane(1, x, y), Nv12::U(cx, cy)) << rotationType << " U at " << x << "," << y;
        ASSERT_EQ(worker.Plane(2, x, y), Nv12::V(cx, cy)) << rotationType << " V at " << x << "," << y;
        // The target is left holding the frame as an I420 picture of its own.
        const size_t luma = size_t(fw) * fh, chroma = size_t(fw / 2) * size_t((fh + 1) / 2);
        const size_t half = size_t(y / 2) * (fw / 2) + x / 2;
        ASSERT_EQ(worker.target[size_t(y) * fw + x], source.Y(sx, sy)) << rotationType << " framed Y";
        ASSERT_EQ(worker.target[luma + half], Nv12::U(cx, cy)) << rotationType << " framed U";
        ASSERT_EQ(worker.target[luma + chroma + half], Nv12::V(cx, cy)) << rotationType << " framed V";
      }
  }
}

TEST(HwWorkersTest, FrameIsScaledToTheWorkingSize) {
  Nv12 source(64, 48);
  Worker worker(source, 0, 32, 18);
  platform::LogCapture logs;
  worker.engine->threadFuncCase2(&worker.param);
  ASSERT_FALSE(worker.engine->mDecodeFailed);
  EXPECT_TRUE(logs.Contains("freeLater(1)"));
  // Halved in both directions: each sample lies between its four sources.
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 32; ++x) {
      const int a = source.Y(2 * x, 2 * y), b = source.Y(2 * x + 1, 2 * y + 1);
      EXPECT_GE(worker.Plane(0, x, y) + 1, std::min(a, b)) << x << "," << y;
      EXPECT_LE(worker.Plane(0, x, y), std::max(a, b) + 1) << x << "," << y;
    }
}

TEST(HwWorkersTest, UnusablePicturesFailAndLeaveThePlanes) {
  struct Case {
    const char* what;
    int width, height;
    uint32_t rotationType;
    bool shouldNotBeHere;
  } cases[] = {
      {"turned width 40 not a multiple of 16", 40, 64, 0, true},
      {"turned by 90: width 40", 64, 40, 3, true},
      {"frame taller than the picture", 64, 16, 0, true},
      {"odd height", 64, 47, 0, false},
  };
  for (const Case& c : cases) {
    Nv12 source(c.width, c.height);
    Worker worker(source, c.rotationType, 16, 9, 0xAB);
    platform::LogCapture logs;
    worker.engine->threadFuncCase2(&worker.param);
    EXPECT_TRUE(worker.engine->mDecodeFailed) << c.what;
    EXPECT_EQ(logs.Contains("Should not be here! Do something 452"), c.shouldNotBeHere) << c.what;
    EXPECT_EQ(worker.planes, std::vector<uint8_t>(worker.planes.size(), 0xAB)) << c.what;
  }
}

TEST(HwWorkersTest, ColourImageFromTheTurnedMainPicture) {
  // An I420 picture of 8 x 6 with a distinct sample everywhere.
  const int w = 8, h = 6;
  std::vector<uint8_t> i420(size_t(w) * h + 2 * 4 * 3);
  for (size_t i = 0; i < i420.size(); ++i) i420[i] = uint8_t(16 + 3 * i);
  // The decoder's samples are JPEG's full-range YCbCr.
  std::vector<uint8_t> direct(size_t(w) * h * 3);
  libyuv::J420ToRGB24(i420.data(), w, i420.data() + w * h, 4, i420.data() + w * h + 12, 4, direct.data(), 3 * w, w, h);
  for (uint32_t rotationType : {0u, 2u}) {
    sp<LightDualLens> engine = new LightDualLens();
    std::vector<uint8_t> rgb(direct.size(), 0);
    android::tagThreadParamStr param{engine.get(), android::kWorkerColorConvert, int32_t(rotationType),
                                     i420.data(), rgb.data(), nullptr, w, h, w, h, false};
    engine->threadFuncCase4(&param);
    EXPECT_TRUE(engine->mMainColorReady);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int sx = rotationType == 2 ? w - 1 - x : x, sy = rotationType == 2 ? h - 1 - y : y;
        for (int k = 0; k < 3; ++k)
          ASSERT_EQ(rgb[(size_t(y) * w + x) * 3 + k], direct[(size_t(sy) * w + sx) * 3 + k])
              << rotationType << " at " << x << "," << y;
      }
  }
  // Without a source, or asked for more than the source holds, nothing is
  // converted, but the colour image still counts as ready.
  for (int dstWidth : {w, w + 2}) {
    sp<LightDualLens> engine = new LightDualLens();
    std::vector<uint8_t> rgb(size_t(w + 2) * h * 3, 0x5C);
    android::tagThreadParamStr param{engine.get(), android::kWorkerColorConvert, 0,
                                     dstWidth == w ? nullptr : i420.data(), rgb.data(), nullptr, w, h, dstWidth, h,
                                     false};
    engine->threadFuncCase4(&param);
    EXPECT_TRUE(engine->mMainColorReady);
    EXPECT_EQ(rgb, std::vector<uint8_t>(rgb.size(), 0x5C));
  }
}

}  // namespace
