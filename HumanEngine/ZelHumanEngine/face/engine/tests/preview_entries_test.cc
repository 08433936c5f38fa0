#include <failalloc/failalloc.h>
#include <gtest/gtest.h>
#include <platform/log_capture.h>

#include <atomic>
#include <thread>
#include <vector>

#include "face/engine/ZelFaceEngine.h"

namespace {

constexpr int W = 640, H = 480;

std::vector<unsigned char> Frame(int stride, int h) {
  std::vector<unsigned char> f(size_t(stride) * h * 3 / 2);
  for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<unsigned char>((i * 7919) % 251);
  return f;
}

human_preview_input_data_t Settings(int w0, int w3, int w5, int w6, int w7, int w8) {
  human_preview_input_data_t s{};
  s.word[0] = w0;
  s.word[3] = w3;
  s.word[5] = w5;
  s.word[6] = w6;
  s.word[7] = w7;
  s.word[8] = w8;
  return s;
}

class PreviewEntriesTest : public ::testing::Test {
 protected:
  void SetUp() override { MergeHumanProcessPreview_create(); }
  void TearDown() override { MergeHumanProcessPreview_destroy(); }
};

// Each block of the create refused in turn: either the engine was made
// anyway (a block it can do without) and runs, or there is no engine, the
// wrapper answers -1 and the next create makes one. Nothing leaks.
TEST(PreviewEntriesCreate, AnEngineThatCannotBeMadeIsNoEngine) {
  auto frame = Frame(64, 48);
  human_preview_input_data_t settings = Settings(0, 0, 0, 2, 40, 0);
  int withoutEngine = 0;
  for (long k = 0;; k += 1 + k / 8) {
    failalloc::Refuse(k, failalloc::Mode::kOneBlock, failalloc::kEveryAllocator);
    MergeHumanProcessPreview_create();
    const long refused = failalloc::Stop();
    SCOPED_TRACE(k);
    if (mzELFE == nullptr) {
      ++withoutEngine;
      EXPECT_EQ(MergeHumanProcessPreviewWrapper(frame.data(), 64, 48, 0, nullptr, &settings), -1);
      MergeHumanProcessPreview_create();
      ASSERT_NE(mzELFE, nullptr);
    }
    EXPECT_EQ(MergeHumanProcessPreviewWrapper(frame.data(), 64, 48, 0, nullptr, &settings), 0);
    MergeHumanProcessPreview_destroy();
    if (refused == 0) break;
  }
  EXPECT_GT(withoutEngine, 0);
}

TEST_F(PreviewEntriesTest, CameraStackDrivesEachEffect) {
  ASSERT_NE(mzELFE, nullptr);
  android::ZelFaceEngine* engine = mzELFE;
  MergeHumanProcessPreview_create();
  EXPECT_EQ(mzELFE, engine);  // a second create keeps the engine

  camera_frame_metadata noFaces{0, 0, nullptr};
  // Mode 2, camera 0: frame smoothing; without faces selector 0 leaves the frame alone.
  auto frame = Frame(W, H);
  const auto original = frame;
  auto s = Settings(0, 0, 270, 2, 50, 0);
  EXPECT_EQ(MergeHumanProcessPreviewWrapper(frame.data(), W, H, 0, &noFaces, &s), 0);
  EXPECT_EQ(engine->effect(), BEAUTYSHOT_EFFECT_FRAME_SMOOTHING);
  EXPECT_EQ(frame, original);

  // Mode 2, camera 1: segmentation; the NV21 frame has no room for RGBA and stays.
  s = Settings(1, 0, 270, 2, 50, 0);
  EXPECT_EQ(MergeHumanProcessPreviewWrapper(frame.data(), W, H, 0, &noFaces, &s), 0);
  EXPECT_EQ(engine->effect(), BEAUTYSHOT_EFFECT_HUMAN_SEGMENTATION);
  EXPECT_EQ(frame, original);
  ASSERT_NE(engine->humanSegment(), nullptr);
  fpf_rect stable{1, 1, 1, 1, 0.0f};
  GetPreviewFrontStableFace(&stable);
  EXPECT_EQ(stable.width, 0);  // no face seen

  // Mode 1 with words 0 and 8: scenario 2, effect 15, execution mode QC; selector 1
  // smooths even without faces, so the frame changes.
  s = Settings(1, 0, 0, 1, 50, 1);
  EXPECT_EQ(MergeHumanProcessPreviewWrapper(frame.data(), W, H, 0, &noFaces, &s), 0);
  EXPECT_EQ(engine->scenario(), 2);
  EXPECT_EQ(engine->effect(), BEAUTYSHOT_EFFECT_FRAME_SMOOTHING);
  EXPECT_NE(frame, original);
}

TEST_F(PreviewEntriesTest, PaddedFramesKeepTheirPaddingBytes) {
  const int stride = W + 32;
  auto padded = Frame(stride, H);
  const auto before = padded;
  // The packed frame, processed on its own, is the reference for the body.
  std::vector<unsigned char> packed(size_t(W) * H * 3 / 2);
  for (int r = 0; r < H * 3 / 2; ++r)
    std::copy_n(before.begin() + ptrdiff_t(r) * stride, W, packed.begin() + ptrdiff_t(r) * W);
  camera_frame_metadata noFaces{0, 0, nullptr};
  auto s = Settings(1, 32, 0, 1, 50, 1);
  ASSERT_EQ(MergeHumanProcessPreviewWrapper(padded.data(), stride, H, 0, &noFaces, &s), 0);
  s = Settings(1, 0, 0, 1, 50, 1);
  ASSERT_EQ(MergeHumanProcessPreviewWrapper(packed.data(), W, H, 0, &noFaces, &s), 0);
  for (int r = 0; r < H * 3 / 2; ++r) {
    const auto* row = padded.data() + size_t(r) * stride;
    ASSERT_TRUE(std::equal(row, row + W, packed.data() + size_t(r) * W)) << "row " << r;
    ASSERT_TRUE(std::equal(row + W, row + stride, before.data() + size_t(r) * stride + W))
        << "padding of row " << r;
  }
}

TEST_F(PreviewEntriesTest, BadCallsAreRefused) {
  platform::LogCapture log;
  camera_frame_metadata noFaces{0, 0, nullptr};
  auto frame = Frame(W, H);
  auto s = Settings(0, 0, 0, 2, 50, 0);
  EXPECT_EQ(MergeHumanProcessPreviewWrapper(frame.data(), W - 1, H, 0, &noFaces, &s), -1);
  s.word[3] = W + 1;  // padding wider than the frame
  EXPECT_EQ(MergeHumanProcessPreviewWrapper(frame.data(), W, H, 0, &noFaces, &s), -1);
  EXPECT_EQ(MergeHumanProcessPreviewWrapper(frame.data(), W, H, 0, &noFaces, nullptr), -1);
  GetPreviewFrontStableFace(nullptr);
  EXPECT_TRUE(log.Contains("Invalid input FSF"));
  MergeHumanProcessPreview_destroy();
  EXPECT_EQ(mzELFE, nullptr);
  EXPECT_EQ(MergeHumanProcessPreviewWrapper(frame.data(), W, H, 0, &noFaces, &s), -1);
  MergeHumanProcessPreview_destroy();  // nothing to destroy
}

// The camera stack may tear the engine down while a frame is in the
// wrapper: the frame finishes on the engine it started with (ASan sees any
// use after the delete), and each call answers as with or without an engine.
TEST_F(PreviewEntriesTest, DestroyDuringARunningCallLetsTheCallFinish) {
  camera_frame_metadata noFaces{0, 0, nullptr};
  std::atomic<bool> stop{false};
  std::atomic<int> calls{0}, bad{0};
  std::thread frames([&] {
    auto frame = Frame(W, H);
    auto s = Settings(0, 0, 0, 2, 50, 0);
    while (!stop) {
      const int answer = MergeHumanProcessPreviewWrapper(frame.data(), W, H, 0, &noFaces, &s);
      if (answer != 0 && answer != -1) ++bad;
      fpf_rect stable;
      GetPreviewFrontStableFace(&stable);
      ++calls;
    }
  });
  for (int round = 0; round < 50; ++round) {
    const int seen = calls;
    while (calls == seen) std::this_thread::yield();  // a call has begun since the last destroy
    MergeHumanProcessPreview_destroy();
    MergeHumanProcessPreview_create();
  }
  stop = true;
  frames.join();
  EXPECT_EQ(bad, 0);
  EXPECT_NE(mzELFE, nullptr);
}

}  // namespace
