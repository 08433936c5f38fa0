#include <gtest/gtest.h>

#include <limits>

#include "bytes/bytes.h"
#include "model_builder.h"
#include "test_host.h"
#include "voxprint/map_adapt.h"

namespace voxtest {
namespace {

std::vector<int16_t> MeansOf(const uint8_t* record, size_t componentAt) {
  bytes::Reader r(record + componentAt, 80);
  std::vector<int16_t> means(kEvpDim);
  for (int16_t& v : means) r.i16le(&v);
  return means;
}

class MapAdapt : public ::testing::Test {
 protected:
  void SetUp() override {
    VxInitRecord r = host_.Record();
    ASSERT_EQ(vxCreateCommon(&object_, &r, 0, 0, 0), kVxOk);
  }
  void TearDown() override {
    vxDestroyCommon(object_);
    EXPECT_EQ(host_.live_host_blocks, 0);
  }
  TestHost host_;
  VxCommonObject* object_ = nullptr;
};

// One frame fully owned by a component (n = 32767) with relevance 0.5:
// alpha = 32767 / (32767 + 16383). The sums of x = 300 are (32767 * 300) >> 15
// = 299, so the 39 adapted means are trunc(299 * alpha) = 199; the 40th has no
// statistics and moves towards 0: trunc(90 * (1 - alpha)) = 29.
TEST_F(MapAdapt, OneOwnedFrameMovesMeansTwoThirdsOfTheWay) {
  ComponentSpec c;
  c.mean[39] = 90;
  ComponentSpec other;
  for (auto& m : other.mean) m = -3000;
  const auto model = Model({{c}, {other}}, {-30, -10}, {-5, -5});
  std::vector<int16_t> frame(kEvpDim, 300);

  EvpAdaptContext* context = nullptr;
  ASSERT_EQ(EvpHmmAdaptInit(&context, object_), kVxOk);
  const int32_t ends[2] = {1, 1};  // state 1 gets no frame
  ASSERT_EQ(EvpHmmAdaptStat(context, model.data(), model.size(), frame.data(), 1, ends, 0), kVxOk);
  EXPECT_EQ(context->count[0], 32767);
  EXPECT_EQ(context->sums[0], 299);
  const uint8_t* adapted = nullptr;
  size_t size = 0;
  ASSERT_EQ(EvpHmmAdapt(context, &adapted, &size, 0.5f, 0.5f, 0.5f), kVxOk);
  ASSERT_EQ(size, model.size());
  const size_t first = context->tables.view.state[0].componentOffset;
  const size_t second = context->tables.view.state[1].componentOffset;
  std::vector<int16_t> expected(kEvpDim, 199);
  expected[39] = 29;
  EXPECT_EQ(MeansOf(adapted, first), expected);
  EXPECT_EQ(MeansOf(adapted, second), other.mean);  // no count: unchanged
  // Precisions and constants stay as they were.
  EXPECT_TRUE(std::equal(model.begin() + first + 80, model.begin() + first + 176, adapted + first + 80));

  // Bound to this model until a reset.
  const auto another = Model({{c}, {c}}, {-30, -10}, {-5, -5});
  EXPECT_EQ(EvpHmmAdaptStat(context, another.data(), another.size(), frame.data(), 1, ends, 0), kVxWrongState);
  const int32_t badEnds[2] = {2, 1};
  EXPECT_EQ(EvpHmmAdaptStat(context, model.data(), model.size(), frame.data(), 1, badEnds, 0), kVxBadArgument);
  ASSERT_EQ(EvpHmmAdaptReset(context), kVxOk);
  EXPECT_EQ(EvpHmmAdaptStat(context, another.data(), another.size(), frame.data(), 1, ends, 0), kVxOk);
  EXPECT_EQ(EvpHmmAdaptUninit(context), kVxOk);
}

TEST_F(MapAdapt, MixtureSplitsFramesByPosterior) {
  ComponentSpec low, high;
  for (auto& m : high.mean) m = 400;
  const auto mixture = Mixture({low, high});
  // Frame 0 sits on `low`, frame 1 on `high`: each owns its frame almost fully.
  std::vector<int16_t> frames(2 * kEvpDim, 0);
  for (int d = 0; d < kEvpDim; ++d) frames[kEvpDim + d] = 400;
  EvpAdaptContext* context = nullptr;
  ASSERT_EQ(EvpGmmAdaptInit(&context, object_), kVxOk);
  ASSERT_EQ(EvpGmmAdaptStat(context, mixture.data(), mixture.size(), frames.data(), 2, 0), kVxOk);
  EXPECT_EQ(context->count[0], 32767);
  EXPECT_EQ(context->count[1], 32767);
  EXPECT_EQ(context->sums[kEvpStatDims], 399);
  const uint8_t* adapted = nullptr;
  ASSERT_EQ(EvpGmmAdapt(context, &adapted, nullptr, 1.0f, 1.0f, 1.0f), kVxOk);
  // alpha = 1/2: low stays at 0, high moves to trunc(399/2 + 200) = 399.
  EXPECT_EQ(MeansOf(adapted, 208)[0], 0);
  EXPECT_EQ(MeansOf(adapted, 208 + 176)[0], 399);
  EXPECT_EQ(MeansOf(adapted, 208 + 176)[39], 200);

  // A caller's relevance past what its frame count can hold is held at the
  // int range's ends (every value beyond gives the same model), and NaN counts
  // as no relevance (0).
  auto adapt = [&](float relevance) {
    const uint8_t* out = nullptr;
    size_t size = 0;
    EXPECT_EQ(EvpGmmAdapt(context, &out, &size, relevance, 0.0f, 0.0f), kVxOk) << relevance;
    return out ? std::vector<uint8_t>(out, out + size) : std::vector<uint8_t>();
  };
  const float kInf = std::numeric_limits<float>::infinity();
  const std::vector<uint8_t> none = adapt(0.0f), most = adapt(1e9f), least = adapt(-1e9f);
  EXPECT_NE(none, most);
  EXPECT_EQ(adapt(std::numeric_limits<float>::quiet_NaN()), none);
  for (float r : {1e30f, kInf}) EXPECT_EQ(adapt(r), most) << r;
  for (float r : {-1e30f, -kInf}) EXPECT_EQ(adapt(r), least) << r;

  // A reset forgets the statistics and the mixture: another may be bound.
  ASSERT_EQ(EvpGmmAdaptReset(context), kVxOk);
  EXPECT_EQ(context->count[0], 0);
  EXPECT_EQ(context->sums[kEvpStatDims], 0);
  const auto single = Mixture({high});
  EXPECT_EQ(EvpGmmAdaptStat(context, single.data(), single.size(), frames.data(), 2, 0), kVxOk);
  EXPECT_EQ(EvpGmmAdaptReset(nullptr), kVxBadArgument);
  EXPECT_EQ(EvpGmmAdaptUninit(context), kVxOk);
}

}  // namespace
}  // namespace voxtest
