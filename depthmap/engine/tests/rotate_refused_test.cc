// Memory running short while a decoded image is turned upright: the turn
// itself, a decode that turns its image, and the secondary image's worker
// that turns it by another 180 degrees, each with its k-th block refused
// through both allocators, OpenCV's own blocks included. A refused turn
// answers null (the decode fails with "Failed to rotate image...", the
// worker keeps the image it had), never an exception or a leak.
#include <android/log.h>
#include <cvext/MemImage.h>
#include <gtest/gtest.h>
#include <platform/log_capture.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "convert/ImageOps.h"
#include "engine/LightDualLens.h"
#include "failalloc/sweep.h"
#include "failcalls/failcalls.h"
#include "hybridjpeg/HybridJpeg.h"
#include "photo_files.h"

namespace depthmap::testing {
namespace {

using android::ImagePtr;

constexpr int64_t kTurned = 1, kRefused = -1;
// A small photo, 48 x 32: its 90-degree turn is 32 wide (a multiple of 16).
constexpr int kW = 48, kH = 32;
constexpr char kRotateFailed[] = "Failed to rotate image...";

const hybridjpeg::Bytes& Jpeg() {
  static const hybridjpeg::Bytes jpeg = hybridjpeg::PlainJpeg(kW, kH);
  return jpeg;
}

// The blocks the photo's decode takes: the refusals start after them (the
// decoder's own refusals are the memory image load's).
long DecodeBlocks() {
  const long before = failalloc::AllocationCount(failalloc::kEveryAllocator);
  ImagePtr image(cvLoadImageFromMem(Jpeg().data(), int(Jpeg().size()), 1));  // colour
  EXPECT_TRUE(image);
  return failalloc::AllocationCount(failalloc::kEveryAllocator) - before;
}

TEST(RotateShortOfMemory, TurnAnswersNullAndLeavesNothing) {
  for (int type : {android::kRotate90, android::kRotate180}) {
    SCOPED_TRACE(type);
    ImagePtr source(cvCreateImage(cvSize(kW, kH), IPL_DEPTH_8U, 3));
    const failalloc::SweepCall turn{"rotate_image",
                                    [] {},
                                    [&source, type] {
                                      ImagePtr turned(android::rotate_image(source.get(), type));
                                      return turned ? kTurned : kRefused;
                                    },
                                    kTurned,
                                    {kRefused}};
    turn.call();  // OpenCV's first use takes blocks of its own once
    for (failalloc::Mode mode : {failalloc::Mode::kOneBlock, failalloc::Mode::kFromThenOn}) {
      EXPECT_GE(failalloc::Sweep(turn, mode).end, 2) << "the image record and its pixels";
    }
  }
  failalloc::ExpectNothingLeft("rotate_image");
}

// The decode of a photo turned by 90 degrees: its blocks are the decode's,
// then the turn's and the 16:9 cut's. Each block after the decode's is
// refused in turn; the turn's refusal is logged as such.
TEST(RotateShortOfMemory, DecodeWhoseTurnIsRefusedGivesNothing) {
  android::sp<android::LightDualLens> engine = new android::LightDualLens();
  platform::LogCapture logs;
  const failalloc::SweepCall decode{"decodeImage (turned)",
                                    [] {},
                                    [&engine] {
                                      android::tagHybridSourceStr source{const_cast<uint8_t*>(Jpeg().data()),
                                                                         android::kRotate90, int32_t(Jpeg().size()),
                                                                         0, 0, false};
                                      uint16_t w = 0, h = 0;
                                      ImagePtr image(engine->decodeImage(source, &w, &h, nullptr));
                                      if (!image) return kRefused;
                                      return w == kH && h == kH * 9 / 16 ? kTurned : int64_t(0);
                                    },
                                    kTurned,
                                    {kRefused}};
  decode.call();
  failalloc::Sweep(decode, failalloc::Mode::kOneBlock, DecodeBlocks());
  EXPECT_TRUE(logs.Contains(ANDROID_LOG_ERROR, "LightDualLens", kRotateFailed));
  failalloc::ExpectNothingLeft("decodeImage (turned)");
}

// The secondary image's worker on a photo upside down: the image is decoded,
// converted into the planes and then turned by 180 degrees; a refused turn is
// logged and the worker keeps the upright image it converted.
TEST(RotateShortOfMemory, SecondaryWorkerKeepsItsImageWhenTheTurnIsRefused) {
  android::sp<android::LightDualLens> engine = new android::LightDualLens();
  engine->mHybrid.reset(new android::tagHybridImageStr{0, int32_t(Jpeg().size()), nullptr,
                                                       const_cast<uint8_t*>(Jpeg().data())});
  engine->mRotationType = android::kRotate180;
  engine->mWidth = kW;
  engine->mHeight = kH;
  engine->mSubPlanes.reset(static_cast<uint8_t*>(std::malloc(3 * size_t(kW) * kH)));
  platform::LogCapture logs;
  const failalloc::SweepCall worker{"threadFuncCase1 (upside down)",
                                    [&engine] {
                                      engine->mSubImage.reset();
                                      engine->mDecodeFailed = false;
                                    },
                                    [&engine] {
                                      engine->threadFuncCase1();
                                      return engine->mSubImage ? kTurned : kRefused;
                                    },
                                    kTurned,
                                    {kRefused}};
  worker.arrange();
  worker.call();
  failalloc::Sweep(worker, failalloc::Mode::kOneBlock, DecodeBlocks());
  EXPECT_TRUE(logs.Contains(ANDROID_LOG_ERROR, "LightDualLens", kRotateFailed));
  engine->mSubImage.reset();
  failalloc::ExpectNothingLeft("threadFuncCase1 (upside down)");
}

// An upside-down photo's main image is turned by 180 degrees once its planes
// are made; a refused turn fails the preparation (-1). The decode worker's
// thread is refused, so the whole preparation runs on this thread, and the
// turn's blocks are among its last: they are refused counting back from the
// end until the turn's failure shows.
TEST(RotateShortOfMemory, MainImageWhoseTurnIsRefusedFailsThePreparation) {
  Write("/upside_down.jpg", StereoPhoto(2));
  struct Attempt {
    int answer;
    long blocks;
    bool turnRefused;
  };
  const auto prepare = [](long refused) {
    android::sp<android::LightDualLens> engine = android::LightDualLens::Create();
    engine->mImagePath = "/upside_down.jpg";
    failcalls::Failing noThread(failcalls::kPthreadCreate, EAGAIN, 1000);
    platform::LogCapture logs;
    const long before = failalloc::AllocationCount(failalloc::kEveryAllocator);
    if (refused >= 0) failalloc::Refuse(refused, failalloc::Mode::kOneBlock, failalloc::kEveryAllocator);
    Attempt a{engine->InitData(), 0, false};
    failalloc::Stop();
    a.blocks = failalloc::AllocationCount(failalloc::kEveryAllocator) - before;
    a.turnRefused = logs.Contains(ANDROID_LOG_ERROR, "LightDualLens", kRotateFailed);
    return a;
  };
  prepare(-1);  // first use of the decoders
  const Attempt whole = prepare(-1);
  ASSERT_EQ(whole.answer, 1);
  bool found = false;
  for (long back = 1; back <= 40 && !found; ++back) {
    const Attempt a = prepare(whole.blocks - back);
    EXPECT_TRUE(a.answer == 1 || a.answer == -1) << back;
    if (a.turnRefused) {
      EXPECT_EQ(a.answer, -1) << "a refused turn of the main image fails the preparation";
      found = true;
    }
  }
  EXPECT_TRUE(found) << "no refusal reached the turn";
  failalloc::ExpectNothingLeft("InitData (turn refused)");
}

}  // namespace
}  // namespace depthmap::testing
