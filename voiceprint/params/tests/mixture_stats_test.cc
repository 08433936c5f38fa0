#include <gtest/gtest.h>

#include <cmath>

#include "model_builder.h"
#include "test_host.h"
#include "voxprint/mixture_stats.h"

namespace voxtest {
namespace {

class MixtureStats : public ::testing::Test {
 protected:
  void SetUp() override {
    VxInitRecord r = host_.Record();
    ASSERT_EQ(vxCreateCommon(&object_, &r, 0, 0, 0), kVxOk);
  }
  void TearDown() override {
    EXPECT_EQ(DestroyStat(&stat_), kVxOk);
    vxDestroyCommon(object_);
    EXPECT_EQ(host_.live_host_blocks, 0);
  }
  void Make(int16_t components, int16_t list) {
    stat_.components = components;
    stat_.dimensions = kEvpDim;
    stat_.listLength = list;
    ASSERT_EQ(CreatStat(&stat_, object_), kVxOk);
  }
  static ComponentSpec At(int16_t mean0) {
    ComponentSpec c;
    c.mean[0] = mean0;
    return c;
  }
  TestHost host_;
  VxCommonObject* object_ = nullptr;
  VxMixStat stat_{};
};

TEST_F(MixtureStats, BestOfOneTakesWholeFramesAndLowerIndexOnATie) {
  Make(3, 1);
  const auto mixture = Mixture({At(0), At(0), At(100)});  // components 0 and 1 tie everywhere
  const auto frames = Frames({10, 90, 4});
  ASSERT_EQ(CalcStat(&stat_, frames.data(), 3, mixture.data(), mixture.size()), kVxOk);
  EXPECT_EQ(stat_.index[0], 0);
  EXPECT_EQ(stat_.index[1], 2);
  EXPECT_EQ(stat_.index[2], 0);
  EXPECT_EQ(stat_.occupancy[0], 2 * 32767);
  EXPECT_EQ(stat_.occupancy[1], 0);
  EXPECT_EQ(stat_.occupancy[2], 32767);
  EXPECT_EQ(stat_.sums[0][0], 10 + 4);
  EXPECT_EQ(stat_.sums[2][0], 90 - 100);
  EXPECT_EQ(stat_.score[0], -100 - 25);  // 2C - (10 / 2)^2
}

TEST_F(MixtureStats, NBestSharesFramesByPosteriorAndCutsFarComponents) {
  Make(3, 2);
  // A frame at 2 lies one step (e = +-1) from the components at 0 and 4;
  // the third is far away.
  const auto mixture = Mixture({At(0), At(4), At(2000)});
  const auto frames = Frames({2});
  ASSERT_EQ(CalcStat(&stat_, frames.data(), 1, mixture.data(), mixture.size()), kVxOk);
  // Both listed components score 2C - 1 = -101: equal halves of the frame.
  EXPECT_EQ(stat_.index[0], 0);
  EXPECT_EQ(stat_.index[1], 1);
  const int32_t total = EvpLogAdd(EvpLogAdd(kEvpLogZero, -101), -101);
  const auto half = static_cast<int32_t>(std::exp(static_cast<float>(-101 - total) / 8192.0f) * 32767.0f + 0.5f);
  // The log-add table's first entry is ln(1 + e^(-1/8)), not ln 2: each share
  // comes out at 0.53 of the frame.
  EXPECT_EQ(half, 17407);
  EXPECT_EQ(stat_.score[0], half);
  EXPECT_EQ(stat_.occupancy[0], half);
  EXPECT_EQ(stat_.occupancy[1], half);
  EXPECT_EQ(stat_.occupancy[2], 0);
  EXPECT_EQ(stat_.sums[0][0], (half * 2) >> 15);
  EXPECT_EQ(stat_.sums[1][0], (half * -2) >> 15);

  // A listed component more than 10 nats below the total gets nothing.
  const auto far = Mixture({At(0), At(600), At(2000)});
  ASSERT_EQ(CreatStat(&stat_, object_), kVxOk);
  ASSERT_EQ(CalcStat(&stat_, Frames({0}).data(), 1, far.data(), far.size()), kVxOk);
  EXPECT_EQ(stat_.index[1], 1);
  EXPECT_EQ(stat_.score[1], 0);
  EXPECT_EQ(stat_.occupancy[1], 0);
  EXPECT_EQ(stat_.occupancy[0], 32767);
}

TEST_F(MixtureStats, RefusesMismatchedMixturesAndReusesCapacity) {
  Make(2, 1);
  int32_t* occupancy = stat_.occupancy;
  const auto three = Mixture({At(0), At(1), At(2)});
  EXPECT_EQ(CalcStat(&stat_, Frames({0}).data(), 1, three.data(), three.size()), kVxBadArgument);
  EXPECT_EQ(CalcStat(&stat_, Frames({0}).data(), 1, three.data(), 100), kVxBadArgument);
  stat_.components = 1;
  ASSERT_EQ(CreatStat(&stat_, object_), kVxOk);
  EXPECT_EQ(stat_.occupancy, occupancy);  // capacity covers it: only cleared
  stat_.dimensions = 41;
  EXPECT_EQ(CreatStat(&stat_, object_), kVxBadArgument);
  stat_.dimensions = kEvpDim;
}

}  // namespace
}  // namespace voxtest
