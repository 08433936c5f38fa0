#include "resource_trainer.h"

#include <algorithm>
#include <cmath>

#include "manager_fixture.h"
#include "model_resource_builder.h"
#include "voxprint/audio_front.h"

namespace voxtest {
namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kMinDeviation = 64.0;  // keeps the Q15 precision factor in 16 bits
constexpr int kKMeansRounds = 10;
constexpr int kEmRounds = 5;

struct Gaussian {
  double weight = 1.0;
  std::vector<double> mean = std::vector<double>(kEvpDim, 0.0);
  std::vector<double> variance = std::vector<double>(kEvpDim, 1.0);
};

double LogDensity(const Gaussian& g, const int16_t* x) {
  double sum = std::log(g.weight);
  for (int d = 0; d < kEvpDim; ++d) {
    const double diff = x[d] - g.mean[d];
    sum -= 0.5 * (std::log(2 * kPi * g.variance[d]) + diff * diff / g.variance[d]);
  }
  return sum;
}

// Score = 2C - sum(((x - mean) p >> 15)^2) in Q13 matches 8192 log N when
// p = 64 * 32768 / sigma and C = 4096 (log w - 0.5 sum log(2 pi sigma^2)).
ComponentSpec ToComponent(const Gaussian& g) {
  ComponentSpec c;
  double logConst = std::log(g.weight);
  for (int d = 0; d < kEvpDim; ++d) {
    const double sigma = std::max(std::sqrt(g.variance[d]), kMinDeviation);
    c.mean[d] = static_cast<int16_t>(std::lround(std::clamp(g.mean[d], -32768.0, 32767.0)));
    c.precision[d] = static_cast<int16_t>(std::min(32767.0, std::round(64.0 * 32768.0 / sigma)));
    logConst -= 0.5 * std::log(2 * kPi * sigma * sigma);
  }
  c.weight = static_cast<int32_t>(std::lround(g.weight * 32767));
  c.logConst = static_cast<int32_t>(std::lround(4096.0 * logConst));
  return c;
}

void Estimate(Gaussian* g, const std::vector<const int16_t*>& frames, const std::vector<double>& share, double total) {
  double n = 0;
  std::vector<double> sum(kEvpDim, 0.0), square(kEvpDim, 0.0);
  for (size_t i = 0; i < frames.size(); ++i) {
    n += share[i];
    for (int d = 0; d < kEvpDim; ++d) {
      sum[d] += share[i] * frames[i][d];
      square[d] += share[i] * frames[i][d] * frames[i][d];
    }
  }
  if (n < 1e-6) return;
  g->weight = n / total;
  for (int d = 0; d < kEvpDim; ++d) {
    g->mean[d] = sum[d] / n;
    g->variance[d] = std::max(square[d] / n - g->mean[d] * g->mean[d], kMinDeviation * kMinDeviation);
  }
}

// k-means from evenly spread frames, then EM.
std::vector<Gaussian> TrainMixture(const std::vector<const int16_t*>& frames, int M) {
  std::vector<Gaussian> g(static_cast<size_t>(M));
  for (int m = 0; m < M; ++m)
    for (int d = 0; d < kEvpDim; ++d) g[m].mean[d] = frames[frames.size() * m / M][d];
  std::vector<std::vector<double>> share(static_cast<size_t>(M), std::vector<double>(frames.size(), 0.0));
  for (int round = 0; round < kKMeansRounds + kEmRounds; ++round) {
    const bool hard = round < kKMeansRounds;
    for (size_t i = 0; i < frames.size(); ++i) {
      std::vector<double> score(static_cast<size_t>(M));
      for (int m = 0; m < M; ++m) {
        if (hard) {
          double distance = 0;
          for (int d = 0; d < kEvpDim; ++d) distance += std::pow(frames[i][d] - g[m].mean[d], 2);
          score[m] = -distance;
        } else {
          score[m] = LogDensity(g[m], frames[i]);
        }
      }
      const double best = *std::max_element(score.begin(), score.end());
      double total = 0;
      for (int m = 0; m < M; ++m) {
        share[m][i] = hard ? (score[m] == best ? 1.0 : 0.0) : std::exp(score[m] - best);
        total += share[m][i];
      }
      for (int m = 0; m < M; ++m) share[m][i] /= total;
    }
    for (int m = 0; m < M; ++m) Estimate(&g[m], frames, share[m], static_cast<double>(frames.size()));
  }
  return g;
}

// The background mixture record with the front's scaling block and rank-1
// channel data, as BackgroundMixture() lays them out.
std::vector<uint8_t> MixtureRecord(const std::vector<ComponentSpec>& components) {
  bytes::Writer w;
  WriteMixture(w, components);
  for (int d = 0; d < kEvpUsedDims; ++d) w.patch_u16le(36 + 2 * d, 32767), w.patch_u16le(116 + 2 * d, 2);
  w.patch_u32le(28, static_cast<uint32_t>(w.size()));
  for (size_t k = 0; k < components.size() * kEvpDim; ++k) w.u32le(k % kEvpDim == kEvpUsedDims ? 0u : 0x3A83126Fu);
  for (size_t c = 0; c < components.size(); ++c) w.u32le(0x3F000000u);
  return w.data();
}

int32_t Q13Log(double p) { return static_cast<int32_t>(std::lround(8192.0 * std::log(p))); }

}  // namespace

std::vector<FeatureFrames> ExtractFeatures(const std::vector<std::vector<int16_t>>& takes,
                                    const std::vector<uint8_t>& mixture) {
  EngineHeap heap;
  std::vector<int32_t> params(kVxParamWords, 0);
  params[kVxParamAudioSeconds] = 20;
  params[kVxParamInputRate] = params[kVxParamModelRate] = 16000;
  params[kVxParamFrameLimit] = 1000;
  params[kVxParamResponseTime] = 5000;
  params[kVxParamUtterances] = 3;
  EvpModelBlock block{mixture.data(), mixture.size()};
  const EvpResourceDesc descriptor{&block, 1, &block, &block, 16000, 0, 1, 0};
  ScriptedConsistency consistency;
  const EvpConsistency table = consistency.Table();
  ScFtrGlobal* global = nullptr;
  EvpFront* front = nullptr;
  std::vector<FeatureFrames> out;
  if (scFTRInitialize(&global, heap.object, nullptr) != kVxOk ||
      EvpFrontInit(&front, heap.object, global, params.data(), &descriptor, &table) != kVxOk)
    return out;
  for (const auto& take : takes) {
    EvpFrontReset(front, params.data());
    int32_t status = kEvpBegin;
    EvpFrontAppend(front, take.data(), static_cast<int32_t>(take.size()), 0, &status);
    status = kEvpClose;
    EvpFrontAppend(front, nullptr, 0, 0, &status);
    int32_t result = 0;
    if (EvpFrontPro(front, &result, kEvpVerification) != kEvpProcessedDone) continue;
    const EvpUtterance& u = EvpFrontGetFeature(front)[0];
    out.emplace_back(u.features[0], u.features[0] + static_cast<size_t>(u.frames) * kEvpDim);
  }
  EvpFrontUninit(front);
  scFTRUninitialize(global);
  return out;
}

TrainedResources TrainResources(const std::string& phrase, const std::vector<std::vector<int16_t>>& takes,
                                int mixtures, int states) {
  const std::vector<FeatureFrames> features = ExtractFeatures(takes, BackgroundMixture());
  std::vector<const int16_t*> all;
  for (const FeatureFrames& f : features)
    for (size_t t = 0; t + kEvpDim <= f.size(); t += kEvpDim) all.push_back(f.data() + t);
  std::vector<ComponentSpec> background;
  for (const Gaussian& g : TrainMixture(all, mixtures)) background.push_back(ToComponent(g));

  // Flat start: each take cut into `states` equal segments.
  std::vector<std::vector<const int16_t*>> perState(static_cast<size_t>(states));
  for (const FeatureFrames& f : features) {
    const size_t T = f.size() / kEvpDim;
    for (size_t t = 0; t < T; ++t) perState[t * states / T].push_back(f.data() + t * kEvpDim);
  }
  std::vector<std::vector<ComponentSpec>> stateMixtures;
  std::vector<int32_t> entry, selfLoop;
  for (const auto& frames : perState) {
    Gaussian g;
    Estimate(&g, frames, std::vector<double>(frames.size(), 1.0), static_cast<double>(frames.size()));
    stateMixtures.push_back({ToComponent(g)});
    const double duration = std::max(2.0, static_cast<double>(frames.size()) / std::max<size_t>(1, features.size()));
    entry.push_back(Q13Log(1.0 / duration));
    selfLoop.push_back(Q13Log(1.0 - 1.0 / duration));
  }
  PhraseSpec spec;
  spec.text = phrase;
  spec.modelType = 0;
  spec.streamModels = {Model(stateMixtures, entry, selfLoop)};
  spec.channelModels = {MixtureRecord(background)};
  spec.channelFactors = 1;
  return {ModelResourceFile(BackgroundPayload({MixtureRecord(background)}, 16000, 0)),
          ModelResourceFile(PhrasePayload({spec}))};
}

}  // namespace voxtest
