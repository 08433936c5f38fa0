// The channel data the resource generator writes, as the engine's
// compensation reads it: a learned space makes the engine subtract the
// posterior mean of the channel offset.
#include <gtest/gtest.h>

#include <vector>

#include "engine_heap.h"
#include "resource_trainer.h"
#include "voxprint/eigenchannel.h"
#include "voxprint/utterance_features.h"

namespace voxtest {
namespace {

constexpr int32_t kFrames = 4;
constexpr int16_t kPrecision = 2048;  // a deviation of 1024 feature units
constexpr double kRowValue = 300.0;

// kFrames frames of `value` in the used dimensions, compensated over `record`.
std::vector<int16_t> Compensated(const std::vector<uint8_t>& record, int16_t value) {
  std::vector<int16_t> frames(kFrames * kEvpDim, 0);
  for (int32_t t = 0; t < kFrames; ++t)
    for (int32_t d = 0; d < kEvpUsedDims; ++d) frames[t * kEvpDim + d] = value;
  EngineHeap heap;
  EvpEcRecord* ec = nullptr;
  EXPECT_EQ(EvpEcInit(&ec, heap.object, 100, 1), kVxOk);
  EXPECT_EQ(EvpEcPro(ec, record.data(), record.size(), ChannelRank(record), frames.data(), kFrames), kVxOk);
  EXPECT_EQ(EvpEcUninit(ec), kVxOk);
  return frames;
}

ComponentSpec Component() {
  ComponentSpec c;
  c.precision.assign(kEvpDim, kPrecision);
  return c;
}

TEST(ResourceTrainer, LearnedChannelDataSubtractsThePosteriorOffset) {
  std::vector<double> row(kEvpDim, kRowValue);
  row[kEvpUsedDims] = 0;
  const std::vector<uint8_t> record = MixtureRecord({Component()}, {row});
  EXPECT_EQ(ChannelRank(record), 1);
  EXPECT_EQ(ChannelRank(MixtureRecord({Component()}, {row, row})), 2);
  // Frames three rows from the mean: the factor's posterior mean is
  // T S c / (1 + T S), S = sum over d of (row_d / deviation)^2, and that many
  // rows come off every frame.
  constexpr double kRows = 3.0;
  const double s = kEvpUsedDims * (kRowValue / 1024.0) * (kRowValue / 1024.0);
  const double factor = kFrames * s * kRows / (1 + kFrames * s);
  const std::vector<int16_t> out = Compensated(record, static_cast<int16_t>(kRows * kRowValue));
  for (int32_t t = 0; t < kFrames; ++t) {
    for (int32_t d = 0; d < kEvpUsedDims; ++d)
      EXPECT_NEAR(out[t * kEvpDim + d], kRows * kRowValue - factor * kRowValue, 1.5) << t << " " << d;
    EXPECT_EQ(out[t * kEvpDim + kEvpUsedDims], 0);
  }
}

}  // namespace
}  // namespace voxtest
