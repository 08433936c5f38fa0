// What the depth service relies on of the stereo stand-in: disparities that
// grow with the shift between the images, holes marked 1023 with their cause,
// failures and aborts as results, and the calls it saw.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <algorithm>
#include <thread>
#include <vector>

#include "stereodepth/alDE_SDE_TWO.h"
#include "stereodepth/stereodepth_testing.h"

namespace {

constexpr int kW = 320, kH = 160;

struct Pair {
  std::vector<uint8_t> main, sub;  // Y, U, V planes each
};

// Noise texture; the secondary image sees it `shift` pixels to the left.
Pair Shifted(int shift) {
  cv::Mat wide(kH, kW + shift, CV_8UC1);
  cv::RNG rng(3);
  rng.fill(wide, cv::RNG::UNIFORM, 0, 256);
  Pair p{std::vector<uint8_t>(3 * kW * kH, 128), std::vector<uint8_t>(3 * kW * kH, 128)};
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      p.main[size_t(y) * kW + x] = wide.at<uint8_t>(y, x);
      p.sub[size_t(y) * kW + x] = wide.at<uint8_t>(y, x + shift);
    }
  return p;
}

class StereoDepthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stereodepth::Reset();
    const uint8_t calibration[8] = {1};
    ASSERT_EQ(alDE_Init_SDE_TWO(calibration, 8, kW, kH, 3, nullptr), 0);
    alDE_RequestDisparityExtraInfo_SDE_TWO(occlusion_.data(), noise_.data());
  }
  void TearDown() override { alDE_Close_SDE_TWO(); }

  std::vector<uint8_t> occlusion_ = std::vector<uint8_t>(kW * kH), noise_ = std::vector<uint8_t>(kW * kH);
  std::vector<uint16_t> depth_ = std::vector<uint16_t>(kW * kH);
};

TEST_F(StereoDepthTest, LargerShiftsGiveLargerValuesAndHolesAreMarked) {
  double means[2];
  int index = 0;
  for (int shift : {4, 16}) {
    const Pair p = Shifted(shift);
    ASSERT_EQ(alDE_DisparityGen_SDE_TWO(depth_.data(), p.sub.data(), p.main.data(), 0), 0);
    double sum = 0;
    int n = 0;
    for (int y = 20; y < kH - 20; ++y)
      for (int x = 80; x < kW - 20; ++x)
        if (depth_[size_t(y) * kW + x] != 1023) sum += depth_[size_t(y) * kW + x], ++n;
    ASSERT_GT(n, 1000);
    means[index++] = sum / n;
    EXPECT_NEAR(sum / n, shift * 1022.0 / 63, 20) << shift;
  }
  EXPECT_GT(means[1], means[0]);
  // The left border cannot be matched: holes with a cause.
  int holes = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < 8; ++x)
      if (depth_[size_t(y) * kW + x] == 1023) {
        ++holes;
        EXPECT_TRUE(noise_[size_t(y) * kW + x] || occlusion_[size_t(y) * kW + x]);
      }
  EXPECT_GT(holes, 0);
}

// Planes handed in again give the maps of their first computation, all three
// of them; planes that differ in either image are matched anew.
TEST_F(StereoDepthTest, RepeatedPlanesGiveTheirFirstMapsAndOtherPlanesTheirOwn) {
  struct Maps {
    std::vector<uint16_t> depth;
    std::vector<uint8_t> occlusion, noise;
    bool operator==(const Maps& o) const { return depth == o.depth && occlusion == o.occlusion && noise == o.noise; }
  };
  const auto run = [&](const Pair& p) {
    std::fill(depth_.begin(), depth_.end(), 0);
    std::fill(occlusion_.begin(), occlusion_.end(), 7);
    std::fill(noise_.begin(), noise_.end(), 7);
    EXPECT_EQ(alDE_DisparityGen_SDE_TWO(depth_.data(), p.sub.data(), p.main.data(), 0), 0);
    return Maps{depth_, occlusion_, noise_};
  };
  const Pair near = Shifted(4), far = Shifted(16);
  Pair mixed = near;  // the main image of one pair, the secondary of the other
  mixed.sub = far.sub;
  const Maps first = run(near);
  const Maps other = run(far);
  EXPECT_FALSE(first == other);
  EXPECT_TRUE(run(near) == first);
  EXPECT_TRUE(run(far) == other);
  EXPECT_FALSE(run(mixed) == first) << "the secondary image counts as well";
  EXPECT_TRUE(run(near) == first);
}

TEST_F(StereoDepthTest, ScriptedFailuresAbortAndCalls) {
  const Pair p = Shifted(8);
  stereodepth::ScriptResult(kAlDeFailureWarp);
  EXPECT_EQ(alDE_DisparityGen_SDE_TWO(depth_.data(), p.sub.data(), p.main.data(), 0), kAlDeFailureWarp);

  // The set-up belongs to the calling thread; the abort may come from any.
  stereodepth::HoldNextComputation();
  std::thread aborter([] {
    while (!stereodepth::Computing()) std::this_thread::yield();
    alDE_Abort_SDE_TWO();
  });
  EXPECT_EQ(alDE_DisparityGen_SDE_TWO(depth_.data(), p.sub.data(), p.main.data(), 0), kAlDeAborted);
  aborter.join();
  int otherThread = -1;
  std::thread([&] { otherThread = alDE_DisparityGen_SDE_TWO(depth_.data(), p.sub.data(), p.main.data(), 0); }).join();
  EXPECT_EQ(otherThread, kAlDeFailure) << "a thread without its own set-up computes nothing";
  EXPECT_EQ(alDE_DisparityGen_SDE_TWO(depth_.data(), p.sub.data(), p.main.data(), 0), 0) << "the abort is spent";

  const std::vector<std::string> calls = stereodepth::Calls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0], "alDE_Init_SDE_TWO");
  EXPECT_EQ(calls[1], "alDE_RequestDisparityExtraInfo_SDE_TWO");
  EXPECT_EQ(calls.back(), "alDE_DisparityGen_SDE_TWO");
  alDE_Close_SDE_TWO();
  EXPECT_EQ(alDE_DisparityGen_SDE_TWO(depth_.data(), p.sub.data(), p.main.data(), 0), kAlDeFailure)
      << "a closed engine computes nothing";
}

}  // namespace
